// AOnlineBeaconHost: the listening side of beacons. InitHost opens its driver on ListenPort
// ([/Script/OnlineSubsystemUtils.OnlineBeaconHost] ListenPort in the engine configuration, 15000 when
// unset; -BeaconPort= on the command line wins) and accepts beacon clients, which it routes by their
// beacon type to the host object registered for it (RegisterHost). A join of a type nobody serves,
// or while requests are paused, is refused with a Failure message. The host's client actors are sent
// to their own connection only, and their property changes follow every frame.
#pragma once

#include "Online/OnlineBeacon.h"

class AOnlineBeaconClient;
class AOnlineBeaconHostObject;

class AOnlineBeaconHost : public AOnlineBeacon
{
    DECLARE_CLASS(AOnlineBeaconHost, AOnlineBeacon)

public:
    explicit AOnlineBeaconHost(const FObjectInitializer& init);

    // Opens the driver and listens; ListenPort becomes the port in use. False (logged) when it can not.
    virtual bool InitHost();
    // hostObject serves its BeaconTypeName from now on; it becomes the host object's owner. False when
    // the type is already served by another object.
    bool RegisterHost(AOnlineBeaconHostObject* newHostObject);
    void UnregisterHost(const FString& beaconType);
    AOnlineBeaconHostObject* GetHost(const FString& beaconType) const;
    // Paused: new links are refused and joins answered with a Failure.
    void PauseBeaconRequests(bool bPause);
    // Closes a client actor's link; its host object hears NotifyClientDisconnected.
    void DisconnectClient(AOnlineBeaconClient* clientActor);
    // Forgets and destroys a client actor.
    void RemoveClientActor(AOnlineBeaconClient* clientActor);
    const TArray<AOnlineBeaconClient*>& GetClientActors() const { return m_clientActors; }
    int32 GetListenPort() const { return ListenPort; }
    virtual FString GetBeaconType() const { return GetClass()->GetName(); }

    void DestroyBeacon() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // FNetworkNotify
    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override;
    void NotifyConnectionClosed(UNetConnection* connection) override;

    int32 ListenPort = 15000;
    // The address to listen on; empty: every interface of the machine.
    FString ListenAddress;

protected:
    void TickBeaconFlush(float deltaSeconds) override;

private:
    AOnlineBeaconClient* FindClientActor(const UNetConnection* connection) const;
    bool HandleJoin(UNetConnection* connection, FBitReader& bunch);
    bool HandleJoinAck(UNetConnection* connection);

    TArray<AOnlineBeaconHostObject*> m_hostObjects;
    TArray<AOnlineBeaconClient*> m_clientActors;
};
