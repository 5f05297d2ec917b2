/*
 * Ties a world to a packet transport, as a server with client connections or as a client with one
 * server connection, and on a server picks what each player is sent. InitListen or InitConnect
 * makes the transport, SetWorld hooks the two ticks into the world, and Shutdown undoes both.
 * TickDispatch turns transport events into connections and received packets. TickFlush lists the
 * due actors, gathers candidates per connection and sends them by urgency while the budget lasts.
 * Those steps share per-actor records, found by object index and checked by serial. Closed
 * connections wait in a queue, so loops over ClientConnections are not disturbed.
 */
#include "Net/NetDriver.h"

#include "Core/Stats/FrameParts.h"
#include "CoreUObject/ObjectDeathSerial.h"
#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/ActorChannel.h"
#include "Net/LevelVisibility.h"
#include "Net/NetConnection.h"
#include "Net/NetTransportFactory.h"
#include "Net/NetworkNotify.h"
#include "Net/PackageMapClient.h"
#include "Net/PushModel.h"
#include "Net/RemoteFunction.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Platform/PlatformMemory.h"
#include "Core/Platform/PlatformTime.h"

#include <algorithm>
#include <bit>

IMPLEMENT_CLASS(UNetDriver, "/Script/Engine", CLASS_Transient)

namespace
{
// Longest owner chain followed to find an actor's player controller.
constexpr int32 MaxOwnerDepth = 32;
// Packets stay a little under the transport's limit.
constexpr int32 PacketHeadroomBytes = 64;
// How often (in flushes) the per-object states of objects that are gone are dropped.
constexpr uint64 SharedStatePurgeInterval = 64;
// (a name of its own: NetTransportFactory.cpp, of the same folder, has a NetDriverSection)
constexpr const char* NetDriverConfigSection = "/Script/Engine.NetDriver";

// Drops the entries whose object is gone (or going).
template <typename TValue>
void RemoveEntriesOfGoneObjects(TMap<FWeakObjectPtr, TValue>& map)
{
    // The iterator removes the entry it stands on, so the map is cleaned in one pass without
    // collecting keys first.
    for (auto it = map.CreateIterator(); it; ++it)
    {
        if (!it.Key().IsValid()) it.RemoveCurrent();
    }
}

// Follows the net owners up to the first player controller. Where the chain ends, or an actor owns
// itself, a pawn's Controller is tried as the next link: a weapon owned by a pawn without an owner
// goes weapon, pawn, controller. A loop of owners ends after MaxOwnerDepth steps with null, the
// same answer as for an actor no player owns.
const APlayerController* GetOwningPlayerController(const AActor* actor)
{
    const AActor* current = actor;
    for (int32 depth = 0; current && depth < MaxOwnerDepth; ++depth)
    {
        if (const APlayerController* controller = Cast<APlayerController>(current)) return controller;
        const AActor* next = current->GetNetOwner();
        if (!next || next == current)
        {
            const APawn* pawn = Cast<APawn>(current);
            next = pawn ? static_cast<const AActor*>(pawn->Controller) : nullptr;
        }
        current = next;
    }
    return nullptr;
}
}

// A class template takes no garbage collection callback, as it never replicates anything. The
// callback captures the bare this pointer, so the handle has to be given back before the driver's
// memory goes.
UNetDriver::UNetDriver(const FObjectInitializer& init) : Super(init), NetDriverName("GameNetDriver"), NetDriverDefinition("GameNetDriver")
{
    GuidCache = TSharedPtr<FNetGUIDCache>(new FNetGUIDCache(this));
    if (GConfig) GConfig->GetInt(NetDriverConfigSection, "MaxClientRate", MaxClientRate, GEngineIni);
    // objects only die in a collection; a driver collected in it has removed this by then
    if (!IsTemplate()) m_postGarbageCollectHandle = FCoreUObjectDelegates::AddPostGarbageCollect([this] { PurgeStaleReplicationState(); });
}

// The callback goes first, so that no collection can reach a driver that is half torn down.
// Shutdown is then run for a driver nobody shut down; after an earlier Shutdown it finds no
// transport and only empties what is empty already.
UNetDriver::~UNetDriver()
{
    if (m_postGarbageCollectHandle != 0) FCoreUObjectDelegates::Remove(m_postGarbageCollectHandle);
    Shutdown();
}

// Runs after a garbage collection, which makes it independent of flushes: the purge inside
// ReplicateActorsToConnections is reached only while some connection is ready. The GUID cache is
// purged on a server alone.
void UNetDriver::PurgeStaleReplicationState()
{
    // keyed by actors of players who left, among others: not only while someone is connected
    PurgeStaleState();
    if (m_isServer && GuidCache.IsValid()) GuidCache->PurgeStaleDynamicGUIDs();
}

// ---------------------------------------------------------------------------------------------
// setup

void UNetDriver::UseOwnClock()
{
    // silence is measured on the clock the driver's other timeouts use, which tests drive
    m_transport->SetClock([this] { return ElapsedTime; });
}

// Starts the driver as a server. On failure the transport is dropped again, which makes both ticks
// return early, and the driver is not rooted. Port 0 is passed on as it stands here, and only a
// negative port means the default; InitConnect differs, as one cannot connect to port 0.
bool UNetDriver::InitListen(FNetworkNotify* notify, FURL& listenURL, bool bReuseAddressAndPort, FString& outError)
{
    UPackageMap::InstallNetObjectSerializer();
    Notify = notify;
    m_isServer = true;
    m_transport = FNetTransportFactory::Create();
    UseOwnClock();
    // port 0 lets the transport pick a free one (beacon hosts in tests)
    const int32 port = listenURL.Port >= 0 ? listenURL.Port : FURL::UrlConfig.DefaultPort;
    if (!m_transport->Listen(listenURL.Host, port))
    {
        outError = FString::Printf("%s could not listen on %s:%d", *NetDriverName.ToString(), *listenURL.Host, port);
        m_transport.reset();
        return false;
    }
    // The real port is written back into the caller's URL, since a request for port 0 is answered
    // with a port the caller cannot know beforehand.
    listenURL.Port = m_transport->GetLocalPort();
    MaxRefusedCalls = FNetTransportFactory::ReadPositiveInt("MaxRefusedCalls", DefaultMaxRefusedCalls);
    RefusedCallWindow = FNetTransportFactory::ReadPositiveFloat("RefusedCallWindow", DefaultRefusedCallWindow);
    // Rooted from here until Shutdown, so that a collection does not free a listening driver that
    // no other object refers to. It comes after the last failure exit, so a driver that failed to
    // listen is left to the collector.
    AddToRoot();
    UE_LOG(LogNet, Log, "%s listening on port %d", *NetDriverName.ToString(), listenURL.Port);
    return true;
}

// Starts the driver as a client. Success means only that the transport gave out an id: the
// connection counts as accepted when ProcessTransportEvents sees the Connected event with that id.
// ServerConnection must therefore hold the id before the next dispatch.
bool UNetDriver::InitConnect(FNetworkNotify* notify, const FURL& connectURL, FString& outError)
{
    UPackageMap::InstallNetObjectSerializer();
    Notify = notify;
    m_isServer = false;
    m_transport = FNetTransportFactory::Create();
    UseOwnClock();
    const FString host = connectURL.Host.IsEmpty() ? FString("127.0.0.1") : connectURL.Host;
    const int32 port = connectURL.Port > 0 ? connectURL.Port : FURL::UrlConfig.DefaultPort;
    const FTransportConnectionId id = m_transport->Connect(host, port);
    if (id == INVALID_TRANSPORT_CONNECTION)
    {
        outError = FString::Printf("could not connect to %s:%d", *host, port);
        m_transport.reset();
        return false;
    }
    ServerConnection = NewObject<UNetConnection>(this);
    ServerConnection->InitConnection(this, id, FString::Printf("%s:%d", *host, port));
    ServerConnection->RequestURL = connectURL;
    AddToRoot();
    return true;
}

// The old world is let go first, so the driver is never hooked into two worlds, or twice into one.
// A null world just detaches it. Levels are followed on a client only, because it is the client
// that reports to the server which levels it shows.
void UNetDriver::SetWorld(UWorld* world)
{
    UnhookWorld();
    World = world;
    if (!world) return;
    world->SetNetDriver(this);
    m_dispatchHandle = world->TickDispatchEvent.AddUObject(this, &UNetDriver::TickDispatch);
    m_flushHandle = world->TickFlushEvent.AddUObject(this, &UNetDriver::TickFlush);
    if (!m_isServer)
    {
        m_levelAddedHandle = FWorldDelegates::LevelAddedToWorld.AddUObject(this, &UNetDriver::OnLevelAddedToWorld);
        m_levelRemovedHandle = FWorldDelegates::LevelRemovedFromWorld.AddUObject(this, &UNetDriver::OnLevelRemovedFromWorld);
    }
}

