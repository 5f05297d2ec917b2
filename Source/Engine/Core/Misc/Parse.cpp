#include "Core/Misc/Parse.h"

#include "Core/Strings/CString.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace
{
bool IsWordChar(char c) { return FChar::IsAlnum(c) || c == '_'; }

// Where the value after match begins, or null when match does not begin a token anywhere.
const char* FindValueStart(const char* stream, const char* match)
{
    if (!stream || !match) return nullptr;
    const SIZE_T len = std::strlen(match);
    if (len == 0) return nullptr;
    for (const char* p = FCString::Stristr(stream, match); p; p = FCString::Stristr(p + 1, match))
    {
        if (p == stream || FChar::IsWhitespace(p[-1]) || p[-1] == '-' || p[-1] == '?' || p[-1] == '"') return p + len;
    }
    return nullptr;
}

std::string ExtractValue(const char* start, bool shouldStopOnSeparator)
{
    if (*start == '"')
    {
        const char* begin = start + 1;
        const char* end = std::strchr(begin, '"');
        return end ? std::string(begin, end) : std::string(begin);
    }
    const char* end = start;
    // a closing quote ends the value too, for keys found inside a quoted option ("-Exec="Port=9"")
    while (*end && !FChar::IsWhitespace(*end) && *end != '"' && !(shouldStopOnSeparator && (*end == ',' || *end == ')'))) ++end;
    return std::string(start, end);
}

bool FindValueText(const char* stream, const char* match, std::string& out)
{
    const char* start = FindValueStart(stream, match);
    if (!start) return false;
    out = ExtractValue(start, true);
    return true;
}

bool ParseSigned(const std::string& text, int64 minValue, int64 maxValue, int64& out)
{
    if (text.empty() || FChar::IsWhitespace(text[0])) return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end == text.c_str() || *end != '\0') return false;
    if (parsed < minValue || parsed > maxValue) return false;
    out = parsed;
    return true;
}

bool ParseUnsigned(const std::string& text, uint64 maxValue, uint64& out)
{
    // strtoull accepts "-1" and wraps it; a sign has no place in an unsigned value
    if (text.empty() || text[0] == '-' || FChar::IsWhitespace(text[0])) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || end == text.c_str() || *end != '\0' || parsed > maxValue) return false;
    out = parsed;
    return true;
}

bool ParseReal(const std::string& text, double& out)
{
    if (text.empty() || FChar::IsWhitespace(text[0])) return false;
    return ParsePrivate::ReadRealText(text.c_str(), out);
}

bool ParseBoolText(const std::string& text, bool& out)
{
    static const char* const trueWords[] = {"true", "yes", "on", "1"};
    static const char* const falseWords[] = {"false", "no", "off", "0"};
    const FString value(text);
    for (const char* word : trueWords)
    {
        if (value == word) { out = true; return true; }
    }
    for (const char* word : falseWords)
    {
        if (value == word) { out = false; return true; }
    }
    return false;
}

template <typename T>
bool SignedValue(const char* stream, const char* match, T& value)
{
    std::string text;
    int64 parsed = 0;
    if (!FindValueText(stream, match, text)) return false;
    if (!ParseSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), parsed)) return false;
    value = static_cast<T>(parsed);
    return true;
}

template <typename T>
bool UnsignedValue(const char* stream, const char* match, T& value)
{
    std::string text;
    uint64 parsed = 0;
    if (!FindValueText(stream, match, text)) return false;
    if (!ParseUnsigned(text, std::numeric_limits<T>::max(), parsed)) return false;
    value = static_cast<T>(parsed);
    return true;
}
}

bool ParsePrivate::ReadRealText(const char* text, double& out)
{
    if (!text || *text == '\0') return false;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text) return false;
    if (*end == 'f' || *end == 'F') ++end;
    if (*end != '\0' || !std::isfinite(parsed)) return false;
    out = parsed;
    return true;
}

bool FParse::Param(const char* stream, const char* param)
{
    if (!stream || !param) return false;
    while (*param == '-' || *param == '/') ++param;
    const SIZE_T len = std::strlen(param);
    if (len == 0) return false;
    for (const char* p = FCString::Stristr(stream, param); p; p = FCString::Stristr(p + 1, param))
    {
        const bool bStartsWord = p == stream || FChar::IsWhitespace(p[-1]) || p[-1] == '-' || p[-1] == '/';
        const char after = p[len];
        const bool bEndsWord = !IsWordChar(after) && after != '=';
        if (bStartsWord && bEndsWord) return true;
    }
    return false;
}

