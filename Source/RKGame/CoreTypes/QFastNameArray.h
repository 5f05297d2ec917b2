// FQFastNameArray: a list of names that reaches clients as a delta (the engine's fast array). The game
// state keeps its command-line flags in one; the player state and several components keep name sets.
// Items keep their insertion order and duplicates are allowed; Remove takes out every copy.
// FQReplicatedName is its item: one name with the fast array's id and key.
#pragma once

#include "Net/FastArraySerializer.h"

struct FQReplicatedName : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQReplicatedName, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);
    FQReplicatedName() = default;
    explicit FQReplicatedName(FName name) : m_name(name) {}

    FName m_name;
};

struct FQFastNameArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQFastNameArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQReplicatedName>(Items, parms, *this); }

    // Appends the name (also when it is already there); returns its index.
    int32 Add(FName name);
    // Index of the first item with this name (comparison index and number); INDEX_NONE when there is none.
    int32 IndexOf(FName name) const;
    bool Contains(FName name) const { return IndexOf(name) != INDEX_NONE; }
    // Removes every item with the name; the array is marked dirty only when something went.
    void Remove(FName name);
    // Empties the list, keeping room for `slack` items.
    void Reset(int32 slack = 0);
    int32 Num() const { return Items.Num(); }
    // Replaces the contents of `names` with the item names in list order.
    void GetNames(TArray<FName>& names) const;

    TArray<FQReplicatedName> Items;
};