// Can be called with nothing hooked: the handles are then the empty ones set at the end. The
// world's driver pointer is cleared only while it still names this driver, as the world may have
// been given another one since.
void UNetDriver::UnhookWorld()
{
    if (World)
    {
        World->TickDispatchEvent.Remove(m_dispatchHandle);
        World->TickFlushEvent.Remove(m_flushHandle);
        if (World->GetNetDriver() == this) World->SetNetDriver(nullptr);
    }
    FWorldDelegates::LevelAddedToWorld.Remove(m_levelAddedHandle);
    FWorldDelegates::LevelRemovedFromWorld.Remove(m_levelRemovedHandle);
    m_dispatchHandle = m_flushHandle = m_levelAddedHandle = m_levelRemovedHandle = FDelegateHandle();
    World = nullptr;
}

// The order matters. Connections are closed while the transport still exists, their owners are
// told through ReleaseClosedConnections, and the transport gets a last Poll before it is shut
// down. Only then are the world, the lists and the caches let go. A second call skips the
// transport part and does no harm.
void UNetDriver::Shutdown()
{
    if (m_transport)
    {
        for (UNetConnection* connection : ClientConnections)
        {
            if (connection && !connection->IsClosed()) connection->Close(ETransportCloseReason::Shutdown, "server shutting down");
        }
        if (ServerConnection && !ServerConnection->IsClosed()) ServerConnection->Close(ETransportCloseReason::Shutdown, "client shutting down");
        ReleaseClosedConnections();
        m_transport->Poll();
        m_transport->Shutdown();
        m_transport.reset();
    }
    UnhookWorld();
    // Connections still listed here give their column back before the list is dropped, since
    // m_recordedConnections itself is not reset and would go on naming them.
    for (UNetConnection* connection : ClientConnections)
    {
        if (connection) ReleaseChannelRecordSlot(connection);
    }
    ClientConnections.Reset();
    ServerConnection = nullptr;
    m_sharedStates.Reset();
    m_actorInfo.Reset();
    m_usedActorInfo.Reset();
    // The entries of m_considered hold bare pointers to actors and to the caches freed with
    // m_actorInfo just above. A count of 0 keeps them from being read again.
    m_numConsidered = 0;
    if (GuidCache.IsValid()) GuidCache->Reset();
    if (IsRooted()) RemoveFromRoot();
}

// Hands the driver a notify to own. Notify is the plain pointer the rest of the code calls
// through, so it has to be set again at once: the move destroys the notify owned before.
void UNetDriver::SetOwnedNotify(std::unique_ptr<FNetworkNotify> notify)
{
    m_ownedNotify = std::move(notify);
    Notify = m_ownedNotify.get();
}

// The queue of closed connections is reported as well, because ReleaseClosedConnections still uses
// what lies in it. Actors, components and shared states are not kept alive from here: their
// records are checked by serial or weak pointer instead.
void UNetDriver::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (UNetConnection*& connection : ClientConnections) collector.AddReferencedObject(connection, this);
    for (UNetConnection*& connection : m_closedConnections) collector.AddReferencedObject(connection, this);
    collector.AddReferencedObject(ServerConnection, this);
}

// Takes the headroom off only where enough is left: a limit of 1200 gives 1136, while a limit of
// 128 or less is returned whole. Without a transport the default packet size is the base.
int32 UNetDriver::GetMaxPacketBytes() const
{
    const int32 limit = m_transport ? m_transport->GetSettings().MaxPacketSize : FPacketTransportSettings::DefaultMaxPacketSize;
    return limit > PacketHeadroomBytes * 2 ? limit - PacketHeadroomBytes : limit;
}

// ---------------------------------------------------------------------------------------------
// frame

void UNetDriver::TickDispatch(float deltaSeconds)
{
    // A negative step counts as 0, so the clock that the transport, the login limit and the send
    // times are measured on never runs backwards.
    ElapsedTime += deltaSeconds > 0.0f ? deltaSeconds : 0.0f;
    if (!m_transport) return;
    ProcessTransportEvents();
    if (m_isServer) CloseStalledLogins();
    ReleaseClosedConnections();
}

// Actors are written first, then the connections flush what was written, and the Poll after that
// gives the transport its turn. Connections closed on the way are released last, since releasing
// takes them out of the list the loop walks.
void UNetDriver::TickFlush(float deltaSeconds)
{
    if (!m_transport) return;
    if (m_isServer) ServerReplicateActors(deltaSeconds);
    for (UNetConnection* connection : ClientConnections)
    {
        if (connection) connection->FlushNet();
    }
    if (ServerConnection) ServerConnection->FlushNet();
    m_transport->Poll();
    ReleaseClosedConnections();
}

// A closed connection is still found until it is released, so a caller to whom that matters has to
// ask IsClosed itself.
UNetConnection* UNetDriver::FindConnection(FTransportConnectionId id) const
{
    if (ServerConnection && ServerConnection->TransportId == id) return ServerConnection;
    for (UNetConnection* connection : ClientConnections)
    {
        if (connection && connection->TransportId == id) return connection;
    }
    return nullptr;
}

void UNetDriver::ProcessTransportEvents()
{
    m_transport->Poll();
    FTransportEvent event;
    while (m_transport && m_transport->PopEvent(event))
    {
        switch (event.Type)
        {
        case ETransportEventType::Connected:
        {
            if (!m_isServer)
            {
                // On a client this event only confirms the connection InitConnect made. An event
                // for another id is ignored.
                if (ServerConnection && ServerConnection->TransportId == event.ConnectionId && Notify) Notify->NotifyAcceptedConnection(ServerConnection);
                break;
            }
            // The notify may refuse before anything is made for the newcomer, so a refusal leaves
            // no connection object to clean up. Without a notify, newcomers go on to the limit in
            // AcceptConnection.
            if (Notify && !Notify->NotifyAcceptingConnection())
            {
                m_transport->CloseConnection(event.ConnectionId, ETransportCloseReason::Refused, "connection refused");
                break;
            }
            AcceptConnection(event.ConnectionId);
            break;
        }
        case ETransportEventType::Packet:
            if (UNetConnection* connection = FindConnection(event.ConnectionId)) connection->ReceivedPacket(event.Data, event.Channel);
            break;
        case ETransportEventType::Disconnected:
        {
            UNetConnection* connection = FindConnection(event.ConnectionId);
            // A connection this side closed is already queued, and its notify must not run for a
            // second ending. For one closed by the other side the state is set directly, and the
            // object stays findable until the release at the end of TickDispatch.
            if (!connection || connection->IsClosed()) break;
            UE_LOG(LogNet, Log, "%s: connection %s closed by the other side: %s", *NetDriverName.ToString(), *connection->Describe(),
                   *event.ReasonText);
            connection->State = USOCK_Closed;
            NotifyConnectionClosed(connection);
            break;
        }
        }
    }
}

// Limits how many open connections one host may have, comparing hosts and not whole addresses.
// With a limit of 4, a fifth connection is refused while four are open (4 >= 4); closed ones that
// wait for their release do not count. A refused newcomer never gets a UNetConnection.
void UNetDriver::AcceptConnection(FTransportConnectionId id)
{
    const FString address = m_transport->GetRemoteAddress(id);
    const FString host = UNetConnection::GetHostOfAddress(address);
    int32 fromHost = 0;
    for (UNetConnection* existing : ClientConnections)
    {
        if (existing && !existing->IsClosed() && existing->GetRemoteHost() == host) ++fromHost;
    }
    const int32 limit = m_transport->GetSettings().MaxConnectionsPerAddress;
    if (fromHost >= limit)
    {
        int32 heldBack = 0;
        // Many refusals in a row must not flood the log: the limiter says whether a line may be
        // written now, and heldBack tells how many were kept back. CloseStalledLogins draws on the
        // same limiter.
        if (m_connectionLog.Allow(ElapsedTime, heldBack))
        {
            UE_LOG(LogNet, Log, "%s: refused a connection from %s: %d connections from that address already (limit %d)%s",
                   *NetDriverName.ToString(), *address, fromHost, limit, *FNetLogLimiter::HeldBackText(heldBack));
        }
        m_transport->CloseConnection(id, ETransportCloseReason::Refused, "too many connections from your address");
        return;
    }
    UNetConnection* connection = NewObject<UNetConnection>(this);
    connection->InitConnection(this, id, address);
    // The login limit runs from here: CloseStalledLogins compares this time with the clock for as
    // long as the connection is pending.
    connection->AcceptedTime = ElapsedTime;
    ClientConnections.Add(connection);
    UE_LOG(LogNet, Log, "%s: connection from %s", *NetDriverName.ToString(), *connection->RemoteAddress);
    if (Notify) Notify->NotifyAcceptedConnection(connection);
}

