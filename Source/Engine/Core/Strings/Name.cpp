#include "Core/Strings/NameTypes.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Serialization/Archive.h"

#include <charconv>
#include <cstring>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

DEFINE_LOG_CATEGORY_STATIC(LogNames, Log, All);

namespace
{
// Texts are looked up as they come (a view), without first being copied into a key. Names are made
// all the time (every tagged value, every row), so the hash takes eight bytes at a time.
uint64 FoldCaseWord(uint64 word)
{
    // ASCII A-Z to a-z in each byte: the high bit marks bytes in 'A'..'Z', shifted to 0x20
    constexpr uint64 Ones = 0x0101010101010101ull;
    const uint64 low = word & (0x7F * Ones);
    const uint64 atLeastA = low + (0x80 - 'A') * Ones;
    const uint64 aboveZ = low + (0x80 - 'Z' - 1) * Ones;
    const uint64 upper = atLeastA & ~aboveZ & ~word & (0x80 * Ones);
    return word | (upper >> 2);
}

struct FNameKeyHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const
    {
        uint64 hash = 0x9E3779B97F4A7C15ull ^ text.size();
        SIZE_T at = 0;
        for (; at + 8 <= text.size(); at += 8)
        {
            uint64 word = 0;
            std::memcpy(&word, text.data() + at, 8);
            hash = (hash ^ FoldCaseWord(word)) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        if (at < text.size())
        {
            uint64 word = 0;
            std::memcpy(&word, text.data() + at, text.size() - at);
            hash = (hash ^ FoldCaseWord(word)) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        return static_cast<size_t>(hash);
    }
    size_t operator()(const FString& text) const { return (*this)(std::string_view(text.GetStd())); }
};

struct FNameKeyEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size()) return false;
        if (a == b) return true;  // the usual case: the casing it was made with
        for (SIZE_T i = 0; i < a.size(); ++i)
        {
            if (FChar::ToLower(a[i]) != FChar::ToLower(b[i])) return false;
        }
        return true;
    }
    bool operator()(const FString& a, std::string_view b) const { return (*this)(std::string_view(a.GetStd()), b); }
    bool operator()(std::string_view a, const FString& b) const { return (*this)(a, std::string_view(b.GetStd())); }
    bool operator()(const FString& a, const FString& b) const { return (*this)(std::string_view(a.GetStd()), std::string_view(b.GetStd())); }
};

// One entry per distinct text (ignoring case). Readers take the shared lock; only a new text
// takes the exclusive one, so steady-state lookups from many threads do not contend.
struct FNameTable
{
    std::shared_mutex mutex;
    std::deque<std::string> entries{std::string("None")};  // display text by index
    std::unordered_map<FString, int32, FNameKeyHash, FNameKeyEqual> lookup{{FString("None"), 0}};
};

FNameTable& Table()
{
    static FNameTable* table = new FNameTable;  // names may be made during static destruction
    return *table;
}

bool IsAcceptableLength(std::string_view text, EFindName findType)
{
    if (text.size() < NAME_SIZE) return true;
    // a lookup of a text the table can never hold simply finds nothing (and an outside sender can
    // not fill the log with it)
    if (findType == FNAME_Find) return false;
    UE_LOG(LogNames, Warning, "FName: refusing a name of %d characters (limit %d): '%.64s...'",
           static_cast<int32>(text.size()), NAME_SIZE - 1, std::string(text.substr(0, 64)).c_str());
    return false;
}

// The texts this thread looked up last, by hash: a text read again and again (a profile's item and
// journal names, a table's row names) is found without the table's lock or its buckets. An entry's
// text never changes once made and the deque never moves it, so the pointer is read without the lock.
// Two texts share a set of two, the one found last first, so two texts with the same set that are
// read in turn (a profile's skills) do not push each other out on every read.
struct FRecentName
{
    const std::string* entry = nullptr;
    int32 index = INDEX_NONE;
};
constexpr SIZE_T NumRecentNames = 256;
thread_local FRecentName t_recentNames[NumRecentNames];

