// AQBeaconHost: the listening end of a player's peer beacon, opened on that player's machine on the
// port the server assigned. The beacon manager names its driver "QBeacon_<port>" before InitHost; the
// host takes the joining peers of the host object registered for that type. It runs on the peer
// driver definition and ends with its world's session.
#pragma once

#include "Online/OnlineBeaconHost.h"

class AQBeaconHost : public AOnlineBeaconHost
{
    DECLARE_CLASS(AQBeaconHost, AOnlineBeaconHost)

public:
    explicit AQBeaconHost(const FObjectInitializer& init);

    FString GetBeaconType() const override { return "QBeacon"; }
    void PostInitializeComponents() override;
    void Destroyed() override;

    // The net driver definition of every peer beacon of the game.
    static constexpr const char* PeerNetDriverDefinition = "BeaconP2PNetDriver";

private:
    void OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources);

    FDelegateHandle m_worldCleanupHandle;
};
