// FString: the engine's string, UTF-8 in a std::string. Comparison and hashing ignore case
// unless told otherwise, as the engine's do, so FString keys of maps and sets are case-insensitive.
// Lengths and indices count bytes. Case folding, trimming and number text are ASCII-only and never
// depend on the process locale, so every server reads and writes the same text the same way.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Strings/CString.h"
#include "Core/Strings/Char.h"

#include <concepts>
#include <cstdarg>
#include <string>
#include <string_view>

class FString
{
public:
    FString() = default;
    FString(const char* text) : m_data(text ? text : "") {}
    FString(const char* text, int32 count) : m_data(text && count > 0 ? std::string(text, static_cast<SIZE_T>(count)) : std::string()) {}
    FString(std::string text) : m_data(std::move(text)) {}
    explicit FString(std::string_view text) : m_data(text) {}
    explicit FString(int32 count, char fill) : m_data(static_cast<SIZE_T>(count > 0 ? count : 0), fill) {}

    // access
    const char* operator*() const { return m_data.c_str(); }
    int32 Len() const { return static_cast<int32>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    bool IsValidIndex(int32 index) const { return index >= 0 && index < Len(); }
    char& operator[](int32 index) { return m_data[static_cast<SIZE_T>(index)]; }
    const char& operator[](int32 index) const { return m_data[static_cast<SIZE_T>(index)]; }
    const std::string& GetStd() const { return m_data; }
    std::string& GetStd() { return m_data; }
    std::string_view View() const { return m_data; }
    void Empty(int32 slack = 0) { m_data.clear(); if (slack > 0) m_data.reserve(static_cast<SIZE_T>(slack)); }
    void Reset() { m_data.clear(); }
    void Reserve(int32 count) { m_data.reserve(static_cast<SIZE_T>(count > 0 ? count : 0)); }

    // building
    FString& Append(const FString& text) { m_data += text.m_data; return *this; }
    FString& Append(const char* text) { if (text) m_data += text; return *this; }
    FString& Append(const char* text, int32 count) { if (text && count > 0) m_data.append(text, static_cast<SIZE_T>(count)); return *this; }
    FString& AppendChar(char c) { m_data.push_back(c); return *this; }
    FString& AppendInt(int32 value) { m_data += std::to_string(value); return *this; }
    FString& operator+=(const FString& text) { return Append(text); }
    FString& operator+=(const char* text) { return Append(text); }
    FString& operator+=(char c) { return AppendChar(c); }
    friend FString operator+(const FString& a, const FString& b) { return FString(a.m_data + b.m_data); }
    friend FString operator+(const FString& a, const char* b) { return FString(a.m_data + (b ? b : "")); }
    friend FString operator+(const char* a, const FString& b) { return FString((a ? a : "") + b.m_data); }
    // Path join with exactly one '/' between the parts ("a/" / "/b" is "a/b"); a trailing '\\' on the
    // left counts as the separator. Joining onto an empty path gives the right part unchanged,
    // joining an empty part makes sure the path ends in a separator.
    FString& operator/=(const FString& part);
    friend FString operator/(const FString& a, const FString& b) { FString r(a); r /= b; return r; }
    // Inserts before index (clamped to the string).
    void InsertAt(int32 index, const FString& text);
    void InsertAt(int32 index, char c) { InsertAt(index, Chr(c)); }
    // Removes up to count bytes from index; out-of-range parts are ignored.
    void RemoveAt(int32 index, int32 count = 1);

    static FString Printf(const char* format, ...) PRINTF_LIKE(1, 2);
    // printf formatting in the C locale: "%f" always writes '.', whatever setlocale says
    static FString VPrintf(const char* format, va_list args);
    static FString FromInt(int32 value) { return FString(std::to_string(value)); }
    static FString Chr(char c) { return FString(std::string(1, c)); }
    static FString ChrN(int32 count, char c) { return FString(count, c); }
    static FString Join(const TArray<FString>& parts, const char* separator);
    static FString Join(const TArray<FString>& parts, const FString& separator) { return Join(parts, *separator); }

    // comparing
    bool Equals(const FString& other, ESearchCase::Type searchCase = ESearchCase::CaseSensitive) const;
    // <0, 0 or >0, by bytes (ASCII letters folded when ignoring case)
    int32 Compare(const FString& other, ESearchCase::Type searchCase = ESearchCase::CaseSensitive) const;
    friend bool operator==(const FString& a, const FString& b) { return a.Equals(b, ESearchCase::IgnoreCase); }
    friend bool operator==(const FString& a, const char* b) { return a.Equals(FString(b), ESearchCase::IgnoreCase); }
    friend bool operator!=(const FString& a, const FString& b) { return !(a == b); }
    friend bool operator!=(const FString& a, const char* b) { return !(a == b); }
    friend bool operator<(const FString& a, const FString& b) { return a.Compare(b, ESearchCase::IgnoreCase) < 0; }
    friend bool operator>(const FString& a, const FString& b) { return b < a; }
    friend bool operator<=(const FString& a, const FString& b) { return !(b < a); }
    friend bool operator>=(const FString& a, const FString& b) { return !(a < b); }
    // '*' matches any run of characters, '?' any one character.
    bool MatchesWildcard(const FString& wildcard, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;

    // searching
    // Index of the first (or, from the end, last) occurrence of sub, or INDEX_NONE; an empty sub
    // is never found. From the start, the search begins at startPosition; from the end, only
    // matches that end at or before startPosition count. INDEX_NONE searches the whole string.
    int32 Find(const FString& sub, ESearchCase::Type searchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type dir = ESearchDir::FromStart, int32 startPosition = INDEX_NONE) const;
    bool Contains(const FString& sub, ESearchCase::Type searchCase = ESearchCase::IgnoreCase,
                  ESearchDir::Type dir = ESearchDir::FromStart) const { return Find(sub, searchCase, dir) != INDEX_NONE; }
    // case-sensitive; outIndex is INDEX_NONE when not found
    bool FindChar(char c, int32& outIndex) const;
    bool FindLastChar(char c, int32& outIndex) const;
    // an empty prefix or suffix does not match, as in the engine
    bool StartsWith(const FString& prefix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;
    bool EndsWith(const FString& suffix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;

    // pieces; counts and positions are clamped to the string, so they never fail
    FString Left(int32 count) const;       // the first count bytes
    FString LeftChop(int32 count) const;   // all but the last count bytes
    FString Right(int32 count) const;      // the last count bytes
    FString RightChop(int32 count) const;  // all but the first count bytes
    // count bytes from start; a negative start shortens the piece by as much
    FString Mid(int32 start, int32 count = MAX_int32) const;
    // Splits around the first (or last) separator. False, outputs untouched, when there is none.
    // outLeft and outRight are optional and may be this string.
    bool Split(const FString& separator, FString* outLeft, FString* outRight,
               ESearchCase::Type searchCase = ESearchCase::IgnoreCase, ESearchDir::Type dir = ESearchDir::FromStart) const;
    // Splits at every (case-sensitive) occurrence of separator, replacing outArray's contents;
    // returns the count. An empty string gives no pieces; an empty separator gives the whole string.
    int32 ParseIntoArray(TArray<FString>& outArray, const char* separator, bool cullEmpty = true) const;
    // The same with several separators; where two match at one place the earlier in the list wins.
    int32 ParseIntoArray(TArray<FString>& outArray, const char* const* separators, int32 numSeparators, bool cullEmpty = true) const;
    // Splits at spaces, tabs and line breaks (and extraDelimiter when given).
    int32 ParseIntoArrayWS(TArray<FString>& outArray, const char* extraDelimiter = nullptr, bool cullEmpty = true) const;
    // Splits at "\r\n", "\r" and "\n".
    int32 ParseIntoArrayLines(TArray<FString>& outArray, bool cullEmpty = true) const;

    // transforming (ASCII letters only)
    FString ToLower() const;
    FString ToUpper() const;
    void ToLowerInline();
    void ToUpperInline();
    FString Trim() const;  // leading white space removed
    FString TrimTrailing() const;
    FString TrimStartAndEnd() const;
    // Removes one '"' at the start and one at the end, each where present.
    FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
    // Replaces every non-overlapping occurrence, left to right; replaced text is not searched again.
    FString Replace(const char* from, const char* to, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;
    int32 ReplaceInline(const char* from, const char* to, ESearchCase::Type searchCase = ESearchCase::IgnoreCase);
    // Reverses the characters (UTF-8 sequences stay whole).
    FString Reverse() const;
    void ReverseString() { *this = Reverse(); }
    bool RemoveFromStart(const FString& prefix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase);
    bool RemoveFromEnd(const FString& suffix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase);
    // '\\', '\n', '\r', '\t', '\'' and '"' become their backslash escapes; the second undoes it.
    FString ReplaceCharWithEscapedChar() const;
    FString ReplaceEscapedCharWithChar() const;

    // numbers, always in the C locale
    bool IsNumeric() const { return FCString::IsNumeric(**this); }
    // "true", "yes", "on" (any case) or a non-zero number
    bool ToBool() const { return FCString::ToBool(**this); }
    // The shortest text that reads back as the same value, always with a fractional part:
    // 1 -> "1.0", 0.5 -> "0.5", 0.1f -> "0.1", 1e20 -> "100000000000000000000.0"; never exponents.
    // Infinities and NaN give "inf", "-inf" and "nan".
    static FString SanitizeFloat(double value);
    static FString SanitizeFloat(float value);
    template <std::integral T>
    static FString SanitizeFloat(T value) { return SanitizeFloat(static_cast<double>(value)); }

private:
    std::string m_data;
};

uint32 GetTypeHash(const FString& text);  // case-insensitive

namespace std
{
template <>
struct hash<FString>
{
    size_t operator()(const FString& s) const { return GetTypeHash(s); }
};
}

#include "Core/Strings/LexicalConversion.h"
