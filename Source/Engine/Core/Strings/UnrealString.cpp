/*
 * Implements FString's building, comparing, searching, splitting and converting on top of one
 * std::string of bytes. The anonymous helpers carry most of the matching: MatchesAt compares at
 * one position, FindForward scans with it, and ReplaceAll repeats that scan while copying to a
 * separate buffer. Methods first clamp or reject int32 positions, then cast them to the unsigned
 * SIZE_T that std::string takes. Most transforming methods return a new string, while the Inline,
 * Remove and Insert ones change m_data in place. Case folding goes through FoldCase in comparing,
 * searching and hashing alike, so these agree on which strings are equal.
 */
#include "Core/Strings/UnrealString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace
{
// Compare, MatchesAt and GetTypeHash all fold through here. If one of them folded differently,
// strings that compare equal could hash differently and map lookups would miss.
char FoldCase(char c) { return FChar::ToLower(c); }

// printf reads the decimal point from the thread's locale; pin the C one for the call only.
class FScopedCLocale
{
public:
    // The C locale object is created once and kept for the life of the process. If newlocale
    // fails, m_previous stays zero, the thread keeps its current locale and the destructor has
    // nothing to restore.
    FScopedCLocale()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (cLocale) m_previous = uselocale(cLocale);
    }
    ~FScopedCLocale()
    {
        if (m_previous) uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, possibly after the thread had moved
    // on to another one.
    FScopedCLocale(const FScopedCLocale&) = delete;
    FScopedCLocale& operator=(const FScopedCLocale&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(0);
};

// An empty sub matches at any position up to the end, so callers for which an empty text must not
// match test for that themselves.
bool MatchesAt(std::string_view text, SIZE_T pos, std::string_view sub, ESearchCase::Type searchCase)
{
    // This bound must come first, because the folding loop below indexes text[pos + i] without a
    // check.
    if (pos + sub.size() > text.size()) return false;
    if (searchCase == ESearchCase::CaseSensitive) return text.compare(pos, sub.size(), sub) == 0;
    for (SIZE_T i = 0; i < sub.size(); ++i)
    {
        if (FoldCase(text[pos + i]) != FoldCase(sub[i])) return false;
    }
    return true;
}

// Returns npos for an empty sub, which also keeps ReplaceAll from looping without progress.
SIZE_T FindForward(std::string_view text, std::string_view sub, SIZE_T from, ESearchCase::Type searchCase)
{
    if (sub.empty() || sub.size() > text.size()) return std::string_view::npos;
    if (searchCase == ESearchCase::CaseSensitive) return text.find(sub, from);
    // The bound is written as a sum because text.size() - sub.size() - i could wrap around in
    // unsigned arithmetic.
    for (SIZE_T i = from; i + sub.size() <= text.size(); ++i)
    {
        if (MatchesAt(text, i, sub, searchCase)) return i;
    }
    return std::string_view::npos;
}

// Negative counts become 0 and large ones len, so the result can be cast to SIZE_T without turning
// into a huge value.
int32 ClampCount(int32 count, int32 len) { return std::clamp(count, 0, len); }

// Builds the replaced text; returns how many replacements were made.
int32 ReplaceAll(std::string_view text, std::string_view from, std::string_view to, ESearchCase::Type searchCase,
                 std::string& out)
{
    // Cleared before text is read, so out must not be the string that text, from or to points
    // into. Both callers pass a fresh local.
    out.clear();
    if (from.empty())
    {
        out.assign(text);
        return 0;
    }
    int32 count = 0;
    SIZE_T copied = 0;
    for (SIZE_T pos = FindForward(text, from, 0, searchCase); pos != std::string_view::npos;
         pos = FindForward(text, from, copied, searchCase))
    {
        out.append(text.substr(copied, pos - copied));
        out.append(to);
        // copied is both the end of the text already handled and the start of the next search, so
        // matches never overlap: replacing "aa" with "b" in "aaa" finds one match at 0, then
        // appends the remaining "a", giving "ba".
        copied = pos + from.size();
        ++count;
    }
    out.append(text.substr(copied));
    return count;
}

// UTF-8 bytes after the first of a sequence have the form 10xxxxxx, which this mask isolates.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A template so that float and double each get their own shortest digits. Widening 0.1f to double
// first would print the many digits of the widened value instead of "0.1".
template <typename T>
FString SanitizeFloatImpl(T value)
{
    // NaN and infinities leave before the ".0" step below, which would otherwise turn "inf" into
    // "inf.0".
    if (std::isnan(value)) return FString("nan");
    if (std::isinf(value)) return FString(value < 0 ? "-inf" : "inf");
    // Large enough for the longest fixed form of a double (the smallest subnormal, ~330 characters).
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (written.ec != std::errc()) return FString("0.0");
    std::string text(buffer, written.ptr);
    // Fixed notation writes whole values without a point, so 1 arrives as "1" and leaves as "1.0".
    if (text.find('.') == std::string::npos) text += ".0";
    return FString(std::move(text));
}
}

// ---------------------------------------------------------------------------------------------
// building

FString FString::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FString result = VPrintf(format, args);
    va_end(args);
    return result;
}

