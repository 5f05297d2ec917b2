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
#include "Core/Templates/SharedPointer.h"

#include <algorithm>
#include <concepts>

// Each item's key by its id, in the order of the ids. The block is shared, never changed once
// made: every connection sent the same change holds the same one.
class FFastArrayItemKeys
{
public:
    using FEntry = TPair<int32, int32>;  // id, key
    using FBlock = TArray<FEntry>;
    int32 Num() const { return m_entries ? m_entries->Num() : 0; }
    const int32* Find(int32 id) const
    {
        const auto found = std::lower_bound(begin(), end(), id, [](const FEntry& entry, int32 key) { return entry.Key < key; });
        return found != end() && found->Key == id ? &found->Value : nullptr;
    }
    const FEntry* begin() const { return m_entries ? m_entries->GetData() : nullptr; }
    const FEntry* end() const { return m_entries ? m_entries->GetData() + m_entries->Num() : nullptr; }
    // entries: sorted by id with no id twice, and left as they are from now on
    void Share(TSharedPtr<const FBlock> entries) { m_entries = std::move(entries); }

private:
    TSharedPtr<const FBlock> m_entries;
};

// The identities the items had when last looked at, kept until they change: a change is sorted once
// and every connection's write of it reuses the order. Stamped with the array's key and the item
// count, and compared item by item with the items, since an item copied over another or appended
// without MarkItemDirty changes neither. A copied array's items have no identity yet: a copy starts
// without it.
class FFastArrayIdentityCache
{
public:
    using FEntry = FFastArrayItemKeys::FEntry;
    FFastArrayIdentityCache() = default;
    FFastArrayIdentityCache(const FFastArrayIdentityCache&) noexcept {}
    FFastArrayIdentityCache(FFastArrayIdentityCache&& other) noexcept { *this = std::move(other); }
    FFastArrayIdentityCache& operator=(const FFastArrayIdentityCache& other) noexcept
    {
        if (this != &other) Reset();
        return *this;
    }
    FFastArrayIdentityCache& operator=(FFastArrayIdentityCache&& other) noexcept;

    void Reset();
    // whether the identities were taken from these items (ids and keys in this order) at this key
    template <typename TItem>
    bool Holds(const TArray<TItem>& items, int32 arrayKey) const
    {
        if (m_arrayKey != arrayKey || m_inOrder.Num() != items.Num() || !m_sorted) return false;
        const FEntry* entry = m_inOrder.GetData();
        for (const TItem& item : items)
        {
            if (entry->Key != item.ReplicationID || entry->Value != item.ReplicationKey) return false;
            ++entry;
        }
        return true;
    }
    // Takes the items' ids and keys; false when an id is missing or repeated.
    template <typename TItem>
    bool Take(const TArray<TItem>& items, int32 arrayKey)
    {
        m_taking.Reset();
        m_taking.Reserve(items.Num());
        for (const TItem& item : items) m_taking.Emplace(item.ReplicationID, item.ReplicationKey);
        return Sort(arrayKey);
    }

    // sorted by id: each id's key, and the position of its item
    const TSharedPtr<const FFastArrayItemKeys::FBlock>& Sorted() const { return m_sortedShared; }
    const TArray<int32>& SortedPositions() const { return m_sortedPositions; }

private:
    bool Sort(int32 arrayKey);

    // what Holds reads first, side by side
    int32 m_arrayKey = INDEX_NONE;
    TArray<FEntry> m_inOrder;  // id, key of each item in the items' order
    TSharedPtr<FFastArrayItemKeys::FBlock> m_sorted;
    TArray<FEntry> m_taking;   // the same, being taken (the last order kept beside it)
    TSharedPtr<const FFastArrayItemKeys::FBlock> m_sortedShared;  // the same block, as connections hold it
    TArray<int32> m_sortedPositions;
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

