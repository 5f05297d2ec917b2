#include "Core/Strings/NameTypes.h"

#include "Core/Serialization/Archive.h"

#include <cctype>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace
{
struct FNameTable
{
    std::shared_mutex mutex;
    std::vector<std::string> entries{std::string("None")};
    std::unordered_map<FString, int32> lookup{{FString("None"), 0}};  // FString hashes and compares ignoring case
};

FNameTable& Table()
{
    static FNameTable* table = new FNameTable;  // names may be made during static destruction
    return *table;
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
    if (findType == FNAME_Find) return -1;
    std::unique_lock lock(table.mutex);
    auto it = table.lookup.find(key);
    if (it != table.lookup.end()) return it->second;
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
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[text.size() - 1 - digits]))) ++digits;
    if (digits == 0 || digits == text.size() || digits > 10) return;
    const SIZE_T underscore = text.size() - 1 - digits;
    if (text[underscore] != '_' || underscore == 0) return;
    const std::string_view numberText = text.substr(underscore + 1);
    if (numberText.size() > 1 && numberText[0] == '0') return;
    int64 value = 0;
    for (char c : numberText) value = value * 10 + (c - '0');
    if (value >= MAX_int32) return;
    outBase = text.substr(0, underscore);
    outInternal = NAME_EXTERNAL_TO_INTERNAL(static_cast<int32>(value));
}
}

FName::FName(const char* text, EFindName findType)
{
    if (!text || !*text) return;
    std::string_view base;
    int32 number = 0;
    SplitNumber(text, base, number);
    const int32 index = FindOrAddEntry(base, findType);
    if (index < 0) return;
    m_index = index;
    m_number = number;
}

FName::FName(const char* text, int32 internalNumber, EFindName findType)
{
    if (!text || !*text) return;
    const int32 index = FindOrAddEntry(text, findType);
    if (index < 0) return;
    m_index = index;
    m_number = internalNumber;
}

FString FName::GetPlainNameString() const
{
    FNameTable& table = Table();
    std::shared_lock lock(table.mutex);
    return FString(table.entries[static_cast<SIZE_T>(m_index)]);
}

FString FName::ToString() const
{
    if (m_number == NAME_NO_NUMBER_INTERNAL) return GetPlainNameString();
    return FString::Printf("%s_%d", *GetPlainNameString(), NAME_INTERNAL_TO_EXTERNAL(m_number));
}

bool FName::operator==(const char* text) const
{
    return *this == FName(text ? text : "", FNAME_Find) && (FName(text ? text : "", FNAME_Find) != FName() || IsNone());
}

int32 FName::Compare(const FName& other) const
{
    if (m_index != other.m_index)
    {
        return GetPlainNameString().Compare(other.GetPlainNameString(), ESearchCase::IgnoreCase);
    }
    return m_number - other.m_number;
}

int32 FName::GetNameTableSize()
{
    std::shared_lock lock(Table().mutex);
    return static_cast<int32>(Table().entries.size());
}

FArchive& FArchive::operator<<(FName& value)
{
    // text and internal number; the text is looked up again on load
    FString text = IsSaving() ? value.GetPlainNameString() : FString();
    int32 number = value.GetNumber();
    *this << text << number;
    if (IsLoading()) value = IsError() ? FName() : FName(*text, number);
    return *this;
}
