// FJsonObject: a JSON object as an ordered map of named values. Fields keep the order they were
// set in, so a request body is written in the order the code builds it. Field names compare
// without regard to case, as FString keys do throughout the engine.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/SharedPointer.h"

class FJsonObject
{
public:
    TMap<FString, TSharedPtr<FJsonValue>> Values;

    // fields of any type
    bool HasField(const FString& fieldName) const;
    bool HasTypedField(const FString& fieldName, EJson type) const;
    TSharedPtr<FJsonValue> TryGetField(const FString& fieldName) const;  // null when absent
    void SetField(const FString& fieldName, const TSharedPtr<FJsonValue>& value);
    void RemoveField(const FString& fieldName);

    // writing: replaces a field of the same name in place, otherwise appends
    void SetStringField(const FString& fieldName, const FString& value);
    void SetNumberField(const FString& fieldName, double value);
    void SetBoolField(const FString& fieldName, bool value);
    void SetObjectField(const FString& fieldName, const TSharedPtr<FJsonObject>& value);
    void SetArrayField(const FString& fieldName, const TArray<TSharedPtr<FJsonValue>>& value);

    // reading: true only when the field is present with that JSON type; `out` is left alone otherwise
    bool TryGetStringField(const FString& fieldName, FString& outString) const;
    bool TryGetNumberField(const FString& fieldName, double& outNumber) const;
    bool TryGetNumberField(const FString& fieldName, int32& outNumber) const;  // rounded, range-checked
    bool TryGetBoolField(const FString& fieldName, bool& outBool) const;
    bool TryGetObjectField(const FString& fieldName, const TSharedPtr<FJsonObject>*& outObject) const;
    bool TryGetArrayField(const FString& fieldName, const TArray<TSharedPtr<FJsonValue>>*& outArray) const;

    // reading with neutral defaults ("", 0, false, null, empty) for absent or mistyped fields
    FString GetStringField(const FString& fieldName) const;
    double GetNumberField(const FString& fieldName) const;
    int32 GetIntegerField(const FString& fieldName) const;
    bool GetBoolField(const FString& fieldName) const;
    TSharedPtr<FJsonObject> GetObjectField(const FString& fieldName) const;
    const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& fieldName) const;
};
