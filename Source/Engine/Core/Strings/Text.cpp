/*
 * Builds immutable display texts and formats numbers and brace patterns into them, with ASCII
 * digits and fixed separators. Each number goes through a signed, unsigned or floating formatter
 * that splits it into sign, integral and fraction digits, and one shared step then pads, groups
 * and joins them. Pattern formatting makes a single pass and asks a lookup for each placeholder,
 * so ordered and named arguments share the same scanner. The resulting string is stored in a
 * reference-counted data block with namespace, key and flags, and the comparison and case
 * functions read from that block. Saving writes the three strings but not the flags, which loading
 * derives again from the key.
 */
#include "Core/Strings/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// Written as the invariant culture writes numbers: ASCII digits, '-' for negatives, '.' and ','.
struct FNumberParts
{
    // Kept apart from the digits so that zero padding lands between sign and number: -5 with three
    // minimum integral digits becomes "-005".
    bool negative = false;
    std::string integral;  // at least one digit
    // Digits after the point; when empty, no point is written.
    std::string fraction;
};

// Takes the parts by value because padding changes them. Padding comes before grouping, so added
// zeros are grouped too: 7 with four minimum integral digits and grouping on gives "0,007".
FString AssembleNumber(FNumberParts parts, const FNumberFormattingOptions& options)
{
    // The clamp turns a negative option into 0 before the cast, which would otherwise make it a
    // huge unsigned size, and puts a ceiling on the padding.
    const SIZE_T minIntegral = static_cast<SIZE_T>(std::clamp(options.MinimumIntegralDigits, 0, 324));
    if (parts.integral.size() < minIntegral) parts.integral.insert(0, minIntegral - parts.integral.size(), '0');
    const SIZE_T minFraction = static_cast<SIZE_T>(std::clamp(options.MinimumFractionalDigits, 0, 100));
    if (parts.fraction.size() < minFraction) parts.fraction.append(minFraction - parts.fraction.size(), '0');

    std::string text;
    if (parts.negative) text += '-';
    for (SIZE_T i = 0; i < parts.integral.size(); ++i)
    {
        const SIZE_T remaining = parts.integral.size() - i;
        // A comma goes in wherever the digits still to be written are a multiple of three. For
        // "123456" that holds at i = 0 and i = 3; the i > 0 test drops the first, giving "123,456"
        // and not ",123,456".
        if (options.UseGrouping && i > 0 && remaining % 3 == 0) text += ',';
        text += parts.integral[i];
    }
    if (!parts.fraction.empty())
    {
        text += '.';
        text += parts.fraction;
    }
    return FString(std::move(text));
}

const FNumberFormattingOptions& DefaultOptions()
{
    static const FNumberFormattingOptions options;
    return options;
}

FString FormatUnsigned(uint64 magnitude, bool negative, const FNumberFormattingOptions* options)
{
    FNumberParts parts;
    // The largest uint64 has 20 digits, so the conversion always fits and its error code needs no
    // check.
    char buffer[24];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    parts.integral.assign(buffer, written.ptr);
    parts.negative = negative && magnitude != 0;
    return AssembleNumber(std::move(parts), options ? *options : DefaultOptions());
}

FString FormatSigned(int64 value, const FNumberFormattingOptions* options)
{
    // Negating in unsigned arithmetic keeps the minimum int64 defined: its magnitude
    // 9223372036854775808 has no int64 form. For -5 the cast gives 2^64 - 5, and 0 minus that
    // wraps to 5.
    const uint64 magnitude = value < 0 ? 0 - static_cast<uint64>(value) : static_cast<uint64>(value);
    return FormatUnsigned(magnitude, value < 0, options);
}

