// Reading "Key=value" pairs out of the text the math types' ToString writes ("X=1.000 Y=2.000 Z=3.000",
// "(R=1,G=2,B=3,A=4)"), for their InitFromString. Keys match without regard to case and only at the
// start of a word, so "X=" does not match inside "MAX=". Numbers are read in the C locale.
#pragma once

#include "Core/CoreTypes.h"

namespace MathStringParse
{
// False when the key is missing or is not followed by a number.
bool ParseFloat(const char* text, const char* key, float& outValue);
bool ParseInt(const char* text, const char* key, int32& outValue);
}
