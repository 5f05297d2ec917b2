#include "Components/QRepManagerItemEntry.h"

#include "Components/QRepManagerDataArray.h"
#include "Components/QReplicatedActorComponent.h"
#include "Components/QReplicatedComponentManager.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "Net/NetDriver.h"
#include "Net/NetGUIDCache.h"
#include "Net/NetSerialization.h"

IMPLEMENT_STRUCT(FQRepManagerItemEntry, "/Script/RKGame")

void FQRepManagerItemEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_propertyDefIndex", &FQRepManagerItemEntry::m_propertyDefIndex);
    c.Property("m_owner", &FQRepManagerItemEntry::m_owner);
}

const FQReplicatedActorData& FQRepManagerItemEntry::EmptyData()
{
    static const FQReplicatedActorData empty;
    return empty;
}

void FQRepManagerItemEntry::SetData(const FQReplicatedActorData& data)
{
    if (m_value && m_value.IsUnique())
    {
        *m_value = data;
        return;
    }
    // the copy first: data may be the value being let go. An empty value gets one as well, so that
    // the records copied from this one share what the server's element is set to later
    m_value = MakeShared<FQReplicatedActorData>(data);
}

void FQRepManagerItemEntry::SetSharedData(const FQReplicatedActorData& data)
{
    if (m_value) *m_value = data;
    else m_value = MakeShared<FQReplicatedActorData>(data);
}

bool FQRepManagerItemEntry::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    UE::Net::SerializeNetValue(ar, m_propertyDefIndex);
    UE::Net::SerializeNetValue(ar, m_owner);
    if (ar.IsLoading())
    {
        // a value of its own to read into
        if (!m_value || !m_value.IsUnique()) m_value = MakeShared<FQReplicatedActorData>();
        UE::Net::SerializeNetValue(ar, *m_value);
    }
    else
    {
        // writing only reads the value
        UE::Net::SerializeNetValue(ar, const_cast<FQReplicatedActorData&>(GetData()));
    }
    bOutSuccess = !ar.IsError();
    return bOutSuccess;
}

bool FQRepManagerItemEntry::IsFor(const AActor* actor, int32 propertyDefIndex) const
{
    return m_propertyDefIndex == propertyDefIndex && actor && m_owner.Get() == actor;
}

FNetworkGUID FQRepManagerItemEntry::GetOwnerGUID(const AActor* owner)
{
    const UWorld* world = owner ? owner->GetWorld() : nullptr;
    const UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    return driver && driver->GuidCache ? driver->GuidCache->GetNetGUID(owner) : FNetworkGUID();
}

// The array being read is the local player's; positions are those before the update's removals, so
// the linking itself waits for the whole update (FQRepManagerDataArray::ApplyReceivedChanges).

void FQRepManagerItemEntry::PostReplicatedAdd(FQRepManagerDataArray& array)
{
    INC_DWORD_STAT(STAT_QRepManager_ClientElements);
    AActor* owner = m_owner.Get();
    if (!owner) return;
    UE_LOG(LogQReplicationManager, Log, "Received new data for %s", *owner->GetName());
    m_ownerGUID = GetOwnerGUID(owner);
    array.NoteReceived(static_cast<int32>(this - array.Items.GetData()));
}

void FQRepManagerItemEntry::PostReplicatedChange(FQRepManagerDataArray& array)
{
    AActor* owner = m_owner.Get();
    if (!owner) return;
    UE_LOG(LogQReplicationManager, Log, "Received changed data for %s", *owner->GetName());
    m_ownerGUID = GetOwnerGUID(owner);
    array.NoteReceived(static_cast<int32>(this - array.Items.GetData()));
}

void FQRepManagerItemEntry::PreReplicatedRemove(FQRepManagerDataArray& array)
{
    DEC_DWORD_STAT(STAT_QRepManager_ClientElements);
    AActor* owner = m_owner.Get();
    if (owner) UE_LOG(LogQReplicationManager, Log, "Received removed data for %s", *owner->GetName());
    // The owner's copy may be gone already (it left this client, or its channel closed before this
    // update came): the records behind this one move down all the same.
    UQReplicatedActorComponent* component = owner ? owner->FindComponentByClass<UQReplicatedActorComponent>() : nullptr;
    array.NoteRemoved(static_cast<int32>(this - array.Items.GetData()), component, m_propertyDefIndex);
}