// Ends connections that are still pending when InitialConnectTimeout is reached. With a limit of
// 10 seconds, one accepted at 5.0 is closed by the first dispatch at 15.0 or later. One that left
// USOCK_Pending is no longer looked at, however long it stays.
void UNetDriver::CloseStalledLogins()
{
    const float limit = m_transport->GetSettings().InitialConnectTimeout;
    for (UNetConnection* connection : ClientConnections)
    {
        if (!connection || connection->State != USOCK_Pending || ElapsedTime - connection->AcceptedTime < limit) continue;
        int32 heldBack = 0;
        if (m_connectionLog.Allow(ElapsedTime, heldBack))
        {
            UE_LOG(LogNet, Log, "%s: %s has not joined within %.1f seconds; closing the connection%s", *NetDriverName.ToString(),
                   *connection->Describe(), static_cast<double>(limit), *FNetLogLimiter::HeldBackText(heldBack));
        }
        // a slow client learns why instead of seeing the link drop
        FNetBitWriter payload(connection->PackageMap, 0, true);
        FString text("Login timed out");
        payload << text;
        connection->SendControlMessage(ENetControlMessage::Failure, payload);
        connection->Close(UE::Net::CloseReasonLoginTimedOut, text);
    }
}

// Only queues the connection, so it can be called in the middle of a loop over ClientConnections.
// A connection reported twice before the release is held once, and its notify runs once.
void UNetDriver::NotifyConnectionClosed(UNetConnection* connection)
{
    if (connection) m_closedConnections.AddUnique(connection);
}

void UNetDriver::ReleaseClosedConnections()
{
    while (!m_closedConnections.IsEmpty())
    {
        // Taken off the queue before the notify runs, so connections the notify closes in turn are
        // queued normally and handled by this same loop. The connection leaves ClientConnections
        // after the notify, which can therefore still find it there. For the server connection
        // that removal finds nothing, and ServerConnection stays set.
        UNetConnection* connection = m_closedConnections.Pop();
        ReleaseChannelRecordSlot(connection);
        if (Notify) Notify->NotifyConnectionClosed(connection);
        ClientConnections.RemoveSingle(connection);
    }
}

// ---------------------------------------------------------------------------------------------
// server replication

TSharedPtr<FRepSharedState>& UNetDriver::FindOrAddSharedState(UObject* object)
{
    // The map holds shared pointers, so a replication cache can keep the same state alive, and a
    // state keeps its address when the map grows. The returned slot is a reference into the map,
    // so it should not be held across another add.
    TSharedPtr<FRepSharedState>& slot = m_sharedStates.FindOrAdd(FWeakObjectPtr(object));
    if (!slot.IsValid()) slot = TSharedPtr<FRepSharedState>(new FRepSharedState());
    return slot;
}

// Values are brought up to date at most as the frame number demands, and m_frame moves only in a
// flush. bRefresh clears bValid so that a caller between two flushes does not get the values of
// the last one.
FRepSharedState& UNetDriver::GetSharedState(UObject* object, const FRepLayout& layout, bool bRefresh)
{
    TSharedPtr<FRepSharedState>& slot = FindOrAddSharedState(object);
    if (bRefresh) slot->bValid = false;
    slot->Update(layout, object, m_frame, bSkipUnchangedObjects);
    return *slot;
}

// Closes the channels of actors that died or were torn off, ahead of the frame's updates. The work
// is skipped while the global death serial stands where it was at the last look; the flag makes
// sure the first look happens whatever the serial is.
void UNetDriver::CloseDeadChannels()
{
    // most frames nothing has died or been torn off (a torn-off actor never gets a new channel): the
    // channels are not looked at then
    if (m_bDeadChannelsLooked && UE::CoreUObject::GetObjectDeathSerial() == m_deadChannelsSerial) return;
    // taken first: what dies while channels close here is looked for at the next flush
    m_deadChannelsSerial = UE::CoreUObject::GetObjectDeathSerial();
    m_bDeadChannelsLooked = true;
    TArray<FNetworkGUID> destroyed;
    for (UNetConnection* connection : ClientConnections)
    {
        if (!connection || connection->IsClosed()) continue;
        // every frame: only the channels to close are copied (closing changes the table); the
        // table's own copy of each channel's actor spares a visit to every channel
        TArray<UActorChannel*> channels;
        connection->GetActorChannels().ForEach([&](FNetworkGUID, UActorChannel* channel, const FWeakObjectPtr& weakActor) {
            const AActor* actor = static_cast<const AActor*>(weakActor.Get());
            if (!actor || actor->IsPendingKillPending() || actor->bTearOff) channels.Add(channel);
        });
        for (UActorChannel* channel : channels)
        {
            // Asked for again from the channel, since closing the channels before it may have
            // ended this actor after it was collected.
            AActor* actor = channel->GetActor();
            if (!actor || actor->IsPendingKillPending())
            {
                channel->Close(EChannelCloseReason::Destroyed);
                destroyed.AddUnique(channel->ActorGUID);
            }
            else if (actor->bTearOff)
            {
                // A torn-off actor lives on at the client by itself, so its last state is sent
                // before the channel closes. Nothing could bring a later change to it.
                channel->ReplicateActor();
                channel->Close(EChannelCloseReason::TornOff);
            }
        }
    }
    // The GUIDs go only after all connections have closed their channels, as the same actor
    // usually has a channel on several of them. AddUnique above keeps such an actor's GUID from
    // being removed more than once.
    for (FNetworkGUID guid : destroyed) GuidCache->RemoveNetGUID(guid);
}

namespace
{
// Both ways of preparing a frame filter with this one test, so they pick the same components in
// the same order. Change it for both or for neither.
bool IsReplicatedComponent(const UActorComponent* component)
{
    return component && component->GetIsReplicated() && !component->IsBeingDestroyed() && !component->IsPendingKill();
}
}

// Lists the actor's replicated components anew. The actor's own state stays in States[0], which
// cache.Actor.Shared points at; the component states follow it. The parts hold bare pointers, and
// States is what keeps the states behind them alive. FrameSerial 0 makes PrepareFromCache give the
// frame a new serial, even if no value changed.
void UNetDriver::RebuildReplicationCache(AActor* actor, FReplicationCache& cache)
{
    cache.Components.Reset();
    cache.ComponentsFound.Reset();
    cache.States.SetNum(cache.States.IsEmpty() ? 0 : 1);
    cache.FrameSerial = 0;
    cache.ComponentsSerial = actor->GetComponentsSerial();
    for (UActorComponent* component : actor->GetComponents())
    {
        if (!IsReplicatedComponent(component)) continue;
        const FNetworkGUID guid = GuidCache->GetOrAssignNetGUID(component);
        if (!guid.IsValid()) continue;
        FReplicationPart part;
        part.Object = component;
        part.GUID = guid;
        part.Layout = &FRepLayout::Get(component->GetClass());
        part.bMarksOnly = part.Layout->IsReplicatedByMarksOnly();
        cache.States.Add(FindOrAddSharedState(component));
        part.Shared = cache.States.Last().Get();
        cache.Components.Add(part);
        cache.ComponentsFound.Add(FWeakObjectPtr(component));
    }
}

