// Small scanners shared by the construction-text parsers of conditions (CC) and attribute modifiers
// (AM). They read bounded views of the text, never past its end, and accept only plain decimals, so a
// malformed text gives a clear refusal instead of an odd value.
#pragma once

#include "Core/CoreMinimal.h"

namespace QGameplayConstructionText
{
// Numbers in construction text may not exceed this magnitude.
inline constexpr double MaxNumberMagnitude = 1.0e9;

bool IsWhiteSpace(char c);
bool IsIdentifierChar(char c);
// Trimmed copy of [start, end) of text.
FString TrimmedRange(const FString& text, int32 start, int32 end);
// A name of letters, digits and '_' (not starting with a digit), nothing else.
bool IsIdentifier(const FString& text);
// "+10", "-2.5", "10.", ".5": optional sign, digits with at most one point, within MaxNumberMagnitude.
bool ParseDecimal(const FString& text, float& outValue);
// Position after a case-insensitive two-letter prefix (such as "cc") that is followed, after white
// space, by '('; INDEX_NONE when the text (from start) does not begin so.
int32 SkipKeywordBeforeParenthesis(const FString& text, int32 start, const char* keyword);
int32 SkipWhiteSpace(const FString& text, int32 start);
}