    // The keys and the identity cache lie first, beside the table of virtual functions: every frame's
    // look at an unchanged array reads them and the items' count, and little else.
    int32 IDCounter = 0;
    int32 ArrayReplicationKey = 0;

private:
    FFastArrayIdentityCache m_identities;  // server: kept across connections until the array changes

public:
    TMap<int32, int32> ItemMap;  // id -> index, rebuilt when stale

private:
    // Items without an identity (or with one another item has) get theirs; the identities sorted.
    template <typename TItem, typename TSerializer>
    static const FFastArrayIdentityCache& AssignIdentities(TArray<TItem>& items, TSerializer& arraySerializer);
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
        AssignIdentities(items, arraySerializer);
        return false;
    }
    return parms.IsWriting() ? WriteDelta(items, parms, arraySerializer) : ReadDelta(items, parms, arraySerializer);
}

template <typename TItem, typename TSerializer>
const FFastArrayIdentityCache& FFastArraySerializer::AssignIdentities(TArray<TItem>& items, TSerializer& arraySerializer)
{
    // this runs every frame and for every connection's write: unchanged items are one walk over them
    FFastArrayIdentityCache& cache = static_cast<FFastArraySerializer&>(arraySerializer).m_identities;
    if (cache.Holds(items, arraySerializer.ArrayReplicationKey)) return cache;
    // the ids sorted show, without a set built item by item, that none is missing or repeated, as is
    // nearly always the case
    if (cache.Take(items, arraySerializer.ArrayReplicationKey)) return cache;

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
    cache.Take(items, arraySerializer.ArrayReplicationKey);
    return cache;
}

template <typename TItem, typename TSerializer>
bool FFastArraySerializer::WriteDelta(TArray<TItem>& items, FNetDeltaSerializeInfo& parms, TSerializer& arraySerializer)
{
    using namespace UE::Net::FastArray;
    using FEntry = FFastArrayItemKeys::FEntry;
    FArchive& ar = *parms.Writer;
    const FFastArrayIdentityCache& current = AssignIdentities(items, arraySerializer);

    const FFastArrayDeltaState* old = parms.OldState;
    const bool bFull = old == nullptr;
    if (!bFull && old->ArrayReplicationKey == arraySerializer.ArrayReplicationKey)
    {
        if (parms.NewState && parms.NewState != old) *parms.NewState = *old;
        return false;
    }

    // the items to list, in the items' order, with the key the connection was sent last (null: it
    // has none); and the ids sent before and gone now. Both states are in the order of the ids: one
    // walk over the two finds both.
    TArray<TPair<int32, const int32*>> changed;
    TArray<int32> removed;
    if (bFull)
    {
        changed.Reserve(items.Num());
        for (int32 i = 0; i < items.Num(); ++i) changed.Add(TPair<int32, const int32*>(i, nullptr));
    }
    else
    {
        const FEntry* sent = old->IdToKey.begin();
        const FEntry* const sentEnd = old->IdToKey.end();
        const FFastArrayItemKeys::FBlock& now = *current.Sorted();
        const TArray<int32>& positions = current.SortedPositions();
        for (int32 j = 0; j < now.Num(); ++j)
        {
            const FEntry& entry = now[j];
            while (sent != sentEnd && sent->Key < entry.Key) removed.Add((sent++)->Key);
            const int32* sentKey = sent != sentEnd && sent->Key == entry.Key ? &(sent++)->Value : nullptr;
            if (!sentKey || *sentKey != entry.Value) changed.Add(TPair<int32, const int32*>(positions[j], sentKey));
        }
        while (sent != sentEnd) removed.Add((sent++)->Key);
        std::sort(changed.begin(), changed.end(), [](const TPair<int32, const int32*>& a, const TPair<int32, const int32*>& b) { return a.Key < b.Key; });
    }
    // the connection's state becomes the new one after the keys sent last were read
    const auto keepState = [&] {
        if (!parms.NewState) return;
        parms.NewState->IdToKey.Share(current.Sorted());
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
