// FCommandLine: the process command line, kept once so that every subsystem reads the same switches
// (-QPoolMode=, -QAllocLocalServer=, QAnalytics, ...) through FParse without passing argv around.
// The text excludes the program name. Tests replace it with Set and restore it with Reset.
#pragma once

#include "Core/CoreTypes.h"

class FCommandLine
{
public:
    // The current command line; "" before anything was set. The pointer stays valid until the next
    // Set, Append, SetFromArgs or Reset.
    static const char* Get();
    // Replaces the command line; a null text counts as "". Always succeeds.
    static bool Set(const char* newCommandLine);
    // Adds text at the end as given (callers add their own leading space).
    static void Append(const char* appendString);
    // Joins argv[1..argc-1] with single spaces. An argument that holds white space is quoted so that
    // FParse reads it back as one value: "-Key=a b" becomes -Key="a b", any other becomes "a b".
    static void SetFromArgs(int32 argc, const char* const* argv);
    static void SetFromArgs(int32 argc, char** argv) { SetFromArgs(argc, const_cast<const char* const*>(argv)); }
    // True once Set, Append or SetFromArgs has run since start-up or the last Reset.
    static bool IsInitialized();
    // Back to the empty, uninitialised state (for tests).
    static void Reset();
};
