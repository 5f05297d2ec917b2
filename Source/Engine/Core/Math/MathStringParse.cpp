/*
 * Finds a key in a text by whole word and converts the number after it without regard to the
 * process locale. Both parsers share one search and one skip of blanks, then hand the rest to
 * std::from_chars.
 */
#include "Core/Math/MathStringParse.h"

#include "Core/Strings/Char.h"
#include "Core/Strings/CString.h"

#include <charconv>
#include <cstring>

namespace
{
bool IsMathWordChar(char c) { return FChar::IsAlnum(c) || c == '_'; }

// The first position after a whole-word, case-insensitive occurrence of key, or nullptr.
const char* FindMathValueStart(const char* text, const char* key)
{
    if (!text || !key || !*key) return nullptr;
    const SIZE_T keyLength = std::strlen(key);
    for (const char* at = text; *at; ++at)
    {
        // A key starting with a word character must not follow another one: in "MAX=1 X=2" the X
        // of MAX is passed over and the search returns the "2".
        if (at != text && IsMathWordChar(at[-1]) && IsMathWordChar(key[0])) continue;
        if (FCString::Strnicmp(at, key, keyLength) == 0) return at + keyLength;
    }
    return nullptr;
}

const char* SkipToNumber(const char* at)
{
    while (*at == ' ' || *at == '\t') ++at;
    // std::from_chars accepts a leading minus but not a plus.
    if (*at == '+') ++at;
    return at;
}
}

namespace MathStringParse
{
bool ParseFloat(const char* text, const char* key, float& outValue)
{
    const char* start = FindMathValueStart(text, key);
    if (!start) return false;
    start = SkipToNumber(start);
    const char* end = start + std::strlen(start);
    float value = 0.f;
    const std::from_chars_result result = std::from_chars(start, end, value);
    // A missing number or one out of range leaves outValue as the caller set it. Text after the
    // number is ignored.
    if (result.ec != std::errc()) return false;
    outValue = value;
    return true;
}

bool ParseInt(const char* text, const char* key, int32& outValue)
{
    const char* start = FindMathValueStart(text, key);
    if (!start) return false;
    start = SkipToNumber(start);
    const char* end = start + std::strlen(start);
    int32 value = 0;
    const std::from_chars_result result = std::from_chars(start, end, value);
    // Parsing stops at the first character that is not a digit, so "X=1.5" succeeds with 1.
    if (result.ec != std::errc()) return false;
    outValue = value;
    return true;
}
}
