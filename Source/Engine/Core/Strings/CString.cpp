/*
 * Implements comparison, search and number reading over zero-terminated text, independent of the
 * process locale. Integer readers share one parser that yields sign, magnitude and end position,
 * and each caller then fits the result to its own type. Floating-point readers share a template
 * around std::from_chars that adds the white space, sign and range handling of C. Null text is
 * dealt with before any character is read.
 */
#include "Core/Strings/CString.h"

#include "Core/Strings/Char.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace
{
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Sign and magnitude stay apart so that signed and unsigned readers can apply their own limits.
// After an overflow, magnitude holds only the digits read before it and must not be used as the
// value.
struct FParsedInteger
{
    bool negative = false;
    bool overflow = false;  // the digits did not fit 64 bits
    uint64 magnitude = 0;
    const char* end = nullptr;
};

FParsedInteger ParseInteger(const char* text, int32 base)
{
    FParsedInteger result;
    // Set before any check, so null text, an unsupported base and missing digits all report that
    // nothing was read.
    result.end = text;
    if (!text || (base != 0 && (base < 2 || base > 36))) return result;

    const char* p = text;
    while (FChar::IsWhitespace(*p)) ++p;
    if (*p == '+' || *p == '-')
    {
        result.negative = *p == '-';
        ++p;
    }
    // "0x" counts as a prefix only when a hex digit follows; otherwise "0" is the number.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && FChar::IsHexDigit(p[2]))
    {
        // The test above reads p[1] and p[2] only after the character before matched, so it stops
        // at the terminator. For "0xZ" the prefix is refused, the value is 0 and end points at the
        // 'x'.
        p += 2;
        base = 16;
    }
    else if (base == 0)
    {
        // The leading '0' is not skipped, so a lone "0" still counts as a digit read. "017" gives
        // 1 * 8 + 7 = 15.
        base = p[0] == '0' ? 8 : 10;
    }

    const char* digits = p;
    const uint64 ubase = static_cast<uint64>(base);
    for (;; ++p)
    {
        const int32 digit = FChar::DigitValue(*p);
        // The terminator has digit value -1, so it ends the loop too.
        if (digit < 0 || digit >= base) break;
        // Digits are still consumed after an overflow, so that end lands behind the whole number
        // and not in its middle.
        if (result.overflow) continue;
        const uint64 d = static_cast<uint64>(digit);
        // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. In base 10
        // with magnitude 1844674407370955161, a next digit 5 gives exactly MAX_uint64 and passes,
        // while 6 lowers the limit to ...160 and overflows.
        if (result.magnitude > (MAX_uint64 - d) / ubase)
        {
            result.overflow = true;
            continue;
        }
        result.magnitude = result.magnitude * ubase + d;
    }
    // Without digits end stays at the start of the text, even if white space or a sign was passed,
    // as in "  -x".
    if (p != digits) result.end = p;
    return result;
}

template <typename T>
T ToSaturatedSigned(const FParsedInteger& parsed)
{
    using Limits = std::numeric_limits<T>;
    const uint64 maxPositive = static_cast<uint64>(Limits::max());
    // The negative side reaches one further: for int32, 2147483648 is valid after a minus but
    // saturates to 2147483647 without one.
    const uint64 maxNegative = maxPositive + 1;
    if (parsed.negative)
    {
        // Using >= returns the minimum directly, so the negation below handles only magnitudes
        // that fit int64.
        if (parsed.overflow || parsed.magnitude >= maxNegative) return Limits::min();
        return static_cast<T>(-static_cast<int64>(parsed.magnitude));
    }
    if (parsed.overflow || parsed.magnitude > maxPositive) return Limits::max();
    return static_cast<T>(parsed.magnitude);
}

// from_chars reports out-of-range without saying which way; C returns infinity for too large
// and zero for too small, so work out the decimal magnitude of the text it rejected.
bool IsTooLarge(const char* begin, const char* end)
{
    // Expects text whose sign is already removed. "1e400" gives 0 + 400, too large; "0.001e-400"
    // gives -3 - 400, too small.
    const char* q = begin;
    bool seenNonZero = false;
    int64 integralDigits = 0;
    int64 leadingFractionZeros = 0;
    for (; q < end && FChar::IsDigit(*q); ++q)
    {
        if (seenNonZero || *q != '0')
        {
            seenNonZero = true;
            ++integralDigits;
        }
    }
    if (q < end && *q == '.')
    {
        for (++q; q < end && FChar::IsDigit(*q); ++q)
        {
            if (seenNonZero) continue;
            if (*q == '0') ++leadingFractionZeros;
            else seenNonZero = true;
        }
    }
    // This is the power of ten of the first non-zero digit: "250" gives 2 and "0.05" gives -2.
    int64 magnitude = integralDigits > 0 ? integralDigits - 1 : -(leadingFractionZeros + 1);
    if (q < end && (*q == 'e' || *q == 'E'))
    {
        ++q;
        bool negativeExponent = false;
        if (q < end && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
        int64 exponent = 0;
        for (; q < end && FChar::IsDigit(*q); ++q)
        {
            // Once the exponent reaches 1000000000 further digits are ignored, which keeps a very
            // long exponent from overflowing int64.
            if (exponent < 1000000000) exponent = exponent * 10 + (*q - '0');
        }
        magnitude += negativeExponent ? -exponent : exponent;
    }
    // Only numbers far from 1 are out of range, so the sign of the power is enough to tell the two
    // cases apart.
    return magnitude > 0;
}

template <typename T>
T ParseFloat(const char* text, const char** end)
{
    // Early returns below rely on this to report that no number was read.
    if (end) *end = text;
    if (!text) return T(0);
    const char* p = text;
    while (FChar::IsWhitespace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    if (*p == '+' || *p == '-') return T(0);  // from_chars would accept a second sign

    const char* last = p + std::strlen(p);
    T value = T(0);
    // from_chars skips no white space and takes no '+', hence the steps above.
    const std::from_chars_result parsed = std::from_chars(p, last, value, std::chars_format::general);
    if (parsed.ptr == p) return T(0);
    if (parsed.ec == std::errc::result_out_of_range)
    {
        // from_chars leaves value unchanged when out of range, so the result is chosen here.
        value = IsTooLarge(p, parsed.ptr) ? std::numeric_limits<T>::infinity() : T(0);
    }
    if (end) *end = parsed.ptr;
    // Applied last, so "-1e400" becomes negative infinity and "-0" keeps its sign.
    return negative ? -value : value;
}

// Only the character just before a position decides whether a word may start there. An underscore
// is not alphanumeric, so "Name=" is also found in "My_Name=2".
template <bool IgnoreCase>
const char* FindWordStart(const char* text, const char* find)
{
    if (!text || !find || !*find) return nullptr;
    const SIZE_T findLength = std::strlen(find);
    bool afterAlnum = false;
    for (const char* p = text; *p; ++p)
    {
        if (!afterAlnum)
        {
            const int32 cmp = IgnoreCase ? FCString::Strnicmp(p, find, findLength) : std::strncmp(p, find, findLength);
            if (cmp == 0) return p;
        }
        afterAlnum = FChar::IsAlnum(*p);
    }
    return nullptr;
}
}

int32 FCString::Strlen(const char* text) { return text ? static_cast<int32>(std::strlen(text)) : 0; }

int32 FCString::Strcmp(const char* a, const char* b) { return std::strcmp(OrEmpty(a), OrEmpty(b)); }

int32 FCString::Strncmp(const char* a, const char* b, SIZE_T count) { return std::strncmp(OrEmpty(a), OrEmpty(b), count); }

// The count converts to the largest SIZE_T, leaving the terminator to end the comparison.
int32 FCString::Stricmp(const char* a, const char* b) { return Strnicmp(a, b, static_cast<SIZE_T>(-1)); }

int32 FCString::Strnicmp(const char* a, const char* b, SIZE_T count)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (SIZE_T i = 0; i < count; ++i)
    {
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
        // Folding to lower case puts '_' before the letters.
        const unsigned char ca = static_cast<unsigned char>(FChar::ToLower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(FChar::ToLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both bytes are equal here, so a zero means both texts ended together.
        if (ca == 0) return 0;
    }
    return 0;
}

const char* FCString::Strstr(const char* text, const char* find)
{
    // C's strstr would return text itself for an empty find; here that counts as not found.
    if (!text || !find || !*find) return nullptr;
    return std::strstr(text, find);
}

const char* FCString::Stristr(const char* text, const char* find)
{
    if (!text || !find || !*find) return nullptr;
    const SIZE_T findLength = std::strlen(find);
    for (const char* p = text; *p; ++p)
    {
        if (Strnicmp(p, find, findLength) == 0) return p;
    }
    return nullptr;
}

const char* FCString::Strfind(const char* text, const char* find) { return FindWordStart<false>(text, find); }

const char* FCString::Strifind(const char* text, const char* find) { return FindWordStart<true>(text, find); }

const char* FCString::Strchr(const char* text, char c) { return text ? std::strchr(text, c) : nullptr; }

const char* FCString::Strrchr(const char* text, char c) { return text ? std::strrchr(text, c) : nullptr; }

int32 FCString::Strtoi(const char* text, const char** end, int32 base)
{
    const FParsedInteger parsed = ParseInteger(text, base);
    if (end) *end = parsed.end;
    return ToSaturatedSigned<int32>(parsed);
}

int64 FCString::Strtoi64(const char* text, const char** end, int32 base)
{
    const FParsedInteger parsed = ParseInteger(text, base);
    if (end) *end = parsed.end;
    return ToSaturatedSigned<int64>(parsed);
}

uint64 FCString::Strtoui64(const char* text, const char** end, int32 base)
{
    const FParsedInteger parsed = ParseInteger(text, base);
    if (end) *end = parsed.end;
    // Overflow is tested before the sign, so an oversized negative number also gives MAX_uint64.
    // One that fits wraps: "-1" gives MAX_uint64 as well.
    if (parsed.overflow) return MAX_uint64;
    return parsed.negative ? 0 - parsed.magnitude : parsed.magnitude;
}

double FCString::Strtod(const char* text, const char** end) { return ParseFloat<double>(text, end); }

float FCString::Strtof(const char* text, const char** end) { return ParseFloat<float>(text, end); }

bool FCString::IsNumeric(const char* text)
{
    if (!text) return false;
    if (*text == '-' || *text == '+') ++text;
    bool seenDot = false;
    bool seenDigit = false;
    for (; *text; ++text)
    {
        if (*text == '.')
        {
            if (seenDot) return false;
            seenDot = true;
        }
        else if (FChar::IsDigit(*text))
        {
            seenDigit = true;
        }
        else
        {
            return false;
        }
    }
    // Rejects text such as "", "-" or ".", which passes the loop without a digit.
    return seenDigit;
}

bool FCString::ToBool(const char* text)
{
    if (!text) return false;
    if (Stricmp(text, "true") == 0 || Stricmp(text, "yes") == 0 || Stricmp(text, "on") == 0) return true;
    // Words must match in full, while a number needs only to lead the text: "2abc" is true, but
    // "true " with a trailing space reads as 0 and is false.
    const double value = Atod(text);
    return value != 0.0 && value == value;  // "nan" is not a true value
}
