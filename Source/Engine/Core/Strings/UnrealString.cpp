#include "Core/Strings/UnrealString.h"

#include <cctype>
#include <cstdio>

FString FString::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FString result = VPrintf(format, args);
    va_end(args);
    return result;
}

FString FString::VPrintf(const char* format, va_list args)
{
    char stackBuffer[512];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, copy);
    va_end(copy);
    if (needed < 0) return FString();
    if (static_cast<SIZE_T>(needed) < sizeof(stackBuffer)) return FString(stackBuffer, needed);
    std::string big(static_cast<SIZE_T>(needed) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<SIZE_T>(needed));
    return FString(std::move(big));
}

static inline char FoldCase(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool FString::Equals(const FString& other, ESearchCase::Type searchCase) const
{
    if (Len() != other.Len()) return false;
    if (searchCase == ESearchCase::CaseSensitive) return m_data == other.m_data;
    for (SIZE_T i = 0; i < m_data.size(); ++i)
    {
        if (FoldCase(m_data[i]) != FoldCase(other.m_data[i])) return false;
    }
    return true;
}

int32 FString::Compare(const FString& other, ESearchCase::Type searchCase) const
{
    const SIZE_T n = std::min(m_data.size(), other.m_data.size());
    for (SIZE_T i = 0; i < n; ++i)
    {
        const unsigned char a = static_cast<unsigned char>(searchCase == ESearchCase::IgnoreCase ? FoldCase(m_data[i]) : m_data[i]);
        const unsigned char b = static_cast<unsigned char>(searchCase == ESearchCase::IgnoreCase ? FoldCase(other.m_data[i]) : other.m_data[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (m_data.size() == other.m_data.size()) return 0;
    return m_data.size() < other.m_data.size() ? -1 : 1;
}

uint32 GetTypeHash(const FString& text)
{
    // FNV-1a over the case-folded bytes.
    uint32 hash = 2166136261u;
    for (char c : text.GetStd())
    {
        hash ^= static_cast<unsigned char>(FoldCase(c));
        hash *= 16777619u;
    }
    return hash;
}
