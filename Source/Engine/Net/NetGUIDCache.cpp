#include "Net/NetGUIDCache.h"

#include "CoreUObject/Package.h"
#include "Engine/Actor.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Net/NetDriver.h"
#include "Net/NetTypes.h"

namespace
{
// Longest chain of inner exports followed when resolving; a cycle is a malformed stream.
constexpr int32 MaxResolveDepth = 16;

bool IsInTransientPackage(const UObject* object)
{
    const UObject* outermost = object->GetOutermost();
    return outermost && outermost == GetTransientPackage();
}

// A name that is not in the name table names no object; looking it up must not add it for good.
bool IsKnownName(const FString& text, bool bWhole)
{
    if (text.IsEmpty() || text.Len() >= NAME_SIZE) return false;
    const FName name = bWhole ? FName(*text, NAME_NO_NUMBER_INTERNAL, FNAME_Find) : FName(*text, FNAME_Find);
    return !name.IsNone();
}

// An object path as a client may send it ("/Game/Maps/Sample.Door_2"), looked up among the objects
// that exist, without adding any name to the table: every part must be a name the table has, and
// the package a full one (the short form would make up "/Script/<part>").
UObject* FindLoadedObjectByPath(const FString& path)
{
    if (!path.StartsWith("/")) return nullptr;
    FString part;
    bool bFirst = true;
    for (int32 i = 0; i <= path.Len(); ++i)
    {
        const char c = i < path.Len() ? path[i] : '\0';
        if (c != '.' && c != ':' && c != '\0')
        {
            part += c;
            continue;
        }
        // the package is looked up by its whole text, the rest with their number parts
        if (!IsKnownName(part, bFirst)) return nullptr;
        part.Empty();
        bFirst = false;
    }
    return StaticFindObject(nullptr, nullptr, *path);
}
}

void FNetGUIDCache::PurgeStaleDynamicGUIDs()
{
    TArray<FNetworkGUID> stale;
    for (const auto& pair : m_objects)
    {
        if (pair.Key.IsDynamic() && pair.Value.Object.IsStale()) stale.Add(pair.Key);
    }
    for (const FNetworkGUID& guid : stale)
    {
        if (const FCacheEntry* entry = m_objects.Find(guid)) RemoveId(entry->Object.GetWeak());
        m_objects.Remove(guid);
    }
}

UWorld* FNetGUIDCache::GetWorld() const
{
    return m_driver ? m_driver->GetWorld() : nullptr;
}

FNetworkGUID FNetGUIDCache::GetNetGUID(const UObject* object) const
{
    if (!object) return FNetworkGUID();
    const FNetworkGUID* guid = FindId(FWeakObjectPtr(object));
    return guid ? *guid : FNetworkGUID();
}

const FNetworkGUID* FNetGUIDCache::FindId(const FWeakObjectPtr& object) const
{
    const int32 index = object.GetObjectIndex();
    if (!m_ids.IsValidIndex(index)) return nullptr;
    const FIdSlot& slot = m_ids[index];
    return slot.GUID.IsValid() && slot.Serial == object.GetSerialNumber() ? &slot.GUID : nullptr;
}

void FNetGUIDCache::SetId(const FWeakObjectPtr& object, FNetworkGUID guid)
{
    const int32 index = object.GetObjectIndex();
    if (index < 0) return;
    if (index >= m_ids.Num()) m_ids.SetNum(index + 1 > m_ids.Num() * 2 ? index + 1 : m_ids.Num() * 2);
    // a slot of an object that is gone is taken over by the one that has its index now
    m_ids[index].Serial = object.GetSerialNumber();
    m_ids[index].GUID = guid;
}

void FNetGUIDCache::RemoveId(const FWeakObjectPtr& object)
{
    const int32 index = object.GetObjectIndex();
    if (m_ids.IsValidIndex(index) && m_ids[index].Serial == object.GetSerialNumber()) m_ids[index] = FIdSlot();
}

UObject* FNetGUIDCache::GetObjectFromNetGUID(FNetworkGUID guid)
{
    // the common case: an object this side already has
    if (const FCacheEntry* known = m_objects.Find(guid))
    {
        if (known->Object.IsValid()) return known->Object.Get();
    }
    FNetworkGUID current = guid;
    // resolve the outer chain first, innermost last
    TArray<FNetworkGUID> chain;
    while (chain.Num() < MaxResolveDepth)
    {
        FCacheEntry* entry = m_objects.Find(current);
        if (!entry) return nullptr;
        if (entry->Object.IsValid()) break;
        if (!entry->bHasExport) return nullptr;
        chain.Add(current);
        if (entry->Export.Kind != ENetGuidExportKind::Inner) break;
        current = entry->Export.OuterGUID;
    }
    for (int32 i = chain.Num() - 1; i >= 0; --i)
    {
        FCacheEntry* entry = m_objects.Find(chain[i]);
        UObject* outer = nullptr;
        if (entry->Export.Kind == ENetGuidExportKind::Inner)
        {
            const FCacheEntry* outerEntry = m_objects.Find(entry->Export.OuterGUID);
            outer = outerEntry ? outerEntry->Object.Get() : nullptr;
            if (!outer) return nullptr;
        }
        UObject* found = ResolveExport(entry->Export, outer);
        if (!found) return nullptr;
        entry->Object = found;
        SetId(FWeakObjectPtr(found), chain[i]);
    }
    FCacheEntry* entry = m_objects.Find(guid);
    return entry ? entry->Object.Get() : nullptr;
}

