// FJsonPropertyImporter: sets reflected properties from the values of a content file. Every value goes
// through the property's own text import (the engine's text form: "12", "True", "Name", "(X=1,Y=2)",
// "/Game/Items/BP_Gun.BP_Gun_C"), so content files and config files read values the same way. JSON
// numbers, booleans, arrays and objects are turned into that text first, which lets a file write
// 12 or true instead of "12" or "True", [1,2] for "(1,2)" and {"X":1} for "(X=1)".
//
// A field the type does not have, or a value its property refuses, gets one Warning (in LogContent,
// naming the context the caller gives) and leaves the property as it was.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Json/JsonObject.h"

class UStruct;

class FJsonPropertyImporter
{
public:
    // The engine's text form of a JSON value. bDelimited: inside parentheses, where strings are quoted.
    static FString ToPropertyText(const FJsonValue& value, bool bDelimited = false);

    // Sets each field of properties on container (an object or a struct instance of type), skipping
    // the field names in skipFields (opt). Returns how many fields could not be set.
    static int32 ApplyProperties(const UStruct* type, void* container, const FJsonObject& properties, const FString& context,
                                 const TArray<FString>* skipFields = nullptr);
    // One field; false (and logged) when the type has no such property or the value does not parse.
    static bool ApplyProperty(const UStruct* type, void* container, const FString& fieldName, const FJsonValue& value,
                              const FString& context);
};
