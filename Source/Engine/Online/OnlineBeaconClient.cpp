/*
 * Drives the connecting end of a beacon link as a small state machine, and serves the host's copy
 * of the actor with the same class. InitClient moves the state to Pending, the host's control
 * messages carry it on to Open, and a timeout or a closed link goes through Fail to OnFailure,
 * which sets it to Invalid. BeaconConnection ties these steps together: notifications for another
 * connection are turned away, so the handshake can't advance until it is set.
 */
#include "Online/OnlineBeaconClient.h"

#include "Core/Serialization/NetBitWriter.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/PackageMapClient.h"
#include "Net/NetDriver.h"
#include "Online/OnlineBeaconHostObject.h"
#include "Online/OnlineSubsystem.h"

IMPLEMENT_CLASS(AOnlineBeaconClient, "/Script/OnlineSubsystemUtils", CLASS_Transient)

AOnlineBeaconClient::AOnlineBeaconClient(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    SetRemoteRole(ROLE_SimulatedProxy);
}

bool AOnlineBeaconClient::InitClient(FURL& url)
{
    // Refused only when both parts are missing: an empty host with port 15000 still goes on to
    // InitConnect, and so does a host name without a port.
    if (url.Host.IsEmpty() && url.Port <= 0)
    {
        UE_LOG(LogBeacon, Warning, "%s: no host to connect to in %s", *GetName(), *url.ToString());
        return false;
    }
    if (!InitBase()) return false;
    // Re-arms Fail, so a beacon that failed once can be started again and report a new failure.
    m_bFailed = false;
    FString error;
    if (!NetDriver->InitConnect(this, url, error))
    {
        UE_LOG(LogBeacon, Warning, "%s: failed to connect to %s: %s", *GetName(), *url.ToString(), *error);
        // Cleans up directly rather than through Fail: a link that never started is reported by
        // the return value, not by OnFailure.
        CleanupNetDriver();
        ConnectionState = EBeaconConnectionState::Invalid;
        return false;
    }
    ApplyBeaconTimeouts();
    SetNetConnection(NetDriver->ServerConnection);
    // Taken from the driver's clock because TickBeaconDispatch measures the handshake against that
    // same clock.
    m_connectStartTime = NetDriver->ElapsedTime;
    ConnectionState = EBeaconConnectionState::Pending;
    UE_LOG(LogBeacon, Log, "%s connecting to %s (driver %s)", *GetName(), *url.ToString(), *NetDriverName.ToString());
    return true;
}

void AOnlineBeaconClient::SetNetConnection(UNetConnection* connection)
{
    // The old connection is released only if it still names this actor, so an owner set by someone
    // else in the meantime is kept.
    if (BeaconConnection && BeaconConnection->OwningActor.Get() == this) BeaconConnection->OwningActor = nullptr;
    BeaconConnection = connection;
    if (connection) connection->OwningActor = this;
}

UNetDriver* AOnlineBeaconClient::GetNetDriver() const
{
    // The host's copy never runs InitClient and has no driver of its own, so it must reach the
    // host's driver through its connection.
    if (BeaconConnection && BeaconConnection->Driver) return BeaconConnection->Driver;
    return NetDriver;
}

void AOnlineBeaconClient::NotifyAcceptedConnection(UNetConnection* connection)
{
    if (connection != BeaconConnection) return;
    FNetBitWriter payload(connection->PackageMap, 0, true);
    uint32 version = UE::Net::NetProtocolVersion;
    payload << version;
    connection->SendControlMessage(ENetControlMessage::Hello, payload);
}

