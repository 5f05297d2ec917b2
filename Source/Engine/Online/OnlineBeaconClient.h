// AOnlineBeaconClient: one beacon link's actor, on both ends. On the connecting machine InitClient
// opens the beacon's own driver to a host; when the host has answered the handshake the actor is
// paired with the host's copy (same NetGUID on the link), ConnectionState is Open and OnConnected
// runs, so the two copies can call each other's remote calls (DECLARE_SERVER_RPC from here to the
// host, DECLARE_CLIENT_RPC back). A link that closes, fails or does not finish its handshake within
// BeaconConnectionInitialTimeout calls OnFailure once. On the host the copy is made by the host
// object (SpawnBeaconActor), which becomes its beacon owner.
#pragma once

#include "Core/Misc/Url.h"
#include "Online/OnlineBeacon.h"

class AOnlineBeaconHostObject;

class AOnlineBeaconClient : public AOnlineBeacon
{
    DECLARE_CLASS(AOnlineBeaconClient, AOnlineBeacon)

public:
    explicit AOnlineBeaconClient(const FObjectInitializer& init);

    // Starts the link to url's host and port; false (logged) when it can not even start.
    virtual bool InitClient(FURL& url);
    // The type the host routes this beacon by; by default the class name.
    virtual FString GetBeaconType() const { return GetClass()->GetName(); }
    // The link is up and paired (connecting machine).
    virtual void OnConnected() {}
    void OnFailure() override;
    void DestroyBeacon() override;

    AOnlineBeaconHostObject* GetBeaconOwner() const { return m_beaconOwner.Get(); }
    void SetBeaconOwner(AOnlineBeaconHostObject* owner) { m_beaconOwner = owner; }
    EBeaconConnectionState::Type GetConnectionState() const { return ConnectionState; }
    void SetConnectionState(EBeaconConnectionState::Type state) { ConnectionState = state; }
    // The beacon's link (host: the link of this client's copy).
    UNetConnection* GetNetConnection() const override { return BeaconConnection; }
    void SetNetConnection(UNetConnection* connection);
    UNetDriver* GetNetDriver() const override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // FNetworkNotify (connecting machine)
    void NotifyAcceptedConnection(UNetConnection* connection) override;
    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override;
    void NotifyConnectionClosed(UNetConnection* connection) override;

    UNetConnection* BeaconConnection = nullptr;
    EBeaconConnectionState::Type ConnectionState = EBeaconConnectionState::Invalid;

protected:
    void TickBeaconDispatch(float deltaSeconds) override;

private:
    void Fail(const FString& why);

    TWeakObjectPtr<AOnlineBeaconHostObject> m_beaconOwner;
    double m_connectStartTime = 0.0;
    bool m_bFailed = false;
};