// Fills the frame from what earlier frames found out about the actor: its layouts, its component
// list and its states. A cache that no longer fits the actor is built anew first. The result
// carries one serial for the whole actor, which stays the same as long as neither the actor, its
// components nor their list changed.
void UNetDriver::PrepareFromCache(AActor* actor, FReplicationCache& cache, FActorReplicationFrame& outFrame, bool bRefresh)
{
    if (!cache.Fits(actor))
    {
        cache = FReplicationCache();
        cache.LayoutGeneration = FRepLayout::GetCacheGeneration();
        cache.Actor.Object = actor;
        cache.Actor.Layout = &FRepLayout::Get(actor->GetClass());
        cache.States.Add(FindOrAddSharedState(actor));
        cache.Actor.Shared = cache.States[0].Get();
        RebuildReplicationCache(actor, cache);
    }
    FRepSharedState& actorShared = *cache.Actor.Shared;
    if (bRefresh) actorShared.bValid = false;
    // the actor's PreReplication first, as it may change its components
    actorShared.Update(*cache.Actor.Layout, actor, m_frame, true);
    outFrame.Layout = cache.Actor.Layout;
    outFrame.Shared = &actorShared;

    // While the actor's list is as it was, its replicated components are the ones found then: the
    // list's serial moves with every join and leave (a destroyed component leaves, a collection drops
    // what it frees) and every SetIsReplicated. Only a mark of pending kill by hand is looked for, in
    // the block the component's update reads first anyway.
    bool bSameComponents = cache.ComponentsSerial == actor->GetComponentsSerial();
    for (int32 i = 0; bSameComponents && i < cache.Components.Num(); ++i)
    {
        if (cache.Components[i].Object->IsPendingKill()) bSameComponents = false;
    }
    if (!bSameComponents)
    {
        // The list's serial moved, but often for components that are not replicated. The
        // replicated ones are walked in order against the cached ones: with A and B cached, a list
        // of A, C (not replicated), B still matches and only the serial is noted, while A alone
        // gives 1 match for 2 parts and rebuilds. The weak pointer catches a new component at the
        // address of an old one.
        int32 matched = 0;
        bSameComponents = true;
        for (UActorComponent* component : actor->GetComponents())
        {
            if (!IsReplicatedComponent(component)) continue;
            if (matched >= cache.Components.Num() || cache.Components[matched].Object != component || cache.ComponentsFound[matched].Get() != component)
            {
                bSameComponents = false;
                break;
            }
            ++matched;
        }
        if (!bSameComponents || matched != cache.Components.Num()) RebuildReplicationCache(actor, cache);
        else cache.ComponentsSerial = actor->GetComponentsSerial();
    }

    // FrameSerial 0 means that none was given since the last rebuild. Otherwise the old serial
    // holds only if the actor's ChangeSerial and those of all its updated components are as last
    // seen. If components stood at 4 and 9 and the second is now at 15, the whole frame gets a new
    // serial.
    bool bSameSerials = cache.FrameSerial != 0 && cache.Actor.Serial == actorShared.ChangeSerial;
    const bool bVerifyingMarks = UE::Net::PushModel::IsVerifying();
    for (int32 i = 0; i < cache.Components.Num(); ++i)
    {
        FReplicationPart& part = cache.Components[i];
        // All of this must hold to leave a part alone. A part made by a rebuild has to be updated
        // once before its state can be relied on, a refresh wants new values in any case, and
        // while marks are being verified the comparison has to run even without marks.
        FRepSharedState& shared = *part.Shared;
        // one replicated by marks alone, without marks, would update to what it holds: left untouched
        const bool bUnchanged = part.bMarksOnly && part.bUpdated && !bRefresh && !bVerifyingMarks && !UE::Net::PushModel::HasMarks(part.Object);
        if (!bUnchanged)
        {
            if (bRefresh) shared.bValid = false;
            shared.Update(*part.Layout, part.Object, m_frame, true);
            part.bUpdated = true;
        }
        FActorReplicationFrame::FComponent& entry = outFrame.Components.Emplace_GetRef();
        entry.Component = static_cast<UActorComponent*>(part.Object);
        entry.GUID = part.GUID;
        entry.Layout = part.Layout;
        entry.Shared = &shared;
        // An untouched part cannot have a new serial, so its state is not even read, which saves
        // the memory access.
        if (!bUnchanged && part.Serial != shared.ChangeSerial)
        {
            bSameSerials = false;
            part.Serial = shared.ChangeSerial;
        }
    }
    if (!bSameSerials)
    {
        cache.Actor.Serial = actorShared.ChangeSerial;
        cache.FrameSerial = FRepSharedState::NewChangeSerial();
    }
    outFrame.Serial = cache.FrameSerial;
}

UNetDriver::FReplicationCache& UNetDriver::GetReplicationCache(FActorNetInfo& info)
{
    // Held by pointer so that its address outlives a growth of m_actorInfo: the considered entries
    // keep that address through the whole flush. It is made on first use, and a fresh record has
    // none.
    if (!info.Cache) info.Cache = std::make_unique<FReplicationCache>();
    return *info.Cache;
}

UNetDriver::FActorNetInfo& UNetDriver::FindOrAddActorInfo(const AActor* actor, int32 serial)
{
    return FindOrAddActorInfo(actor->GetUniqueID(), serial);
}

// Finds the record by the object's index, where the serial tells whether it belongs to this actor
// or to an earlier object of that index. The array at least doubles when it grows: with 100
// records, index 100 makes it 200 and index 350 makes it 351. Growing moves the records, so the
// returned reference is good only until the next call that may add one.
UNetDriver::FActorNetInfo& UNetDriver::FindOrAddActorInfo(int32 index, int32 serial)
{
    static_assert(sizeof(FActorNetInfoSlot) == 64, "an actor's record, channels included, is read as one cache line");
    check(index >= 0);
    if (index >= m_actorInfo.Num()) m_actorInfo.SetNum(index + 1 > m_actorInfo.Num() * 2 ? index + 1 : m_actorInfo.Num() * 2);
    FActorNetInfoSlot& slot = m_actorInfo[index];
    if (slot.Serial != serial)
    {
        // the slot's last actor is gone (its object slot has a new serial): its record goes with it
        if (slot.Serial == 0) m_usedActorInfo.Add(index);
        slot.Serial = serial;
        slot.Info = FActorNetInfo();
    }
    return slot.Info;
}

// Keeps the channel columns of the actor records in step with a connection's channel table. With
// added set, the channel is written; otherwise the entry is cleared. A connection without a column
// is ignored, as FindChannelForFrame then asks the connection itself.
void UNetDriver::NoteRecordedChannelChange(const UNetConnection* connection, const FWeakObjectPtr& actor, const UActorChannel* removed,
                                           UActorChannel* added)
{
    const int32 slot = connection ? connection->ChannelRecordSlot : INDEX_NONE;
    // A slot number counts only if the column names this connection in turn. That guards against a
    // number left over from a column that has since gone to another connection.
    if (slot < 0 || slot >= NumRecordedConnections || m_recordedConnections[slot] != FWeakObjectPtr(connection)) return;
    const int32 index = actor.GetObjectIndex();
    const int32 serial = actor.GetSerialNumber();
    if (index < 0 || serial == 0) return;
    if (added)
    {
        // a gone actor is never sent; a record made for it would be taken from its slot's next object
        if (actor.Get(true)) FindOrAddActorInfo(index, serial).Channels[slot] = added;
        return;
    }
    if (index >= m_actorInfo.Num()) return;
    FActorNetInfoSlot& record = m_actorInfo[index];
    // Cleared only if the record still holds the channel being removed. Should a newer channel to
    // the same actor have been noted already, a late removal of the old one must not wipe it.
    if (record.Serial == serial && record.Info.Channels[slot] == removed) record.Info.Channels[slot] = nullptr;
}

// Gives a connection one of the NumRecordedConnections columns, if it has none yet. When all are
// taken it goes without: its channels are then found through their GUIDs, slower but with the same
// result. A later flush tries again, so a column set free is taken up.
void UNetDriver::RecordConnectionChannels(UNetConnection* connection)
{
    const int32 current = connection->ChannelRecordSlot;
    if (current != INDEX_NONE && m_recordedConnections[current] == FWeakObjectPtr(connection)) return;
    connection->ChannelRecordSlot = INDEX_NONE;
    int32 slot = INDEX_NONE;
    for (int32 s = 0; s < NumRecordedConnections && slot == INDEX_NONE; ++s)
    {
        if (!m_recordedConnections[s].Get(true)) slot = s;
    }
    if (slot == INDEX_NONE) return;
    // what the column's last connection left there is not this one's
    for (int32 index : m_usedActorInfo) m_actorInfo[index].Info.Channels[slot] = nullptr;
    // Both sides of the link have to be set before the channels are walked, because
    // NoteRecordedChannelChange ignores a connection whose number and column do not agree.
    m_recordedConnections[slot] = connection;
    connection->ChannelRecordSlot = slot;
    connection->GetActorChannels().ForEach([&](FNetworkGUID, UActorChannel* channel, const FWeakObjectPtr& actor) {
        NoteRecordedChannelChange(connection, actor, nullptr, channel);
    });
}

// The channels noted in the column are left there. Nobody reads them, since reading goes through
// the connection's slot number, and the next connection to take the column clears them first.
void UNetDriver::ReleaseChannelRecordSlot(UNetConnection* connection)
{
    const int32 slot = connection->ChannelRecordSlot;
    if (slot == INDEX_NONE) return;
    if (slot >= 0 && slot < NumRecordedConnections && m_recordedConnections[slot] == FWeakObjectPtr(connection)) m_recordedConnections[slot].Reset();
    connection->ChannelRecordSlot = INDEX_NONE;
}

// A null from a matching record is an answer, not a miss: the connection has no channel to this
// actor. Only without a column, or with a record of another serial, is the GUID looked up. An
// actor without a GUID has not been given a channel by AddActorChannel.
UActorChannel* UNetDriver::FindChannelForFrame(const FConsideredActor& entry, const UNetConnection* connection) const
{
    const int32 slot = connection->ChannelRecordSlot;
    // the consider list made the actor's record this frame
    if (slot != INDEX_NONE && m_actorInfo.IsValidIndex(entry.ActorIndex))
    {
        const FActorNetInfoSlot& record = m_actorInfo[entry.ActorIndex];
        if (record.Serial == entry.ActorSerial) return record.Info.Channels[slot];
    }
    return entry.GUID.IsValid() ? connection->FindActorChannel(entry.GUID) : nullptr;
}

