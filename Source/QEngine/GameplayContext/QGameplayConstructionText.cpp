/*
 * Scans construction text by index: positions go in and come out, ranges are cut out as trimmed
 * copies, and such a copy can be tested as an identifier or converted as a decimal. The functions
 * share no state, and a refusal is false or INDEX_NONE, with outValue left untouched.
 */
#include "GameplayContext/QGameplayConstructionText.h"

#include "Core/Math/UnrealMathUtility.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace QGameplayConstructionText
{
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int32 SkipWhiteSpace(const FString& text, int32 start)
{
    int32 i = start;
    while (i < text.Len() && IsWhiteSpace(text[i])) ++i;
    return i;
}

FString TrimmedRange(const FString& text, int32 start, int32 end)
{
    // start is clamped first because it is the lower bound for end. Reversed bounds therefore give
    // an empty string: with length 5, (4, 2) becomes (4, 4).
    start = FMath::Clamp(start, 0, text.Len());
    end = FMath::Clamp(end, start, text.Len());
    while (start < end && IsWhiteSpace(text[start])) ++start;
    while (end > start && IsWhiteSpace(text[end - 1])) --end;
    return text.Mid(start, end - start);
}

bool IsIdentifier(const FString& text)
{
    if (text.Len() == 0 || (text[0] >= '0' && text[0] <= '9'))
    {
        return false;
    }
    for (int32 i = 0; i < text.Len(); ++i)
    {
        if (!IsIdentifierChar(text[i])) return false;
    }
    return true;
}

bool ParseDecimal(const FString& text, float& outValue)
{
    constexpr int32 MaxLength = 32;  // longer than any sane number; keeps the copy below small
    if (text.Len() == 0 || text.Len() > MaxLength)
    {
        return false;
    }
    int32 i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    int32 digits = 0;
    int32 points = 0;
    for (; i < text.Len(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.' && points == 0) ++points;
        else return false;
    }
    // A lone sign or point passes the loop above but has no digit, so it stops here.
    if (digits == 0)
    {
        return false;
    }
    const std::string copy(*text, static_cast<size_t>(text.Len()));
    const double value = std::strtod(copy.c_str(), nullptr);
    // Checked as double, before narrowing: 1000000001 is refused although it would round to 1.0e9
    // as a float.
    if (!std::isfinite(value) || std::fabs(value) > MaxNumberMagnitude)
    {
        return false;
    }
    outValue = static_cast<float>(value);
    return true;
}

int32 SkipKeywordBeforeParenthesis(const FString& text, int32 start, const char* keyword)
{
    const int32 keywordLength = static_cast<int32>(std::char_traits<char>::length(keyword));
    if (start + keywordLength > text.Len())
    {
        return INDEX_NONE;
    }
    for (int32 k = 0; k < keywordLength; ++k)
    {
        const char a = text[start + k];
        const char b = keyword[k];
        const char lowerA = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        // Only the text is folded to lower case, so keyword must be given in lower case.
        if (lowerA != b) return INDEX_NONE;
    }
    const int32 after = start + keywordLength;
    const int32 paren = SkipWhiteSpace(text, after);
    // The result is the position after the keyword, not that of the parenthesis: "CC (" from 0
    // gives 2.
    return paren < text.Len() && text[paren] == '(' ? after : INDEX_NONE;
}
}
