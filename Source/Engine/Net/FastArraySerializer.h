// FFastArraySerializer: a replicated array sent as a delta. Each item (derived from
// FFastArraySerializerItem) has a ReplicationID, given when it is first marked dirty, and a
// ReplicationKey that MarkItemDirty bumps; the array's ArrayReplicationKey changes with any change.
// Per connection the server keeps the keys it sent last and sends only the items added or changed
// since, and the ids removed. The client then calls, on the items, PreReplicatedRemove for every
// removal first, then PostReplicatedAdd for the new ones and PostReplicatedChange for the changed ones
// (each optional, taking the array serializer), and only then drops the removed items. An item that
// names an object the client does not have yet is kept as received and read again when that object
// arrives; it then gets PostReplicatedChange, and the array's RepNotify runs.
//
//   struct FMyItem : public FFastArraySerializerItem
//   {
//       DECLARE_STRUCT_DERIVED(FMyItem, FFastArraySerializerItem)
//   public:
//       static void DeclareReflection(FClassBuilder& c);     // the members that replicate
//       void PostReplicatedAdd(const FMyArray& array);        // optional
//       int32 m_value = 0;
//   };
//   struct FMyArray : public FFastArraySerializer
//   {
//       DECLARE_STRUCT_DERIVED(FMyArray, FFastArraySerializer)
//   public:
//       static void DeclareReflection(FClassBuilder& c);     // c.Property("m_items", &FMyArray::m_items)
//       bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) { return FastArrayDeltaSerialize<FMyItem>(m_items, parms, *this); }
//       TArray<FMyItem> m_items;
//   };
// A property of type FMyArray declared with DOREPLIFETIME replicates this way. A fast array inside an
// item travels whole whenever its item does, and its client still gets the item callbacks.
//
// Copying an item gives the copy a new identity (no id, no key), as the engine does, so an appended
// copy is a new item; moving keeps it, so the array can grow and shift.
//
// Wire form of a delta: [full bit] [removed count] [removed id]* [item count] ([id] [key] [value])*.
// An item's id is one bit when it is the id after the previous item's (arrays that grow by appending
// list their items that way), else a short gap or the whole id; its key is one bit when it is one past
// the key the connection was sent last, else the whole key (new items, whole lists).
#pragma once

#include "Net/NetSerialization.h"

#include <algorithm>
#include <concepts>

// Each item's key by its id, in the order of the ids: made whole by every write, in one block.
class FFastArrayItemKeys
{
public:
    using FEntry = TPair<int32, int32>;  // id, key
    int32 Num() const { return m_entries.Num(); }
    const int32* Find(int32 id) const
    {
        const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), id, [](const FEntry& entry, int32 key) { return entry.Key < key; });
        return found != m_entries.end() && found->Key == id ? &found->Value : nullptr;
    }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    // the entries, to be left sorted by id with no id twice
    TArray<FEntry>& Entries() { return m_entries; }

private:
    TArray<FEntry> m_entries;
};

// What the server sent a connection last: each item's key by id, and the array's key.
struct FFastArrayDeltaState
{
    FFastArrayItemKeys IdToKey;
    int32 ArrayReplicationKey = INDEX_NONE;
};

// Reading: told around each item's value as it is read, so that the replication layer can keep an
// item whose object references are not all resolved yet and read it again when they are.
class IFastArrayItemTracker
{
public:
    virtual ~IFastArrayItemTracker() = default;
    virtual void BeginItem() = 0;
    virtual void EndItem(int32 replicationID) = 0;
};

struct FNetDeltaSerializeInfo
{
    // At most one of the two is set. Neither: items without an identity (or with one another item
    // has) get theirs, as a write would give them, and nothing is written; the replication layer does
    // this once per frame before it compares the array's key for every connection.
    FArchive* Writer = nullptr;
    FArchive* Reader = nullptr;
    // writing: the state this connection was sent last; null sends the whole array (a new channel, a
    // nested array).
    const FFastArrayDeltaState* OldState = nullptr;
    // writing: [opt] receives the state after this delta.
    FFastArrayDeltaState* NewState = nullptr;
    // reading: [opt] sees every item value read.
    IFastArrayItemTracker* ItemTracker = nullptr;
    // reading: not a delta but the value of the item with this id again, read from what was kept of
    // it; the item then gets PostReplicatedChange. An id no longer in the array reads nothing.
    int32 ResolveItemID = INDEX_NONE;