FString FormatFloating(double value, const FNumberFormattingOptions* maybeOptions)
{
    // NaN and the infinities have no digits to split, so they return fixed words and ignore all
    // options.
    if (std::isnan(value)) return FString("NaN");
    if (std::isinf(value)) return FString(value < 0 ? "-Infinity" : "Infinity");
    const FNumberFormattingOptions& options = maybeOptions ? *maybeOptions : DefaultOptions();
    const int32 minFraction = std::clamp(options.MinimumFractionalDigits, 0, 100);
    // The minimum wins when the two options conflict: a minimum of 4 with a maximum of 2 formats
    // four digits.
    const int32 maxFraction = std::max(std::clamp(options.MaximumFractionalDigits, 0, 100), minFraction);

    // to_chars rounds the exact binary value to nearest, ties to even, as the engine's default does.
    char buffer[512];
    // The longest result is a sign, 309 integral digits, a point and 100 fraction digits, 411
    // characters, which fits the buffer. The clamp on maxFraction is what guarantees this, so
    // raise both together. An exact tie such as 0.125 at two digits gives "0.12".
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, maxFraction);
    if (written.ec != std::errc()) return FString("0");
    std::string_view text(buffer, static_cast<SIZE_T>(written.ptr - buffer));

    FNumberParts parts;
    if (!text.empty() && text.front() == '-')
    {
        parts.negative = true;
        text.remove_prefix(1);
    }
    // With maxFraction 0 there is no point, and substr up to npos takes the whole text as
    // integral. Otherwise trailing zeros are trimmed down to minFraction: with a minimum of 1 and
    // a maximum of 3, 2.5 goes from "2.500" to "2.5" and 2 from "2.000" to "2.0".
    const SIZE_T dot = text.find('.');
    parts.integral.assign(text.substr(0, dot));
    if (dot != std::string_view::npos) parts.fraction.assign(text.substr(dot + 1));
    while (parts.fraction.size() > static_cast<SIZE_T>(minFraction) && parts.fraction.back() == '0') parts.fraction.pop_back();

    // -0.0001 rounds to zero, and zero has no sign
    const auto isZero = [](char c) { return c == '0'; };
    // all_of is true for an empty fraction, so -0.4 formatted without fraction digits gives "0"
    // and not "-0".
    if (std::all_of(parts.integral.begin(), parts.integral.end(), isZero) &&
        std::all_of(parts.fraction.begin(), parts.fraction.end(), isZero))
    {
        parts.negative = false;
    }
    return AssembleNumber(std::move(parts), options);
}

// One pass over the pattern; lookup(name) returns the argument for a name, or null to leave it.
template <typename TLookup>
FString FormatPattern(std::string_view pattern, TLookup&& lookup)
{
    std::string out;
    out.reserve(pattern.size());
    const SIZE_T n = pattern.size();
    for (SIZE_T i = 0; i < n;)
    {
        const char c = pattern[i];
        // A backtick escapes only a brace or another backtick, so "`{0`}" comes out as "{0}".
        // Before any other character, or at the end of the pattern, it is ordinary text.
        if (c == '`' && i + 1 < n && (pattern[i + 1] == '{' || pattern[i + 1] == '}' || pattern[i + 1] == '`'))
        {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c != '{')
        {
            out += c;
            ++i;
            continue;
        }
        // Stopping at a second '{' lets a later placeholder still work: in "{a{0}" the first brace
        // and the 'a' are copied, then {0} is looked up.
        SIZE_T close = i + 1;
        while (close < n && pattern[close] != '}' && pattern[close] != '{') ++close;
        if (close >= n || pattern[close] != '}' || close == i + 1)
        {
            // unterminated, empty, or another '{' before the '}': this brace is plain text
            out += c;
            ++i;
            continue;
        }
        const std::string_view name = pattern.substr(i + 1, close - i - 1);
        // The argument's text goes straight to the output and is not scanned again, so braces
        // inside an argument stay as they are. A name without an argument is copied with its
        // braces, which leaves the gap visible.
        if (const FFormatArgumentValue* value = lookup(name)) out += value->ToFormattedString().GetStd();
        else out.append(pattern.substr(i, close + 1 - i));
        i = close + 1;
    }
    return FString(std::move(out));
}
}

// ---------------------------------------------------------------------------------------------
// making

FText::FText() : m_data(GetEmpty().m_data) {}

