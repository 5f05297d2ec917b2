// FConfigSection: the keys and values under one "[Section]" of an ini file. A key may hold several
// values (array properties written as "+Paths=..." lines), so the section is an ordered multimap:
// entries keep the order in which they were read, which is also the order they are written back in.
// Keys ignore letter case, as the engine's do; values are compared exactly.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/Strings/UnrealString.h"

class FConfigSection
{
public:
    using FEntry = TPair<FString, FString>;

    // reading
    // The value a single-value read sees: the last one given for the key; null when the key is absent.
    const FString* Find(const FString& key) const;
    // Appends every value of key, in order, to out; returns how many were added.
    int32 MultiFind(const FString& key, TArray<FString>& out) const;
    bool Contains(const FString& key) const;
    // Each distinct key once, in order of first appearance.
    void GetKeys(TArray<FString>& outKeys) const;
    int32 Num() const { return m_entries.Num(); }
    bool IsEmpty() const { return m_entries.IsEmpty(); }

    // editing; each returns whether the section changed
    // Adds a value after the existing ones, even when the same value is present (".Key=").
    bool Add(const FString& key, const FString& value);
    // Adds a value unless the key already holds exactly that value ("+Key=").
    bool AddUnique(const FString& key, const FString& value);
    // Removes every value of the key ("!Key=").
    bool Remove(const FString& key);
    // Removes every occurrence of that value from the key ("-Key=").
    bool Remove(const FString& key, const FString& value);
    // Makes value the key's only value, at the place of its first existing value.
    bool Set(const FString& key, const FString& value);
    // Makes values the key's values, in order; an empty list removes the key.
    bool SetArray(const FString& key, const TArray<FString>& values);
    void Empty() { m_entries.Empty(); }

    // Same entries in the same order; keys ignore case, values do not.
    bool operator==(const FConfigSection& other) const;
    bool operator!=(const FConfigSection& other) const { return !(*this == other); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    TArray<FEntry> m_entries;
};
