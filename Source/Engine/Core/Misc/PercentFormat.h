// The walk over a strftime-like format that FDateTime::ToString and FTimespan::ToString share, so
// both treat '%' the same way: "%x" is replaced by what the caller makes of x, a letter the caller
// does not know stands for itself ("%q" -> "q"), and a '%' that ends the format is kept.
#pragma once

#include "Core/Strings/UnrealString.h"

namespace FormatPrivate
{
// expand(char spec, FString& result): appends what spec stands for and returns true, or returns
// false for a spec it does not know.
template <typename TExpand>
FString ExpandPercentFormat(const char* format, TExpand&& expand)
{
    FString result;
    for (const char* c = format ? format : ""; *c; ++c)
    {
        if (*c != '%' || c[1] == '\0')
        {
            result.AppendChar(*c);
            continue;
        }
        ++c;
        if (!expand(*c, result)) result.AppendChar(*c);
    }
    return result;
}
}
