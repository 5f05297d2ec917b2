// FChar: character classes and case mapping for the bytes of our UTF-8 text.
// The C library's <cctype> answers by the process locale, so a server started under another
// locale would fold, trim and parse differently; these look at ASCII only and never at the locale.
// Bytes above 127 (the parts of multi-byte UTF-8 sequences) are never letters, digits or space,
// so case-insensitive comparison leaves non-ASCII text byte-exact.
#pragma once

#include "Core/CoreTypes.h"

struct FChar
{
    static constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
    static constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
    static constexpr bool IsAlpha(char c) { return IsUpper(c) || IsLower(c); }
    static constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static constexpr bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }
    static constexpr bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static constexpr bool IsOctDigit(char c) { return c >= '0' && c <= '7'; }
    static constexpr bool IsUnderscore(char c) { return c == '_'; }
    static constexpr bool IsLinebreak(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    // space, tab and the line breaks
    static constexpr bool IsWhitespace(char c) { return c == ' ' || c == '\t' || IsLinebreak(c); }
    static constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
    static constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

    // Value of a digit in bases up to 36 ('a'/'A' = 10), or -1.
    static constexpr int32 DigitValue(char c)
    {
        if (IsDigit(c)) return c - '0';
        if (IsLower(c)) return c - 'a' + 10;
        if (IsUpper(c)) return c - 'A' + 10;
        return -1;
    }
};
