// FJsonSerializer: JSON text to and from FJsonObject trees. Text from outside is untrusted:
// malformed input, input nested deeper than MaxDepth, or the wrong top-level type give false
// and a log line, never an exception or a crash.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonValue.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/SharedPointer.h"

class FJsonSerializer
{
public:
    // Nesting beyond this is refused both ways; it bounds the recursion a hostile body can cause.
    static constexpr int32 MaxDepth = 512;

    // Condensed output has no white space; otherwise fields go one a line, indented with tabs.
    // Numbers that are whole (and exactly representable) are written without a fraction.
    static bool Serialize(const TSharedPtr<FJsonObject>& object, FString& outText, bool condensed = true);
    static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& array, FString& outText, bool condensed = true);

    // `outObject` is set only on success; false for malformed text or a top level that is not an object.
    static bool Deserialize(const FString& text, TSharedPtr<FJsonObject>& outObject);
    // The same for a top-level array.
    static bool Deserialize(const FString& text, TArray<TSharedPtr<FJsonValue>>& outArray);
};