namespace NetDriverPhysics
{
// Whether a class sends physics, looked up once per layout rather than once per actor and frame:
// a small table by layout, good until the layouts are made anew.
bool LayoutSendsPhysics(const FRepLayout& layout)
{
    struct FEntry
    {
        const FRepLayout* Layout = nullptr;
        uint32 Generation = 0;
        bool bSends = false;
    };
    static FEntry entries[64];
    // The place comes from the layout's address: 0x1230 shifted by 4 is 0x123, and its low six
    // bits give entry 35. Two layouts that share a place push each other out, which costs another
    // lookup but never a wrong answer, as the address is compared. The generation is compared too,
    // since a new layout may lie where an old one lay.
    FEntry& entry = entries[(reinterpret_cast<uintptr_t>(&layout) >> 4) & 63];
    const uint32 generation = FRepLayout::GetCacheGeneration();
    if (entry.Layout != &layout || entry.Generation != generation)
    {
        entry.Layout = &layout;
        entry.Generation = generation;
        entry.bSends = FActorReplicationFrame::SendsPhysics(layout.GetOwnerClass());
    }
    return entry.bSends;
}

// The root body's state goes with the transform of a class that sends physics.
void CapturePhysicsForFrame(const AActor* actor, FActorReplicationFrame& frame)
{
    // Needs frame.Layout, which is why both ways through PrepareReplicationFrame call this last. A
    // class whose transform does not go through the channel sends no physics either.
    frame.bSendsPhysics = frame.bSendsTransform && frame.Layout && LayoutSendsPhysics(*frame.Layout);
    if (frame.bSendsPhysics) frame.Physics = FActorReplicationFrame::CapturePhysics(actor);
}
}
using NetDriverPhysics::CapturePhysicsForFrame;

void UNetDriver::PrepareReplicationFrame(AActor* actor, FActorReplicationFrame& outFrame, bool bRefresh)
{
    PrepareReplicationFrame(actor, outFrame, bRefresh, nullptr, 0);
}

// Fills one frame that serves all connections. Frames are reused, so the component list and the
// serial are reset first. With bSkipUnchangedObjects the actor's cache does the work, either the
// one passed in or the one in its record. Without it, states and layouts are looked up for each
// component every time and the serial stays 0. A known cache must come with the actor's serial, as
// that is then taken over unchecked.
void UNetDriver::PrepareReplicationFrame(AActor* actor, FActorReplicationFrame& outFrame, bool bRefresh, FReplicationCache* knownCache, int32 actorSerial)
{
    outFrame.Actor = actor;
    outFrame.ActorSerial = knownCache ? actorSerial : FWeakObjectPtr(actor).GetSerialNumber();
    outFrame.OwningConnection = GetOwningConnectionForFrame(actor);
    outFrame.bSendsTransform = actor->ReplicatesTransformThroughChannel();
    outFrame.bSendsPhysics = false;
    if (outFrame.bSendsTransform) outFrame.Movement = FActorReplicationFrame::CaptureMovement(actor);
    outFrame.Components.Reset();
    outFrame.Serial = 0;
    if (bSkipUnchangedObjects)
    {
        FReplicationCache& cache = knownCache ? *knownCache : GetReplicationCache(FindOrAddActorInfo(actor, outFrame.ActorSerial));
        PrepareFromCache(actor, cache, outFrame, bRefresh);
        CapturePhysicsForFrame(actor, outFrame);
        return;
    }
    outFrame.Layout = &FRepLayout::Get(actor->GetClass());
    outFrame.Shared = &GetSharedState(actor, *outFrame.Layout, bRefresh);
    for (UActorComponent* component : actor->GetComponents())
    {
        if (!IsReplicatedComponent(component)) continue;
        const FNetworkGUID guid = GuidCache->GetOrAssignNetGUID(component);
        if (!guid.IsValid()) continue;
        FActorReplicationFrame::FComponent& entry = outFrame.Components.Emplace_GetRef();
        entry.Component = component;
        entry.GUID = guid;
        entry.Layout = &FRepLayout::Get(component->GetClass());
        entry.Shared = &GetSharedState(component, *entry.Layout, bRefresh);
    }
    CapturePhysicsForFrame(actor, outFrame);
}

void UNetDriver::ServerReplicateActors(float deltaSeconds)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Replication);
    const double start = FPlatformTime::Seconds();
    ReplicateActorsToConnections(deltaSeconds);
    ReplicationSeconds += FPlatformTime::Seconds() - start;
}

void UNetDriver::ReplicateActorsToConnections(float deltaSeconds)
{
    ++m_frame;
    m_numConsidered = 0;
    if (!World) return;
    CloseDeadChannels();

    m_readyScratch.Reset();
    for (UNetConnection* connection : ClientConnections)
    {
        // A connection without a player controller has no viewpoint to judge relevancy from, so it
        // takes no part in this pass and is paid no send budget here.
        if (connection && connection->IsOpen() && connection->PlayerController) m_readyScratch.Add(connection);
    }
    if (m_readyScratch.IsEmpty()) return;
    for (UNetConnection* connection : m_readyScratch)
    {
        connection->PaySendBudget(deltaSeconds);
        RecordConnectionChannels(connection);
    }

    const double now = ElapsedTime;
    BuildConsiderList(now);
    if (World->bConsiderListDumpPending) DumpConsiderList();
    // every connection's due actors are prepared (their PreReplication run) before any is sent
    if (m_candidates.Num() < m_readyScratch.Num()) m_candidates.SetNum(m_readyScratch.Num());
    // a connection's owning actor is set by its beacon's handshake, never while actors are sent
    m_flushHasOwningActors = AnyConnectionHasOwningActor();
    GatherCandidates(now);
    // Back to true as soon as the gathering is done: FindOrOpenChannel can prepare a frame at any
    // other time, and must then search the owning actors as well.
    m_flushHasOwningActors = true;
    for (int32 i = 0; i < m_readyScratch.Num(); ++i) SendCandidates(m_readyScratch[i], m_candidates[i], now);
    for (int32 i = 0; i < m_numConsidered; ++i)
    {
        const FConsideredActor& entry = m_considered[i];
        // An actor that did not fit for even one connection is considered in the next flush,
        // whether or not it is due by then. The record is looked up again instead of being
        // remembered, because m_actorInfo may have grown since the list was built.
        if (entry.bDeferred) FindOrAddActorInfo(entry.Actor, entry.ActorSerial).bPendingNetUpdate = true;
    }

    if (m_frame % SharedStatePurgeInterval == 0) PurgeStaleState();
}

// Collects the actors that are due, forced, or left over from a flush whose budget ran out. The
// flags and times are used up here, so this must run once per flush, and only when some connection
// is ready; otherwise a forced update would be spent on nobody.
void UNetDriver::BuildConsiderList(double now)
{
    World->GetAllActors(m_actorScratch);
    for (AActor* actor : m_actorScratch)
    {
        if (!actor || !actor->GetIsReplicated() || actor->GetRemoteRole() == ROLE_None || actor->IsPendingKillPending() || actor->bTearOff) continue;
        // an actor on another driver of this world (a beacon's) is that driver's to send
        if (actor->GetNetDriver() != this) continue;
        const bool bFlushDormancy = actor->ConsumeDormancyFlush();
        // The order of the two operands matters: with bFlushDormancy first, a dormancy flush would
        // skip ConsumeForceNetUpdate and leave its flag to force a second update in the next
        // flush.
        const bool bForce = actor->ConsumeForceNetUpdate() || bFlushDormancy;
        const FWeakObjectPtr weakActor(actor);
        FActorNetInfo& info = FindOrAddActorInfo(actor, weakActor.GetSerialNumber());
        const bool bDue = bForce || now >= info.NextUpdateTime;
        if (!bDue && !info.bPendingNetUpdate) continue;
        // Counted from now and not from the time that was due, so a late actor does not catch up
        // with a burst. A frequency of 10 gives the next update in 0.1 seconds; 0 or less is taken
        // as 0.001, one update in 1000 seconds. An actor here only for a pending update keeps its
        // old time.
        if (bDue) info.NextUpdateTime = now + 1.0 / (actor->NetUpdateFrequency > 0.001f ? actor->NetUpdateFrequency : 0.001f);
        info.bPendingNetUpdate = false;
        // a flushed placed actor is an ordinary dormant one from now on, also for clients joining later
        if (bFlushDormancy && actor->NetDormancy == DORM_Initial) actor->SetNetDormancy(DORM_DormantAll);

        // Entries are reused from flush to flush, and their frames with them, so the array only
        // grows when more actors are due than ever before. Whatever an entry carries from the last
        // flush has to be set again below.
        if (m_numConsidered == m_considered.Num()) m_considered.AddDefaulted();
        FConsideredActor& entry = m_considered[m_numConsidered++];
        entry.Actor = actor;
        entry.ActorIndex = weakActor.GetObjectIndex();
        entry.ActorSerial = weakActor.GetSerialNumber();
        entry.GUID = GuidCache->GetNetGUID(weakActor);
        entry.bPrepared = false;
        entry.bDeferred = false;
        entry.bDormantActor = actor->NetDormancy >= DORM_DormantAll;
        // the record holds it apart, so the entry keeps it when a PreReplication adds a record
        entry.Cache = bSkipUnchangedObjects ? &GetReplicationCache(info) : nullptr;
        // a forced update wakes a dormant channel until it has been sent, whenever the budget allows
        if (bForce && entry.GUID.IsValid())
        {
            for (UNetConnection* connection : m_readyScratch)
            {
                if (UActorChannel* channel = connection->FindActorChannel(entry.GUID)) channel->bDormant = false;
            }
        }
    }
}

