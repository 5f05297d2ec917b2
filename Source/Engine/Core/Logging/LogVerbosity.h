// How loud a log line is; a category lets through everything at or below its verbosity.
#pragma once

#include "Core/CoreTypes.h"

namespace ELogVerbosity
{
enum Type : uint8
{
    NoLogging = 0,
    Fatal,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
    All = VeryVerbose,
};
}

// "Warning" -> Warning; unknown text -> NoLogging with bOutOk false.
ELogVerbosity::Type ParseLogVerbosityFromString(const char* text, bool* bOutOk = nullptr);
const char* ToString(ELogVerbosity::Type verbosity);
