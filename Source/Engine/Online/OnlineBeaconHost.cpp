/*
 * Listens for beacon links and walks each one through Hello, join and acknowledgement, keeping one
 * client actor per connection in m_clientActors. HandleJoin picks a host object by beacon type,
 * has it spawn the actor and ties actor and connection together; HandleJoinAck then opens the link
 * and tells the host object. FindClientActor is the lookup that the later steps rely on, so an
 * actor needs both its connection and its place in the list before its GUID is sent. Removal comes
 * together in RemoveClientActor, except when the whole beacon is destroyed.
 */
#include "Online/OnlineBeaconHost.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/World.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Net/ActorChannel.h"
#include "Net/NetConnection.h"
#include "Net/PackageMapClient.h"
#include "Net/NetDriver.h"
#include "Online/OnlineBeaconClient.h"
#include "Online/OnlineBeaconHostObject.h"

IMPLEMENT_CLASS(AOnlineBeaconHost, "/Script/OnlineSubsystemUtils", CLASS_Transient)

namespace
{
constexpr const char* BeaconHostSection = "/Script/OnlineSubsystemUtils.OnlineBeaconHost";
constexpr int32 MaxBeaconTypeChars = 256;
}

AOnlineBeaconHost::AOnlineBeaconHost(const FObjectInitializer& init) : Super(init)
{
    bReplicates = false;
    int32 configuredPort = 0;
    // A missing or out-of-range setting, such as 0 or 70000, leaves the default port in place.
    if (GConfig && GConfig->GetInt(BeaconHostSection, "ListenPort", configuredPort, GEngineIni) && configuredPort > 0 && configuredPort <= 65535)
    {
        ListenPort = configuredPort;
    }
}

bool AOnlineBeaconHost::InitHost()
{
    int32 commandLinePort = 0;
    // Read here and not in the constructor, so a valid command line port replaces the configured
    // one as well as a value set on the object before the call.
    if (FParse::Value(FCommandLine::Get(), "BeaconPort=", commandLinePort) && commandLinePort > 0 && commandLinePort <= 65535)
    {
        ListenPort = commandLinePort;
    }
    if (!InitBase()) return false;
    FURL listenURL;
    listenURL.Host = ListenAddress;
    listenURL.Port = ListenPort;
    FString error;
    if (!NetDriver->InitListen(this, listenURL, false, error))
    {
        UE_LOG(LogBeacon, Error, "Failed to init net driver ListenPort: %d: %s", ListenPort, *error);
        CleanupNetDriver();
        return false;
    }
    // Has to follow InitListen, since the time-outs go onto a transport that doesn't exist before
    // it.
    ApplyBeaconTimeouts();
    // Copied back so that GetListenPort and the log give the port the listen call left in the URL,
    // not just the one asked for.
    ListenPort = listenURL.Port;
    // Joins are let in only after listening has succeeded; each earlier return leaves the state as
    // it was.
    BeaconState = EBeaconState::AllowRequests;
    UE_LOG(LogBeacon, Log, "%s listening on port %d (driver %s, definition %s)", *GetName(), ListenPort, *NetDriverName.ToString(),
           *NetDriverDefinitionName.ToString());
    return true;
}

bool AOnlineBeaconHost::RegisterHost(AOnlineBeaconHostObject* newHostObject)
{
    if (!newHostObject) return false;
    const FString beaconType = newHostObject->GetBeaconType();
    if (AOnlineBeaconHostObject* existing = GetHost(beaconType))
    {
        // Registering the same object again succeeds without adding a second entry.
        if (existing == newHostObject) return true;
        UE_LOG(LogBeacon, Warning, "Beacon host type %s already exists", *beaconType);
        return false;
    }
    m_hostObjects.Add(newHostObject);
    // The host object finds its way back to this host through its owner, so without this its
    // disconnect calls would do nothing.
    newHostObject->SetOwner(this);
    return true;
}

void AOnlineBeaconHost::UnregisterHost(const FString& beaconType)
{
    for (int32 i = 0; i < m_hostObjects.Num(); ++i)
    {
        if (m_hostObjects[i] && m_hostObjects[i]->GetBeaconType() == beaconType)
        {
            // Ends the loop at once, since the removal shifts the entries behind it. Clients that
            // have already joined stay connected; new joins of this type no longer find a host
            // object.
            m_hostObjects.RemoveAt(i);
            return;
        }
    }
    UE_LOG(LogBeacon, Warning, "Beacon host type %s not found for unregister", *beaconType);
}

AOnlineBeaconHostObject* AOnlineBeaconHost::GetHost(const FString& beaconType) const
{
    for (AOnlineBeaconHostObject* hostObject : m_hostObjects)
    {
        // beacon types are exact: "QBeacon_15000" is not "qbeacon_15000"
        if (hostObject && hostObject->GetBeaconType().Equals(beaconType, ESearchCase::CaseSensitive)) return hostObject;
    }
    return nullptr;
}

