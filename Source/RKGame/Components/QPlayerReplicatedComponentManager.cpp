#include "Components/QPlayerReplicatedComponentManager.h"

#include "Components/QReplicatedActorComponent.h"
#include "Components/QReplicatedComponentManager.h"
#include "Engine/Actor.h"
#include "Engine/Level.h"
#include "Net/UnrealNetwork.h"

#include <functional>

IMPLEMENT_CLASS(UQPlayerReplicatedComponentManager, "/Script/RKGame", CLASS_None)

namespace
{
FString PlayerManagerNameOf(const UObject* object) { return object ? object->GetName() : FString("None"); }
}

UQPlayerReplicatedComponentManager::UQPlayerReplicatedComponentManager(const FObjectInitializer& init) : Super(init)
{
    bNetAddressable = true;
    bReplicates = true;
}

void UQPlayerReplicatedComponentManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_managedData", &UQPlayerReplicatedComponentManager::m_managedData, CPF_Transient).RepNotify("OnRep_ManagedData");
    c.Function("OnRep_ManagedData", &UQPlayerReplicatedComponentManager::OnRep_ManagedData);
}

void UQPlayerReplicatedComponentManager::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQPlayerReplicatedComponentManager, m_managedData);
}

void UQPlayerReplicatedComponentManager::OnRegister()
{
    Super::OnRegister();
    // the element counters are the whole process's: a player's manager coming up leaves them alone
    if (!GetIsReplicated()) SetIsReplicated(true);
}

// ---------------------------------------------------------------------------------------------
// server

int32 UQPlayerReplicatedComponentManager::AddItem(const FQRepManagerItemEntry& item)
{
    // a copy has no identity yet: the client sees a new record
    const int32 index = m_managedData.AddCopy(item);
    m_managedData.Items[index].m_removed = false;
    m_managedData.MarkItemDirty(m_managedData.Items[index]);
    if (!m_indexByKey.IsEmpty())
    {
        // a pair that left and comes back takes its entry over
        const uint64 key = MakeKey(item.m_owner.Get(), item.m_propertyDefIndex);
        const TArray<FQRepManagerItemEntry>& items = m_managedData.Items;
        const int32* found = m_indexByKey.Find(key);
        if (!found || !items.IsValidIndex(*found) || items[*found].m_removed || !items[*found].IsFor(item.m_owner.Get(), item.m_propertyDefIndex))
        {
            m_indexByKey.Add(key, index);
        }
    }
    return index;
}

void UQPlayerReplicatedComponentManager::SetData(AActor* actor, int32 propertyIndex, const FQReplicatedActorData& value)
{
    const int32 index = FindItemIndex(actor, propertyIndex);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQPlayerController, Warning, "UQPlayerReplicatedComponentManager::SetData: No entry found for actor %s property %d", *PlayerManagerNameOf(actor),
               propertyIndex);
        return;
    }
    FQRepManagerItemEntry& item = m_managedData.Items[index];
    // the game-wide manager hands the value its element shares with this record: only the key moves
    if (&item.GetData() != &value) item.SetData(value);
    m_managedData.MarkItemDirty(item);
}

void UQPlayerReplicatedComponentManager::RemoveData(AActor* actor, int32 propertyIndex)
{
    const int32 index = FindItemIndex(actor, propertyIndex);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQPlayerController, Warning, "UQPlayerReplicatedComponentManager::RemoveData: No entry found for actor %s property %d", *PlayerManagerNameOf(actor),
               propertyIndex);
        return;
    }
    // flagged now, taken out with the others before the array is sent: nothing moves meanwhile, and
    // the lookup's entry may stay (a lookup passes over flagged records)
    m_managedData.MarkRemoved(index);
    if (m_managedData.GetNumMarkedRemoved() > m_managedData.GetNumLive()) FlushRemovals();
}

void UQPlayerReplicatedComponentManager::RemoveDataForLevel(ULevel* level)
{
    TArray<FQRepManagerItemEntry>& items = m_managedData.Items;
    int32 removed = 0;
    // an actor's records lie together: its level is looked up once for them
    TWeakObjectPtr<AActor> lastOwner;
    bool bInLevel = false;
    for (int32 i = 0; i < items.Num(); ++i)
    {
        if (items[i].m_removed) continue;
        if (!(items[i].m_owner == lastOwner))
        {
            lastOwner = items[i].m_owner;
            const AActor* owner = items[i].m_owner.Get();
            bInLevel = owner && owner->GetLevel() == level;
        }
        if (!bInLevel) continue;
        m_managedData.MarkRemoved(i);
        ++removed;
    }
    // one pass, keeping the order: the level's records may lie between any others'
    FlushRemovals();
    UE_LOG(LogQReplicationManager, Log, "Removed %d entries for player %s for level %s", removed, *PlayerManagerNameOf(GetOwner()), *PlayerManagerNameOf(level));
}

void UQPlayerReplicatedComponentManager::RemoveAllData()
{
    m_managedData.RemoveAll();
    m_indexByKey.Reset();
}

void UQPlayerReplicatedComponentManager::FlushRemovals()
{
    if (m_managedData.GetNumMarkedRemoved() == 0) return;
    m_managedData.RemoveMarked([](const FQRepManagerItemEntry&, int32) {});
    m_indexByKey.Reset();
}

const FQRepManagerDataArray& UQPlayerReplicatedComponentManager::GetManagedData()
{
    FlushRemovals();
    return m_managedData;
}

