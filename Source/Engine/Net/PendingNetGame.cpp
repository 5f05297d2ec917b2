/*
 * Walks the client's login as a chain of replies, in which flags set by one step decide whether
 * the next server message is accepted: m_sentLogin admits a Welcome, ClientWorld and
 * bSentJoinRequest admit a JoinAccepted. InitNetDriver must come first, and a successful one needs
 * a later Shutdown, because the object roots itself. Errors meet in Fail, which stores the text
 * before the connection is closed, so that the close notice does not replace the real cause.
 */
#include "Net/PendingNetGame.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Engine.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/PackageMapClient.h"
#include "Net/QGenericBlob.h"

IMPLEMENT_CLASS(UPendingNetGame, "/Script/Engine", CLASS_Transient)

namespace
{
// -QShippingTimeouts: a silent server is given up on sooner while connecting; read each time.
constexpr float ShippingInitialConnectTimeout = 15.0f;
bool UseShippingTimeouts()
{
    return FParse::Param(FCommandLine::Get(), "QShippingTimeouts");
}
}

bool UPendingNetGame::InitNetDriver(const FURL& url, FString& outError)
{
    // Kept for later steps: HandleChallenge builds the login options from it and HandleWelcome
    // hands it to the new world's actors.
    URL = url;
    NetDriver = NewObject<UNetDriver>(this);
    if (!NetDriver->InitConnect(this, url, outError))
    {
        Fail(outError);
        NetDriver->Shutdown();
        NetDriver = nullptr;
        return false;
    }
    if (UseShippingTimeouts() && NetDriver->GetTransport())
    {
        NetDriver->GetTransport()->SetInitialConnectTimeout(ShippingInitialConnectTimeout);
    }
    // Rooted only on success, so a failed start leaves nothing to undo; after this, Shutdown is
    // what takes the object off the root set.
    AddToRoot();
    return true;
}

void UPendingNetGame::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(NetDriver, this);
    collector.AddReferencedObject(ClientWorld, this);
}

void UPendingNetGame::Tick(float deltaSeconds)
{
    if (!NetDriver || ClientWorld) return;
    // Dispatch runs before flush so that replies queued while handling messages can leave in the
    // same tick. The time-out is judged last, so a Welcome handled in this tick has already set
    // ClientWorld and stops the check.
    NetDriver->TickDispatch(deltaSeconds);
    NetDriver->TickFlush(deltaSeconds);
    CheckWelcomeTimeout();
}

void UPendingNetGame::CheckWelcomeTimeout()
{
    // a server that took the connection but never welcomes us is given up on like a silent one
    UNetConnection* connection = NetDriver ? NetDriver->ServerConnection : nullptr;
    IPacketTransport* transport = NetDriver ? NetDriver->GetTransport() : nullptr;
    if (m_acceptedTime < 0.0 || ClientWorld || m_failed || !connection || connection->IsClosed() || !transport) return;
    // Read on every check, so a changed setting applies at once. With a limit of 15 s and a
    // connection accepted at driver time 4.0, the check passes until 19.0 and gives up from then
    // on.
    const float timeout = transport->GetSettings().InitialConnectTimeout;
    if (NetDriver->ElapsedTime - m_acceptedTime < timeout) return;
    UE_LOG(LogNet, Warning, "Connection to %s timed out: no Welcome within %.1f seconds", *connection->RemoteAddress, static_cast<double>(timeout));
    // Recorded before Close: NotifyConnectionClosed writes "connection lost" only when no failure
    // is known yet.
    Fail(FString::Printf("no Welcome within %.1f seconds", static_cast<double>(timeout)));
    connection->Close(UE::Net::CloseReasonClosed, "timed out before the Welcome");
}

void UPendingNetGame::Shutdown(bool bDestroyWorld)
{
    // Pointers are cleared as their objects go, so a repeated call finds nothing left to do.
    // Without bDestroyWorld, ClientWorld stays set and the world lives on.
    if (NetDriver)
    {
        NetDriver->Shutdown();
        NetDriver = nullptr;
    }
    if (ClientWorld && bDestroyWorld)
    {
        ClientWorld->DestroyWorld();
        ClientWorld = nullptr;
    }
    if (IsRooted()) RemoveFromRoot();
}

// Only records the failure, and a later call overwrites the text; closing the connection is left
// to the caller.
void UPendingNetGame::Fail(const FString& error)
{
    m_failed = true;
    m_error = error;
}

void UPendingNetGame::NotifyAcceptedConnection(UNetConnection* connection)
{
    // Starts the clock for CheckWelcomeTimeout. Any value from 0.0 up counts as accepted, the
    // fallback included.
    m_acceptedTime = NetDriver ? NetDriver->ElapsedTime : 0.0;
    FNetBitWriter payload(connection->PackageMap, 0, true);
    uint32 version = UE::Net::NetProtocolVersion;
    payload << version;
    connection->SendControlMessage(ENetControlMessage::Hello, payload);
}

// False means the message is unknown, unreadable or out of turn. A Failure that was read, or a map
// that would not load, still returns true: the message was handled, though the join has ended.
bool UPendingNetGame::NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch)
{
    switch (type)
    {
    case ENetControlMessage::Challenge:
        return HandleChallenge(connection);
    case ENetControlMessage::Welcome:
        return HandleWelcome(connection, bunch);
    case ENetControlMessage::JoinAccepted:
        // Accepted once, and only after the world exists and SendJoin has run; a second one is
        // refused.
        if (!ClientWorld || !bSentJoinRequest || m_joined) return false;
        m_joined = true;
        connection->State = USOCK_Open;
        UE_LOG(LogNet, Log, "Joined %s", *connection->RemoteAddress);
        return true;
    case ENetControlMessage::Failure:
    {
        FString text;
        bunch << text;
        if (bunch.IsError()) return false;
        UE_LOG(LogNet, Warning, "Connection to %s failed: %s", *connection->RemoteAddress, *text);
        Fail(text);
        connection->Close(UE::Net::CloseReasonClosed, "failure received");
        return true;
    }
    default:
        return false;
    }
}