// Default-constructed texts share this one data block. It must be built through the data
// constructor, since the default constructor calls back into this function.
const FText& FText::GetEmpty()
{
    // Leaked so that texts made during static destruction still find it.
    static const FText* empty = new FText(std::make_shared<const FData>(FData{FString(), FString(), FString(), CultureInvariant}));
    return *empty;
}

FText FText::Make(FString textNamespace, FString key, FString display, uint32 flags)
{
    return FText(std::make_shared<const FData>(FData{std::move(textNamespace), std::move(key), std::move(display), flags}));
}

FText FText::FromString(const FString& text) { return Make(FString(), FString(), text, CultureInvariant); }

FText FText::FromName(const FName& name) { return FromString(name.ToString()); }

FText FText::AsCultureInvariant(const FString& text) { return FromString(text); }

// An invariant text is returned as it is, sharing its data; any other keeps only its display
// string and loses namespace and key.
FText FText::AsCultureInvariant(const FText& text)
{
    if (text.IsCultureInvariant()) return text;
    return FromString(text.ToString());
}

// The number is formatted once, here, and the value itself is not kept. The 32-bit overloads widen
// first, and float widens to double, so 0.1f shows its binary error (0.100000001...) when enough
// fraction digits are asked for.
FText FText::AsNumber(int32 value, const FNumberFormattingOptions* options) { return Make(FString(), FString(), FormatSigned(value, options), Transient | CultureInvariant); }
FText FText::AsNumber(int64 value, const FNumberFormattingOptions* options) { return Make(FString(), FString(), FormatSigned(value, options), Transient | CultureInvariant); }
FText FText::AsNumber(uint32 value, const FNumberFormattingOptions* options) { return Make(FString(), FString(), FormatUnsigned(value, false, options), Transient | CultureInvariant); }
FText FText::AsNumber(uint64 value, const FNumberFormattingOptions* options) { return Make(FString(), FString(), FormatUnsigned(value, false, options), Transient | CultureInvariant); }
FText FText::AsNumber(float value, const FNumberFormattingOptions* options) { return Make(FString(), FString(), FormatFloating(value, options), Transient | CultureInvariant); }
FText FText::AsNumber(double value, const FNumberFormattingOptions* options) { return Make(FString(), FString(), FormatFloating(value, options), Transient | CultureInvariant); }

// The source string becomes the display string directly. Flags of 0 mark the text as neither
// transient nor culture invariant.
FText FText::FromLocalized(const char* textNamespace, const char* key, const char* source)
{
    return Make(FString(textNamespace), FString(key), FString(source), 0);
}

// ---------------------------------------------------------------------------------------------
// formatting

FText FText::Format(const FText& pattern, const FFormatOrderedArguments& arguments)
{
    FString result = FormatPattern(pattern.ToString().View(), [&arguments](std::string_view name) -> const FFormatArgumentValue* {
        int32 index = 0;
        const std::from_chars_result parsed = std::from_chars(name.data(), name.data() + name.size(), index, 10);
        // The whole name must be a number: "1a" stops early and is rejected, and the digit test
        // rejects "-1", which from_chars would accept. "{01}" does select argument 1.
        if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() || !FChar::IsDigit(name.front())) return nullptr;
        return arguments.IsValidIndex(index) ? &arguments[index] : nullptr;
    });
    return Make(FString(), FString(), std::move(result), Transient);
}

FText FText::Format(const FText& pattern, const FFormatNamedArguments& arguments)
{
    FString result = FormatPattern(pattern.ToString().View(), [&arguments](std::string_view name) -> const FFormatArgumentValue* {
        // The name is used exactly as written between the braces, spaces included, so "{ Count }"
        // looks for " Count ".
        return arguments.Find(FString(name));
    });
    return Make(FString(), FString(), std::move(result), Transient);
}

// ---------------------------------------------------------------------------------------------
// reading and comparing

const FString& FText::ToString() const { return m_data->display; }

// An empty text gives true, because all_of holds for an empty range.
bool FText::IsEmptyOrWhitespace() const
{
    const std::string& text = m_data->display.GetStd();
    return std::all_of(text.begin(), text.end(), [](char c) { return FChar::IsWhitespace(c); });
}