const FQRepManagerItemEntry* UQPlayerReplicatedComponentManager::FindItem(const AActor* actor, int32 propertyIndex) const
{
    const int32 index = FindItemIndex(actor, propertyIndex);
    return index == INDEX_NONE ? nullptr : &m_managedData.Items[index];
}

int32 UQPlayerReplicatedComponentManager::FindItemIndex(const AActor* actor, int32 propertyIndex) const
{
    if (!actor) return INDEX_NONE;
    const TArray<FQRepManagerItemEntry>& items = m_managedData.Items;
    const uint64 key = MakeKey(actor, propertyIndex);
    auto lookUp = [&]() -> int32 {
        const int32* found = m_indexByKey.Find(key);
        return found && items.IsValidIndex(*found) && !items[*found].m_removed && items[*found].IsFor(actor, propertyIndex) ? *found : INDEX_NONE;
    };
    if (m_indexByKey.IsEmpty() && !items.IsEmpty()) RebuildIndex();
    const int32 index = lookUp();
    if (index != INDEX_NONE || !m_indexByKey.Contains(key)) return index;
    // an entry left by an owner that has gone since, whose slot a new actor took
    RebuildIndex();
    return lookUp();
}

uint64 UQPlayerReplicatedComponentManager::MakeKey(const AActor* actor, int32 propertyIndex)
{
    // the object's slot is unique among live objects; IsFor rules out a slot reused since. The slot
    // alone: a weak pointer's serial is not needed for it, and every player's look-up makes a key
    return (static_cast<uint64>(static_cast<uint32>(actor ? actor->GetUniqueID() : -1)) << 32) | static_cast<uint32>(propertyIndex);
}

void UQPlayerReplicatedComponentManager::RebuildIndex() const
{
    m_indexByKey.Reset();
    const TArray<FQRepManagerItemEntry>& items = m_managedData.Items;
    m_indexByKey.Reserve(items.Num());
    for (int32 i = 0; i < items.Num(); ++i)
    {
        if (items[i].m_removed) continue;
        // the first record of a pair is the one that counts
        const uint64 key = MakeKey(items[i].m_owner.Get(), items[i].m_propertyDefIndex);
        if (!m_indexByKey.Contains(key)) m_indexByKey.Add(key, i);
    }
}

// ---------------------------------------------------------------------------------------------
// reads

const FQReplicatedActorData* UQPlayerReplicatedComponentManager::GetData(const UQReplicatedActorComponent* component,
                                                                         const FQReplicatedPropertyDefinition* definition) const
{
    if (!component || !definition) return nullptr;
    const TArray<FQReplicatedPropertyDefinition>& definitions = component->m_propertyDefinitions;
    const FQReplicatedPropertyDefinition* first = definitions.GetData();
    if (definitions.IsEmpty() || std::less<>()(definition, first) || !std::less<>()(definition, first + definitions.Num())) return nullptr;
    const int32 propertyIndex = static_cast<int32>(definition - first);
    // a stale index must not answer with another actor's or property's record
    const TArray<FQRepManagerItemEntry>& items = m_managedData.Items;
    const int32 dataIndex = definition->m_dataIndex;
    if (!items.IsValidIndex(dataIndex) || !items[dataIndex].IsFor(component->GetOwner(), propertyIndex)) return nullptr;
    return &items[dataIndex].GetData();
}

void UQPlayerReplicatedComponentManager::OnRep_ManagedData()
{
    m_managedData.ApplyReceivedChanges();
}

// ---------------------------------------------------------------------------------------------
// events

void UQPlayerReplicatedComponentManager::ClientReliableEvent_Implementation(AActor* actor, FName eventName)
{
    UE_LOG(LogQReplicationManager, Log, "Recieved reliable event %s:%s", *PlayerManagerNameOf(actor), *eventName.ToString());
    DeliverEvent(actor, eventName, FQReplicatedActorData());
}

void UQPlayerReplicatedComponentManager::ClientReliableWithDataEvent_Implementation(AActor* actor, FName eventName, FQReplicatedActorData data)
{
    UE_LOG(LogQReplicationManager, Log, "Recieved reliable data event %s:%s", *PlayerManagerNameOf(actor), *eventName.ToString());
    DeliverEvent(actor, eventName, data);
}

void UQPlayerReplicatedComponentManager::ClientUnReliableEvent_Implementation(AActor* actor, FName eventName)
{
    UE_LOG(LogQReplicationManager, Log, "Recieved unreliable event %s:%s", *PlayerManagerNameOf(actor), *eventName.ToString());
    DeliverEvent(actor, eventName, FQReplicatedActorData());
}

void UQPlayerReplicatedComponentManager::ClientUnReliableWithDataEvent_Implementation(AActor* actor, FName eventName, FQReplicatedActorData data)
{
    UE_LOG(LogQReplicationManager, Log, "Recieved unreliable data event %s:%s", *PlayerManagerNameOf(actor), *eventName.ToString());
    DeliverEvent(actor, eventName, data);
}

void UQPlayerReplicatedComponentManager::DeliverEvent(AActor* actor, FName eventName, const FQReplicatedActorData& data)
{
    if (!actor) return;
    if (UQReplicatedActorComponent* component = actor->FindComponentByClass<UQReplicatedActorComponent>())
    {
        component->OnReplicatedEvent.Broadcast(eventName, data);
    }
}