void AOnlineBeaconHost::PauseBeaconRequests(bool bPause)
{
    // Affects joins still to come. Client actors already in the list keep their links and go on
    // replicating.
    BeaconState = bPause ? EBeaconState::DenyRequests : EBeaconState::AllowRequests;
    UE_LOG(LogBeacon, Log, "%s: %s beacon requests", *GetName(), bPause ? "pausing" : "resuming");
}

AOnlineBeaconClient* AOnlineBeaconHost::FindClientActor(const UNetConnection* connection) const
{
    for (AOnlineBeaconClient* actor : m_clientActors)
    {
        if (actor && actor->BeaconConnection == connection) return actor;
    }
    return nullptr;
}

bool AOnlineBeaconHost::NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch)
{
    switch (type)
    {
    case ENetControlMessage::Hello:
    {
        uint32 version = 0;
        bunch << version;
        // Hello counts once per connection; a repeated one is refused even if its version is
        // right.
        if (bunch.IsError() || connection->bReceivedHello) return false;
        connection->bReceivedHello = true;
        if (version != UE::Net::NetProtocolVersion)
        {
            SendFailure(connection, FString::Printf("Incompatible beacon version %u (the host runs %u)", version, UE::Net::NetProtocolVersion));
            // Counts as handled, because the peer has been told the reason. False is kept for
            // messages that are malformed, out of order or unexpected.
            return true;
        }
        FNetBitWriter payload(connection->PackageMap, 0, true);
        connection->SendControlMessage(ENetControlMessage::Welcome, payload);
        return true;
    }
    case ENetControlMessage::BeaconJoin:
        return HandleJoin(connection, bunch);
    case ENetControlMessage::BeaconNetGUIDAck:
        return HandleJoinAck(connection);
    case ENetControlMessage::Failure:
    {
        FString text;
        bunch << text;
        UE_LOG(LogBeacon, Log, "Beacon client %s left: %s", *connection->Describe(), *text);
        connection->Close(UE::Net::CloseReasonClosed, text);
        return true;
    }
    default:
        UE_LOG(LogBeacon, Warning, "Unexpected beacon control message %d from %s", static_cast<int32>(type), *connection->Describe());
        return false;
    }
}

bool AOnlineBeaconHost::HandleJoin(UNetConnection* connection, FBitReader& bunch)
{
    FString beaconType;
    FString uniqueId;
    bunch << beaconType << uniqueId;
    // the id is bounded as the game's login bounds it
    if (bunch.IsError() || beaconType.Len() > MaxBeaconTypeChars || uniqueId.Len() > UE::Net::MaxNetStringBytes) return false;
    // A join needs a Hello before it, and a connection that already has a client actor can't join
    // again, which keeps the one-to-one match FindClientActor depends on.
    if (!connection->bReceivedHello || FindClientActor(connection))
    {
        UE_LOG(LogBeacon, Warning, "Beacon join from %s out of order", *connection->Describe());
        return false;
    }
    if (BeaconState != EBeaconState::AllowRequests)
    {
        SendFailure(connection, "Beacon requests are paused");
        return true;
    }
    AOnlineBeaconHostObject* hostObject = GetHost(beaconType);
    if (!hostObject)
    {
        UE_LOG(LogBeacon, Log, "Beacon join from %s for type %s: no host object serves it", *connection->Describe(), *beaconType);
        SendFailure(connection, FString::Printf("Join failure, no host object for beacon type %s", *beaconType));
        return true;
    }
    // Set before the spawn, so SpawnBeaconActor is given a connection that already carries the
    // player's id. An empty id leaves PlayerId untouched.
    if (!uniqueId.IsEmpty()) connection->PlayerId = FUniqueNetIdRepl(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(uniqueId)));
    AOnlineBeaconClient* clientActor = hostObject->SpawnBeaconActor(connection);
    if (!clientActor)
    {
        SendFailure(connection, "Join failure, Couldn't spawn beacon.");
        return true;
    }
    clientActor->SetBeaconOwner(hostObject);
    // FindClientActor compares this connection, so the acknowledgement and the close notification
    // could not find the actor without it.
    clientActor->SetNetConnection(connection);
    clientActor->NetDriverName = NetDriverName;
    clientActor->SetReplicates(true);
    // Stays Pending until the client acknowledges the GUID; HandleJoinAck makes it Open.
    clientActor->SetConnectionState(EBeaconConnectionState::Pending);
    m_clientActors.Add(clientActor);

    const FNetworkGUID guid = NetDriver->GuidCache->GetOrAssignNetGUID(clientActor);
    // By now the actor is listed with its connection, so NotifyConnectionClosed can find and
    // remove it when the link closes.
    if (!guid.IsValid())
    {
        UE_LOG(LogBeacon, Warning, "Beacon client actor %s can not travel", *clientActor->GetName());
        SendFailure(connection, "Join failure, Couldn't spawn beacon.");
        return true;
    }
    FNetBitWriter payload(connection->PackageMap, 0, true);
    // Serialization takes a reference it may write to, so the const guid needs a copy.
    FNetworkGUID sent = guid;
    payload << sent;
    connection->SendControlMessage(ENetControlMessage::BeaconAssignGUID, payload);
    // the actor follows the assignment on the same ordered stream, so the client has paired first
    NetDriver->FindOrOpenChannel(connection, clientActor);
    UE_LOG(LogBeacon, Log, "Beacon %s: %s joined as %s", *beaconType, *connection->Describe(), *clientActor->GetName());
    return true;
}