    bool IsWriting() const { return Writer != nullptr; }
};

struct FFastArraySerializerItem
{
    DECLARE_STRUCT(FFastArraySerializerItem)
public:
    FFastArraySerializerItem() = default;
    FFastArraySerializerItem(const FFastArraySerializerItem&) noexcept {}
    FFastArraySerializerItem(FFastArraySerializerItem&&) noexcept = default;
    FFastArraySerializerItem& operator=(const FFastArraySerializerItem& other)
    {
        if (this != &other)
        {
            ReplicationID = INDEX_NONE;
            ReplicationKey = INDEX_NONE;
            MostRecentArrayReplicationKey = INDEX_NONE;
        }
        return *this;
    }
    FFastArraySerializerItem& operator=(FFastArraySerializerItem&&) noexcept = default;

    int32 ReplicationID = INDEX_NONE;
    int32 ReplicationKey = INDEX_NONE;
    int32 MostRecentArrayReplicationKey = INDEX_NONE;
};

struct FFastArraySerializer
{
    DECLARE_STRUCT(FFastArraySerializer)
public:
    FFastArraySerializer() = default;
    FFastArraySerializer(const FFastArraySerializer&) = default;
    FFastArraySerializer(FFastArraySerializer&&) noexcept = default;
    FFastArraySerializer& operator=(const FFastArraySerializer&) = default;
    FFastArraySerializer& operator=(FFastArraySerializer&&) noexcept = default;
    virtual ~FFastArraySerializer() = default;

    // An item was added or changed: it gets an id if it has none, and a new key.
    void MarkItemDirty(FFastArraySerializerItem& item);
    // Items were removed (or changed without MarkItemDirty): the whole array is compared again.
    void MarkArrayDirty();

    // Implemented by each fast array with FastArrayDeltaSerialize for its item type. The replication
    // layer calls it through this base; the derived array must have FFastArraySerializer as its first base.
    virtual bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) { return false; }

    // Writing: returns whether anything was written (nothing when no item changed since OldState).
    // Reading: applies the delta with the callbacks; false when the stream was malformed.
    template <typename TItem, typename TSerializer>
    static bool FastArrayDeltaSerialize(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer);

    TMap<int32, int32> ItemMap;  // id -> index, rebuilt when stale
    int32 IDCounter = 0;
    int32 ArrayReplicationKey = 0;

private:
    template <typename TItem, typename TSerializer>
    static void AssignIdentities(TArray<TItem>& items, TSerializer& arraySerializer, FFastArrayItemKeys& outKeys);
    template <typename TItem, typename TSerializer>
    static bool WriteDelta(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer);
    template <typename TItem, typename TSerializer>
    static bool ReadDelta(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer);
};

namespace UE::Net::FastArray
{
// A removed id, whole.
bool SerializeId(FArchive& ar, int32& id);
// A listed item's id, after the previous listed item's (0 before the first).
void WriteItemId(FArchive& ar, int32 previousId, int32 id);
bool ReadItemId(FArchive& ar, int32 previousId, int32& outId);
// A listed item's key. sentKey [opt]: the key the connection was sent last for the item;
// heldKey [opt]: the key the receiver holds for it (a key relative to one it lacks reads as INDEX_NONE).
void WriteItemKey(FArchive& ar, const int32* sentKey, int32 key);
bool ReadItemKey(FArchive& ar, const int32* heldKey, int32& outKey);
}

template <typename TItem, typename TSerializer>
bool FFastArraySerializer::FastArrayDeltaSerialize(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer)
{
    static_assert(std::is_base_of_v<FFastArraySerializerItem, TItem>, "fast array items derive from FFastArraySerializerItem");
    static_assert(std::is_base_of_v<FFastArraySerializer, TSerializer>, "fast arrays derive from FFastArraySerializer");
    // a copying reallocation would reset every item's identity
    static_assert(std::is_nothrow_move_constructible_v<TItem>, "fast array items must be nothrow-movable");
    if (!parms.Writer && !parms.Reader)
    {
        FFastArrayItemKeys keys;
        AssignIdentities(items, arraySerializer, keys);
        return false;
    }
    return parms.IsWriting() ? WriteDelta(items, parms, arraySerializer) : ReadDelta(items, parms, arraySerializer);
}

