// AOnlineBeacon: a small network link beside the game's, on a net driver of its own, for talks that
// must not wait for (or disturb) a player's login: reserving a server, meshing peers. The beacon
// makes its driver in InitBase from its net driver definition (default "BeaconNetDriver"), names it
// "BeaconDriver<N>", hands it the peer flag, and ticks it with the world; the world's own net driver
// is left alone. Actors on the beacon (the beacon itself, a host's client actors) send their
// replication and remote calls through that driver (GetNetDriver), and their net mode is the
// driver's (the host's side is a server, the connecting side a client).
//
// The beacon link's handshake, on the control messages of the net layer:
//   client  Hello(version)                 host  Welcome
//   client  BeaconJoin(beacon type, id)    host  BeaconAssignGUID(NetGUID of the client actor it
//                                                spawned), then the actor
//   client  BeaconNetGUIDAck               host  the client actor's host object hears OnClientConnected
// Failure(text) from either side ends the link.
#pragma once

#include "Engine/Actor.h"
#include "Net/NetworkNotify.h"

class FBitReader;
class UNetConnection;
class UNetDriver;

DECLARE_LOG_CATEGORY_EXTERN(LogBeacon, Log, All);

namespace EBeaconState
{
enum Type : uint8
{
    AllowRequests,
    DenyRequests,
};
}

namespace EBeaconConnectionState
{
enum Type : uint8
{
    Invalid,
    Closed,
    Pending,
    Open,
};
const char* ToString(Type state);
}

class AOnlineBeacon : public AActor, public FNetworkNotify
{
    DECLARE_CLASS(AOnlineBeacon, AActor)

public:
    explicit AOnlineBeacon(const FObjectInitializer& init);

    // Closes the beacon's links and driver, then destroys the actor.
    virtual void DestroyBeacon();
    // The link failed or timed out: the driver is shut down and released (the actor stays).
    virtual void OnFailure();
    EBeaconState::Type GetBeaconState() const { return BeaconState; }

    UNetDriver* GetNetDriver() const override;
    ENetMode GetNetMode() const override;
    void Destroyed() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // FNetworkNotify
    bool NotifyAcceptingConnection() override;
    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override { return false; }

    // Seconds a new link may take to finish its handshake, and an open one may stay silent (nothing
    // heard from the peer, not even the transport's keep-alive) before it is closed as timed out.
    // Defaults, or [/Script/OnlineSubsystemUtils.OnlineBeacon] of the engine's configuration; they
    // are given to the beacon's driver when it starts (InitHost, InitClient).
    float BeaconConnectionInitialTimeout = 5.0f;
    float BeaconConnectionTimeout = 45.0f;
    // The beacon's own driver, made by InitBase (null before and after).
    UNetDriver* NetDriver = nullptr;
    // The name of the beacon's driver; after InitBase, the name of the driver made.
    FName NetDriverName;
    // The definition InitBase makes the driver from, and the peer flag it gives the driver.
    FName NetDriverDefinitionName;
    bool bIsPeer = false;
    EBeaconState::Type BeaconState = EBeaconState::DenyRequests;

protected:
    // Makes, names and hooks the driver; false when there is no world.
    bool InitBase();
    // The beacon's time-outs onto its driver's transport, once that exists.
    void ApplyBeaconTimeouts();
    // Shuts the driver down without telling this beacon (no OnFailure for a link we closed).
    void CleanupNetDriver();
    // After the driver's dispatch, before its flush: timeouts, replication of beacon actors.
    virtual void TickBeaconDispatch(float deltaSeconds) {}
    virtual void TickBeaconFlush(float deltaSeconds) {}
    static void SendFailure(UNetConnection* connection, const FString& text);

private:
    void HandleTickDispatch(float deltaSeconds);
    void HandleTickFlush(float deltaSeconds);

    FDelegateHandle m_dispatchHandle;
    FDelegateHandle m_flushHandle;
    UWorld* m_hookedWorld = nullptr;
};