// Formats into a stack buffer first and allocates only when the result does not fit. A null format
// or a formatting error gives an empty string.
FString FString::VPrintf(const char* format, va_list args)
{
    if (!format) return FString();
    // Must stay alive across both vsnprintf calls, so that the measured length and the second
    // output use the same decimal point.
    FScopedCLocale cLocale;
    char stackBuffer[512];
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring call works on a copy and args stays
    // fresh for the second call.
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, copy);
    va_end(copy);
    if (needed < 0) return FString();
    // needed leaves out the terminating zero, hence the strict comparison: 511 characters fit in
    // the 512 bytes, 512 take the heap path.
    if (static_cast<SIZE_T>(needed) < sizeof(stackBuffer)) return FString(stackBuffer, needed);
    std::string big(static_cast<SIZE_T>(needed) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    // Drops the extra byte that held vsnprintf's terminator, so Len() counts only the text.
    big.resize(static_cast<SIZE_T>(needed));
    return FString(std::move(big));
}

// Slashes are stripped from both sides of the joint and one is put back, so "a//" and "//b" give
// "a/b", and "a" with an empty part gives "a/".
FString& FString::operator/=(const FString& part)
{
    if (m_data.empty())
    {
        m_data = part.m_data;
        return *this;
    }
    std::string_view right = part.View();
    while (!right.empty() && right.front() == '/') right.remove_prefix(1);
    // A trailing backslash is kept as it is and no slash is added: "C:\" joined with "/b" gives
    // "C:\b".
    if (m_data.back() != '\\')
    {
        while (!m_data.empty() && m_data.back() == '/') m_data.pop_back();
        // Also restores the root: a left side of "/" is emptied by the loop above and becomes "/"
        // again here.
        m_data.push_back('/');
    }
    m_data.append(right);
    return *this;
}

void FString::InsertAt(int32 index, const FString& text)
{
    // std::string::insert throws when the position is past the end, so the index is clamped: -3
    // inserts at the front, 99 in a short string appends.
    m_data.insert(static_cast<SIZE_T>(ClampCount(index, Len())), text.m_data);
}

void FString::RemoveAt(int32 index, int32 count)
{
    // The index must be checked because erase throws for a position past the end. A count that is
    // too large needs no check, since erase stops at the end itself.
    if (index < 0 || index >= Len() || count <= 0) return;
    m_data.erase(static_cast<SIZE_T>(index), static_cast<SIZE_T>(count));
}