void UNetDriver::DumpConsiderList()
{
    // Cleared before the dump, so one request writes one file. It runs before anything is
    // gathered, so the list holds all considered actors, whichever of them are sent later.
    World->bConsiderListDumpPending = false;
    const bool bBase = World->bConsiderListDumpBaseClassAggregation;
    TArray<AActor*> actors;
    actors.Reserve(m_numConsidered);
    for (int32 i = 0; i < m_numConsidered; ++i) actors.Add(m_considered[i].Actor);
    const FString fileName = FString::Printf("net_consider_list_%s.csv", bBase ? "base" : "actor");
    UE_LOG(LogNet, Log, "Dumping consider list (Num=%d) to $LOG_DIR/%s", actors.Num(), *fileName);
    World->DumpNetworkList(actors, bBase, fileName);
}

namespace
{
constexpr int32 ChannelPrefetchDistance = 8;
constexpr int32 NumPrepareStages = 3;

// A candidate's place in the send order as one number: the more urgent first, equal ones by their
// place in the list. A priority that is not a number (from a broken override) goes last rather than
// break the sort.
uint64 SendOrderKey(float priority, int32 index)
{
    uint32 bits = 0;
    if (priority == priority)
    {
        // -0 and +0 are the same urgency; the bits of a float, made to order as the values do
        bits = std::bit_cast<uint32>(priority == 0.0f ? 0.0f : priority);
        // Setting the sign bit of a positive float, or flipping all bits of a negative one, makes
        // the bits order as the values do. The return inverts them, so that the most urgent is the
        // smallest: 2.0 becomes 0x3FFFFFFF and sorts before 1.0 with 0x407FFFFF. What is not a
        // number keeps bits 0, becomes 0xFFFFFFFF and comes last.
        bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }
    return (static_cast<uint64>(~bits) << 32) | static_cast<uint32>(index);
}
}

// Only hints to the processor, so skipping any of it changes no result. Stage 0 asks for the cache
// itself; stage 1 reads it and asks for the parts and states it points at; stage 2 asks for what
// an update of those states reads. Each stage reads what the one before it brought in.
void UNetDriver::PrefetchPreparation(const FConsideredActor& entry, int32 stage) const
{
    if (entry.bPrepared || !entry.Cache) return;
    const FReplicationCache& cache = *entry.Cache;
    if (stage == 0)
    {
        // the parts that fit in the cache with it; more lie elsewhere
        FPlatformMemory::Prefetch(&cache, reinterpret_cast<const uint8*>(&cache.States) - reinterpret_cast<const uint8*>(&cache));
        return;
    }
    // one that no longer fits is made anew when the actor is prepared
    if (!cache.Fits(entry.Actor)) return;
    const auto forEachPart = [&](auto&& visit) {
        visit(cache.Actor);
        for (const FReplicationPart& part : cache.Components)
        {
            if (part.Shared && part.Layout) visit(part);
        }
    };
    switch (stage)
    {
    case 1:
        if (!cache.Components.IsInline())
        {
            FPlatformMemory::Prefetch(cache.Components.GetData(), static_cast<int64>(cache.Components.Num()) * static_cast<int64>(sizeof(FReplicationPart)));
        }
        forEachPart([](const FReplicationPart& part) {
            // one replicated by marks alone is seldom updated (and its object is read for its marks)
            if (part.bMarksOnly) return;
            // what an update reads of the state itself lies in its first line
            FPlatformMemory::Prefetch(part.Shared);
            part.Layout->PrefetchImages(part.Object);
        });
        break;
    default:
        forEachPart([](const FReplicationPart& part) {
            if (!part.bMarksOnly) part.Shared->PrefetchForUpdate(*part.Layout);
        });
        break;
    }
}

// Leaves in m_candidates, per connection, the actors to update, open or close. An actor is dropped
// here if it is not relevant, dormant, or has nothing new for the connection. The actor's frame is
// prepared on the way, for the first connection that needs it.
void UNetDriver::GatherCandidates(double now)
{
    // Actor by actor, each connection's choice about it in turn: what the choice reads of an actor
    // (its place, owner, flags and level) is read once a frame, not once per connection.
    struct FViewer
    {
        UNetConnection* Connection = nullptr;
        APlayerController* Controller = nullptr;
        AActor* ViewTarget = nullptr;
        FVector ViewLocation;
        FVector ViewDirection;
        TArray<FRepCandidate>* Candidates = nullptr;
    };
    TArray<FViewer> viewers;
    viewers.Reserve(m_readyScratch.Num());
    for (int32 c = 0; c < m_readyScratch.Num(); ++c)
    {
        // Emptied before the test for a closed connection, because SendCandidates is called for
        // that one as well and must not find last frame's channels.
        m_candidates[c].Reset();
        UNetConnection* connection = m_readyScratch[c];
        if (connection->IsClosed()) continue;
        FViewer& viewer = viewers.Emplace_GetRef();
        viewer.Connection = connection;
        viewer.Controller = connection->PlayerController;
        viewer.ViewTarget = viewer.Controller->GetPawn() ? static_cast<AActor*>(viewer.Controller->GetPawn()) : viewer.Controller;
        viewer.ViewLocation = viewer.ViewTarget->GetActorLocation();
        FVector eye;
        FRotator viewRotation;
        viewer.Controller->GetPlayerViewPoint(eye, viewRotation);
        viewer.ViewDirection = viewRotation.Vector();
        viewer.Candidates = &m_candidates[c];
    }

    for (int32 i = 0; i < m_numConsidered; ++i)
    {
        // the channels and actors are spread over the heap: a later entry's are asked for while this
        // one is looked at
        if (i + ChannelPrefetchDistance < m_numConsidered)
        {
            const FConsideredActor& ahead = m_considered[i + ChannelPrefetchDistance];
            for (const FViewer& viewer : viewers)
            {
                if (const UActorChannel* later = FindChannelForFrame(ahead, viewer.Connection)) later->PrefetchLook();
            }
        }
        // preparing reads a chain of blocks: each link is asked for a step before the next needs it
        for (int32 stage = 0; stage < NumPrepareStages; ++stage)
        {
            // Stage 0 runs 6 entries ahead, stage 1 runs 4 and stage 2 runs 2. Entry 10 is thus
            // asked for at entries 4, 6 and 8, and is prepared at 10. The first few entries miss
            // the early stages and are just read more slowly.
            const int32 ahead = i + 2 * (NumPrepareStages - stage);
            if (ahead < m_numConsidered) PrefetchPreparation(m_considered[ahead], stage);
        }
        FConsideredActor& entry = m_considered[i];
        AActor* actor = entry.Actor;
        const ULevel* level = actor->GetLevel();
        for (const FViewer& viewer : viewers)
        {
            UNetConnection* connection = viewer.Connection;
            // Asked for each actor, not once per flush: preparing an earlier actor runs its
            // PreReplication, and game code may have closed the connection there.
            if (connection->IsClosed()) continue;
            UActorChannel* channel = FindChannelForFrame(entry, connection);
            const bool bLevelVisible = IsLevelVisibleToConnection(level, connection);
            const bool bRelevant =
                bLevelVisible && (actor == viewer.Controller || actor->IsNetRelevantFor(viewer.Controller, viewer.ViewTarget, viewer.ViewLocation));
            bool bClose = false;
            if (!bRelevant)
            {
                // a wait for an open ends when the actor stops being relevant
                if (!channel && !connection->PendingOpenSince.IsEmpty()) connection->PendingOpenSince.Remove(FWeakObjectPtr(actor));
                // An actor that stops being relevant keeps its channel for RelevantTimeout, so
                // that one moving in and out of range is not closed and opened again and again.
                // With a timeout of 5, a channel last relevant at 100 is closed from 105 on. If
                // its level is no longer visible to the client, there is no wait.
                if (!channel || (bLevelVisible && now - channel->LastRelevantTime < RelevantTimeout)) continue;
                // closed in its turn among the updates, not ahead of them all
                bClose = true;
            }
            if (!bClose && !channel)
            {
                // the client's map already has a placed actor that starts dormant
                if (actor->NetDormancy == DORM_Initial && actor->bNetStartup) continue;
            }
            else if (!bClose)
            {
                // Noted before the dormancy test, so that a dormant channel whose actor is still
                // relevant does not run into the timeout.
                channel->LastRelevantTime = now;
                // an actor woken up (no longer dormant) is sent again without a flush
                if (channel->bDormant && entry.bDormantActor) continue;
            }
            double time = 0.0;
            if (channel)
            {
                time = now - channel->LastUpdateTime;
            }
            else
            {
                // an actor that keeps not fitting grows more urgent as well
                const double* since = connection->PendingOpenSince.IsEmpty() ? nullptr : connection->PendingOpenSince.Find(FWeakObjectPtr(actor));
                // A new actor starts as if it had waited SpawnPrioritySeconds. If it did not fit
                // at 20.0 and it is now 20.5, another half second is added, so it moves up until
                // its turn comes.
                time = SpawnPrioritySeconds + (since ? now - *since : 0.0);
            }
            // The first connection that needs the frame has it made, and the others share it. A
            // channel about to close needs none, so an actor that is only closed is never
            // prepared.
            if (!entry.bPrepared && !bClose)
            {
                PrepareReplicationFrame(actor, entry.Frame, false, entry.Cache, entry.ActorSerial);
                entry.bPrepared = true;
            }
            // Most actors have nothing new for a connection in most frames: their turn among the
            // updates would only find that out, so they are not ranked for one.
            if (channel && !bClose && channel->HasNothingNew(entry.Frame, connection))
            {
                // Counts as an update although nothing is sent. Otherwise the time since the last
                // one would go on growing, and the first small change would rank far too high. An
                // actor gone dormant has by now brought the channel all it has, so the channel can
                // sleep.
                channel->LastUpdateTime = now;
                channel->bDormant = entry.bDormantActor;
                continue;
            }
            FRepCandidate& candidate = viewer.Candidates->Emplace_GetRef();
            candidate.Priority = actor->GetNetPriority(viewer.ViewLocation, viewer.ViewDirection, viewer.ViewTarget, channel, static_cast<float>(time), false);
            candidate.Considered = i;
            candidate.Channel = channel;
            candidate.bClose = bClose;
        }
    }
}

