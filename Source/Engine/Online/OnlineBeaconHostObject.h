// AOnlineBeaconHostObject: the host-side half of one kind of beacon. Registered with a beacon host
// under its BeaconTypeName, it receives the client beacons of that type: SpawnBeaconActor makes the
// host's copy of the client actor (by default one of ClientBeaconActorClass, owned by this object),
// and OnClientConnected hears when the handshake is done and remote calls on the actor can flow.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Engine/Actor.h"

class AOnlineBeaconClient;
class AOnlineBeaconHost;
class UNetConnection;

class AOnlineBeaconHostObject : public AActor
{
    DECLARE_CLASS(AOnlineBeaconHostObject, AActor)

public:
    explicit AOnlineBeaconHostObject(const FObjectInitializer& init);

    FString GetBeaconType() const { return BeaconTypeName; }
    // The host's actor for a joining client beacon, or null to refuse the join.
    virtual AOnlineBeaconClient* SpawnBeaconActor(UNetConnection* clientConnection);
    // The handshake of clientActor finished.
    virtual void OnClientConnected(AOnlineBeaconClient* newClientActor, UNetConnection* clientConnection) {}
    // The client's link went away: by default the host drops and destroys the client actor.
    virtual void NotifyClientDisconnected(AOnlineBeaconClient* leavingClientActor);
    // Closes the client's link (NotifyClientDisconnected follows).
    virtual void DisconnectClient(AOnlineBeaconClient* clientActor);
    // The host this object is registered with (its owner), or null.
    AOnlineBeaconHost* GetBeaconHost() const;

    FString BeaconTypeName;
    TSubclassOf<AOnlineBeaconClient> ClientBeaconActorClass;
};