void FNetGUIDCache::RegisterNetGUID(FNetworkGUID guid, UObject* object)
{
    if (!guid.IsValid() || !object) return;
    if (const FNetworkGUID* previous = FindId(FWeakObjectPtr(object)))
    {
        if (*previous != guid) m_objects.Remove(*previous);
    }
    FCacheEntry& entry = m_objects.FindOrAdd(guid);
    if (UObject* old = entry.Object.Get(true))
    {
        if (old != object) RemoveId(FWeakObjectPtr(old));
    }
    entry.Object = object;
    SetId(FWeakObjectPtr(object), guid);
}

void FNetGUIDCache::RemoveNetGUID(FNetworkGUID guid)
{
    FCacheEntry* entry = m_objects.Find(guid);
    if (!entry) return;
    if (UObject* object = entry->Object.Get(true)) RemoveId(FWeakObjectPtr(object));
    // an entry that lost its weak pointer can only be found by guid; drop any reverse entry for it
    m_objects.Remove(guid);
}

void FNetGUIDCache::RegisterExport(FNetworkGUID guid, const FNetGuidExport& exportData)
{
    if (!guid.IsValid() || exportData.Kind == ENetGuidExportKind::None) return;
    FCacheEntry& entry = m_objects.FindOrAdd(guid);
    entry.Export = exportData;
    entry.bHasExport = true;
}

void FNetGUIDCache::Reset()
{
    m_objects.Reset();
    m_ids.Reset();
    m_nextStaticIndex = 1;
    m_nextDynamicIndex = 1;
}

bool FNetGUIDCache::MakeExport(const UObject* object, FNetGuidExport& outExport) const
{
    outExport = FNetGuidExport();
    if (!object || IsInTransientPackage(object)) return false;
    if (const ULevel* level = Cast<ULevel>(object))
    {
        outExport.Kind = ENetGuidExportKind::Level;
        outExport.PathName = level->GetPackageName().ToString();
        return true;
    }
    if (const AActor* actor = Cast<AActor>(object))
    {
        if (!actor->bNetStartup || !actor->GetLevel()) return false;
        outExport.Kind = ENetGuidExportKind::Inner;
        outExport.PathName = actor->GetName();
        return true;
    }
    if (object->GetTypedOuter<AActor>())
    {
        outExport.Kind = ENetGuidExportKind::Inner;
        outExport.PathName = object->GetName();
        return true;
    }
    // something else of a world (the world itself, objects made in a level) has no path both sides share
    if (object->IsA<UWorld>() || object->GetTypedOuter<UWorld>() || object->GetTypedOuter<ULevel>()) return false;
    outExport.Kind = ENetGuidExportKind::Path;
    outExport.PathName = object->GetPathName();
    return true;
}

UObject* FNetGUIDCache::ResolveExport(const FNetGuidExport& exportData, UObject* outer) const
{
    switch (exportData.Kind)
    {
    case ENetGuidExportKind::Path:
    {
        // a client's path never makes the server load (or learn a name): only what is loaded answers
        if (m_driver && m_driver->IsServer()) return FindLoadedObjectByPath(exportData.PathName);
        if (UObject* found = StaticFindObject(nullptr, nullptr, *exportData.PathName)) return found;
        return StaticLoadObject(UObject::StaticClass(), nullptr, *exportData.PathName);
    }
    case ENetGuidExportKind::Level:
    {
        UWorld* world = GetWorld();
        // a level is only found by a name the table has; looking up others would add them
        const FName packageName(*exportData.PathName, FNAME_Find);
        if (!world || packageName.IsNone()) return nullptr;
        for (ULevel* level : world->GetLevels())
        {
            if (level && level->GetPackageName() == packageName) return level;
        }
        for (ULevelStreaming* streaming : world->StreamingLevels)
        {
            if (streaming && streaming->LoadedLevel && streaming->LoadedLevel->GetPackageName() == packageName) return streaming->LoadedLevel;
        }
        return nullptr;
    }
    case ENetGuidExportKind::Inner:
    {
        const FName name(*exportData.PathName, FNAME_Find);
        if (!outer || name.IsNone()) return nullptr;
        UObject* found = StaticFindObjectFast(nullptr, outer, name);
        return (found && !found->IsPendingKill()) ? found : nullptr;
    }
    default:
        return nullptr;
    }
}

bool FNetGUIDCache::CanTravel(const UObject* object, bool& bOutStatic) const
{
    bOutStatic = false;
    const AActor* actor = Cast<AActor>(object);
    if (!actor) actor = object->GetTypedOuter<AActor>();
    if (actor)
    {
        if (actor->bNetStartup)
        {
            bOutStatic = true;
            return actor->GetLevel() != nullptr;
        }
        return actor->GetIsReplicated();
    }
    FNetGuidExport unused;
    bOutStatic = true;
    return MakeExport(object, unused);
}

FNetworkGUID FNetGUIDCache::GetOrAssignNetGUID(UObject* object)
{
    if (!object) return FNetworkGUID();
    const FNetworkGUID existing = GetNetGUID(object);
    if (existing.IsValid()) return existing;
    bool bStatic = false;
    if (!CanTravel(object, bStatic)) return FNetworkGUID();
    const FNetworkGUID guid = bStatic ? FNetworkGUID::MakeStatic(m_nextStaticIndex++) : FNetworkGUID::MakeDynamic(m_nextDynamicIndex++);
    FCacheEntry& entry = m_objects.FindOrAdd(guid);
    entry.bHasExport = MakeExport(object, entry.Export);
    RegisterNetGUID(guid, object);
    return guid;
}