// Works through one connection's candidates by urgency. When the send budget is used up the loop
// does not stop: closes further down still go out, and the updates that no longer fit have to be
// marked as deferred so that they come back in the next flush.
void UNetDriver::SendCandidates(UNetConnection* connection, TArray<FRepCandidate>& candidates, double now)
{
    // most urgent first; equal ones in the world's order (the order they were gathered in), so that a
    // frame's order is reproducible
    TArray<uint64>& order = m_sendOrder;
    order.Reset();
    order.Reserve(candidates.Num());
    for (int32 c = 0; c < candidates.Num(); ++c) order.Add(SendOrderKey(candidates[c].Priority, c));
    std::sort(order.begin(), order.end());
    for (int32 k = 0; k < order.Num(); ++k)
    {
        // the order is by urgency, not by place: a later candidate's channel is asked for ahead of its turn
        if (k + ChannelPrefetchDistance < order.Num())
        {
            // The low half of a key is the candidate's index: 0x3FFFFFFF00000005 stands for
            // candidate 5.
            const FRepCandidate& later = candidates[static_cast<int32>(order[k + ChannelPrefetchDistance] & 0xFFFFFFFFu)];
            if (later.Channel) FPlatformMemory::Prefetch(later.Channel, sizeof(UActorChannel));
        }
        const uint64 key = order[k];
        const FRepCandidate& candidate = candidates[static_cast<int32>(key & 0xFFFFFFFFu)];
        FConsideredActor& entry = m_considered[candidate.Considered];
        // Asked again at each turn, because sending the one before may have closed the connection.
        if (connection->IsClosed()) return;
        // a close is small and the client should not keep what it may no longer see
        if (candidate.bClose)
        {
            candidate.Channel->Close(EChannelCloseReason::NotRelevant);
            continue;
        }
        if (!connection->IsNetReady())
        {
            entry.bDeferred = true;
            // Only the first miss is noted. A later one must not replace the time, or the wait
            // that GatherCandidates adds to the urgency would start again at every full frame.
            if (!candidate.Channel && !connection->PendingOpenSince.Contains(FWeakObjectPtr(entry.Actor)))
            {
                connection->PendingOpenSince.Add(FWeakObjectPtr(entry.Actor), now);
            }
            continue;
        }
        UActorChannel* channel = candidate.Channel;
        if (!channel)
        {
            channel = OpenChannel(connection, entry);
            if (!connection->PendingOpenSince.IsEmpty()) connection->PendingOpenSince.Remove(FWeakObjectPtr(entry.Actor));
        }
        else
        {
            channel->ReplicateActor(entry.Frame);
        }
        if (!channel) continue;
        channel->LastUpdateTime = now;
        // A channel falls asleep only after the state was written to it, so a client always gets
        // the last state of an actor before its updates stop. One that was deferred stays awake.
        channel->bDormant = entry.bDormantActor;
    }
}

// Looks for a channel once more, since game code run after the gathering may have opened one
// through FindOrOpenChannel; a second channel for the same actor must not be made. Null means that
// the actor could not be given a GUID.
UActorChannel* UNetDriver::OpenChannel(UNetConnection* connection, FConsideredActor& entry)
{
    AActor* actor = entry.Actor;
    if (UActorChannel* existing = connection->FindActorChannel(actor))
    {
        existing->ReplicateActor(entry.Frame);
        return existing;
    }
    UActorChannel* channel = AddActorChannel(connection, actor);
    if (!channel) return nullptr;
    entry.GUID = channel->ActorGUID;
    channel->ReplicateActor(entry.Frame);
    return channel;
}

// Makes and registers the channel but sends nothing: the first ReplicateActor is up to the caller.
// Both times start at now. With an old LastRelevantTime, a channel opened for an actor that is not
// relevant would be closed by the very next gathering.
UActorChannel* UNetDriver::AddActorChannel(UNetConnection* connection, AActor* actor)
{
    const FNetworkGUID guid = GuidCache->GetOrAssignNetGUID(actor);
    if (!guid.IsValid()) return nullptr;
    UActorChannel* channel = NewObject<UActorChannel>(connection);
    channel->Init(connection, actor, guid);
    channel->LastRelevantTime = ElapsedTime;
    channel->LastUpdateTime = ElapsedTime;
    connection->AddActorChannel(channel);
    return channel;
}

// Forgets objects that are gone: shared states, actor records and waits for an open. It must not
// run between building the consider list and sending, because the entries point into the records'
// caches.
void UNetDriver::PurgeStaleState()
{
    RemoveEntriesOfGoneObjects(m_sharedStates);
    const FUObjectArray& objects = FUObjectArray::Get();
    for (int32 i = 0; i < m_usedActorInfo.Num();)
    {
        const int32 index = m_usedActorInfo[i];
        FActorNetInfoSlot& slot = m_actorInfo[index];
        const UObject* actor = slot.Serial != 0 ? objects.GetObjectIfSerialMatches(index, slot.Serial) : nullptr;
        if (actor && !actor->HasAnyFlags(RF_Unreachable | RF_PendingKill))
        {
            ++i;
            continue;
        }
        slot = FActorNetInfoSlot();
        // The last index moves into the freed place, so i stays where it is and that one is looked
        // at next: from 4, 9, 12 with 4 gone comes 12, 9. The slot was reset to serial 0 just
        // before, which is what lets FindOrAddActorInfo list the index again later.
        m_usedActorInfo.RemoveAtSwap(i);
    }
    // the live list, not last frame's scratch: a collection may have freed a closed connection since
    for (UNetConnection* connection : ClientConnections)
    {
        if (connection) RemoveEntriesOfGoneObjects(connection->PendingOpenSince);
    }
}

// Opens a channel at once, outside the ranked updates: neither relevancy nor the send budget is
// asked. An existing channel is returned as it is, without a new update. Null comes back for a
// closed connection, an actor that is not replicated or is dying, or one without a GUID.
UActorChannel* UNetDriver::FindOrOpenChannel(UNetConnection* connection, AActor* actor)
{
    if (!connection || !actor || connection->IsClosed()) return nullptr;
    if (UActorChannel* existing = connection->FindActorChannel(actor)) return existing;
    if (!actor->GetIsReplicated() || actor->IsPendingKillPending()) return nullptr;
    UActorChannel* channel = AddActorChannel(connection, actor);
    if (!channel) return nullptr;
    // outside the flush the shared values may be from the last frame
    FActorReplicationFrame frame;
    PrepareReplicationFrame(actor, frame, true);
    channel->ReplicateActor(frame);
    return channel;
}

// ---------------------------------------------------------------------------------------------
// ownership and relevancy

UNetConnection* UNetDriver::FindConnectionForPlayerController(const APlayerController* controller) const
{
    if (!controller) return nullptr;
    // A client knows just the one connection, and only its own controller leads to it; other
    // players' controllers give null.
    if (!m_isServer) return (ServerConnection && ServerConnection->PlayerController == controller) ? ServerConnection : nullptr;
    for (UNetConnection* connection : ClientConnections)
    {
        if (connection && connection->PlayerController == controller && !connection->IsClosed()) return connection;
    }
    return nullptr;
}

