// FJsonPrettyWriter: JSON text in the engine's classic pretty form, for peers that were written
// against it (the metrics store reads what the game's metrics sender writes). It differs from
// FJsonSerializer's pretty output where those peers can tell: lines end in CR LF, and every number is
// printed as "%.17g", so 0.1 goes out as 0.10000000000000001 and 3 as 3.
//
//   {\r\n\t"name": "x",\r\n\t"columns": [\r\n\t\t"a"\r\n\t]\r\n}
//
// Members and array elements go one a line, indented with one tab per nesting level; a colon and a
// space separate a member's name from its value; empty containers are "{}" and "[]". The output is
// always valid JSON in valid UTF-8: numbers JSON cannot carry (NaN, infinities) are written as null,
// and bytes of a string that are not UTF-8 become U+FFFD.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonValue.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/SharedPointer.h"

class FJsonPrettyWriter
{
public:
    // Nesting beyond this is refused; it also stops a tree that contains itself.
    static constexpr int32 MaxDepth = 512;

    // Appends the text of the object (or value) to outText. False, with a log line and outText as it
    // was, for a null object or nesting beyond MaxDepth. A null value pointer inside the tree is null.
    static bool Write(const TSharedPtr<FJsonObject>& object, FString& outText);
    static bool Write(const TSharedPtr<FJsonValue>& value, FString& outText);

    // pieces, for writers of their own framing
    // "%.17g", or null for a number JSON cannot carry.
    static void AppendNumber(double value, FString& outText);
    // The quoted, escaped string; invalid UTF-8 is replaced by U+FFFD.
    static void AppendString(const FString& text, FString& outText);
};
