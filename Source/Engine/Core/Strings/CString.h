// FCString: the engine's helpers over zero-terminated text, used wherever code holds a `const char*`
// (command lines, config values, `*SomeString`). They behave like their C namesakes with three
// differences that matter to a server reading outside input:
// - numbers are read and written the same under every process locale ('.' is the decimal point);
// - a null pointer reads as empty text instead of crashing;
// - integers that do not fit saturate at the type's limits instead of being undefined.
#pragma once

#include "Core/CoreTypes.h"

struct FCString
{
    // comparing (Stricmp and Strnicmp fold ASCII letters only)
    static int32 Strlen(const char* text);
    static int32 Strcmp(const char* a, const char* b);
    static int32 Strncmp(const char* a, const char* b, SIZE_T count);
    static int32 Stricmp(const char* a, const char* b);
    static int32 Strnicmp(const char* a, const char* b, SIZE_T count);

    // searching; all return nullptr when nothing is found or find is empty
    static const char* Strstr(const char* text, const char* find);   // plain substring, case-sensitive
    static const char* Stristr(const char* text, const char* find);  // plain substring, ignoring case
    // Finds `find` where it starts a word: the character before the match must not be a letter or
    // digit ("Name=" is found in "A=1 Name=2" but not in "MyName=2"). This is how FParse finds keys.
    static const char* Strfind(const char* text, const char* find);
    static const char* Strifind(const char* text, const char* find);  // as Strfind, ignoring case
    static const char* Strchr(const char* text, char c);
    static const char* Strrchr(const char* text, char c);

    // Integers, as strtol: leading white space, an optional sign, then digits of the base.
    // Base 0 reads "0x1F" as hex and "017" as octal; base 16 accepts an optional "0x".
    // `end` [out, opt] gets the first character not read (`text` itself when there was no number).
    // An unsupported base (not 0 and not 2..36) reads nothing and returns 0.
    static int32 Strtoi(const char* text, const char** end, int32 base);
    static int64 Strtoi64(const char* text, const char** end, int32 base);
    // Like strtoull: a leading '-' negates in unsigned arithmetic.
    static uint64 Strtoui64(const char* text, const char** end, int32 base);
    // the same for callers holding a mutable end pointer, as C's functions take it
    static int32 Strtoi(const char* text, char** end, int32 base) { return Strtoi(text, const_cast<const char**>(end), base); }
    static int64 Strtoi64(const char* text, char** end, int32 base) { return Strtoi64(text, const_cast<const char**>(end), base); }
    static uint64 Strtoui64(const char* text, char** end, int32 base) { return Strtoui64(text, const_cast<const char**>(end), base); }
    static int32 Strtoi(const char* text, std::nullptr_t, int32 base) { return Strtoi(text, static_cast<const char**>(nullptr), base); }
    static int64 Strtoi64(const char* text, std::nullptr_t, int32 base) { return Strtoi64(text, static_cast<const char**>(nullptr), base); }
    static uint64 Strtoui64(const char* text, std::nullptr_t, int32 base) { return Strtoui64(text, static_cast<const char**>(nullptr), base); }
    // Decimal, as atoi: the leading number of the text, 0 when there is none ("12abc" -> 12).
    static int32 Atoi(const char* text) { return Strtoi(text, nullptr, 10); }
    static int64 Atoi64(const char* text) { return Strtoi64(text, nullptr, 10); }

    // Floating point, as strtod: white space, sign, digits with '.', an exponent, "inf" or "nan".
    // Too large a value reads as infinity, too small as zero, no number as 0.
    static double Strtod(const char* text, const char** end);
    static float Strtof(const char* text, const char** end);
    static double Strtod(const char* text, char** end) { return Strtod(text, const_cast<const char**>(end)); }
    static float Strtof(const char* text, char** end) { return Strtof(text, const_cast<const char**>(end)); }
    static double Strtod(const char* text, std::nullptr_t) { return Strtod(text, static_cast<const char**>(nullptr)); }
    static float Strtof(const char* text, std::nullptr_t) { return Strtof(text, static_cast<const char**>(nullptr)); }
    static float Atof(const char* text) { return Strtof(text, nullptr); }
    static double Atod(const char* text) { return Strtod(text, nullptr); }

    // An optional sign, then digits with at most one '.', and at least one digit ("-1.5", ".5", "7.").
    // No white space or exponent.
    static bool IsNumeric(const char* text);
    // "true", "yes" and "on" (any case) and any non-zero number are true; the rest is false.
    static bool ToBool(const char* text);
};