// The first slot of a hash's set, from the hash's top bits after one more multiply: its low bits
// barely change between texts that differ in one character ("Tier3", "Tier5"), which the table's
// buckets (taken modulo a prime) do not mind but a power-of-two mask does.
SIZE_T RecentSetOf(size_t hash)
{
    constexpr int32 SetBits = 7;
    static_assert(NumRecentNames == SIZE_T(2) << SetBits);
    return static_cast<SIZE_T>((static_cast<uint64>(hash) * 0x9E3779B97F4A7C15ull) >> (64 - SetBits)) * 2;
}

int32 Remember(FRecentName* set, const FNameTable& table, int32 index)
{
    set[1] = set[0];
    set[0].entry = &table.entries[static_cast<SIZE_T>(index)];
    set[0].index = index;
    return index;
}

int32 FindOrAddEntry(std::string_view text, EFindName findType)
{
    // exact bytes only: another casing of a known text goes to the table, which finds it
    FRecentName* const recent = &t_recentNames[RecentSetOf(FNameKeyHash()(text))];
    if (recent[0].entry && std::string_view(*recent[0].entry) == text) return recent[0].index;
    if (recent[1].entry && std::string_view(*recent[1].entry) == text)
    {
        std::swap(recent[0], recent[1]);
        return recent[0].index;
    }
    FNameTable& table = Table();
    {
        std::shared_lock lock(table.mutex);
        auto it = table.lookup.find(text);
        if (it != table.lookup.end()) return Remember(recent, table, it->second);
    }
    if (findType == FNAME_Find) return INDEX_NONE;
    std::unique_lock lock(table.mutex);
    auto it = table.lookup.find(text);
    if (it != table.lookup.end()) return Remember(recent, table, it->second);  // another thread added it meanwhile
    const int32 index = static_cast<int32>(table.entries.size());
    table.entries.emplace_back(text);
    table.lookup.emplace(FString(text), index);
    return Remember(recent, table, index);
}

// Splits "Name_12" into "Name" and internal number 13. A suffix with a leading zero ("_01"),
// an empty base or a number that does not fit stays part of the text.
void SplitNumber(std::string_view text, std::string_view& outBase, int32& outInternal)
{
    outBase = text;
    outInternal = NAME_NO_NUMBER_INTERNAL;
    SIZE_T digits = 0;
    while (digits < text.size() && FChar::IsDigit(text[text.size() - 1 - digits])) ++digits;
    if (digits == 0 || digits == text.size() || digits > 10) return;
    const SIZE_T underscore = text.size() - 1 - digits;
    if (text[underscore] != '_' || underscore == 0) return;
    const std::string_view numberText = text.substr(underscore + 1);
    if (numberText.size() > 1 && numberText[0] == '0') return;
    int64 value = 0;
    for (char c : numberText) value = value * 10 + (c - '0');
    if (value >= MAX_int32) return;  // the internal number must fit too
    outBase = text.substr(0, underscore);
    outInternal = NAME_EXTERNAL_TO_INTERNAL(static_cast<int32>(value));
}