bool AOnlineBeaconHost::HandleJoinAck(UNetConnection* connection)
{
    AOnlineBeaconClient* clientActor = FindClientActor(connection);
    // Refuses an acknowledgement without a join before it, and a repeated one, so
    // OnClientConnected runs once per link.
    if (!clientActor || connection->IsOpen()) return false;
    connection->State = USOCK_Open;
    clientActor->SetConnectionState(EBeaconConnectionState::Open);
    if (AOnlineBeaconHostObject* hostObject = clientActor->GetBeaconOwner()) hostObject->OnClientConnected(clientActor, connection);
    return true;
}

void AOnlineBeaconHost::NotifyConnectionClosed(UNetConnection* connection)
{
    AOnlineBeaconClient* clientActor = FindClientActor(connection);
    if (!clientActor) return;
    clientActor->SetConnectionState(EBeaconConnectionState::Closed);
    // The host object comes first because its NotifyClientDisconnected is what calls
    // RemoveClientActor. The owner is held weakly, so if the host object is gone the actor is
    // removed here and doesn't linger in the list.
    if (AOnlineBeaconHostObject* hostObject = clientActor->GetBeaconOwner()) hostObject->NotifyClientDisconnected(clientActor);
    else RemoveClientActor(clientActor);
}

void AOnlineBeaconHost::DisconnectClient(AOnlineBeaconClient* clientActor)
{
    if (!clientActor) return;
    UNetConnection* connection = clientActor->BeaconConnection;
    clientActor->SetConnectionState(EBeaconConnectionState::Closed);
    if (connection && !connection->IsClosed())
    {
        // Pushes out what is still queued, such as a last remote call, before the close ends the
        // link.
        connection->FlushNet();
        connection->Close(UE::Net::CloseReasonClosed, "disconnected by the host");
    }
    else
    {
        // With no live link there is no close to wait for, so the actor is removed directly. In
        // the other branch removal is left to NotifyConnectionClosed.
        RemoveClientActor(clientActor);
    }
}

void AOnlineBeaconHost::RemoveClientActor(AOnlineBeaconClient* clientActor)
{
    // Being in the list is the guard: a second call for the same actor removes nothing and
    // returns, so it is not destroyed twice.
    if (!clientActor || m_clientActors.RemoveSingle(clientActor) == 0) return;
    // Both directions are cut before Destroy, so the connection doesn't keep pointing at a
    // destroyed actor.
    if (UNetConnection* connection = clientActor->BeaconConnection) connection->OwningActor = nullptr;
    clientActor->SetNetConnection(nullptr);
    clientActor->Destroy();
}

void AOnlineBeaconHost::TickBeaconFlush(float deltaSeconds)
{
    for (AOnlineBeaconClient* clientActor : m_clientActors)
    {
        UNetConnection* connection = clientActor ? clientActor->BeaconConnection : nullptr;
        if (!connection || connection->IsClosed()) continue;
        // An actor without a channel on its connection is skipped. Only the actor's own connection
        // is looked at, so one client's state is not sent to another.
        if (UActorChannel* channel = connection->FindActorChannel(clientActor)) channel->ReplicateActor();
    }
}

void AOnlineBeaconHost::DestroyBeacon()
{
    // Works on a copy with the member list already empty. A RemoveClientActor call set off by
    // Destroy then finds nothing to remove and can't change the array being walked, and closes
    // during the driver's shutdown find no client actor.
    TArray<AOnlineBeaconClient*> clients = m_clientActors;
    m_clientActors.Reset();
    for (AOnlineBeaconClient* clientActor : clients)
    {
        if (!clientActor) continue;
        clientActor->SetNetConnection(nullptr);
        clientActor->Destroy();
    }
    // Only forgets the host objects; they are not destroyed here.
    m_hostObjects.Reset();
    Super::DestroyBeacon();
}

void AOnlineBeaconHost::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // The arrays hold plain pointers, so they are reported here to let the garbage collector know
    // that these actors are in use.
    collector.AddReferencedObjects(m_hostObjects, this);
    collector.AddReferencedObjects(m_clientActors, this);
}
