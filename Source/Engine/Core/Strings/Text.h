// FText: text meant for players. Unlike FString it remembers where it came from: a localised text
// has a namespace and key (NSLOCTEXT/LOCTEXT) that a translation would be found under, while texts
// made from strings, names or numbers are culture invariant and have neither. An FText is immutable
// and cheap to copy (copies share one record), which is also what IdenticalTo tests.
//
// The server runs in the invariant culture: the display string of a localised text is its source
// text, and numbers are written with '.' and without grouping.
//
// FText::Format fills "{0}"-style (ordered) or "{Name}"-style (named) arguments into a pattern:
//   FText::Format(LOCTEXT("Progress", "{0} of {1}"), 3, 10)               -> "3 of 10"
//   FFormatNamedArguments args; args.Add("Who", FText::FromString("Ann"));
//   FText::Format(LOCTEXT("Hello", "Hello {Who}"), args)                  -> "Hello Ann"
// An argument that is missing, or a name that is not an index with ordered arguments, stays as
// written ("{2}"). A backtick escapes the next '{', '}' or '`' ("`{0}" prints "{0}").
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/CoreTypes.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Strings/UnrealString.h"

#include <memory>
#include <type_traits>
#include <variant>

class FFormatArgumentValue;
using FFormatOrderedArguments = TArray<FFormatArgumentValue>;
using FFormatNamedArguments = TMap<FString, FFormatArgumentValue>;

// How AsNumber writes a number. The defaults are the invariant culture's: no grouping,
// at most three fractional digits (rounded half to even), no padding.
struct FNumberFormattingOptions
{
    bool UseGrouping = false;            // "1,234,567"
    int32 MinimumIntegralDigits = 1;     // zero-padded on the left
    int32 MinimumFractionalDigits = 0;   // zero-padded on the right
    int32 MaximumFractionalDigits = 3;

    FNumberFormattingOptions& SetUseGrouping(bool value) { UseGrouping = value; return *this; }
    FNumberFormattingOptions& SetMinimumIntegralDigits(int32 value) { MinimumIntegralDigits = value; return *this; }
    FNumberFormattingOptions& SetMinimumFractionalDigits(int32 value) { MinimumFractionalDigits = value; return *this; }
    FNumberFormattingOptions& SetMaximumFractionalDigits(int32 value) { MaximumFractionalDigits = value; return *this; }
};

class FText
{
public:
    // The empty text; every default-constructed FText is identical to GetEmpty().
    FText();
    static const FText& GetEmpty();

    // making
    static FText FromString(const FString& text);
    static FText FromName(const FName& name);
    static FText AsCultureInvariant(const FString& text);
    static FText AsCultureInvariant(const FText& text);
    static FText AsNumber(int32 value, const FNumberFormattingOptions* options = nullptr);
    static FText AsNumber(int64 value, const FNumberFormattingOptions* options = nullptr);
    static FText AsNumber(uint32 value, const FNumberFormattingOptions* options = nullptr);
    static FText AsNumber(uint64 value, const FNumberFormattingOptions* options = nullptr);
    static FText AsNumber(float value, const FNumberFormattingOptions* options = nullptr);
    static FText AsNumber(double value, const FNumberFormattingOptions* options = nullptr);
    // What NSLOCTEXT expands to: a localised text with its source string.
    static FText FromLocalized(const char* textNamespace, const char* key, const char* source);

    // formatting
    static FText Format(const FText& pattern, const FFormatOrderedArguments& arguments);
    static FText Format(const FText& pattern, const FFormatNamedArguments& arguments);
    // Ordered arguments given directly: FText::Format(pattern, value0, value1, ...)
    template <typename... TArgs>
        requires(sizeof...(TArgs) > 0 && (std::is_constructible_v<FFormatArgumentValue, TArgs> && ...))
    static FText Format(const FText& pattern, TArgs&&... arguments);

