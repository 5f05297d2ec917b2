// AQBeaconHostObject: the host-side half of a player's peer beacon. Registered with that player's
// AQBeaconHost under "QBeacon_<port>", it takes each other player's client beacon, asks it for its net
// id and keeps the link alive with a ping every 30 s (the ping and pong live on AQBeaconClient).
#pragma once

#include "Online/OnlineBeaconHostObject.h"

class AQBeaconClient;

class AQBeaconHostObject : public AOnlineBeaconHostObject
{
    DECLARE_CLASS(AQBeaconHostObject, AOnlineBeaconHostObject)

public:
    explicit AQBeaconHostObject(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The port of the host served; the beacon type becomes "QBeacon_<port>".
    void SetHostPort(uint16 port);

    AOnlineBeaconClient* SpawnBeaconActor(UNetConnection* clientConnection) override;
    void OnClientConnected(AOnlineBeaconClient* newClientActor, UNetConnection* clientConnection) override;
    // Forgets the peer (the last one takes its place), then the host drops and destroys it.
    void NotifyClientDisconnected(AOnlineBeaconClient* leavingClientActor) override;
    // Withdraws this object's type from its host: no further peers are taken.
    virtual void UnregisterFromHost();

    void PostInitializeComponents() override;
    void Destroyed() override;

    bool m_pingClientsOnConnect = true;
    uint16 m_hostPort = 0;
    TArray<AQBeaconClient*> m_clientActors;  // the host's copies of the connected peers

private:
    void OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources);

    FDelegateHandle m_worldCleanupHandle;
};
