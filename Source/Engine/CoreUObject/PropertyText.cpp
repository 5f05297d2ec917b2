/*
 * Reads and writes the text form of reflected values: ReadToken cuts one bare or quoted token from
 * the input, and WriteQuoted produces the quoted form it reads back. Input is null-terminated, and
 * ReadToken and Expect move the caller's buffer only when they succeed. The bool import matches a
 * token against fixed words.
 */
#include "CoreUObject/PropertyTraits.h"

#include <cctype>
#include <strings.h>

namespace UE::PropertyText
{
void SkipWhitespace(const char*& buffer)
{
    while (*buffer == ' ' || *buffer == '\t' || *buffer == '\r' || *buffer == '\n') ++buffer;
}

bool Expect(const char*& buffer, char c)
{
    if (*buffer != c) return false;
    ++buffer;
    return true;
}

bool ReadToken(const char*& buffer, FString& out, bool bDelimited)
{
    const char* cursor = buffer;
    SkipWhitespace(cursor);
    FString token;
    if (*cursor == '"')
    {
        ++cursor;
        while (*cursor && *cursor != '"')
        {
            // The test of cursor[1] keeps a backslash at the very end of the input from stepping
            // over the terminator.
            if (*cursor == '\\' && cursor[1])
            {
                ++cursor;
                switch (*cursor)
                {
                case 'n': token += '\n'; break;
                case 't': token += '\t'; break;
                default: token += *cursor; break;
                }
                ++cursor;
                continue;
            }
            token += *cursor++;
        }
        if (*cursor != '"') return false;  // unterminated
        ++cursor;
    }
    else if (bDelimited)
    {
        // Commas inside parentheses belong to the token: "(1,2),3" yields "(1,2)" and stops at the
        // second comma.
        int32 depth = 0;
        while (*cursor)
        {
            const char c = *cursor;
            if (c == '(') ++depth;
            else if (c == ')') { if (depth == 0) break; --depth; }
            else if (c == ',' && depth == 0) break;
            token += c;
            ++cursor;
        }
        token = token.TrimStartAndEnd();
    }
    else
    {
        while (*cursor) token += *cursor++;
        token = token.TrimTrailing();
    }
    // The outputs are set only here, so an unterminated quote leaves both untouched.
    out = std::move(token);
    buffer = cursor;
    return true;
}

void WriteQuoted(FString& out, const FString& value)
{
    out += '"';
    for (int32 i = 0; i < value.Len(); ++i)
    {
        const char c = value[i];
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    out += '"';
}
}

// The whole token must match, ignoring case: "TRUE" is accepted, while "10" and an empty token
// fail and leave v and buffer alone.
bool TPropertyTraits<bool>::Import(const char*& buffer, bool& v, bool bDelimited)
{
    FString token;
    const char* cursor = buffer;
    if (!UE::PropertyText::ReadToken(cursor, token, bDelimited)) return false;
    static const char* const trueWords[] = {"true", "yes", "on", "1"};
    static const char* const falseWords[] = {"false", "no", "off", "0"};
    for (const char* word : trueWords)
    {
        if (strcasecmp(*token, word) == 0) { v = true; buffer = cursor; return true; }
    }
    for (const char* word : falseWords)
    {
        if (strcasecmp(*token, word) == 0) { v = false; buffer = cursor; return true; }
    }
    return false;
}