template <typename TItem, typename TSerializer>
void FFastArraySerializer::AssignIdentities(TArray<TItem>& items, TSerializer& arraySerializer, FFastArrayItemKeys& outKeys)
{
    // this runs every frame and for every connection's write: the ids sorted show, without a set
    // built item by item, that none is missing or repeated, as is nearly always the case
    TArray<FFastArrayItemKeys::FEntry>& entries = outKeys.Entries();
    const auto collect = [&items, &entries] {
        entries.Reset();
        entries.Reserve(items.Num());
        for (const TItem& item : items) entries.Emplace(item.ReplicationID, item.ReplicationKey);
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Key < b.Key; });
    };
    collect();
    const bool bMissing = outKeys.Find(INDEX_NONE) != nullptr;
    const bool bRepeated = std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Key == b.Key; }) != entries.end();
    if (!bMissing && !bRepeated) return;

    // items never marked get an identity now; a duplicate id (an item copied in by move) a new one
    TSet<int32> ids;
    for (TItem& item : items)
    {
        if (item.ReplicationID == INDEX_NONE || ids.Contains(item.ReplicationID))
        {
            item.ReplicationID = INDEX_NONE;
            arraySerializer.MarkItemDirty(item);
        }
        ids.Add(item.ReplicationID);
    }
    collect();
}

template <typename TItem, typename TSerializer>
bool FFastArraySerializer::WriteDelta(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer)
{
    using namespace UE::Net::FastArray;
    FArchive& ar = *parms.Writer;
    FFastArrayItemKeys current;
    AssignIdentities(items, arraySerializer, current);

    const FFastArrayDeltaState* old = parms.OldState;
    const bool bFull = old == nullptr;
    if (!bFull && old->ArrayReplicationKey == arraySerializer.ArrayReplicationKey)
    {
        if (parms.NewState && parms.NewState != old) *parms.NewState = *old;
        return false;
    }

    // the items to list, with the key the connection was sent last (null: it has none)
    TArray<TPair<int32, const int32*>> changed;
    for (int32 i = 0; i < items.Num(); ++i)
    {
        const int32* sentKey = bFull ? nullptr : old->IdToKey.Find(items[i].ReplicationID);
        if (bFull || !sentKey || *sentKey != items[i].ReplicationKey) changed.Add(TPair<int32, const int32*>(i, sentKey));
    }
    // both lists are in the order of the ids: one walk finds the ids sent before and gone now
    TArray<int32> removed;
    if (!bFull)
    {
        auto now = current.begin();
        for (const auto& pair : old->IdToKey)
        {
            while (now != current.end() && now->Key < pair.Key) ++now;
            if (now == current.end() || now->Key != pair.Key) removed.Add(pair.Key);
        }
    }
    // the connection's state becomes the new one after the keys sent last were read
    const auto keepState = [&] {
        if (!parms.NewState) return;
        parms.NewState->IdToKey = std::move(current);
        parms.NewState->ArrayReplicationKey = arraySerializer.ArrayReplicationKey;
    };
    if (!bFull && changed.IsEmpty() && removed.IsEmpty())
    {
        keepState();
        return false;
    }

    uint8 fullBit = bFull ? 1 : 0;
    ar.SerializeBits(&fullBit, 1);
    int32 numRemoved = removed.Num();
    UE::Net::SerializeNetCount(ar, numRemoved);
    for (int32 id : removed) SerializeId(ar, id);
    int32 numChanged = changed.Num();
    UE::Net::SerializeNetCount(ar, numChanged);
    int32 previousId = 0;
    for (const TPair<int32, const int32*>& entry : changed)
    {
        TItem& item = items[entry.Key];
        WriteItemId(ar, previousId, item.ReplicationID);
        WriteItemKey(ar, entry.Value, item.ReplicationKey);
        previousId = item.ReplicationID;
        UE::Net::SerializeNetValue(ar, item);
    }
    keepState();
    return true;
}