    // reading
    const FString& ToString() const;
    bool IsEmpty() const { return ToString().IsEmpty(); }
    bool IsEmptyOrWhitespace() const;
    // Empty for texts that are not localised.
    const FString& GetNamespace() const;
    const FString& GetKey() const;
    bool IsCultureInvariant() const;
    // Made at run time (Format, AsNumber): there is nothing to look up again in another culture.
    bool IsTransient() const;

    // comparing
    // Same display string, case-sensitive.
    bool EqualTo(const FText& other) const;
    bool EqualToCaseIgnored(const FText& other) const;
    int32 CompareTo(const FText& other) const;
    int32 CompareToCaseIgnored(const FText& other) const;
    // The same text, not just the same letters: a copy of this one, or the same localised
    // entry (namespace, key and source all equal).
    bool IdenticalTo(const FText& other) const;

    FText ToLower() const;
    FText ToUpper() const;

    friend FArchive& operator<<(FArchive& ar, FText& value);

private:
    enum EFlags : uint32
    {
        CultureInvariant = 1 << 0,
        Transient = 1 << 1,
    };
    struct FData
    {
        FString textNamespace;
        FString key;
        FString display;
        uint32 flags = 0;
    };

    explicit FText(std::shared_ptr<const FData> data) : m_data(std::move(data)) {}
    static FText Make(FString textNamespace, FString key, FString display, uint32 flags);

    std::shared_ptr<const FData> m_data;  // never null
};

// One argument of FText::Format: a number or a text (strings are held as culture-invariant text).
class FFormatArgumentValue
{
public:
    enum class EType : uint8 { Int, UInt, Float, Double, Text };

    FFormatArgumentValue() : m_value(FText()) {}
    FFormatArgumentValue(int32 value) : m_value(static_cast<int64>(value)) {}
    FFormatArgumentValue(int64 value) : m_value(value) {}
    FFormatArgumentValue(uint32 value) : m_value(static_cast<uint64>(value)) {}
    FFormatArgumentValue(uint64 value) : m_value(value) {}
    FFormatArgumentValue(float value) : m_value(value) {}
    FFormatArgumentValue(double value) : m_value(value) {}
    FFormatArgumentValue(const FText& value) : m_value(value) {}
    FFormatArgumentValue(const FString& value) : m_value(FText::FromString(value)) {}
    FFormatArgumentValue(const char* value) : m_value(FText::FromString(FString(value))) {}

    EType GetType() const { return static_cast<EType>(m_value.index()); }
    // Each getter answers for its own type only and returns 0 / empty otherwise.
    int64 GetIntValue() const { return Get<int64>(); }
    uint64 GetUIntValue() const { return Get<uint64>(); }
    float GetFloatValue() const { return Get<float>(); }
    double GetDoubleValue() const { return Get<double>(); }
    const FText& GetTextValue() const;

    // As Format writes it: numbers as FText::AsNumber with the default options.
    FString ToFormattedString() const;

private:
    template <typename T>
    T Get() const
    {
        const T* value = std::get_if<T>(&m_value);
        return value ? *value : T{};
    }

    // the order matches EType
    std::variant<int64, uint64, float, double, FText> m_value;
};

template <typename... TArgs>
    requires(sizeof...(TArgs) > 0 && (std::is_constructible_v<FFormatArgumentValue, TArgs> && ...))
FText FText::Format(const FText& pattern, TArgs&&... arguments)
{
    const FFormatOrderedArguments ordered{FFormatArgumentValue(std::forward<TArgs>(arguments))...};
    return Format(pattern, ordered);
}

// A localised text literal; LOCTEXT takes the namespace from LOCTEXT_NAMESPACE, which the using
// source file defines (and undefines at its end). Each use site builds its text once.
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) \
    ([]() -> const FText& { static const FText localizedText = FText::FromLocalized(InNamespace, InKey, InTextLiteral); return localizedText; }())
#define LOCTEXT(InKey, InTextLiteral) NSLOCTEXT(LOCTEXT_NAMESPACE, InKey, InTextLiteral)
// A culture-invariant text literal.
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(InTextLiteral))
