/*
 * Parses ini text into sections of ordered key/value entries, layers further text on top, and
 * turns the result back into text. Loading takes file bytes through a line parser that edits the
 * current section; the typed getters convert the stored strings on demand, and the setters format
 * values into strings before storing them. One dirty flag links both directions: the editing
 * methods raise it, combining a layer preserves it, and saving does nothing while it is down.
 * Layers have to be combined from lowest to highest, because a later plain line replaces what
 * earlier layers gave for its key.
 */
#include "Core/Config/ConfigFile.h"

#include "Core/Misc/Parse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <unordered_set>

DEFINE_LOG_CATEGORY(LogConfig);

namespace
{
// The buffer parser below walks std::string lines; the trimming is FString's.
std::string TrimBlanks(const std::string& text) { return FString(text).TrimStartAndEnd().GetStd(); }

// Reads a quoted value starting at text[0] == '"'. Text after the closing quote is ignored.
bool UnquoteValue(const std::string& text, std::string& out)
{
    out.clear();
    for (SIZE_T i = 1; i < text.size(); ++i)
    {
        const char c = text[i];
        // A backslash is an escape only before a quote or another backslash. Elsewhere it is kept,
        // so "C:\dir" reads as C:\dir.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
        {
            out += text[++i];
        }
        else if (c == '"')
        {
            return true;
        }
        else
        {
            out += c;
        }
    }
    // Without a closing quote, out holds partial text that the caller must discard.
    return false;
}

// The reader trims bare values and takes a leading quote as the start of a quoted value, so such
// values would not survive a round trip unquoted. A quote or backslash further in can stay bare,
// because bare text is not unescaped: a"b is written as it is.
bool NeedsQuotes(const std::string& value)
{
    return !value.empty() && (FChar::IsWhitespace(value.front()) || FChar::IsWhitespace(value.back()) || value.front() == '"');
}

std::string QuoteValue(const std::string& value)
{
    std::string out = "\"";
    for (char c : value)
    {
        // Escapes exactly the two characters UnquoteValue unescapes, so a blank followed by a"b is
        // written as " a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Produces one line in the form CombineFromBuffer reads; prefix carries an operator such as "!",
// and the default gives a plain line.
void AppendLine(std::string& out, const FString& key, const FString& value, const char* prefix = "")
{
    out += prefix;
    out += key.GetStd();
    out += '=';
    out += NeedsQuotes(value.GetStd()) ? QuoteValue(value.GetStd()) : value.GetStd();
    out += '\n';
}

bool ReadTextFile(const FString& path, std::string& out)
{
    std::error_code error;
    // With an error_code, a missing path gives false instead of an exception; a directory is
    // refused here as well.
    if (!std::filesystem::is_regular_file(path.GetStd(), error)) return false;
    std::ifstream file(path.GetStd(), std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    // An empty file sets a fail state on buffer but not the bad state on file, so it counts as
    // read and yields empty text.
    if (file.bad()) return false;
    out = buffer.str();
    return true;
}

bool WriteTextFile(const FString& path, const std::string& text)
{
    std::error_code error;
    const std::filesystem::path target(path.GetStd());
    // The error is not examined: when the directory cannot be created, opening the file fails and
    // the warning below covers it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (!file)
    {
        UE_LOG(LogConfig, Warning, "Could not write config file '%s'", *path);
        return false;
    }
    return true;
}

// Tries an exact base-10 integer first, then a real number cut toward zero, so "2.7" gives 2. The
// out value is written only on success, which the getters rely on to leave their caller's value
// untouched.
bool ParseInt64Text(const FString& text, int64& out)
{
    const FString trimmed = text.TrimStartAndEnd();
    const std::string& value = trimmed.GetStd();
    if (value.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long asInt = std::strtoll(value.c_str(), &end, 10);
    // strtoll must consume the whole text: for "2.0" it stops at the dot, and the real-number path
    // below takes over.
    if (*end == '\0' && errno != ERANGE)
    {
        out = asInt;
        return true;
    }
    // the engine reads "2.0" as 2 for an integer key
    const double asReal = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(asReal)) return false;
    // MAX_int64 is not representable as a double and rounds up to 2^63, one past the range. Hence
    // >= on the upper side; > would let 2^63 through to a cast that is undefined.
    if (asReal < static_cast<double>(MIN_int64) || asReal >= static_cast<double>(MAX_int64)) return false;
    out = static_cast<int64>(asReal);
    return true;
}

bool ParseDoubleText(const FString& text, double& out) { return ParsePrivate::ReadRealText(*text.TrimStartAndEnd(), out); }

// NSLOCTEXT("ns", "key", "Text") -> Text; the source text is the last string literal.
bool ExtractTextLiteral(const std::string& value, std::string& out)
{
    static const char* const macros[] = {"NSLOCTEXT(", "LOCTEXT(", "INVTEXT("};
    bool bIsMacro = false;
    for (const char* macro : macros)
    {
        const std::string prefix(macro);
        // The comparison goes through FString because its == ignores letter case, unlike that of
        // std::string.
        if (value.size() >= prefix.size() && FString(value.substr(0, prefix.size())) == FString(prefix)) bIsMacro = true;
    }
    // A matched prefix guarantees that value is not empty, so back() is valid here.
    if (!bIsMacro || value.back() != ')') return false;
    std::string literal;
    bool bFound = false;
    // Each complete literal overwrites the one before, so NSLOCTEXT("Menu", "Quit", "Exit") ends
    // with Exit. Moving i to the closing quote keeps that quote from being taken as the start of
    // another literal.
    for (SIZE_T i = value.find('('); i < value.size(); ++i)
    {
        if (value[i] != '"') continue;
        std::string current;
        SIZE_T j = i + 1;
        for (; j < value.size() && value[j] != '"'; ++j)
        {
            if (value[j] == '\\' && j + 1 < value.size()) ++j;
            current += value[j];
        }
        // An unterminated literal rejects the whole value, and GetText then returns the raw text.
        if (j >= value.size()) return false;
        literal = current;
        bFound = true;
        i = j;
    }
    if (bFound) out = literal;
    return bFound;
}

// The shortest text that reads back as the same value, at float or at double precision.
FString FormatReal(double value, bool bAsFloat)
{
    // Nine significant digits always identify a float and seventeen a double, so the last attempt
    // needs no check. Comparing at the right width matters: 0.1f widened to double prints as "0.1"
    // when checked as a float, but needs "0.10000000149011612" when checked as a double.
    const int32 maxDigits = bAsFloat ? 9 : 17;
    for (int32 precision = 1; precision < maxDigits; ++precision)
    {
        const FString text = FString::Printf("%.*g", precision, value);
        const bool bSame = bAsFloat ? std::strtof(*text, nullptr) == static_cast<float>(value) : std::strtod(*text, nullptr) == value;
        if (bSame) return text;
    }
    return FString::Printf("%.*g", maxDigits, value);
}
}

// ---------------------------------------------------------------------------------------------------
// loading

bool FConfigFile::Read(const FString& path)
{
    // Emptying comes first, so a failed read leaves an empty, non-dirty file rather than the
    // previous contents.
    Empty();
    return Combine(path);
}

bool FConfigFile::Combine(const FString& path)
{
    std::string text;
    if (!ReadTextFile(path, text))
    {
        UE_LOG(LogConfig, Log, "Config file '%s' is missing or unreadable; using an empty layer", *path);
        return false;
    }
    CombineFromBuffer(FString(std::move(text)), path);
    return true;
}

void FConfigFile::CombineFromBuffer(const FString& text, const FString& sourceName)
{
    const std::string& buffer = text.GetStd();
    // keys whose lower-layer values were already replaced by a plain line of this buffer
    std::unordered_set<FString> replacedKeys;
    // FindOrAddSection raises m_dirty for new sections, so the flag is saved here and restored
    // after the loop.
    const bool bWasDirty = m_dirty;
    FConfigSection* section = nullptr;
    FString sectionName;
    int32 lineNumber = 0;
    SIZE_T pos = 0;
    // Skips a UTF-8 byte order mark; otherwise a header on the first line would not begin with
    // '['.
    if (buffer.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;

    while (pos < buffer.size())
    {
        SIZE_T lineEnd = buffer.find_first_of("\r\n", pos);
        if (lineEnd == std::string::npos) lineEnd = buffer.size();
        const std::string line = TrimBlanks(buffer.substr(pos, lineEnd - pos));
        ++lineNumber;
        pos = lineEnd;
        // "\r\n", a lone '\r' and a lone '\n' each end one line, which keeps lineNumber correct
        // for the warnings.
        if (pos < buffer.size() && buffer[pos] == '\r')
        {
            ++pos;
            if (pos < buffer.size() && buffer[pos] == '\n') ++pos;
        }
        else if (pos < buffer.size() && buffer[pos] == '\n')
        {
            ++pos;
        }

        if (line.empty() || line[0] == ';') continue;

        if (line[0] == '[')
        {
            // Searching from the right lets a section name contain ']' itself; text after the last
            // ']' is ignored.
            const SIZE_T close = line.rfind(']');
            const std::string name = close == std::string::npos ? std::string() : TrimBlanks(line.substr(1, close - 1));
            if (name.empty())
            {
                UE_LOG(LogConfig, Warning, "%s(%d): malformed section header skipped: %s", *sourceName, lineNumber, line.c_str());
                // Lines after a bad header are skipped until the next good one, instead of landing
                // in the previous section.
                section = nullptr;
                continue;
            }
            sectionName = FString(name);
            // The pointer is used until the next header; no line in between adds or removes a
            // section, so it stays valid.
            section = &FindOrAddSection(sectionName);
            continue;
        }

        // The first '=' splits the line, so a value may contain more of them: "Args=a=b" gives the
        // key Args and the value a=b.
        const SIZE_T equals = line.find('=');
        char op = '\0';
        SIZE_T keyStart = 0;
        if (line[0] == '+' || line[0] == '-' || line[0] == '.' || line[0] == '!')
        {
            op = line[0];
            keyStart = 1;
        }
        // A line without '=' gets an empty key and is rejected below, and so is "!Key": an
        // operator line needs the '=' too.
        const std::string key = equals == std::string::npos ? std::string() : TrimBlanks(line.substr(keyStart, equals - keyStart));
        if (key.empty())
        {
            UE_LOG(LogConfig, Warning, "%s(%d): malformed line skipped: %s", *sourceName, lineNumber, line.c_str());
            continue;
        }
        if (!section)
        {
            UE_LOG(LogConfig, Warning, "%s(%d): line outside of any section skipped: %s", *sourceName, lineNumber, line.c_str());
            continue;
        }

        std::string value = TrimBlanks(line.substr(equals + 1));
        if (!value.empty() && value[0] == '"')
        {
            std::string unquoted;
            if (!UnquoteValue(value, unquoted))
            {
                UE_LOG(LogConfig, Warning, "%s(%d): unterminated quoted value skipped: %s", *sourceName, lineNumber, line.c_str());
                continue;
            }
            value = std::move(unquoted);
        }

        const FString keyText(key);
        const FString valueText(std::move(value));
        switch (op)
        {
        case '+': section->AddUnique(keyText, valueText); break;
        case '.': section->Add(keyText, valueText); break;
        case '-': section->Remove(keyText, valueText); break;
        // The value is ignored here, which lets GetDifferenceText write a placeholder word after
        // '!'.
        case '!': section->Remove(keyText); break;
        default:
            // Only the first plain line for a key in this buffer clears it. With a and b from a
            // lower layer, "Paths=c" then "Paths=d" leaves c and d. The set spans the whole
            // buffer, so reopening a section does not clear its keys again. Values that '+' or '.'
            // lines added earlier in the buffer are cleared as well. The "]" keeps section and key
            // apart, so "A" with "BC" differs from "AB" with "C".
            if (replacedKeys.insert(sectionName + "]" + keyText).second) section->Remove(keyText);
            section->Add(keyText, valueText);
            break;
        }
    }
    // reading brings memory in line with the files; it does not make unsaved changes
    m_dirty = bWasDirty;
}

// ---------------------------------------------------------------------------------------------------
// saving

bool FConfigFile::Write(const FString& path, const FConfigFile* base)
{
    // A file that is not dirty counts as up to date, and the disk is not looked at.
    if (!m_dirty) return true;
    const FString text = base ? GetDifferenceText(*base) : ToIniText();
    std::error_code error;
    // Only a file that does not exist yet is left out. An existing one is overwritten even with
    // empty text, so overrides saved earlier disappear.
    if (text.IsEmpty() && !std::filesystem::exists(path.GetStd(), error))
    {
        m_dirty = false;
        return true;
    }
    // On failure m_dirty stays set, so a later call tries again.
    if (!WriteTextFile(path, text.GetStd())) return false;
    m_dirty = false;
    return true;
}

// Repeated keys are written as plain lines, which Read turns back into the same list. A section
// without entries still gets its header.
FString FConfigFile::ToIniText() const
{
    std::string out;
    for (const auto& pair : m_sections)
    {
        if (!out.empty()) out += '\n';
        out += "[" + pair.Key.GetStd() + "]\n";
        for (const FConfigSection::FEntry& entry : pair.Value) AppendLine(out, entry.Key, entry.Value);
    }
    return FString(std::move(out));
}

// Works in two passes: sections of this file against base, then base sections this file lacks.
// Keys whose value lists match exactly, order and letter case included, are left out.
FString FConfigFile::GetDifferenceText(const FConfigFile& base) const
{
    std::string out;
    auto emitSection = [&out](const FString& name, const std::string& lines) {
        if (!out.empty()) out += '\n';
        out += "[" + name.GetStd() + "]\n" + lines;
    };

    for (const auto& pair : m_sections)
    {
        const FConfigSection* lower = base.FindSection(pair.Key);
        std::string lines;
        TArray<FString> keys;
        pair.Value.GetKeys(keys);
        for (const FString& key : keys)
        {
            TArray<FString> values;
            TArray<FString> lowerValues;
            pair.Value.MultiFind(key, values);
            // Without a lower section lowerValues stays empty, so every key of a new section
            // counts as different.
            if (lower) lower->MultiFind(key, lowerValues);
            bool bSame = values.Num() == lowerValues.Num();
            for (int32 i = 0; bSame && i < values.Num(); ++i) bSame = values[i].Equals(lowerValues[i], ESearchCase::CaseSensitive);
            if (bSame) continue;
            // plain lines replace the lower layers' list as a whole
            for (const FString& value : values) AppendLine(lines, key, value);
        }
        if (lower)
        {
            TArray<FString> lowerKeys;
            lower->GetKeys(lowerKeys);
            for (const FString& key : lowerKeys)
            {
                // A key that exists only in base must be cleared explicitly, for example
                // "!Paths=ClearArray"; leaving it out would let the lower value show through.
                if (!pair.Value.Contains(key)) AppendLine(lines, key, "ClearArray", "!");
            }
        }
        // A section unknown to base is written even without lines, so that an empty new section is
        // kept.
        if (!lines.empty() || !lower) emitSection(pair.Key, lines);
    }
    for (const auto& pair : base.m_sections)
    {
        if (m_sections.Contains(pair.Key)) continue;
        std::string lines;
        TArray<FString> lowerKeys;
        pair.Value.GetKeys(lowerKeys);
        for (const FString& key : lowerKeys) AppendLine(lines, key, "ClearArray", "!");
        if (!lines.empty()) emitSection(pair.Key, lines);
    }
    return FString(std::move(out));
}

// ---------------------------------------------------------------------------------------------------
// sections

FConfigSection* FConfigFile::FindSection(const FString& name)
{
    // Edits made through the returned pointer bypass m_dirty; a caller that wants them saved has
    // to call SetDirty.
    return m_sections.Find(name);
}

const FConfigSection* FConfigFile::FindSection(const FString& name) const
{
    return m_sections.Find(name);
}

FConfigSection& FConfigFile::FindOrAddSection(const FString& name)
{
    if (FConfigSection* found = m_sections.Find(name)) return *found;
    // Creating a section counts as a change even if no key follows.
    m_dirty = true;
    return m_sections.FindOrAdd(name);
}

bool FConfigFile::RemoveSection(const FString& name)
{
    const bool bRemoved = m_sections.Remove(name) > 0;
    m_dirty |= bRemoved;
    return bRemoved;
}

void FConfigFile::GetSectionNames(TArray<FString>& outNames) const
{
    m_sections.GetKeys(outNames);
}

void FConfigFile::Empty()
{
    m_sections.Empty();
    // Emptying also drops the pending-save state, so a Write directly afterwards does nothing.
    m_dirty = false;
}

// ---------------------------------------------------------------------------------------------------
// typed reads

bool FConfigFile::GetString(const FString& section, const FString& key, FString& value) const
{
    const FConfigSection* found = FindSection(section);
    const FString* text = found ? found->Find(key) : nullptr;
    if (!text) return false;
    value = *text;
    return true;
}

bool FConfigFile::GetText(const FString& section, const FString& key, FString& value) const
{
    FString raw;
    if (!GetString(section, key, raw)) return false;
    std::string literal;
    // When the value is not a complete text macro, the raw string is returned, so this fails only
    // for an absent key.
    value = ExtractTextLiteral(raw.GetStd(), literal) ? FString(std::move(literal)) : raw;
    return true;
}

bool FConfigFile::GetInt64(const FString& section, const FString& key, int64& value) const
{
    FString text;
    if (!GetString(section, key, text)) return false;
    if (!ParseInt64Text(text, value))
    {
        UE_LOG(LogConfig, Warning, "[%s] %s: '%s' is not an integer", *section, *key, *text);
        return false;
    }
    return true;
}

bool FConfigFile::GetInt(const FString& section, const FString& key, int32& value) const
{
    // Parsing at 64 bits lets an oversized value such as 3000000000 be detected and refused
    // instead of wrapping.
    int64 parsed = 0;
    if (!GetInt64(section, key, parsed)) return false;
    if (parsed < MIN_int32 || parsed > MAX_int32)
    {
        UE_LOG(LogConfig, Warning, "[%s] %s: %lld does not fit a 32-bit integer", *section, *key, static_cast<long long>(parsed));
        return false;
    }
    value = static_cast<int32>(parsed);
    return true;
}

bool FConfigFile::GetDouble(const FString& section, const FString& key, double& value) const
{
    FString text;
    if (!GetString(section, key, text)) return false;
    if (!ParseDoubleText(text, value))
    {
        UE_LOG(LogConfig, Warning, "[%s] %s: '%s' is not a number", *section, *key, *text);
        return false;
    }
    return true;
}

bool FConfigFile::GetFloat(const FString& section, const FString& key, float& value) const
{
    double parsed = 0.0;
    if (!GetDouble(section, key, parsed)) return false;
    // Checked before the cast, since a finite double such as 1e39 lies outside the float range.
    if (std::fabs(parsed) > std::numeric_limits<float>::max())
    {
        UE_LOG(LogConfig, Warning, "[%s] %s: %g does not fit a float", *section, *key, parsed);
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

bool FConfigFile::GetBool(const FString& section, const FString& key, bool& value) const
{
    FString text;
    if (!GetString(section, key, text)) return false;
    if (!ParseBool(text, value))
    {
        UE_LOG(LogConfig, Warning, "[%s] %s: '%s' is not a bool", *section, *key, *text);
        return false;
    }
    return true;
}

int32 FConfigFile::GetArray(const FString& section, const FString& key, TArray<FString>& out) const
{
    const FConfigSection* found = FindSection(section);
    // This check precedes Reset so that an absent key leaves out as it was.
    if (!found || !found->Contains(key)) return 0;
    out.Reset();
    return found->MultiFind(key, out);
}

bool FConfigFile::ParseBool(const FString& text, bool& outValue)
{
    static const char* const trueWords[] = {"True", "Yes", "On", "1"};
    static const char* const falseWords[] = {"False", "No", "Off", "0"};
    // Surrounding blanks are dropped and the whole word must match: "1" is true, while "2" and
    // "1.0" are refused.
    const FString value = text.TrimStartAndEnd();
    for (const char* word : trueWords)
    {
        if (value == word) { outValue = true; return true; }
    }
    for (const char* word : falseWords)
    {
        if (value == word) { outValue = false; return true; }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// writes

void FConfigFile::SetString(const FString& section, const FString& key, const FString& value)
{
    // Set reports whether the stored value changed, so writing the same value again does not cause
    // a save; |= keeps an earlier dirty state.
    m_dirty |= FindOrAddSection(section).Set(key, value);
}

void FConfigFile::SetInt(const FString& section, const FString& key, int32 value)
{
    SetString(section, key, FString::Printf("%d", value));
}

void FConfigFile::SetFloat(const FString& section, const FString& key, float value)
{
    SetString(section, key, FormatReal(value, true));
}

void FConfigFile::SetDouble(const FString& section, const FString& key, double value)
{
    SetString(section, key, FormatReal(value, false));
}

void FConfigFile::SetBool(const FString& section, const FString& key, bool value)
{
    SetString(section, key, value ? "True" : "False");
}

void FConfigFile::SetArray(const FString& section, const FString& key, const TArray<FString>& values)
{
    // An empty list removes the key, yet a section that was missing is still created.
    m_dirty |= FindOrAddSection(section).SetArray(key, values);
}

bool FConfigFile::RemoveKey(const FString& section, const FString& key)
{
    // Uses FindSection rather than FindOrAddSection, so removing from an absent section does not
    // create it.
    FConfigSection* found = FindSection(section);
    const bool bRemoved = found && found->Remove(key);
    m_dirty |= bRemoved;
    return bRemoved;
}

bool FConfigFile::EmptySection(const FString& section)
{
    FConfigSection* found = FindSection(section);
    if (!found || found->IsEmpty()) return false;
    found->Empty();
    m_dirty = true;
    return true;
}
