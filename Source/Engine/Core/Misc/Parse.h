// FParse: the engine's small parsers for command lines, console input and URL options.
// Everything is case-insensitive and works on plain C strings, so it runs on FCommandLine::Get(),
// a console line or an option string alike.
//
// Switches and values follow the engine's conventions:
//   Param(cmd, "QAnalytics")       true for "-QAnalytics", "/QAnalytics" or "QAnalytics" as a whole word
//   Value(cmd, "-QPoolMode=", s)   the text after the key, up to a blank (and a ',' or ')' by default);
//                                  a value in double quotes keeps its blanks and loses the quotes
//   Command(&line, "Stat")         consumes a leading command word
//   Token(line, s, false)          the next blank-separated token
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Strings/UnrealString.h"

struct FParse
{
    // switches
    // True when param appears as a whole word, preceded by the start, white space, '-' or '/' and not
    // followed by a letter, digit, '_' or '='. A leading '-' or '/' in param itself is ignored.
    static bool Param(const char* stream, const char* param);

    // key=value
    // Finds match (usually ending in '=') where it begins a token: at the start, after white space,
    // '-', '?' or '"', so "Port=" is not found inside "-NotPort=1". The value ends at white space or a
    // '"' and, when shouldStopOnSeparator, also at ',' or ')'. Returns false when the key is absent; a key with
    // nothing after it gives true and an empty value.
    static bool Value(const char* stream, const char* match, FString& value, bool shouldStopOnSeparator = true);
    // As above into a caller buffer of maxLen characters (terminator included); longer values are cut.
    static bool Value(const char* stream, const char* match, char* value, int32 maxLen, bool shouldStopOnSeparator = true);
    // Typed values: false, with value untouched, when the key is absent or its text is not a number
    // that fits the type (floats may end in 'f').
    static bool Value(const char* stream, const char* match, int32& value);
    static bool Value(const char* stream, const char* match, uint32& value);
    static bool Value(const char* stream, const char* match, int64& value);
    static bool Value(const char* stream, const char* match, uint64& value);
    static bool Value(const char* stream, const char* match, int16& value);
    static bool Value(const char* stream, const char* match, uint16& value);
    static bool Value(const char* stream, const char* match, int8& value);
    static bool Value(const char* stream, const char* match, uint8& value);
    static bool Value(const char* stream, const char* match, float& value);
    static bool Value(const char* stream, const char* match, double& value);
    // true/false, yes/no, on/off, 1/0 in any letter case; anything else leaves value untouched.
    static bool Value(const char* stream, const char* match, bool& value);
    static bool Value(const char* stream, const char* match, FName& name);
    static bool Bool(const char* stream, const char* match, bool& onOff);

    // commands and tokens
    // Matches the whole word match at the start of *stream (after white space), ignoring case; on
    // success moves *stream past it and the white space after it. "STATX" does not match "STAT".
    // *stream is unchanged on failure.
    static bool Command(const char** stream, const char* match, bool parseMightTriggerExecution = true);
    // The next white-space separated token. A token that starts with '"' runs to the closing quote and
    // loses the quotes (with useEscape, \" and \\ inside stand for " and \); a token with a quoted part
    // further in keeps it, quotes included, blanks and all (-Arg="a b" is one token).
    // Returns false, with arg empty, when only white space is left.
    static bool Token(const char*& stream, FString& arg, bool useEscape);
    static bool Token(const char*& stream, char* result, int32 maxLen, bool useEscape);
    static FString Token(const char*& stream, bool useEscape);
    // The text up to the next line break ("\n", "\r\n" or "\r"); *stream moves past the break.
    // Returns false at the end of the stream.
    static bool Line(const char** stream, FString& result);
};

namespace ParsePrivate
{
// A whole text read as one real number, the way FParse::Value and console variables read typed-in
// numbers: C's strtod (so leading white space, exponents and "inf" parse), then an optional 'f' as
// C++ source writes floats, then nothing, and the result must be finite. On failure returns false
// and leaves out alone.
bool ReadRealText(const char* text, double& out);
}
