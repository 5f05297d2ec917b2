// UQPlayerReplicatedComponentManager: the per-player end of the game's own replication scheme. Every
// player controller carries one. On the server it holds a record of each value the player needs
// (the non-default properties of the replicated actor components in the levels the player's client
// has visible), sharing the value with the game-wide manager's element; the record array is one
// replicated property, delta-replicated by the fast-array serialiser to the owning client only, so a
// change of one property sends one record. It also carries the four client calls through which the
// game-wide manager delivers events to this player.
//
// The game-wide manager alone decides what goes into the array (UQReplicatedComponentManager).
#pragma once

#include "Components/QRecordIndex.h"
#include "Components/QRepManagerDataArray.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"
#include "RKGameModule.h"

class ULevel;
class UQReplicatedActorComponent;
struct FQReplicatedPropertyDefinition;

class UQPlayerReplicatedComponentManager : public UActorComponent
{
    DECLARE_CLASS(UQPlayerReplicatedComponentManager, UActorComponent)

public:
    explicit UQPlayerReplicatedComponentManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- server, for the game-wide manager -------------------------------------------------
    // Appends a copy (a new record to the client); returns its position.
    int32 AddItem(const FQRepManagerItemEntry& item);
    // The record of the actor's property gets the value; a Warning when there is none.
    void SetData(AActor* actor, int32 propertyIndex, const FQReplicatedActorData& value);
    // Drops the record of the actor's property, keeping the others' order; a Warning when there is
    // none. Removals are taken out of the array together (before it is sent, when they outnumber the
    // records, or when the records are read), so that many in a row stay cheap.
    void RemoveData(AActor* actor, int32 propertyIndex);
    // Drops every record whose live owner lies in the level (the client has hidden it).
    void RemoveDataForLevel(ULevel* level);
    // Every record goes at once (the world is destroyed).
    void RemoveAllData();
    // The record of the actor's property, or null.
    const FQRepManagerItemEntry* FindItem(const AActor* actor, int32 propertyIndex) const;

    // ---- reads (client) --------------------------------------------------------------------
    // The bag of the record at the definition's data index, or null (also when that record is not
    // this component's property: an index not yet renumbered never reads another actor's value).
    const FQReplicatedActorData* GetData(const UQReplicatedActorComponent* component, const FQReplicatedPropertyDefinition* definition) const;
    // The records (removals taken out first).
    const FQRepManagerDataArray& GetManagedData();

    // ---- events to the owning client --------------------------------------------------------
    DECLARE_CLIENT_RPC(ClientUnReliableWithDataEvent, Unreliable, AActor*, actor, FName, eventName, FQReplicatedActorData, data)
    DECLARE_CLIENT_RPC(ClientReliableWithDataEvent, Reliable, AActor*, actor, FName, eventName, FQReplicatedActorData, data)
    DECLARE_CLIENT_RPC(ClientUnReliableEvent, Unreliable, AActor*, actor, FName, eventName)
    DECLARE_CLIENT_RPC(ClientReliableEvent, Reliable, AActor*, actor, FName, eventName)

    // ---- replication handlers --------------------------------------------------------------
    // Client: a whole update of the records is in; links and notifies what it changed.
    void OnRep_ManagedData();

    // Writable records (the server's lookup is built again after).
    FQRepManagerDataArray& GetMutableManagedData()
    {
        FlushRemovals();
        m_indexByKey.Reset();
        return m_managedData;
    }

protected:
    void OnRegister() override;

private:
    int32 FindItemIndex(const AActor* actor, int32 propertyIndex) const;
    // Takes the flagged records out; the lookup is built again on the next search.
    void FlushRemovals();
    static uint64 MakeKey(const AActor* actor, int32 propertyIndex);
    void RebuildIndex() const;
    // Raises the event on the actor's replicated actor component, if it has one.
    static void DeliverEvent(AActor* actor, FName eventName, const FQReplicatedActorData& data);

    FQRepManagerDataArray m_managedData;  // replicated to the owner, without condition
    // server: record position by (owner, property index), so that a write does not walk the records;
    // kept through removals (which only flag), emptied when flagged records are taken out and built
    // again on the next lookup
    mutable FQRecordIndex m_indexByKey;
};
