#include "CoreUObject/ObjectHash.h"

#include "CoreUObject/Class.h"
#include "CoreUObject/Object.h"

#include <algorithm>
#include <functional>
#include <mutex>

// Every key (a name, an outer, an outer and a name) leads to a chain of the objects that have it, in
// the order they were hashed. The chains run through one slot per object, found by the object's index
// in the object array, and the keys sit in flat tables: hashing and unhashing touch a few slots and
// buckets and allocate nothing once the tables have grown, so that collecting many objects costs in
// proportion to them.
namespace UE::Private::ObjectHashTables
{
struct FLinks
{
    int32 prev = INDEX_NONE;
    int32 next = INDEX_NONE;
};

// What an object was hashed under (kept, so that unhashing finds its chains whatever it became since).
struct FSlot
{
    UObject* object = nullptr;
    const UObject* outer = nullptr;
    FName name;
    FLinks byName;
    FLinks byOuter;
    FLinks byOuterAndName;
};

// The objects of one key, the oldest first.
struct FChain
{
    int32 head = INDEX_NONE;
    int32 tail = INDEX_NONE;
};

struct FOuterAndName
{
    const UObject* outer = nullptr;
    FName name;
    bool operator==(const FOuterAndName& other) const { return outer == other.outer && name == other.name; }
};

// Spreads a key's hash over all bits: pointers end in zero bits, and the table takes the low ones.
uint64 MixHash(uint64 value)
{
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ull;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

uint64 HashOf(FName name) { return MixHash(GetTypeHash(name)); }
uint64 HashOf(const UObject* outer) { return MixHash(reinterpret_cast<uintptr_t>(outer)); }
uint64 HashOf(const FOuterAndName& key) { return MixHash(reinterpret_cast<uintptr_t>(key.outer) * 31u + GetTypeHash(key.name)); }

// Key to chain, open addressing with linear probing; a removal shifts the following run back, so no
// tombstones build up over many collections.
template <typename TKey>
class FChainTable
{
public:
    FChain* Find(const TKey& key)
    {
        if (m_count == 0) return nullptr;
        const uint32 hash = static_cast<uint32>(HashOf(key));
        for (uint32 i = hash & Mask();; i = (i + 1) & Mask())
        {
            FBucket& bucket = m_buckets[static_cast<int32>(i)];
            if (!bucket.bUsed) return nullptr;
            if (bucket.hash == hash && bucket.key == key) return &bucket.chain;
        }
    }
    // Where the key's probe starts: removals leave it where it is, only growth moves it.
    uint32 HomeOf(const TKey& key) const { return static_cast<uint32>(HashOf(key)) & Mask(); }
    int32 NumBuckets() const { return m_buckets.Num(); }
    FChain& FindOrAdd(const TKey& key)
    {
        if ((m_count + 1) * 10 > m_buckets.Num() * 7) Grow();
        const uint32 hash = static_cast<uint32>(HashOf(key));
        for (uint32 i = hash & Mask();; i = (i + 1) & Mask())
        {
            FBucket& bucket = m_buckets[static_cast<int32>(i)];
            if (bucket.bUsed && bucket.hash == hash && bucket.key == key) return bucket.chain;
            if (bucket.bUsed) continue;
            bucket.bUsed = true;
            bucket.hash = hash;
            bucket.key = key;
            bucket.chain = FChain();
            ++m_count;
            return bucket.chain;
        }
    }
    void Remove(const TKey& key)
    {
        if (m_count == 0) return;
        const uint32 hash = static_cast<uint32>(HashOf(key));
        for (uint32 i = hash & Mask();; i = (i + 1) & Mask())
        {
            FBucket& bucket = m_buckets[static_cast<int32>(i)];
            if (!bucket.bUsed) return;
            if (bucket.hash == hash && bucket.key == key)
            {
                EraseAt(i);
                return;
            }
        }
    }

private:
    struct FBucket
    {
        TKey key{};
        FChain chain;
        uint32 hash = 0;
        bool bUsed = false;
    };
    uint32 Mask() const { return static_cast<uint32>(m_buckets.Num()) - 1u; }
    void Grow()
    {
        TArray<FBucket> old = std::move(m_buckets);
        m_buckets.Reset();
        m_buckets.SetNum(std::max(64, old.Num() * 2));
        for (const FBucket& moving : old)
        {
            if (!moving.bUsed) continue;
            uint32 i = moving.hash & Mask();
            while (m_buckets[static_cast<int32>(i)].bUsed) i = (i + 1) & Mask();
            m_buckets[static_cast<int32>(i)] = moving;
        }
    }
    void EraseAt(uint32 hole)
    {
        for (uint32 j = (hole + 1) & Mask();; j = (j + 1) & Mask())
        {
            FBucket& next = m_buckets[static_cast<int32>(j)];
            if (!next.bUsed) break;
            // the entry may fill the hole unless its home lies cyclically after the hole, up to it
            const uint32 home = next.hash & Mask();
            const bool bStays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (bStays) continue;
            m_buckets[static_cast<int32>(hole)] = next;
            hole = j;
        }
        m_buckets[static_cast<int32>(hole)] = FBucket();
        --m_count;
    }

    TArray<FBucket> m_buckets;
    int32 m_count = 0;
};

struct FObjectHash
{
    std::recursive_mutex mutex;
    FChainTable<FName> byName;
    FChainTable<const UObject*> byOuter;
    FChainTable<FOuterAndName> byOuterAndName;
    TArray<FSlot> slots;  // by the object's index in the object array
};

FObjectHash& Hash()
{
    static FObjectHash* hash = new FObjectHash;
    return *hash;
}

FSlot& SlotAt(FObjectHash& hash, int32 index)
{
    if (index >= hash.slots.Num()) hash.slots.SetNum(std::max(index + 1, hash.slots.Num() * 2));
    return hash.slots[index];
}

template <typename TKey>
void Link(FObjectHash& hash, FChainTable<TKey>& table, const TKey& key, int32 index, FLinks FSlot::*links)
{
    FChain& chain = table.FindOrAdd(key);
    FLinks& own = hash.slots[index].*links;
    own.prev = chain.tail;
    own.next = INDEX_NONE;
    if (chain.tail != INDEX_NONE) (hash.slots[chain.tail].*links).next = index;
    else chain.head = index;
    chain.tail = index;
}

template <typename TKey>
void Unlink(FObjectHash& hash, FChainTable<TKey>& table, const TKey& key, int32 index, FLinks FSlot::*links)
{
    FLinks& own = hash.slots[index].*links;
    FChain* chain = table.Find(key);
    if (chain)
    {
        if (own.prev != INDEX_NONE) (hash.slots[own.prev].*links).next = own.next;
        else chain->head = own.next;
        if (own.next != INDEX_NONE) (hash.slots[own.next].*links).prev = own.prev;
        else chain->tail = own.prev;
        if (chain->head == INDEX_NONE) table.Remove(key);
    }
    own = FLinks();
}

// Unlinks the objects at indices (in the order of the object array) from the table's chains. An
// object alone under its key (most names are unique) only takes the key out of the table: those keys
// go in the order of where they sit in the table (a counting sort on the home bucket's high bits), so
// that the table is walked once, front to back, and the slots once, in their order.
template <typename TKey, typename TKeyOf>
void UnlinkInTableOrder(FObjectHash& hash, FChainTable<TKey>& table, const TArray<int32>& indices, TKeyOf keyOf, FLinks FSlot::*links)
{
    struct FAlone
    {
        TKey key;
        uint32 bin;
    };
    constexpr int32 NumBins = 1 << 14;
    int32 shift = 0;
    while ((table.NumBuckets() >> shift) > NumBins) ++shift;
    TArray<FAlone> alone;
    alone.Reserve(indices.Num());
    TArray<int32> starts;
    starts.Init(0, NumBins + 1);
    for (int32 index : indices)
    {
        FSlot& slot = hash.slots[index];
        FLinks& own = slot.*links;
        if (own.prev != INDEX_NONE || own.next != INDEX_NONE)
        {
            Unlink(hash, table, keyOf(slot), index, links);
            continue;
        }
        const TKey key = keyOf(slot);
        const uint32 bin = table.HomeOf(key) >> shift;
        alone.Add(FAlone{key, bin});
        ++starts[static_cast<int32>(bin) + 1];
    }
    for (int32 bin = 0; bin < NumBins; ++bin) starts[bin + 1] += starts[bin];
    TArray<const TKey*> ordered;
    ordered.SetNumUninitialized(alone.Num());
    for (const FAlone& entry : alone) ordered[starts[static_cast<int32>(entry.bin)]++] = &entry.key;
    for (const TKey* key : ordered) table.Remove(*key);
}

void UnhashSlot(FObjectHash& hash, int32 index)
{
    FSlot& slot = hash.slots[index];
    const FName name = slot.name;
    const UObject* outer = slot.outer;
    Unlink(hash, hash.byName, name, index, &FSlot::byName);
    Unlink(hash, hash.byOuter, outer, index, &FSlot::byOuter);
    Unlink(hash, hash.byOuterAndName, FOuterAndName{outer, name}, index, &FSlot::byOuterAndName);
    hash.slots[index] = FSlot();
}
}

namespace UE::Private
{
void HashObject(UObject* object)
{
    ObjectHashTables::FObjectHash& hash = ObjectHashTables::Hash();
    std::lock_guard lock(hash.mutex);
    const int32 index = object->GetUniqueID();
    check(index >= 0);
    ObjectHashTables::FSlot& slot = ObjectHashTables::SlotAt(hash, index);
    // hashed twice without leaving: it moves to the end of its chains
    if (slot.object) ObjectHashTables::UnhashSlot(hash, index);
    hash.slots[index].object = object;
    hash.slots[index].outer = object->GetOuter();
    hash.slots[index].name = object->GetFName();
    ObjectHashTables::Link(hash, hash.byName, object->GetFName(), index, &ObjectHashTables::FSlot::byName);
    ObjectHashTables::Link(hash, hash.byOuter, static_cast<const UObject*>(object->GetOuter()), index, &ObjectHashTables::FSlot::byOuter);
    ObjectHashTables::Link(hash, hash.byOuterAndName, ObjectHashTables::FOuterAndName{object->GetOuter(), object->GetFName()}, index, &ObjectHashTables::FSlot::byOuterAndName);
}

void UnhashObject(UObject* object)
{
    ObjectHashTables::FObjectHash& hash = ObjectHashTables::Hash();
    std::lock_guard lock(hash.mutex);
    const int32 index = object->GetUniqueID();
    if (!hash.slots.IsValidIndex(index) || hash.slots[index].object != object) return;
    ObjectHashTables::UnhashSlot(hash, index);
}

void UnhashObjects(const TArray<UObject*>& objects)
{
    namespace Tables = ObjectHashTables;
    // a few go one by one: the sort pays off only for a batch that outgrows the caches
    constexpr int32 MinBatch = 4096;
    if (objects.Num() < MinBatch)
    {
        for (UObject* object : objects) UnhashObject(object);
        return;
    }
    Tables::FObjectHash& hash = Tables::Hash();
    std::lock_guard lock(hash.mutex);
    TArray<int32> indices;
    indices.Reserve(objects.Num());
    for (UObject* object : objects)
    {
        const int32 index = object ? object->GetUniqueID() : INDEX_NONE;
        if (hash.slots.IsValidIndex(index) && hash.slots[index].object == object) indices.Add(index);
    }
    // the outers are few, their chains follow creation: the objects' own order suits them
    for (int32 index : indices) Tables::Unlink(hash, hash.byOuter, hash.slots[index].outer, index, &Tables::FSlot::byOuter);
    Tables::UnlinkInTableOrder(hash, hash.byName, indices, [](const Tables::FSlot& slot) { return slot.name; }, &Tables::FSlot::byName);
    Tables::UnlinkInTableOrder(
        hash, hash.byOuterAndName, indices, [](const Tables::FSlot& slot) { return Tables::FOuterAndName{slot.outer, slot.name}; },
        &Tables::FSlot::byOuterAndName);
    for (int32 index : indices) hash.slots[index] = Tables::FSlot();
}

void FindObjectsByName(FName name, TArray<UObject*>& out)
{
    ObjectHashTables::FObjectHash& hash = ObjectHashTables::Hash();
    std::lock_guard lock(hash.mutex);
    const ObjectHashTables::FChain* chain = hash.byName.Find(name);
    if (!chain) return;
    // the newest first, as lookups by bare name have always answered
    for (int32 i = chain->tail; i != INDEX_NONE; i = hash.slots[i].byName.prev) out.Add(hash.slots[i].object);
}

UObject* FindObjectWithOuterAndName(const UObject* outer, FName name, const UClass* cls, bool bExactClass)
{
    ObjectHashTables::FObjectHash& hash = ObjectHashTables::Hash();
    std::lock_guard lock(hash.mutex);
    const ObjectHashTables::FChain* chain = hash.byOuterAndName.Find(ObjectHashTables::FOuterAndName{outer, name});
    if (!chain) return nullptr;
    for (int32 i = chain->tail; i != INDEX_NONE; i = hash.slots[i].byOuterAndName.prev)
    {
        UObject* candidate = hash.slots[i].object;
        if (candidate->HasAnyFlags(RF_Unreachable)) continue;
        if (cls && (bExactClass ? candidate->GetClass() != cls : !candidate->IsA(cls))) continue;
        return candidate;
    }
    return nullptr;
}

void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& out, bool bIncludeNested)
{
    ObjectHashTables::FObjectHash& hash = ObjectHashTables::Hash();
    std::lock_guard lock(hash.mutex);
    const ObjectHashTables::FChain* chain = hash.byOuter.Find(outer);
    if (!chain) return;
    const int32 first = out.Num();
    for (int32 i = chain->head; i != INDEX_NONE; i = hash.slots[i].byOuter.next) out.Add(hash.slots[i].object);
    if (bIncludeNested)
    {
        const int32 last = out.Num();
        for (int32 i = first; i < last; ++i) GetObjectsWithOuter(out[i], out, true);
    }
}
}
