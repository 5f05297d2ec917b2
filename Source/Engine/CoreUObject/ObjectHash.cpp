#include "CoreUObject/ObjectHash.h"

#include "CoreUObject/Class.h"
#include "CoreUObject/Object.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace
{
// Objects in the order they were hashed. Leaving only clears the object's slot, so that removal
// costs the same whatever the list's size; the holes are squeezed out once they are the majority.
struct FSlotList
{
    TArray<UObject*> items;
    int32 holes = 0;
    int32 Live() const { return items.Num() - holes; }
};

// Where an object sits in its outer's list and in its name's list.
struct FHashSlots
{
    int32 outerSlot = INDEX_NONE;
    int32 nameSlot = INDEX_NONE;
};

struct FOuterAndName
{
    const UObject* outer;
    FName name;
    bool operator==(const FOuterAndName& other) const { return outer == other.outer && name == other.name; }
};

struct FOuterAndNameHash
{
    size_t operator()(const FOuterAndName& key) const
    {
        const size_t a = std::hash<const UObject*>()(key.outer);
        const size_t b = std::hash<FName>()(key.name);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

struct FObjectHash
{
    std::recursive_mutex mutex;
    std::unordered_map<FName, FSlotList> byName;
    std::unordered_map<const UObject*, FSlotList> byOuter;
    std::unordered_multimap<FOuterAndName, UObject*, FOuterAndNameHash> byOuterAndName;
    TArray<FHashSlots> slots;  // by the object's index in the object array
};

FObjectHash& Hash()
{
    static FObjectHash* hash = new FObjectHash;
    return *hash;
}

FHashSlots& SlotsOf(FObjectHash& hash, const UObject* object)
{
    const int32 index = object->GetUniqueID();
    check(index >= 0);
    if (index >= hash.slots.Num()) hash.slots.SetNum(std::max(index + 1, hash.slots.Num() * 2));
    return hash.slots[index];
}

void AddToList(FObjectHash& hash, FSlotList& list, UObject* object, int32 FHashSlots::*slot)
{
    SlotsOf(hash, object).*slot = list.items.Add(object);
}

// True when the list is empty afterwards.
bool RemoveFromList(FObjectHash& hash, FSlotList& list, UObject* object, int32 FHashSlots::*slot)
{
    FHashSlots& slots = SlotsOf(hash, object);
    const int32 at = slots.*slot;
    slots.*slot = INDEX_NONE;
    if (!list.items.IsValidIndex(at) || list.items[at] != object)
    {
        // not where it was put: find it the slow way rather than lose it
        const int32 found = list.items.Find(object);
        if (found == INDEX_NONE) return list.Live() == 0;
        list.items[found] = nullptr;
    }
    else
    {
        list.items[at] = nullptr;
    }
    ++list.holes;
    if (list.Live() == 0) return true;
    if (list.holes > 8 && list.holes * 2 > list.items.Num())
    {
        int32 kept = 0;
        for (UObject* item : list.items)
        {
            if (!item) continue;
            SlotsOf(hash, item).*slot = kept;
            list.items[kept++] = item;
        }
        list.items.SetNum(kept);
        list.holes = 0;
    }
    return false;
}
}

namespace UE::Private
{
void HashObject(UObject* object)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    AddToList(hash, hash.byName[object->GetFName()], object, &FHashSlots::nameSlot);
    AddToList(hash, hash.byOuter[object->GetOuter()], object, &FHashSlots::outerSlot);
    hash.byOuterAndName.emplace(FOuterAndName{object->GetOuter(), object->GetFName()}, object);
}

void UnhashObject(UObject* object)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    if (auto it = hash.byName.find(object->GetFName()); it != hash.byName.end())
    {
        if (RemoveFromList(hash, it->second, object, &FHashSlots::nameSlot)) hash.byName.erase(it);
    }
    if (auto it = hash.byOuter.find(object->GetOuter()); it != hash.byOuter.end())
    {
        if (RemoveFromList(hash, it->second, object, &FHashSlots::outerSlot)) hash.byOuter.erase(it);
    }
    auto range = hash.byOuterAndName.equal_range(FOuterAndName{object->GetOuter(), object->GetFName()});
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == object)
        {
            hash.byOuterAndName.erase(it);
            break;
        }
    }
}

void FindObjectsByName(FName name, TArray<UObject*>& out)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    auto it = hash.byName.find(name);
    if (it == hash.byName.end()) return;
    // the newest first, as lookups by bare name have always answered
    const TArray<UObject*>& items = it->second.items;
    for (int32 i = items.Num() - 1; i >= 0; --i)
    {
        if (items[i]) out.Add(items[i]);
    }
}

UObject* FindObjectWithOuterAndName(const UObject* outer, FName name, const UClass* cls, bool bExactClass)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    auto range = hash.byOuterAndName.equal_range(FOuterAndName{outer, name});
    for (auto it = range.first; it != range.second; ++it)
    {
        UObject* candidate = it->second;
        if (candidate->HasAnyFlags(RF_Unreachable)) continue;
        if (cls && (bExactClass ? candidate->GetClass() != cls : !candidate->IsA(cls))) continue;
        return candidate;
    }
    return nullptr;
}

void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& out, bool bIncludeNested)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    auto it = hash.byOuter.find(outer);
    if (it == hash.byOuter.end()) return;
    const int32 first = out.Num();
    for (UObject* item : it->second.items)
    {
        if (item) out.Add(item);
    }
    if (bIncludeNested)
    {
        const int32 last = out.Num();
        for (int32 i = first; i < last; ++i) GetObjectsWithOuter(out[i], out, true);
    }
}
}