bool FParse::Value(const char* stream, const char* match, FString& value, bool shouldStopOnSeparator)
{
    const char* start = FindValueStart(stream, match);
    if (!start) return false;
    value = FString(ExtractValue(start, shouldStopOnSeparator));
    return true;
}

bool FParse::Value(const char* stream, const char* match, char* value, int32 maxLen, bool shouldStopOnSeparator)
{
    if (!value || maxLen <= 0) return false;
    const char* start = FindValueStart(stream, match);
    if (!start) return false;
    const std::string text = ExtractValue(start, shouldStopOnSeparator);
    const SIZE_T count = std::min(text.size(), static_cast<SIZE_T>(maxLen - 1));
    std::memcpy(value, text.data(), count);
    value[count] = '\0';
    return true;
}

bool FParse::Value(const char* stream, const char* match, int32& value) { return SignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, int64& value) { return SignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, int16& value) { return SignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, int8& value) { return SignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, uint32& value) { return UnsignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, uint64& value) { return UnsignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, uint16& value) { return UnsignedValue(stream, match, value); }
bool FParse::Value(const char* stream, const char* match, uint8& value) { return UnsignedValue(stream, match, value); }

bool FParse::Value(const char* stream, const char* match, double& value)
{
    std::string text;
    return FindValueText(stream, match, text) && ParseReal(text, value);
}

bool FParse::Value(const char* stream, const char* match, float& value)
{
    double parsed = 0.0;
    if (!Value(stream, match, parsed)) return false;
    if (std::fabs(parsed) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(parsed);
    return true;
}

bool FParse::Value(const char* stream, const char* match, bool& value)
{
    return Bool(stream, match, value);
}

bool FParse::Value(const char* stream, const char* match, FName& name)
{
    std::string text;
    if (!FindValueText(stream, match, text)) return false;
    name = FName(text.c_str());
    return true;
}

bool FParse::Bool(const char* stream, const char* match, bool& onOff)
{
    std::string text;
    return FindValueText(stream, match, text) && ParseBoolText(text, onOff);
}

bool FParse::Command(const char** stream, const char* match, bool /*parseMightTriggerExecution*/)
{
    if (!stream || !*stream || !match) return false;
    const SIZE_T len = std::strlen(match);
    if (len == 0) return false;
    const char* p = *stream;
    while (FChar::IsWhitespace(*p)) ++p;
    if (FCString::Strnicmp(p, match, len) != 0 || IsWordChar(p[len])) return false;
    p += len;
    while (FChar::IsWhitespace(*p)) ++p;
    *stream = p;
    return true;
}

bool FParse::Token(const char*& stream, FString& arg, bool useEscape)
{
    arg.Empty();
    if (!stream) return false;
    while (FChar::IsWhitespace(*stream)) ++stream;
    if (*stream == '\0') return false;

    std::string& out = arg.GetStd();
    if (*stream == '"')
    {
        ++stream;
        while (*stream && *stream != '"')
        {
            if (useEscape && *stream == '\\' && (stream[1] == '"' || stream[1] == '\\')) ++stream;
            out += *stream++;
        }
        if (*stream == '"') ++stream;
        return true;
    }

    bool bInQuote = false;
    while (*stream && (bInQuote || !FChar::IsWhitespace(*stream)))
    {
        if (useEscape && bInQuote && *stream == '\\' && stream[1] == '"')
        {
            // an escaped quote inside a quoted part is kept as written and does not close the part
            out += *stream++;
            out += *stream++;
            continue;
        }
        if (*stream == '"') bInQuote = !bInQuote;
        out += *stream++;
    }
    return true;
}

bool FParse::Token(const char*& stream, char* result, int32 maxLen, bool useEscape)
{
    if (!result || maxLen <= 0) return false;
    FString token;
    const bool bFound = Token(stream, token, useEscape);
    const SIZE_T count = std::min(static_cast<SIZE_T>(token.Len()), static_cast<SIZE_T>(maxLen - 1));
    std::memcpy(result, *token, count);
    result[count] = '\0';
    return bFound;
}

FString FParse::Token(const char*& stream, bool useEscape)
{
    FString token;
    Token(stream, token, useEscape);
    return token;
}

bool FParse::Line(const char** stream, FString& result)
{
    result.Empty();
    if (!stream || !*stream || **stream == '\0') return false;
    const char* p = *stream;
    while (*p && *p != '\n' && *p != '\r') ++p;
    result = FString(*stream, static_cast<int32>(p - *stream));
    if (*p == '\r')
    {
        ++p;
        if (*p == '\n') ++p;
    }
    else if (*p == '\n')
    {
        ++p;
    }
    *stream = p;
    return true;
}
