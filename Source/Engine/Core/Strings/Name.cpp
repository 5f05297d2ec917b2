#include "Core/Strings/NameTypes.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Serialization/Archive.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogNames, Log, All);

namespace
{
// One entry per distinct text (ignoring case). Readers take the shared lock; only a new text
// takes the exclusive one, so steady-state lookups from many threads do not contend.
struct FNameTable
{
    std::shared_mutex mutex;
    std::deque<std::string> entries{std::string("None")};                    // display text by index
    std::unordered_map<FString, int32> lookup{{FString("None"), 0}};        // FString hashes and compares ignoring case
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

int32 FindOrAddEntry(std::string_view text, EFindName findType)
{
    FNameTable& table = Table();
    const FString key(text);
    {
        std::shared_lock lock(table.mutex);
        auto it = table.lookup.find(key);
        if (it != table.lookup.end()) return it->second;
    }
    if (findType == FNAME_Find) return INDEX_NONE;
    std::unique_lock lock(table.mutex);
    auto it = table.lookup.find(key);
    if (it != table.lookup.end()) return it->second;  // another thread added it meanwhile
    const int32 index = static_cast<int32>(table.entries.size());
    table.entries.emplace_back(text);
    table.lookup.emplace(key, index);
    return index;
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
    if (m_number == NAME_NO_NUMBER_INTERNAL) return GetPlainNameString();
    return FString::Printf("%s_%d", *GetPlainNameString(), NAME_INTERNAL_TO_EXTERNAL(m_number));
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
    FString text = IsSaving() ? value.GetPlainNameString() : FString();
    int32 number = value.GetNumber();
    *this << text << number;
    if (IsLoading()) value = IsError() ? FName() : FName(*text, number, IsFindNamesOnly() ? FNAME_Find : FNAME_Add);
    return *this;
}