bool AOnlineBeaconClient::NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch)
{
    if (connection != BeaconConnection) return false;
    switch (type)
    {
    case ENetControlMessage::Welcome:
    {
        FString beaconType = GetBeaconType();
        FString uniqueId;
        if (IOnlineSubsystem* online = IOnlineSubsystem::Get())
        {
            IOnlineIdentityPtr identity = online->GetIdentityInterface();
            // Without a subsystem, an identity interface or an id for player 0 the join still goes
            // out, with an empty id.
            TSharedPtr<const FUniqueNetId> id = identity.IsValid() ? identity->GetUniquePlayerId(0) : TSharedPtr<const FUniqueNetId>();
            if (id.IsValid()) uniqueId = id->ToString();
        }
        FNetBitWriter payload(connection->PackageMap, 0, true);
        payload << beaconType << uniqueId;
        connection->SendControlMessage(ENetControlMessage::BeaconJoin, payload);
        return true;
    }
    case ENetControlMessage::BeaconAssignGUID:
    {
        FNetworkGUID guid;
        bunch << guid;
        // Pairing happens once: a second assignment finds the state Open and is refused before it
        // can register another GUID for this actor.
        if (bunch.IsError() || !guid.IsValid() || ConnectionState != EBeaconConnectionState::Pending) return false;
        // pair with the host's copy: what the host sends for guid now lands on this actor
        NetDriver->GuidCache->RegisterNetGUID(guid, this);
        connection->State = USOCK_Open;
        FNetBitWriter payload(connection->PackageMap, 0, true);
        connection->SendControlMessage(ENetControlMessage::BeaconNetGUIDAck, payload);
        ConnectionState = EBeaconConnectionState::Open;
        UE_LOG(LogBeacon, Log, "%s connected to %s", *GetName(), *connection->Describe());
        // Runs last, so an override already sees the Open state and the acknowledgement has been
        // handed to the connection.
        OnConnected();
        return true;
    }
    case ENetControlMessage::Failure:
    {
        FString text;
        bunch << text;
        UE_LOG(LogBeacon, Log, "%s: the host refused the beacon: %s", *GetName(), *text);
        connection->Close(UE::Net::CloseReasonClosed, text);
        return true;
    }
    default:
        UE_LOG(LogBeacon, Warning, "%s: unexpected beacon control message %d", *GetName(), static_cast<int32>(type));
        return false;
    }
}

void AOnlineBeaconClient::NotifyConnectionClosed(UNetConnection* connection)
{
    if (connection != BeaconConnection) return;
    Fail("the connection closed");
}

void AOnlineBeaconClient::TickBeaconDispatch(float deltaSeconds)
{
    if (ConnectionState != EBeaconConnectionState::Pending || !NetDriver) return;
    // With a start at 2.0 and a limit of 5.0, the first tick at 7.0 or later fails the link.
    if (NetDriver->ElapsedTime - m_connectStartTime >= BeaconConnectionInitialTimeout)
    {
        Fail(FString::Printf("no answer within %.1f seconds", static_cast<double>(BeaconConnectionInitialTimeout)));
    }
}

void AOnlineBeaconClient::Fail(const FString& why)
{
    // A timeout and a close can both report the same broken link; the flag lets the first one
    // through.
    if (m_bFailed) return;
    m_bFailed = true;
    UE_LOG(LogBeacon, Log, "%s: beacon connection failure: %s", *GetName(), *why);
    OnFailure();
}

void AOnlineBeaconClient::OnFailure()
{
    UE_LOG(LogBeacon, Verbose, "Client beacon (%s) socket has encountered an error", *GetName());
    ConnectionState = EBeaconConnectionState::Invalid;
    if (UNetConnection* connection = BeaconConnection)
    {
        // Detached before closing, so a close notification for this connection no longer matches
        // BeaconConnection and can't lead back into Fail.
        SetNetConnection(nullptr);
        if (!connection->IsClosed()) connection->Close(UE::Net::CloseReasonClosed, "beacon failure");
    }
    Super::OnFailure();
}

void AOnlineBeaconClient::DestroyBeacon()
{
    ConnectionState = EBeaconConnectionState::Closed;
    // A beacon owner is set only on the host's copy, which must leave through the host so that the
    // host's client list stays in step.
    if (AOnlineBeaconHostObject* owner = GetBeaconOwner())
    {
        // the host's copy: the host closes the link and destroys it
        owner->DisconnectClient(this);
        return;
    }
    SetNetConnection(nullptr);
    Super::DestroyBeacon();
}

void AOnlineBeaconClient::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(BeaconConnection, this);
}