const FString& FText::GetNamespace() const { return m_data->textNamespace; }

const FString& FText::GetKey() const { return m_data->key; }

bool FText::IsCultureInvariant() const { return (m_data->flags & CultureInvariant) != 0; }

bool FText::IsTransient() const { return (m_data->flags & Transient) != 0; }

// Only the display strings count here; texts with different keys can be equal. IdenticalTo is the
// stricter test.
bool FText::EqualTo(const FText& other) const { return ToString().Equals(other.ToString(), ESearchCase::CaseSensitive); }

bool FText::EqualToCaseIgnored(const FText& other) const { return ToString().Equals(other.ToString(), ESearchCase::IgnoreCase); }

int32 FText::CompareTo(const FText& other) const { return ToString().Compare(other.ToString(), ESearchCase::CaseSensitive); }

int32 FText::CompareToCaseIgnored(const FText& other) const { return ToString().Compare(other.ToString(), ESearchCase::IgnoreCase); }

// Texts sharing one data block are identical at once. Otherwise a key is required, so two separate
// FromString("A") results are not identical although EqualTo returns true for them.
bool FText::IdenticalTo(const FText& other) const
{
    if (m_data == other.m_data) return true;
    const FData& a = *m_data;
    const FData& b = *other.m_data;
    return !a.key.IsEmpty() && a.key.Equals(b.key, ESearchCase::CaseSensitive) &&
           a.textNamespace.Equals(b.textNamespace, ESearchCase::CaseSensitive) &&
           a.display.Equals(b.display, ESearchCase::CaseSensitive);
}

FText FText::ToLower() const { return Make(FString(), FString(), ToString().ToLower(), Transient | CultureInvariant); }

FText FText::ToUpper() const { return Make(FString(), FString(), ToString().ToUpper(), Transient | CultureInvariant); }

FArchive& operator<<(FArchive& ar, FText& value)
{
    // Namespace, key and display must keep this order, or data already saved would load into the
    // wrong strings. When not saving they start empty, ready to be read into.
    FString textNamespace = ar.IsSaving() ? value.GetNamespace() : FString();
    FString key = ar.IsSaving() ? value.GetKey() : FString();
    FString display = ar.IsSaving() ? value.ToString() : FString();
    ar << textNamespace << key << display;
    if (!ar.IsLoading()) return ar;
    // After a failed read the strings may be incomplete, so the value is reset to the shared empty
    // text; three empty strings load as that same text.
    if (ar.IsError() || (textNamespace.IsEmpty() && key.IsEmpty() && display.IsEmpty()))
    {
        value = FText();
        return ar;
    }
    // Without a key there is nothing a translation could be found under.
    const uint32 flags = key.IsEmpty() ? static_cast<uint32>(FText::CultureInvariant) : 0u;
    // Flags follow from the key alone, so a transient text made by Format comes back without a key
    // as culture invariant and no longer transient.
    value = FText::Make(std::move(textNamespace), std::move(key), std::move(display), flags);
    return ar;
}

// ---------------------------------------------------------------------------------------------
// FFormatArgumentValue

const FText& FFormatArgumentValue::GetTextValue() const
{
    // get_if gives null when the argument holds another type, and the shared empty text stands in.
    // Otherwise the reference points into this argument and lives no longer than it does.
    const FText* text = std::get_if<FText>(&m_value);
    return text ? *text : FText::GetEmpty();
}

// Null options mean the defaults, so a number inside a pattern is written as AsNumber writes it
// without options. For other rounding or grouping, pass the result of AsNumber as a text argument.
FString FFormatArgumentValue::ToFormattedString() const
{
    switch (GetType())
    {
        case EType::Int: return FormatSigned(GetIntValue(), nullptr);
        case EType::UInt: return FormatUnsigned(GetUIntValue(), false, nullptr);
        case EType::Float: return FormatFloating(GetFloatValue(), nullptr);
        case EType::Double: return FormatFloating(GetDoubleValue(), nullptr);
        case EType::Text: return GetTextValue().ToString();
    }
    return FString();
}
