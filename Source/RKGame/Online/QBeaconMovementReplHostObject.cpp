/*
 * Gives each connecting movement client its server-side actor, of the class and under the beacon
 * type set in the constructor.
 */
#include "Online/QBeaconMovementReplHostObject.h"

#include "Engine/World.h"
#include "Online/QBeaconMovementReplClient.h"

IMPLEMENT_CLASS(AQBeaconMovementReplHostObject, "/Script/RKGame", CLASS_Transient)

AQBeaconMovementReplHostObject::AQBeaconMovementReplHostObject(const FObjectInitializer& init) : Super(init)
{
    BeaconTypeName = MovementBeaconType;
    ClientBeaconActorClass = AQBeaconMovementReplClient::StaticClass();
}

AOnlineBeaconClient* AQBeaconMovementReplHostObject::SpawnBeaconActor(UNetConnection* clientConnection)
{
    UWorld* world = GetWorld();
    AQBeaconMovementReplClient* clientActor = world ? world->SpawnActor<AQBeaconMovementReplClient>() : nullptr;
    // A null return means no actor exists for this connection; otherwise the actor learns its host
    // object before it is handed back.
    if (!clientActor) return nullptr;
    clientActor->SetBeaconOwner(this);
    return clientActor;
}
