// AQServerAllocationBeaconHostObject: the server's half of the allocation beacon. Registered on the
// allocation beacon host for "ServerAllocationBeacon", it makes the server's copy of each beacon
// client and decides each reservation from its own state: the server is taken while a game client is
// connected or a grant is younger than m_allocationTimeoutTime. The server's copy answers one request
// per beacon link. A grant that runs out without a game client from the granted address joining
// puts that address on a back-off of m_allocationBackOffTime seconds, so one machine cannot keep the
// server reserved for nobody by asking again every time the grant runs out.
#pragma once

#include "Online/OnlineBeaconHostObject.h"

class AQServerAllocationBeaconHostObject : public AOnlineBeaconHostObject
{
    DECLARE_CLASS(AQServerAllocationBeaconHostObject, AOnlineBeaconHostObject)

public:
    static constexpr const char* AllocationBeaconType = "ServerAllocationBeacon";

    explicit AQServerAllocationBeaconHostObject(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    AOnlineBeaconClient* SpawnBeaconActor(UNetConnection* clientConnection) override;
    // The engine's ClientConnected: only logged.
    void OnClientConnected(AOnlineBeaconClient* newClientActor, UNetConnection* clientConnection) override;
    void Tick(float deltaSeconds) override;

    // True while the server counts as taken (logged with the reason).
    bool IsServerAllocated() const;
    // The answer to one reservation request of the beacon link from requesterHost (the host part of
    // its address); a grant stamps m_lastAllocationTime.
    bool DecideAllocation(const FString& requesterHost);
    // Whether requesterHost is refused now because an earlier grant of it ran out unused.
    bool IsBackedOff(const FString& requesterHost) const;

    // World time of the last grant; not above 0 means no grant yet.
    float m_lastAllocationTime = -1.0f;
    // How long a grant holds the server while no game client is connected (config).
    float m_allocationTimeoutTime = 10.0f;
    // How long an address whose grant ran out without its joining is refused (config; 0: never).
    float m_allocationBackOffTime = 60.0f;

private:
    // The running grant's address, until a game client from it connects or the grant runs out.
    void WatchGrant();
    void EndGrantUnused(float expiredAt);
    void PruneBackOffs();
    bool HasGameClientFrom(const FString& host) const;

    FString m_grantedHost;
    bool m_bWatchingGrant = false;
    // Address -> world time until which its requests are refused.
    TMap<FString, float> m_backOffUntil;
};
