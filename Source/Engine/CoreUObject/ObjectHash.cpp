#include "CoreUObject/ObjectHash.h"

#include "CoreUObject/Object.h"

#include <mutex>
#include <unordered_map>

namespace
{
struct FObjectHash
{
    std::recursive_mutex mutex;
    std::unordered_multimap<FName, UObject*> byName;
    std::unordered_map<const UObject*, TArray<UObject*>> byOuter;
};

FObjectHash& Hash()
{
    static FObjectHash* hash = new FObjectHash;
    return *hash;
}
}

namespace UE::Private
{
void HashObject(UObject* object)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    hash.byName.emplace(object->GetFName(), object);
    hash.byOuter[object->GetOuter()].Add(object);
}

void UnhashObject(UObject* object)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    auto range = hash.byName.equal_range(object->GetFName());
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == object)
        {
            hash.byName.erase(it);
            break;
        }
    }
    auto outerIt = hash.byOuter.find(object->GetOuter());
    if (outerIt != hash.byOuter.end())
    {
        outerIt->second.RemoveSingle(object);
        if (outerIt->second.IsEmpty()) hash.byOuter.erase(outerIt);
    }
}

void FindObjectsByName(FName name, TArray<UObject*>& out)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    auto range = hash.byName.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.Add(it->second);
}

void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& out, bool bIncludeNested)
{
    FObjectHash& hash = Hash();
    std::lock_guard lock(hash.mutex);
    auto it = hash.byOuter.find(outer);
    if (it == hash.byOuter.end()) return;
    const int32 first = out.Num();
    out.Append(it->second);
    if (bIncludeNested)
    {
        const int32 last = out.Num();
        for (int32 i = first; i < last; ++i) GetObjectsWithOuter(out[i], out, true);
    }
}
}