FString FString::Join(const TArray<FString>& parts, const char* separator)
{
    FString result;
    for (int32 i = 0; i < parts.Num(); ++i)
    {
        if (i > 0) result.Append(separator);
        result.Append(parts[i]);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// comparing

bool FString::Equals(const FString& other, ESearchCase::Type searchCase) const
{
    // With equal lengths, the single MatchesAt call at position 0 covers both strings completely.
    // Folding works byte by byte and does not change the length.
    if (Len() != other.Len()) return false;
    if (searchCase == ESearchCase::CaseSensitive) return m_data == other.m_data;
    return MatchesAt(m_data, 0, other.m_data, searchCase);
}

int32 FString::Compare(const FString& other, ESearchCase::Type searchCase) const
{
    const SIZE_T n = std::min(m_data.size(), other.m_data.size());
    for (SIZE_T i = 0; i < n; ++i)
    {
        // Bytes are compared as unsigned, so UTF-8 bytes from 0x80 up sort after ASCII even where
        // char is signed.
        const unsigned char a = static_cast<unsigned char>(searchCase == ESearchCase::IgnoreCase ? FoldCase(m_data[i]) : m_data[i]);
        const unsigned char b = static_cast<unsigned char>(searchCase == ESearchCase::IgnoreCase ? FoldCase(other.m_data[i]) : other.m_data[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    // Reached when the shared part is equal, and the shorter string then sorts first: "ab" comes
    // before "abc".
    if (m_data.size() == other.m_data.size()) return 0;
    return m_data.size() < other.m_data.size() ? -1 : 1;
}

bool FString::MatchesWildcard(const FString& wildcard, ESearchCase::Type searchCase) const
{
    // Greedy match that backs up to the last '*' on a mismatch: linear in practice, no recursion.
    const std::string& text = m_data;
    const std::string& pattern = wildcard.m_data;
    SIZE_T t = 0, p = 0;
    SIZE_T starPattern = std::string::npos, starText = 0;
    auto same = [searchCase](char a, char b) { return searchCase == ESearchCase::CaseSensitive ? a == b : FoldCase(a) == FoldCase(b); };
    while (t < text.size())
    {
        // A '*' in the pattern is kept out of the literal comparison, so it acts as a wildcard
        // even when the text has a '*' at this place.
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], text[t]))))
        {
            ++t;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            // The star first takes an empty run. Its position and the text position are remembered
            // so that a later mismatch can lengthen the run.
            starPattern = p++;
            starText = t;
        }
        else if (starPattern != std::string::npos)
        {
            // Gives the last star one more byte and retries behind it. For "aab" against "*ab",
            // 'b' fails on the second 'a', so the star takes the first 'a' and "ab" then matches
            // from index 1.
            p = starPattern + 1;
            t = ++starText;
        }
        else
        {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up here, so the pattern matches only if nothing but stars was left, each
    // matching an empty run.
    return p == pattern.size();
}

// ---------------------------------------------------------------------------------------------
// searching

int32 FString::Find(const FString& sub, ESearchCase::Type searchCase, ESearchDir::Type dir, int32 startPosition) const
{
    const int32 len = Len();
    const int32 subLen = sub.Len();
    if (subLen == 0 || subLen > len) return INDEX_NONE;
    if (dir == ESearchDir::FromStart)
    {
        const int32 from = startPosition == INDEX_NONE ? 0 : ClampCount(startPosition, len);
        const SIZE_T found = FindForward(m_data, sub.m_data, static_cast<SIZE_T>(from), searchCase);
        return found == std::string_view::npos ? INDEX_NONE : static_cast<int32>(found);
    }
    // From the end, startPosition limits where a match may end, not where it begins. Searching
    // "a/b/c" for "/" with 3 starts at i = 2 and returns 1, because the slash at 3 ends at 4. If
    // the limit is shorter than sub, i starts negative and the loop does not run.
    const int32 endLimit = startPosition == INDEX_NONE ? len : ClampCount(startPosition, len);
    for (int32 i = endLimit - subLen; i >= 0; --i)
    {
        if (MatchesAt(m_data, static_cast<SIZE_T>(i), sub.m_data, searchCase)) return i;
    }
    return INDEX_NONE;
}

bool FString::FindChar(char c, int32& outIndex) const
{
    const SIZE_T found = m_data.find(c);
    outIndex = found == std::string::npos ? INDEX_NONE : static_cast<int32>(found);
    return outIndex != INDEX_NONE;
}

bool FString::FindLastChar(char c, int32& outIndex) const
{
    const SIZE_T found = m_data.rfind(c);
    outIndex = found == std::string::npos ? INDEX_NONE : static_cast<int32>(found);
    return outIndex != INDEX_NONE;
}

bool FString::StartsWith(const FString& prefix, ESearchCase::Type searchCase) const
{
    // The empty test is needed because MatchesAt accepts an empty prefix.
    return !prefix.IsEmpty() && MatchesAt(m_data, 0, prefix.m_data, searchCase);
}

bool FString::EndsWith(const FString& suffix, ESearchCase::Type searchCase) const
{
    // The length test must precede the subtraction below, which would go negative for a suffix
    // longer than the string.
    return !suffix.IsEmpty() && suffix.Len() <= Len() &&
           MatchesAt(m_data, static_cast<SIZE_T>(Len() - suffix.Len()), suffix.m_data, searchCase);
}

// ---------------------------------------------------------------------------------------------
// pieces

FString FString::Left(int32 count) const { return FString(m_data.substr(0, static_cast<SIZE_T>(ClampCount(count, Len())))); }

// Clamping before subtracting makes a negative count chop nothing and keeps the subtraction from
// overflowing.
FString FString::LeftChop(int32 count) const { return Left(Len() - ClampCount(count, Len())); }

FString FString::Right(int32 count) const
{
    return FString(m_data.substr(static_cast<SIZE_T>(Len() - ClampCount(count, Len()))));
}

FString FString::RightChop(int32 count) const { return FString(m_data.substr(static_cast<SIZE_T>(ClampCount(count, Len())))); }

FString FString::Mid(int32 start, int32 count) const
{
    // 64-bit arithmetic keeps the sum of a negative start and a negative count from overflowing.
    int64 first = start;
    int64 length = count;
    if (first < 0)
    {
        // The part before the string counts as used up: start -2 with count 5 yields the first 3
        // bytes.
        length += first;
        first = 0;
    }
    if (length <= 0 || first >= Len()) return FString();
    return FString(m_data.substr(static_cast<SIZE_T>(first), static_cast<SIZE_T>(std::min<int64>(length, Len() - first))));
}

bool FString::Split(const FString& separator, FString* outLeft, FString* outRight, ESearchCase::Type searchCase,
                    ESearchDir::Type dir) const
{
    const int32 at = Find(separator, searchCase, dir);
    if (at == INDEX_NONE) return false;
    // Both pieces are built before either output is written, since an output may be this string.
    // With separator "=", "a=b=c" gives "a" and "b=c", or "a=b" and "c" when searching from the
    // end.
    FString left = Left(at);
    FString right = Mid(at + separator.Len());
    if (outLeft) *outLeft = std::move(left);
    if (outRight) *outRight = std::move(right);
    return true;
}

int32 FString::ParseIntoArray(TArray<FString>& outArray, const char* separator, bool cullEmpty) const
{
    return ParseIntoArray(outArray, &separator, 1, cullEmpty);
}

int32 FString::ParseIntoArray(TArray<FString>& outArray, const char* const* separators, int32 numSeparators,
                              bool cullEmpty) const
{
    outArray.Reset();
    if (m_data.empty()) return 0;
    const std::string_view text = m_data;
    auto addPiece = [&](SIZE_T begin, SIZE_T end) {
        // Adjacent separators, or one at either end, produce empty pieces: "a,,b" gives two pieces
        // when culling and three otherwise.
        if (!cullEmpty || end > begin) outArray.Emplace(text.substr(begin, end - begin));
    };
    SIZE_T pieceStart = 0;
    for (SIZE_T pos = 0; pos < text.size();)
    {
        SIZE_T matched = 0;
        // Stops at the first separator that matches, so a longer one must be listed before any
        // separator that is its prefix.
        for (int32 i = 0; i < numSeparators && matched == 0; ++i)
        {
            // Null entries, or a null list, are treated as empty separators, which never match.
            const std::string_view separator = separators && separators[i] ? separators[i] : "";
            if (!separator.empty() && MatchesAt(text, pos, separator, ESearchCase::CaseSensitive)) matched = separator.size();
        }
        if (matched == 0)
        {
            ++pos;
            continue;
        }
        addPiece(pieceStart, pos);
        pos += matched;
        pieceStart = pos;
    }
    // The text after the last separator has no separator to end it, so it is added here. Without
    // any match this is the whole string.
    addPiece(pieceStart, text.size());
    return outArray.Num();
}

int32 FString::ParseIntoArrayWS(TArray<FString>& outArray, const char* extraDelimiter, bool cullEmpty) const
{
    const char* separators[] = {" ", "\t", "\r", "\n", extraDelimiter};
    // A null or empty extraDelimiter is left out of the count. "\r\n" counts as two separators
    // here, so without culling "a\r\nb" gives an empty piece in the middle.
    const int32 count = extraDelimiter && *extraDelimiter ? 5 : 4;
    return ParseIntoArray(outArray, separators, count, cullEmpty);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& outArray, bool cullEmpty) const
{
    // "\r\n" must come first. With "\r" ahead of it, a Windows line break would be split twice and
    // leave an empty line when not culling.
    static const char* const separators[] = {"\r\n", "\r", "\n"};
    return ParseIntoArray(outArray, separators, 3, cullEmpty);
}

// ---------------------------------------------------------------------------------------------
// transforming

FString FString::ToLower() const
{
    FString result(*this);
    result.ToLowerInline();
    return result;
}

FString FString::ToUpper() const
{
    FString result(*this);
    result.ToUpperInline();
    return result;
}

void FString::ToLowerInline()
{
    for (char& c : m_data) c = FChar::ToLower(c);
}

void FString::ToUpperInline()
{
    for (char& c : m_data) c = FChar::ToUpper(c);
}

FString FString::Trim() const
{
    SIZE_T first = 0;
    while (first < m_data.size() && FChar::IsWhitespace(m_data[first])) ++first;
    return FString(m_data.substr(first));
}

FString FString::TrimTrailing() const
{
    SIZE_T end = m_data.size();
    while (end > 0 && FChar::IsWhitespace(m_data[end - 1])) --end;
    return FString(m_data.substr(0, end));
}

FString FString::TrimStartAndEnd() const { return Trim().TrimTrailing(); }

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
    int32 start = 0;
    int32 count = Len();
    bool removed = false;
    if (count > 0 && m_data.front() == '"')
    {
        ++start;
        --count;
        removed = true;
    }
    // Tests the original length rather than count, so a string that is a single '"' is not counted
    // as both opening and closing quote, which would make count -1.
    if (Len() > 1 && m_data.back() == '"')
    {
        --count;
        removed = true;
    }
    if (bQuotesRemoved) *bQuotesRemoved = removed;
    return Mid(start, count);
}

FString FString::Replace(const char* from, const char* to, ESearchCase::Type searchCase) const
{
    std::string result;
    // A null from becomes empty and replaces nothing. A null to deletes the matches.
    ReplaceAll(m_data, from ? from : "", to ? to : "", searchCase, result);
    return FString(std::move(result));
}

int32 FString::ReplaceInline(const char* from, const char* to, ESearchCase::Type searchCase)
{
    std::string result;
    const int32 count = ReplaceAll(m_data, from ? from : "", to ? to : "", searchCase, result);
    // m_data changes only after the result is complete, so from and to may point into this string.
    if (count > 0) m_data = std::move(result);
    return count;
}

// Walks from the end and copies one whole UTF-8 sequence at a time. In "aé" the last byte is a
// continuation, so begin steps back to the lead byte and both bytes are copied in order, giving
// "éa".
FString FString::Reverse() const
{
    std::string result;
    result.reserve(m_data.size());
    SIZE_T end = m_data.size();
    while (end > 0)
    {
        SIZE_T begin = end - 1;
        while (begin > 0 && IsUtf8Continuation(m_data[begin])) --begin;
        result.append(m_data, begin, end - begin);
        end = begin;
    }
    return FString(std::move(result));
}

bool FString::RemoveFromStart(const FString& prefix, ESearchCase::Type searchCase)
{
    if (!StartsWith(prefix, searchCase)) return false;
    m_data.erase(0, static_cast<SIZE_T>(prefix.Len()));
    return true;
}

bool FString::RemoveFromEnd(const FString& suffix, ESearchCase::Type searchCase)
{
    if (!EndsWith(suffix, searchCase)) return false;
    // The match covered exactly suffix.Len() bytes, even when letter case differed, so cutting
    // that many removes it.
    m_data.resize(m_data.size() - static_cast<SIZE_T>(suffix.Len()));
    return true;
}

FString FString::ReplaceCharWithEscapedChar() const
{
    std::string result;
    result.reserve(m_data.size());
    for (char c : m_data)
    {
        switch (c)
        {
            // Backslashes are escaped too, so a backslash followed by 'n' in the text stays
            // distinct from an escaped line break when the change is undone.
            case '\\': result += "\\\\"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            case '\'': result += "\\'"; break;
            case '"': result += "\\\""; break;
            default: result += c; break;
        }
    }
    return FString(std::move(result));
}

FString FString::ReplaceEscapedCharWithChar() const
{
    std::string result;
    result.reserve(m_data.size());
    for (SIZE_T i = 0; i < m_data.size(); ++i)
    {
        const char c = m_data[i];
        const char next = i + 1 < m_data.size() ? m_data[i + 1] : '\0';
        // '\0' marks that next does not complete a known escape. An unknown escape or a lone
        // backslash at the end is therefore copied unchanged.
        char unescaped = '\0';
        switch (next)
        {
            case '\\': unescaped = '\\'; break;
            case 'n': unescaped = '\n'; break;
            case 'r': unescaped = '\r'; break;
            case 't': unescaped = '\t'; break;
            case '\'': unescaped = '\''; break;
            case '"': unescaped = '"'; break;
            default: break;
        }
        if (c == '\\' && unescaped != '\0')
        {
            result += unescaped;
            // Skips the second character so that it cannot start another escape: two backslashes
            // followed by 'n' become one backslash and 'n', not a backslash and a line break.
            ++i;
        }
        else
        {
            result += c;
        }
    }
    return FString(std::move(result));
}

// ---------------------------------------------------------------------------------------------
// numbers

FString FString::SanitizeFloat(double value) { return SanitizeFloatImpl(value); }

FString FString::SanitizeFloat(float value) { return SanitizeFloatImpl(value); }

// Must fold case because operator== ignores it, and keys that compare equal need equal hashes.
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
