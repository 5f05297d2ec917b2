// FString: the engine's string, UTF-8 in a std::string. Comparison and hashing ignore case
// unless told otherwise, as the engine's do, so FString keys of maps and sets are case-insensitive.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/CoreTypes.h"

#include <cstdarg>
#include <string>
#include <string_view>

class FString
{
public:
    FString() = default;
    FString(const char* text) : m_data(text ? text : "") {}
    FString(const char* text, int32 count) : m_data(text ? std::string(text, static_cast<SIZE_T>(count)) : std::string()) {}
    FString(std::string text) : m_data(std::move(text)) {}
    explicit FString(std::string_view text) : m_data(text) {}
    explicit FString(int32 count, char fill) : m_data(static_cast<SIZE_T>(count), fill) {}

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
    void Reserve(int32 count) { m_data.reserve(static_cast<SIZE_T>(count)); }

    // building
    FString& Append(const FString& text) { m_data += text.m_data; return *this; }
    FString& Append(const char* text) { if (text) m_data += text; return *this; }
    FString& Append(const char* text, int32 count) { m_data.append(text, static_cast<SIZE_T>(count)); return *this; }
    FString& AppendChar(char c) { m_data.push_back(c); return *this; }
    FString& AppendInt(int32 value) { m_data += std::to_string(value); return *this; }
    FString& operator+=(const FString& text) { return Append(text); }
    FString& operator+=(const char* text) { return Append(text); }
    FString& operator+=(char c) { return AppendChar(c); }
    friend FString operator+(const FString& a, const FString& b) { return FString(a.m_data + b.m_data); }
    friend FString operator+(const FString& a, const char* b) { return FString(a.m_data + (b ? b : "")); }
    friend FString operator+(const char* a, const FString& b) { return FString((a ? a : "") + b.m_data); }
    FString& operator/=(const FString& part);
    friend FString operator/(const FString& a, const FString& b) { FString r(a); r /= b; return r; }

    static FString Printf(const char* format, ...) PRINTF_LIKE(1, 2);
    static FString VPrintf(const char* format, va_list args);
    static FString FromInt(int32 value) { return FString(std::to_string(value)); }
    static FString Chr(char c) { return FString(std::string(1, c)); }
    static FString ChrN(int32 count, char c) { return FString(count, c); }
    static FString Join(const TArray<FString>& parts, const char* separator);

    // comparing
    bool Equals(const FString& other, ESearchCase::Type searchCase = ESearchCase::CaseSensitive) const;
    int32 Compare(const FString& other, ESearchCase::Type searchCase = ESearchCase::CaseSensitive) const;
    friend bool operator==(const FString& a, const FString& b) { return a.Equals(b, ESearchCase::IgnoreCase); }
    friend bool operator==(const FString& a, const char* b) { return a.Equals(FString(b), ESearchCase::IgnoreCase); }
    friend bool operator!=(const FString& a, const FString& b) { return !(a == b); }
    friend bool operator!=(const FString& a, const char* b) { return !(a == b); }
    friend bool operator<(const FString& a, const FString& b) { return a.Compare(b, ESearchCase::IgnoreCase) < 0; }
    friend bool operator>(const FString& a, const FString& b) { return b < a; }
    friend bool operator<=(const FString& a, const FString& b) { return !(b < a); }
    friend bool operator>=(const FString& a, const FString& b) { return !(a < b); }

    // searching
    int32 Find(const FString& sub, ESearchCase::Type searchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type dir = ESearchDir::FromStart, int32 startPosition = INDEX_NONE) const;
    bool Contains(const FString& sub, ESearchCase::Type searchCase = ESearchCase::IgnoreCase,
                  ESearchDir::Type dir = ESearchDir::FromStart) const { return Find(sub, searchCase, dir) != INDEX_NONE; }
    bool FindChar(char c, int32& outIndex) const;
    bool FindLastChar(char c, int32& outIndex) const;
    bool StartsWith(const FString& prefix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;
    bool EndsWith(const FString& suffix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;

    // pieces
    FString Left(int32 count) const;
    FString LeftChop(int32 count) const;
    FString Right(int32 count) const;
    FString RightChop(int32 count) const;
    FString Mid(int32 start, int32 count = MAX_int32) const;
    bool Split(const FString& separator, FString* outLeft, FString* outRight,
               ESearchCase::Type searchCase = ESearchCase::IgnoreCase, ESearchDir::Type dir = ESearchDir::FromStart) const;
    int32 ParseIntoArray(TArray<FString>& outArray, const char* separator, bool cullEmpty = true) const;
    int32 ParseIntoArrayWS(TArray<FString>& outArray, const char* extraDelimiter = nullptr, bool cullEmpty = true) const;
    int32 ParseIntoArrayLines(TArray<FString>& outArray, bool cullEmpty = true) const;

    // transforming
    FString ToLower() const;
    FString ToUpper() const;
    void ToLowerInline();
    void ToUpperInline();
    FString Trim() const;        // leading white space removed
    FString TrimTrailing() const;
    FString TrimStartAndEnd() const;
    FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
    FString Replace(const char* from, const char* to, ESearchCase::Type searchCase = ESearchCase::IgnoreCase) const;
    int32 ReplaceInline(const char* from, const char* to, ESearchCase::Type searchCase = ESearchCase::IgnoreCase);
    FString Reverse() const;
    void RemoveFromStart(const FString& prefix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase);
    void RemoveFromEnd(const FString& suffix, ESearchCase::Type searchCase = ESearchCase::IgnoreCase);
    FString ReplaceCharWithEscapedChar() const;

    // numbers, always in the C locale
    bool IsNumeric() const;
    static FString SanitizeFloat(double value);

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
