/*
 * Spawns client actors for one beacon type and passes disconnects on to the host that owns this
 * object. It keeps no list of clients itself: the host holds it, reached through the actor's
 * owner.
 */
#include "Online/OnlineBeaconHostObject.h"

#include "Engine/World.h"
#include "Online/OnlineBeaconClient.h"
#include "Online/OnlineBeaconHost.h"

IMPLEMENT_CLASS(AOnlineBeaconHostObject, "/Script/OnlineSubsystemUtils", CLASS_Transient)

AOnlineBeaconHostObject::AOnlineBeaconHostObject(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = false;
    bReplicates = false;
}

AOnlineBeaconClient* AOnlineBeaconHostObject::SpawnBeaconActor(UNetConnection* clientConnection)
{
    UWorld* world = GetWorld();
    UClass* cls = ClientBeaconActorClass.Get();
    // A null result makes the host's HandleJoin answer the client with a Failure.
    if (!world || !cls)
    {
        UE_LOG(LogBeacon, Warning, "%s: no client beacon actor class to spawn for %s", *GetName(), *BeaconTypeName);
        return nullptr;
    }
    FActorSpawnParameters params;
    params.Owner = this;
    // The cast gives null when the configured class is not a beacon client.
    AOnlineBeaconClient* actor = Cast<AOnlineBeaconClient>(world->SpawnActor(cls, static_cast<const FTransform*>(nullptr), params));
    if (actor) actor->SetBeaconOwner(this);
    return actor;
}

void AOnlineBeaconHostObject::NotifyClientDisconnected(AOnlineBeaconClient* leavingClientActor)
{
    if (AOnlineBeaconHost* host = GetBeaconHost()) host->RemoveClientActor(leavingClientActor);
}

void AOnlineBeaconHostObject::DisconnectClient(AOnlineBeaconClient* clientActor)
{
    if (AOnlineBeaconHost* host = GetBeaconHost()) host->DisconnectClient(clientActor);
}

AOnlineBeaconHost* AOnlineBeaconHostObject::GetBeaconHost() const
{
    // RegisterHost sets the owner; until then this is null and both disconnect calls above do
    // nothing.
    return Cast<AOnlineBeaconHost>(GetOwner());
}