bool UPendingNetGame::HandleChallenge(UNetConnection* connection)
{
    // One login per object: a repeated Challenge is refused. The flag also opens the way for
    // HandleWelcome.
    if (m_sentLogin) return false;
    m_sentLogin = true;
    FNetBitWriter payload(connection->PackageMap, 0, true);
    FString options;
    // Each option gets its own leading question mark: "Name=Ann" and "Team=2" become
    // "?Name=Ann?Team=2".
    for (const FString& option : URL.Op) options += "?" + option;
    FString uniqueId = m_uniqueId;
    payload << options << uniqueId;
    connection->SendControlMessage(ENetControlMessage::Login, payload);
    return true;
}

bool UPendingNetGame::HandleWelcome(UNetConnection* connection, FBitReader& bunch)
{
    FString map;
    bunch << map;
    if (bunch.IsError() || map.Len() > UE::Net::MaxNetStringBytes || !m_sentLogin) return false;
    // Done before the map load, which holds up this call until it returns, so the wider limit is
    // already in place meanwhile.
    if (UseShippingTimeouts() && NetDriver->GetTransport())
    {
        UE_LOG(LogNet, Log, "Relaxing timeouts after receiving Welcome from server");
        IPacketTransport* transport = NetDriver->GetTransport();
        transport->SetInitialConnectTimeout(transport->GetSettings().ConnectionTimeout);
    }
    // a repeated Welcome only relaxes the time-out again: the map is loaded and the join on its way
    if (ClientWorld) return true;
    FString error;
    UWorld* world = m_worldLoader ? m_worldLoader(map, error) : FMapLoader::LoadWorld(map, EWorldType::Game, error);
    if (!world)
    {
        UE_LOG(LogNet, Warning, "Could not load %s from %s: %s", *map, *connection->RemoteAddress, *error);
        Fail(error.IsEmpty() ? FString::Printf("could not load %s", *map) : error);
        connection->Close(UE::Net::CloseReasonClosed, "map could not be loaded");
        return true;
    }
    // Set first, so AddReferencedObjects reports the world during the steps below. The net mode
    // and driver must be in place before actors are initialized and play begins, as code run there
    // may ask whether it is on a client. The join goes last, once the world is playing.
    ClientWorld = world;
    world->SetNetMode(NM_Client);
    NetDriver->SetWorld(world);
    world->InitializeActorsForPlay(URL);
    world->BeginPlay();
    SendJoin();
    return true;
}

void UPendingNetGame::SendJoin()
{
    // Set before the checks below, so it records the attempt: it stays true even when the
    // connection is gone or the profile does not fit.
    bSentJoinRequest = true;
    FQGenericBlob blob;
    IProfileBlobSource* source = m_profileSource;
    if (!source && GEngine) source = dynamic_cast<IProfileBlobSource*>(GEngine->GameSingleton);
    if (source)
    {
        // without a profile the source has said why; the join goes with the empty blob either way
        source->GetCurrentProfileBlob(blob, true);
    }
    else
    {
        UE_LOG(LogNet, Verbose, "No game singleton gives a profile; joining with an empty one");
    }
    UNetConnection* connection = NetDriver ? NetDriver->ServerConnection : nullptr;
    // Leaves quietly, so that a connection already gone is not reported below as an oversized
    // profile.
    if (!connection || connection->IsClosed()) return;
    if (!SendJoinMessage(connection, blob))
    {
        // joining without it could let the server start this player afresh: better not to join
        UE_LOG(LogNet, Error, "The profile of %d bytes does not fit in the join request to %s", blob.m_blob.Num(), *connection->RemoteAddress);
        Fail(FString::Printf("the profile of %d bytes does not fit in the join request", blob.m_blob.Num()));
        connection->Close(UE::Net::CloseReasonClosed, "profile too large");
        return;
    }
    connection->FlushNet();
}

bool UPendingNetGame::SendJoinMessage(UNetConnection* connection, FQGenericBlob& blob)
{
    if (!connection || connection->IsClosed() || !connection->Driver) return false;
    FNetBitWriter payload(connection->PackageMap, 0, true);
    // Writing a non-empty blob also refreshes its BlobHash, which is why the parameter is not
    // const.
    payload << blob;
    // the type byte and the bunch's own header come on top
    constexpr int64 JoinOverheadBytes = 16;
    // Measured after serialization, so the blob's tags and lengths count too. With a packet limit
    // of 1000 bytes, a payload of 984 is sent and one of 985 is refused.
    if (payload.GetNumBytes() + JoinOverheadBytes > connection->Driver->GetMaxPacketBytes()) return false;
    connection->SendControlMessage(ENetControlMessage::Join, payload);
    return true;
}

void UPendingNetGame::NotifyConnectionClosed(UNetConnection* connection)
{
    // Keeps the first known cause, such as the server's text or a time-out.
    if (!m_failed) Fail("connection lost");
    UE_LOG(LogNet, Log, "Connection to %s ended", *connection->RemoteAddress);
}