template <typename TItem, typename TSerializer>
bool FFastArraySerializer::ReadDelta(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer)
{
    using namespace UE::Net::FastArray;
    FArchive& ar = *parms.Reader;
    if (parms.ResolveItemID != INDEX_NONE)
    {
        TItem* item = items.FindByPredicate([&](const TItem& candidate) { return candidate.ReplicationID == parms.ResolveItemID; });
        if (!item) return true;
        UE::Net::SerializeNetValue(ar, *item);
        if (ar.IsError()) return false;
        if constexpr (requires(TItem& i, TSerializer& s) { i.PostReplicatedChange(s); }) item->PostReplicatedChange(arraySerializer);
        return true;
    }
    TMap<int32, int32> indexById;
    for (int32 i = 0; i < items.Num(); ++i) indexById.Add(items[i].ReplicationID, i);

    uint8 fullBit = 0;
    ar.SerializeBits(&fullBit, 1);
    const bool bFull = (fullBit & 1) != 0;

    TSet<int32> removedIndices;
    int32 numRemoved = 0;
    if (!UE::Net::SerializeNetCount(ar, numRemoved)) return false;
    for (int32 i = 0; i < numRemoved; ++i)
    {
        int32 id = INDEX_NONE;
        if (!SerializeId(ar, id)) return false;
        if (const int32* index = indexById.Find(id)) removedIndices.Add(*index);
    }

    TArray<int32> added;
    TArray<int32> changed;
    TSet<int32> received;
    int32 numChanged = 0;
    if (!UE::Net::SerializeNetCount(ar, numChanged)) return false;
    int32 previousId = 0;
    for (int32 i = 0; i < numChanged; ++i)
    {
        int32 id = INDEX_NONE;
        int32 key = INDEX_NONE;
        if (!ReadItemId(ar, previousId, id)) return false;
        previousId = id;
        const int32* found = indexById.Find(id);
        if (!ReadItemKey(ar, found ? &items[*found].ReplicationKey : nullptr, key)) return false;
        received.Add(id);
        if (found)
        {
            TItem& item = items[*found];
            const bool bKeyChanged = item.ReplicationKey != key;
            if (parms.ItemTracker) parms.ItemTracker->BeginItem();
            UE::Net::SerializeNetValue(ar, item);
            if (parms.ItemTracker) parms.ItemTracker->EndItem(id);
            item.ReplicationKey = key;
            // a whole list repeats unchanged items: only a new key is a change
            if ((!bFull || bKeyChanged) && !changed.Contains(*found)) changed.Add(*found);
        }
        else
        {
            const int32 index = items.AddDefaulted();
            TItem& item = items[index];
            item.ReplicationID = id;
            item.ReplicationKey = key;
            if (parms.ItemTracker) parms.ItemTracker->BeginItem();
            UE::Net::SerializeNetValue(ar, item);
            if (parms.ItemTracker) parms.ItemTracker->EndItem(id);
            indexById.Add(id, index);
            added.Add(index);
        }
        if (ar.IsError()) return false;
    }
    if (bFull)
    {
        for (int32 i = 0; i < items.Num(); ++i)
        {
            if (!received.Contains(items[i].ReplicationID)) removedIndices.Add(i);
        }
    }
    if (ar.IsError()) return false;

    TArray<int32> removedSorted = removedIndices.Array();
    removedSorted.Sort();
    if constexpr (requires(TItem& item, TSerializer& s) { item.PreReplicatedRemove(s); })
    {
        for (int32 index : removedSorted) items[index].PreReplicatedRemove(arraySerializer);
    }
    if constexpr (requires(TItem& item, TSerializer& s) { item.PostReplicatedAdd(s); })
    {
        for (int32 index : added) items[index].PostReplicatedAdd(arraySerializer);
    }
    if constexpr (requires(TItem& item, TSerializer& s) { item.PostReplicatedChange(s); })
    {
        for (int32 index : changed) items[index].PostReplicatedChange(arraySerializer);
    }
    for (int32 i = removedSorted.Num() - 1; i >= 0; --i) items.RemoveAt(removedSorted[i]);
    arraySerializer.ItemMap.Reset();
    return true;
}