int32 CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const SIZE_T n = std::min(a.size(), b.size());
    for (SIZE_T i = 0; i < n; ++i)
    {
        const unsigned char ca = static_cast<unsigned char>(FChar::ToLower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(FChar::ToLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
}

FName::FName(const char* text, EFindName findType)
{
    if (!text || !*text) return;
    const std::string_view view(text);
    if (!IsAcceptableLength(view, findType)) return;
    std::string_view base;
    int32 number = NAME_NO_NUMBER_INTERNAL;
    SplitNumber(view, base, number);
    const int32 index = FindOrAddEntry(base, findType);
    if (index == INDEX_NONE) return;
    m_index = index;
    m_number = number;
}

FName::FName(const char* text, int32 internalNumber, EFindName findType)
{
    if (!text || !*text) return;
    const std::string_view view(text);
    if (!IsAcceptableLength(view, findType)) return;
    const int32 index = FindOrAddEntry(view, findType);
    if (index == INDEX_NONE) return;
    m_index = index;
    m_number = internalNumber;
}

FString FName::GetPlainNameString() const
{
    FNameTable& table = Table();
    std::shared_lock lock(table.mutex);
    if (m_index < 0 || static_cast<SIZE_T>(m_index) >= table.entries.size()) return FString("None");
    return FString(table.entries[static_cast<SIZE_T>(m_index)]);
}

FString FName::ToString() const
{
    FString text = GetPlainNameString();
    if (m_number == NAME_NO_NUMBER_INTERNAL) return text;
    // "Text_N" without a format pass: every object's name is shown this way (log lines, paths)
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof(digits), NAME_INTERNAL_TO_EXTERNAL(m_number)).ptr;
    std::string& out = text.GetStd();
    out.reserve(out.size() + 1 + static_cast<SIZE_T>(end - digits));
    out += '_';
    out.append(digits, static_cast<SIZE_T>(end - digits));
    return text;
}

bool FName::operator==(const char* text) const
{
    const std::string_view view = text ? text : "";
    std::string_view base;
    int32 number = NAME_NO_NUMBER_INTERNAL;
    SplitNumber(view, base, number);
    if (number != m_number) return false;
    if (m_index == 0 && base.empty()) return true;  // "" is None as well
    FNameTable& table = Table();
    std::shared_lock lock(table.mutex);
    if (m_index < 0 || static_cast<SIZE_T>(m_index) >= table.entries.size()) return false;
    return CompareIgnoringCase(table.entries[static_cast<SIZE_T>(m_index)], base) == 0;
}

int32 FName::Compare(const FName& other) const
{
    if (m_index == other.m_index)
    {
        if (m_number == other.m_number) return 0;
        return m_number < other.m_number ? -1 : 1;
    }
    FNameTable& table = Table();
    std::shared_lock lock(table.mutex);
    const SIZE_T count = table.entries.size();
    const std::string_view a = static_cast<SIZE_T>(m_index) < count ? std::string_view(table.entries[static_cast<SIZE_T>(m_index)]) : "None";
    const std::string_view b = static_cast<SIZE_T>(other.m_index) < count ? std::string_view(table.entries[static_cast<SIZE_T>(other.m_index)]) : "None";
    return CompareIgnoringCase(a, b);
}

int32 FName::GetNameTableSize()
{
    FNameTable& table = Table();
    std::shared_lock lock(table.mutex);
    return static_cast<int32>(table.entries.size());
}

FArchive& FArchive::operator<<(FName& value)
{
    // Plain text and internal number; the text is looked up again on load, so the index never
    // travels and the stream does not depend on the order names were made in.
    if (IsLoading())
    {
        // read as FString reads it, but a name's text onto the stack: profiles hold many names
        char inlineText[256];
        std::string longText;
        char* text = inlineText;
        int32 saveNum = 0;
        *this << saveNum;
        if (saveNum != 0 && CheckLoadedCount(saveNum, 1))
        {
            if (saveNum > static_cast<int32>(sizeof(inlineText)))
            {
                longText.resize(static_cast<SIZE_T>(saveNum));
                text = longText.data();
            }
            Serialize(text, saveNum);
            text[saveNum - 1] = '\0';
        }
        else
        {
            text[0] = '\0';
        }
        int32 number = NAME_NO_NUMBER_INTERNAL;
        *this << number;
        // no writer makes a negative number, and showing one would overflow (number - 1)
        if (number < NAME_NO_NUMBER_INTERNAL && !IsError())
        {
            UE_LOG(LogNames, Warning, "%s: refusing the name '%.64s' with the negative number %d", *GetArchiveName(), text, number);
            SetError();
        }
        value = IsError() ? FName() : FName(text, number, IsFindNamesOnly() ? FNAME_Find : FNAME_Add);
        return *this;
    }
    FString text = value.GetPlainNameString();
    int32 number = value.GetNumber();
    *this << text << number;
    return *this;
}
