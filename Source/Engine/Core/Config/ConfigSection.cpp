/*
 * Stores a section as one flat list of key/value entries, where a key with several values simply
 * occurs several times. Lookups scan that list, and the editing methods report whether they
 * changed it, which lets the owning file track unsaved changes. Entry order carries meaning: the
 * last entry wins a single-value read, and equality depends on it.
 */
#include "Core/Config/ConfigSection.h"

namespace
{
// FString's == ignores letter case, which suits keys; values need this exact comparison.
bool SameValue(const FString& a, const FString& b)
{
    return a.Equals(b, ESearchCase::CaseSensitive);
}
}

const FString* FConfigSection::Find(const FString& key) const
{
    // Scanning backwards makes the last value win. The result points into m_entries, so use it
    // before editing the section.
    for (int32 i = m_entries.Num() - 1; i >= 0; --i)
    {
        if (m_entries[i].Key == key) return &m_entries[i].Value;
    }
    return nullptr;
}

int32 FConfigSection::MultiFind(const FString& key, TArray<FString>& out) const
{
    int32 added = 0;
    for (const FEntry& entry : m_entries)
    {
        if (entry.Key == key)
        {
            out.Add(entry.Value);
            ++added;
        }
    }
    return added;
}

bool FConfigSection::Contains(const FString& key) const
{
    return Find(key) != nullptr;
}

void FConfigSection::GetKeys(TArray<FString>& outKeys) const
{
    outKeys.Reset();
    for (const FEntry& entry : m_entries) outKeys.AddUnique(entry.Key);
}

bool FConfigSection::Add(const FString& key, const FString& value)
{
    m_entries.Emplace(key, value);
    return true;
}

bool FConfigSection::AddUnique(const FString& key, const FString& value)
{
    for (const FEntry& entry : m_entries)
    {
        // Values that differ only in letter case are distinct, so "a" and "A" can both be kept.
        if (entry.Key == key && SameValue(entry.Value, value)) return false;
    }
    return Add(key, value);
}

bool FConfigSection::Remove(const FString& key)
{
    return m_entries.RemoveAll([&](const FEntry& entry) { return entry.Key == key; }) > 0;
}

bool FConfigSection::Remove(const FString& key, const FString& value)
{
    return m_entries.RemoveAll([&](const FEntry& entry) { return entry.Key == key && SameValue(entry.Value, value); }) > 0;
}

bool FConfigSection::Set(const FString& key, const FString& value)
{
    return SetArray(key, TArray<FString>{value});
}

bool FConfigSection::SetArray(const FString& key, const TArray<FString>& values)
{
    TArray<FString> current;
    MultiFind(key, current);
    bool bSame = current.Num() == values.Num();
    for (int32 i = 0; bSame && i < values.Num(); ++i) bSame = SameValue(current[i], values[i]);
    // Reordering the same values counts as a change; clearing an absent key does not.
    if (bSame) return false;

    // This is the key's first entry, so Remove below takes nothing in front of it and the index
    // stays valid. Setting P to c, d in A=1, P=a, B=2, P=b gives A=1, P=c, P=d, B=2.
    int32 insertAt = m_entries.IndexOfByPredicate([&](const FEntry& entry) { return entry.Key == key; });
    // keep the spelling of the key as first written
    const FString storedKey = insertAt != INDEX_NONE ? m_entries[insertAt].Key : key;
    // storedKey has to be copied before this call, which deletes the entry it came from.
    Remove(key);
    if (insertAt == INDEX_NONE) insertAt = m_entries.Num();
    for (int32 i = 0; i < values.Num(); ++i) m_entries.Insert(FEntry(storedKey, values[i]), insertAt + i);
    return true;
}

bool FConfigSection::operator==(const FConfigSection& other) const
{
    if (m_entries.Num() != other.m_entries.Num()) return false;
    for (int32 i = 0; i < m_entries.Num(); ++i)
    {
        if (m_entries[i].Key != other.m_entries[i].Key || !SameValue(m_entries[i].Value, other.m_entries[i].Value)) return false;
    }
    return true;
}
