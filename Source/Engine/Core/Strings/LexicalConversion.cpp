/*
 * Converts numbers and booleans to text and back, with two policies for reading. LexFromString is
 * forgiving: it takes the leading number through FCString, clamps integers and assigns a result
 * for any input. LexTryParseString is strict: the whole text must be one value in range, otherwise
 * it returns false and leaves out unchanged. The overloads mostly forward to templates that work
 * on the type of their argument.
 */
#include "Core/Strings/LexicalConversion.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
template <typename T>
FString IntegerToString(T value)
{
    // The longest 64-bit texts, "-9223372036854775808" and "18446744073709551615", take 20
    // characters, so to_chars has room and its error code needs no check. It writes no terminator,
    // so the length is passed on.
    char buffer[24];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return FString(buffer, static_cast<int32>(written.ptr - buffer));
}

template <typename T>
FString FloatToString(T value)
{
    // The shortest text that reads back the same; SanitizeFloat gives it without exponents.
    return FString::SanitizeFloat(value);
}

// For uint32, 4294967296 becomes 4294967295. For uint64 the comparison cannot be true and the
// value passes through.
template <typename T>
T ClampUnsigned(uint64 magnitude, bool negative)
{
    if (negative) return T(0);
    return magnitude > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : static_cast<T>(magnitude);
}

// Forgiving unsigned read: the leading number, clamped; a negative number reads as 0.
template <typename T>
T ParseUnsignedLeading(const char* text)
{
    const char* p = text ? text : "";
    while (FChar::IsWhitespace(*p)) ++p;
    // The minus is taken off here because Strtoui64 would wrap "-5" to a huge value, which would
    // then clamp to the maximum and not to 0.
    const bool negative = *p == '-';
    const char* end = nullptr;
    const uint64 magnitude = FCString::Strtoui64(negative ? p + 1 : p, &end, 10);
    return ClampUnsigned<T>(magnitude, negative && magnitude != 0);
}

bool OnlyWhitespaceFrom(const char* p)
{
    while (FChar::IsWhitespace(*p)) ++p;
    return *p == '\0';
}

// The whole text must be one integer that fits T; decimal only.
template <typename T>
bool TryParseInteger(T& out, const char* text)
{
    if (!text) return false;
    const char* p = text;
    while (FChar::IsWhitespace(*p)) ++p;
    const bool plus = *p == '+';  // from_chars takes '-' but not '+'
    if (plus) ++p;
    // For unsigned types a '-' is not recognised as a sign, so "-1" fails the digit test below.
    // The same test refuses "+-5", as a minus after a plus is not accepted either.
    const bool minus = !plus && *p == '-' && std::is_signed_v<T>;
    if (!FChar::IsDigit(minus ? p[1] : p[0])) return false;
    const char* last = p + FCString::Strlen(p);
    // Parsed into a local, so that out changes only after every check has passed.
    T value{};
    const std::from_chars_result parsed = std::from_chars(p, last, value, 10);
    // "12 " is accepted and "12abc" is not. A number too large for T sets ec, so "4294967296"
    // fails for uint32 and is not clamped.
    if (parsed.ec != std::errc() || !OnlyWhitespaceFrom(parsed.ptr)) return false;
    out = value;
    return true;
}

template <typename T>
bool TryParseFloat(T& out, const char* text)
{
    if (!text) return false;
    const char* p = text;
    while (FChar::IsWhitespace(*p)) ++p;
    // In "+-1" the plus is kept so that from_chars rejects it; skipping it would let the text read
    // as -1.
    if (*p == '+' && p[1] != '-') ++p;
    const char* last = p + FCString::Strlen(p);
    T value{};
    const std::from_chars_result parsed = std::from_chars(p, last, value, std::chars_format::general);
    // Out-of-range text such as "1e400" fails here, whereas LexFromString turns it into infinity.
    // The word "inf" itself is accepted, since from_chars reads it.
    if (parsed.ec != std::errc() || !OnlyWhitespaceFrom(parsed.ptr)) return false;
    out = value;
    return true;
}
}

FString LexToString(int32 value) { return IntegerToString(value); }
FString LexToString(int64 value) { return IntegerToString(value); }
FString LexToString(uint32 value) { return IntegerToString(value); }
FString LexToString(uint64 value) { return IntegerToString(value); }
FString LexToString(float value) { return FloatToString(value); }
FString LexToString(double value) { return FloatToString(value); }
FString LexToString(bool value) { return FString(value ? "true" : "false"); }

// In this group, text without a number yields 0, and for int32 "99999999999" yields 2147483647.
void LexFromString(int32& out, const char* text) { out = FCString::Atoi(text); }
void LexFromString(int64& out, const char* text) { out = FCString::Atoi64(text); }
void LexFromString(uint32& out, const char* text) { out = ParseUnsignedLeading<uint32>(text); }
void LexFromString(uint64& out, const char* text) { out = ParseUnsignedLeading<uint64>(text); }
void LexFromString(float& out, const char* text) { out = FCString::Atof(text); }
void LexFromString(double& out, const char* text) { out = FCString::Atod(text); }
void LexFromString(bool& out, const char* text) { out = FCString::ToBool(text); }

bool LexTryParseString(int32& out, const char* text) { return TryParseInteger(out, text); }
bool LexTryParseString(int64& out, const char* text) { return TryParseInteger(out, text); }
bool LexTryParseString(uint32& out, const char* text) { return TryParseInteger(out, text); }
bool LexTryParseString(uint64& out, const char* text) { return TryParseInteger(out, text); }
bool LexTryParseString(float& out, const char* text) { return TryParseFloat(out, text); }
bool LexTryParseString(double& out, const char* text) { return TryParseFloat(out, text); }

bool LexTryParseString(bool& out, const char* text)
{
    if (!text) return false;
    // Stricmp compares whole texts, so surrounding white space must go before the words can match.
    const FString trimmed = FString(text).TrimStartAndEnd();
    static const char* const trueWords[] = {"true", "yes", "on"};
    static const char* const falseWords[] = {"false", "no", "off"};
    for (const char* word : trueWords)
    {
        if (FCString::Stricmp(*trimmed, word) == 0) { out = true; return true; }
    }
    for (const char* word : falseWords)
    {
        if (FCString::Stricmp(*trimmed, word) == 0) { out = false; return true; }
    }
    // Any integer that fits int64 is accepted: "2" is true and "0" is false. "1.5" is refused
    // here, although FCString::ToBool takes it as true.
    int64 number = 0;
    if (!TryParseInteger(number, *trimmed)) return false;
    out = number != 0;
    return true;
}