// This decides who may make server calls on an actor, as well as whose actor a frame is. A
// player's connection is tried first, then the owner chain is compared with the connections'
// owning actors. Closed client connections own nothing. The second search gives up after
// MaxOwnerDepth steps or at an actor that owns itself.
UNetConnection* UNetDriver::GetOwningConnection(const AActor* actor) const
{
    if (UNetConnection* connection = FindConnectionForPlayerController(GetOwningPlayerController(actor))) return connection;
    // beacon connections have no player: their beacon actor (or one it owns) owns them
    const AActor* current = actor;
    for (int32 depth = 0; current && depth < MaxOwnerDepth; ++depth)
    {
        if (ServerConnection && !ServerConnection->IsClosed() && ServerConnection->OwningActor.Get() == current) return ServerConnection;
        for (UNetConnection* connection : ClientConnections)
        {
            if (connection && !connection->IsClosed() && connection->OwningActor.Get() == current) return connection;
        }
        const AActor* next = current->GetNetOwner();
        if (next == current) break;
        current = next;
    }
    return nullptr;
}

UNetConnection* UNetDriver::GetOwningConnectionForFrame(const AActor* actor) const
{
    // in a flush where no connection is owned by an actor (no beacon), only a player's can own it
    if (!m_flushHasOwningActors) return FindConnectionForPlayerController(GetOwningPlayerController(actor));
    return GetOwningConnection(actor);
}

bool UNetDriver::AnyConnectionHasOwningActor() const
{
    if (ServerConnection && !ServerConnection->IsClosed() && ServerConnection->OwningActor.IsValid()) return true;
    for (const UNetConnection* connection : ClientConnections)
    {
        if (connection && !connection->IsClosed() && connection->OwningActor.IsValid()) return true;
    }
    return false;
}

// A streamed level counts as visible only once the client has reported it, as its actors would
// have no level to live in before that. The persistent level, or no level at all, needs no report.
bool UNetDriver::IsLevelVisibleToConnection(const ULevel* level, const UNetConnection* connection) const
{
    if (!level || level->IsPersistentLevel()) return true;
    return connection && connection->ClientVisibleLevelNames.Contains(level->GetPackageName());
}

// Asks the same questions as the relevancy part of GatherCandidates, which has them written out to
// read each actor once. A change to one belongs in the other too. Without a player controller
// nothing is relevant.
bool UNetDriver::IsRelevantToConnection(AActor* actor, UNetConnection* connection) const
{
    if (!actor || !connection) return false;
    APlayerController* controller = connection->PlayerController;
    if (!controller) return false;
    if (!IsLevelVisibleToConnection(actor->GetLevel(), connection)) return false;
    if (actor == controller) return true;
    const AActor* viewTarget = controller->GetPawn() ? static_cast<const AActor*>(controller->GetPawn()) : controller;
    return actor->IsNetRelevantFor(controller, viewTarget, viewTarget->GetActorLocation());
}

// ---------------------------------------------------------------------------------------------
// client

void UNetDriver::NotifyActorChannelOpened(UNetConnection* connection, UActorChannel* channel)
{
    AActor* actor = channel ? channel->GetActor() : nullptr;
    APlayerController* controller = Cast<APlayerController>(actor);
    // The first controller this client has authority to steer is its own player's. The last test
    // keeps a repeated notice for the same controller from setting it up and reporting the levels
    // again.
    if (controller && controller->Role == ROLE_AutonomousProxy && connection->PlayerController != controller)
    {
        connection->PlayerController = controller;
        controller->SetAsLocalPlayerController();
        UE_LOG(LogNet, Log, "%s: our player controller %s arrived", *NetDriverName.ToString(), *controller->GetName());
        if (World)
        {
            // Levels shown before the controller arrived could not be reported, since
            // SendLevelVisibility sends nothing without one. They are made up for here; otherwise
            // the server would hold back their actors for good.
            for (ULevel* level : World->GetLevels())
            {
                if (level && level->bIsVisible && !level->IsPersistentLevel()) SendLevelVisibility(level, true);
            }
        }
    }
    // The object that just arrived may be the one that references in earlier channels were waiting
    // for, so this runs for any opened channel, not just the controller's.
    ResolveUnmappedReferences(connection);
}

void UNetDriver::ResolveUnmappedReferences(UNetConnection* connection)
{
    // Works on its own list, so that the connection's table may change while references are being
    // resolved.
    const TArray<UActorChannel*> channels = connection->GetActorChannels().GetChannels();
    for (UActorChannel* channel : channels)
    {
        if (channel && channel->HasUnmapped()) channel->ResolveUnmapped();
    }
}

void UNetDriver::OnLevelAddedToWorld(ULevel* level, UWorld* world)
{
    // The delegate is shared by all worlds of the process, so levels of other worlds are filtered
    // out. The persistent level is never reported, as the server takes it as visible anyway.
    if (world == World && level && !level->IsPersistentLevel()) SendLevelVisibility(level, true);
}

void UNetDriver::OnLevelRemovedFromWorld(ULevel* level, UWorld* world)
{
    if (world == World && level && !level->IsPersistentLevel()) SendLevelVisibility(level, false);
}

void UNetDriver::SendLevelVisibility(ULevel* level, bool bVisible)
{
    // A report that cannot be sent is dropped, not kept. NotifyActorChannelOpened makes up for
    // those that came before the controller.
    if (m_isServer || !ServerConnection || !ServerConnection->PlayerController || ServerConnection->IsClosed()) return;
    UE::Net::ServerUpdateLevelVisibility(ServerConnection->PlayerController, level->GetPackageName(), bVisible);
}

// ---------------------------------------------------------------------------------------------
// remote calls

bool UNetDriver::ReceivedRemoteFunction(UNetConnection* connection, FBitReader& bunch)
{
    FNetworkGUID guid;
    bunch << guid;
    // The return value tells whether the data made sense, not whether the call ran. False stands
    // for data that cannot be read or a call in a direction that is not allowed; a call refused
    // for other reasons returns true.
    if (bunch.IsError()) return false;
    UObject* target = GuidCache->GetObjectFromNetGUID(guid);
    if (!target)
    {
        // a client's call may race the object's end; past the bound it is not a race
        if (m_isServer) connection->NoteRefusedCall(FString::Printf("on %s", *guid.ToString()), "the object is not here");
        else UE_LOG(LogNetTraffic, Log, "Remote call for %s, which is not here; skipped", *guid.ToString());
        return true;
    }
    const TArray<const FRemoteFunction*>& table = UE::Net::GetRemoteFunctionTable(target->GetClass());
    uint32 index = 0;
    // The function travels as an index into the class's table, so both sides must build that table
    // in the same order. An index that does not fit the table ends the read here, before it is
    // used.
    if (!UE::Net::SerializeCheckedInt(bunch, index, static_cast<uint32>(table.Num()))) return false;
    const FRemoteFunction& function = *table[static_cast<int32>(index)];
    AActor* actor = Cast<AActor>(target);
    if (!actor)
    {
        // A component is not an actor and has no connection of its own, so ownership is judged by
        // the actor it belongs to.
        if (UActorComponent* component = Cast<UActorComponent>(target)) actor = component->GetOwner();
    }

    if (!m_isServer)
    {
        if (function.GetKind() == ERemoteFunctionKind::Server) return false;
        return function.ReceiveAndInvoke(target, bunch, false) != ERemoteFunctionResult::Malformed;
    }
    if (function.GetKind() != ERemoteFunctionKind::Server)
    {
        UE_LOG(LogNetRPC, Warning, "Rejected RPC %s from %s: not a server call", *function.GetName().ToString(), *connection->Describe());
        return false;
    }
    // The arguments are not read before the ownership is settled. If one player's connection calls
    // a function on another player's pawn, the call is counted as refused and the connection goes
    // on. An object that belongs to no actor cannot be owned, so it is refused as well.
    if (!connection->IsOpen() || !actor || GetOwningConnection(actor) != connection)
    {
        connection->NoteRefusedCall(FString::Printf("%s on %s", *function.GetName().ToString(), actor ? *actor->GetName() : *target->GetName()),
                                    "the connection does not own it");
        return true;
    }
    switch (function.ReceiveAndInvoke(target, bunch, true))
    {
    case ERemoteFunctionResult::Malformed:
        return false;
    case ERemoteFunctionResult::ValidationFailed:
        UE_LOG(LogNetRPC, Warning, "Rejected RPC %s from %s: validation failed", *function.GetName().ToString(), *connection->Describe());
        // The arguments were readable, so the result is true, but a failed validation ends the
        // connection at once. A refused call, by contrast, is only noted on it.
        connection->Close(UE::Net::CloseReasonValidationFailed, "validation failed");
        return true;
    case ERemoteFunctionResult::Ran:
    default:
        return true;
    }
}
