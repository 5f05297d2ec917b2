// UNetDriver: the network side of a world. A server's driver listens on a transport, keeps one
// UNetConnection per client and, every frame at the world's flush, sends each logged-in connection
// the replicated actors relevant to it (UActorChannel per connection and actor); a client's driver
// has the one connection to the server and applies what arrives to the client world. Both receive at
// the world's dispatch (TickDispatch) and send at its flush (TickFlush), hooked by SetWorld.
//
// Relevancy, per connection, whose viewer is its player controller's pawn (else the controller):
// the actor's level must be one the client has visible (the persistent level always is), then
// AActor::IsNetRelevantFor decides (always relevant, owner, owner relevancy, owner-only, hidden without
// collision, net cull distance). An actor that stops being relevant closes its channel after
// RelevantTimeout seconds, at once when its level is not visible. NetUpdateFrequency limits how often
// an actor is considered, ForceNetUpdate sends it at the next flush; a dormant actor (DORM_DormantAll)
// is sent once and then not again until FlushNetDormancy, a placed DORM_Initial one not at all until
// then (flushed, it becomes DORM_DormantAll).
//
// Each flush first works out, once per actor due and relevant somewhere, what every connection
// shares (its PreReplication, its values compared with the last frame's, its components), then sends
// each connection its due actors by AActor::GetNetPriority (which grows with the time since the actor
// was last sent there) while the connection's send budget lasts (UNetConnection::IsNetReady, from
// its CurrentNetSpeed, MaxClientRate at the start). What does not fit waits for the next flush.
// An actor keeps what it found the last time (its components' ids, layouts and states, and a frame
// serial that only changes with one of their values), so that an unchanged actor costs its
// PreReplication, a look at each value's bytes and one comparison per connection.
//
// A server holds its clients to a few bounds, so one of them can not hold the server or its log:
// a connection that has not joined (USOCK_Open) within the transport's InitialConnectTimeout is
// closed; more than its MaxConnectionsPerAddress from one address are refused; a connection that
// keeps sending calls the server refuses is closed (MaxRefusedCalls within RefusedCallWindow).
// The transport measures its timeouts on the driver's clock (ElapsedTime, the sum of the frames'
// deltas), so a connection that has sent nothing for ConnectionTimeout of it is closed.
#pragma once

#include "Core/Containers/InlineArray.h"
#include "Core/Misc/Url.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Core/Templates/SharedPointer.h"
#include "Net/ActorReplicationFrame.h"
#include "Net/NetGUIDCache.h"
#include "Net/NetLogLimiter.h"
#include "Net/NetTypes.h"
#include "Net/RepLayout.h"
#include "Net/Transport/PacketTransport.h"

#include "Engine/EngineTypes.h"

#include <memory>

class AActor;
class APlayerController;
class FBitReader;
class FNetworkNotify;
class ULevel;
class UActorChannel;
class UNetConnection;
class UWorld;

class UNetDriver : public UObject
{
    DECLARE_CLASS(UNetDriver, UObject)

public:
    explicit UNetDriver(const FObjectInitializer& init);
    ~UNetDriver() override;

    // ---- setup -----------------------------------------------------------------------------
    // Server: listens on listenURL's host and port (7777 when negative, a free one for 0); listenURL.Port becomes the port
    // in use. False with an error text when the transport can not listen.
    bool InitListen(FNetworkNotify* notify, FURL& listenURL, bool bReuseAddressAndPort, FString& outError);
    // Client: starts the connection to connectURL's host and port; Notify hears when it is up.
    bool InitConnect(FNetworkNotify* notify, const FURL& connectURL, FString& outError);
    // Hooks the world's dispatch and flush (and, on a client, its level changes); the world's net
    // driver becomes this one. Null unhooks.
    void SetWorld(UWorld* world);
    UWorld* GetWorld() const override { return World; }
    // Closes every connection and the transport; the driver can then be collected.
    void Shutdown();
    // The driver keeps (and deletes with itself) a notify made for it.
    void SetOwnedNotify(std::unique_ptr<FNetworkNotify> notify);
    bool IsServer() const { return m_isServer; }

    // ---- frame -----------------------------------------------------------------------------
    void TickDispatch(float deltaSeconds);
    void TickFlush(float deltaSeconds);

    // ---- connections and relevancy ---------------------------------------------------------
    // The connection owning actor through its owners (server: that player's; client: ours or null).
    UNetConnection* GetOwningConnection(const AActor* actor) const;
    UNetConnection* FindConnectionForPlayerController(const APlayerController* controller) const;
    bool IsLevelVisibleToConnection(const ULevel* level, const UNetConnection* connection) const;
    // Level visibility, then AActor::IsNetRelevantFor from the connection's viewer.
    bool IsRelevantToConnection(AActor* actor, UNetConnection* connection) const;
    // Server: the actor's channel on the connection, opened now (the actor sent) when there is none;
    // null when the actor can not be replicated.
    UActorChannel* FindOrOpenChannel(UNetConnection* connection, AActor* actor);

    // ---- for connections and channels ------------------------------------------------------
    IPacketTransport* GetTransport() const { return m_transport.get(); }
    int32 GetMaxPacketBytes() const;
    FRepSharedState& GetSharedState(UObject* object, const FRepLayout& layout, bool bRefresh = false);
    // The shared part of sending actor this frame; bRefresh takes the values again (outside the flush).
    void PrepareReplicationFrame(AActor* actor, FActorReplicationFrame& outFrame, bool bRefresh);
    FNetBitWriter& GetScratchWriter() { return m_scratch; }
    void NoteBytesSent(int32 bytes) { m_totalBytesSent += static_cast<uint64>(bytes); }
    // A channel whose actor has already gone was added: the next flush closes it.
    void NoteDeadChannelAdded() { m_bDeadChannelsLooked = false; }
    // Server: a channel left (removed) or joined (added) the table of a connection whose channels the
    // actor records keep (UNetConnection::ChannelRecordSlot); actor: the one the table holds it for.
    void NoteRecordedChannelChange(const UNetConnection* connection, const FWeakObjectPtr& actor, const UActorChannel* removed, UActorChannel* added);
    // The connection closed or was closed: it is released (and the notify told) at the end of the tick.
    void NotifyConnectionClosed(UNetConnection* connection);
    // Client: a channel opened; resolves what waited for its actor and takes our player controller.
    void NotifyActorChannelOpened(UNetConnection* connection, UActorChannel* channel);
    // A remote-call bunch; false when it is malformed.
    bool ReceivedRemoteFunction(UNetConnection* connection, FBitReader& bunch);
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- statistics ------------------------------------------------------------------------
    uint64 GetTotalBytesSent() const { return m_totalBytesSent; }

    TArray<UNetConnection*> ClientConnections;
    UNetConnection* ServerConnection = nullptr;
    TSharedPtr<FNetGUIDCache> GuidCache;
    // The driver's name ("GameNetDriver") and the definition it was made from; beacons set a peer flag.
    FName NetDriverName;
    FName NetDriverDefinition;
    bool bIsPeer = false;
    UWorld* World = nullptr;
    FNetworkNotify* Notify = nullptr;
    float RelevantTimeout = 5.0f;
    // Bytes per second each client connection may be sent (its CurrentNetSpeed when it is made);
    // [/Script/Engine.NetDriver] MaxClientRate; 0 or less: no limit.
    int32 MaxClientRate = DefaultMaxClientRate;
    static constexpr int32 DefaultMaxClientRate = 100000;
    // The priority time of an actor the connection has no channel for yet (plus the time it waited).
    float SpawnPrioritySeconds = 1.0f;
    // Seconds of dispatch time since the driver started.
    double ElapsedTime = 0.0;
    // Server: refused calls a connection may make within RefusedCallWindow seconds; one more closes
    // it. From [/Script/Engine.NetDriver] when the driver listens.
    static constexpr int32 DefaultMaxRefusedCalls = 100;
    static constexpr float DefaultRefusedCallWindow = 10.0f;
    int32 MaxRefusedCalls = DefaultMaxRefusedCalls;
    float RefusedCallWindow = DefaultRefusedCallWindow;
    // Server: unchanged values and actors are found by their bytes and frame serials (see above);
    // off, every value is serialized and every part compared per connection each frame (the same
    // result, for measuring).
    bool bSkipUnchangedObjects = true;
    // Server: seconds spent sending actors (the flush's replication) since the driver started.
    double ReplicationSeconds = 0.0;

private:
    // The transport's timeouts run on ElapsedTime.
    void UseOwnClock();
    struct FReplicationCache;
    // An actor due this flush, with what its connections share.
    struct FConsideredActor
    {
        AActor* Actor = nullptr;
        FNetworkGUID GUID;  // invalid until its first channel opens
        // the actor's slot in the object table and its serial, found once a frame: the slot is also
        // that of its record
        int32 ActorIndex = INDEX_NONE;
        int32 ActorSerial = 0;
        FActorReplicationFrame Frame;
        // the actor's replication cache (skipping unchanged objects), found once for every connection;
        // its record keeps it as long as the actor lives
        FReplicationCache* Cache = nullptr;
        bool bPrepared = false;
        bool bDormantActor = false;
        // some connection's budget did not reach it: considered again next flush
        bool bDeferred = false;
    };
    // One due actor for one connection.
    struct FRepCandidate
    {
        float Priority = 0.0f;
        int32 Considered = INDEX_NONE;
        UActorChannel* Channel = nullptr;
        bool bClose = false;  // no longer relevant: its channel closes
    };
    // What an actor's last replication frame found, kept while its replicated components stay the
    // same: what every frame reads of it (its state is held by the cache's States).
    struct FReplicationPart
    {
        UObject* Object = nullptr;
        const FRepLayout* Layout = nullptr;
        FRepSharedState* Shared = nullptr;
        // the state's change serial at the cache's FrameSerial
        uint64 Serial = 0;
        FNetworkGUID GUID;
        // FRepLayout::IsReplicatedByMarksOnly: once updated, its state is looked at only in a frame in
        // which the object holds marks
        bool bMarksOnly = false;
        bool bUpdated = false;
    };
    // The parts of an actor with a few components lie in the cache itself, read in turn each frame.
    struct alignas(64) FReplicationCache
    {
        uint32 LayoutGeneration = 0;
        // the actor's component list when Components was worked out from it
        uint32 ComponentsSerial = 0;
        // 0 until the parts' serials are taken, and whenever the parts are found anew
        uint64 FrameSerial = 0;
        FReplicationPart Actor;
        TInlineArray<FReplicationPart, 4> Components;
        // the parts' states, the actor's first, then the components' in order (read when made anew)
        TArray<TSharedPtr<FRepSharedState>> States;
        // the components, by the same index as Components, for telling one reborn at the same address
        TArray<FWeakObjectPtr> ComponentsFound;
        // made for this actor under the layouts of now (else it is made anew, and its layouts may be gone)
        bool Fits(const UObject* actor) const
        {
            return LayoutGeneration == FRepLayout::GetCacheGeneration() && Actor.Object == actor && Actor.Shared != nullptr;
        }
    };
    // The connections whose channels the actor records keep: a game's few players; more look theirs
    // up in their tables.
    static constexpr int32 NumRecordedConnections = 4;
    struct FActorNetInfo
    {
        double NextUpdateTime = 0.0;
        // apart from the record: the actor's PreReplication may add to the table that holds this
        std::unique_ptr<FReplicationCache> Cache;
        // the actor's channel on each recorded connection (m_recordedConnections), kept in step by
        // the connections' tables, so that a flush reads them here rather than in a table per connection
        UActorChannel* Channels[NumRecordedConnections] = {};
        bool bPendingNetUpdate = false;
    };
    // The records by the actor's slot in the object table, which every flush reaches without a hash:
    // a slot is the record of the actor whose serial it holds (0: none), and passes to the next
    // object of that slot only once the actor is gone. A record lies in one cache line.
    struct alignas(64) FActorNetInfoSlot
    {
        int32 Serial = 0;
        FActorNetInfo Info;
    };
    // The actor's record (serial: its slot's, FWeakObjectPtr::GetSerialNumber), made on first use.
    FActorNetInfo& FindOrAddActorInfo(const AActor* actor, int32 serial);
    FActorNetInfo& FindOrAddActorInfo(int32 index, int32 serial);
    // The considered actor's channel on the connection (its column of the record, else its table).
    UActorChannel* FindChannelForFrame(const FConsideredActor& entry, const UNetConnection* connection) const;
    // Gives a ready connection a free column of the records, filled from its table (none free: it
    // keeps using the table); and takes it back when the connection goes.
    void RecordConnectionChannels(UNetConnection* connection);
    void ReleaseChannelRecordSlot(UNetConnection* connection);
    // PrepareReplicationFrame through the actor's cache, which it mends when it does not fit the actor.
    void PrepareFromCache(AActor* actor, FReplicationCache& cache, FActorReplicationFrame& outFrame, bool bRefresh);
    // The actor's replication cache, made on first use.
    static FReplicationCache& GetReplicationCache(FActorNetInfo& info);
    // The same, through a cache and serial already found for the actor (null: found here).
    void PrepareReplicationFrame(AActor* actor, FActorReplicationFrame& outFrame, bool bRefresh, FReplicationCache* knownCache, int32 actorSerial);
    void RebuildReplicationCache(AActor* actor, FReplicationCache& cache);
    // Asks for one link of what preparing a due actor reads (stage 0: its cache with its parts, 1: their
    // states and objects, 2: the states' blocks), ahead of its turn.
    void PrefetchPreparation(const FConsideredActor& entry, int32 stage) const;
    TSharedPtr<FRepSharedState>& FindOrAddSharedState(UObject* object);
    // GetOwningConnection, sparing the walk over the connections' owning actors while a flush knows
    // there are none.
    UNetConnection* GetOwningConnectionForFrame(const AActor* actor) const;
    bool AnyConnectionHasOwningActor() const;

    void ProcessTransportEvents();
    // Server: a new transport connection, or a refusal (logged) when its address has no room left.
    void AcceptConnection(FTransportConnectionId id);
    // Server: closes the connections whose login has run past the initial connect time-out.
    void CloseStalledLogins();
    void ReleaseClosedConnections();
    void ServerReplicateActors(float deltaSeconds);
    void ReplicateActorsToConnections(float deltaSeconds);
    void BuildConsiderList(double now);
    // The world asked for its consider list once (UWorld::RequestConsiderListDump): this flush's due actors.
    void DumpConsiderList();
    // Each ready connection's due, relevant actors (into m_candidates, by connection), and the channels
    // to close of those no longer relevant.
    void GatherCandidates(double now);
    // Sends the candidates by priority while the connection's budget lasts (closes whatever the budget).
    void SendCandidates(UNetConnection* connection, TArray<FRepCandidate>& candidates, double now);
    UActorChannel* OpenChannel(UNetConnection* connection, FConsideredActor& entry);
    // A new channel for actor on connection, not sent yet; null when the actor can have no id.
    UActorChannel* AddActorChannel(UNetConnection* connection, AActor* actor);
    void PurgeStaleState();
    // Closes the channels whose actor has gone or been torn off (a torn-off one is sent once more).
    void CloseDeadChannels();
    void ResolveUnmappedReferences(UNetConnection* connection);
    void OnLevelAddedToWorld(ULevel* level, UWorld* world);
    void OnLevelRemovedFromWorld(ULevel* level, UWorld* world);
    void SendLevelVisibility(ULevel* level, bool bVisible);
    UNetConnection* FindConnection(FTransportConnectionId id) const;
    void UnhookWorld();
    // After a collection: what was kept for actors and components that are gone now.
    void PurgeStaleReplicationState();

    std::unique_ptr<IPacketTransport> m_transport;
    std::unique_ptr<FNetworkNotify> m_ownedNotify;
    bool m_isServer = false;
    uint64 m_frame = 0;
    TMap<FWeakObjectPtr, TSharedPtr<FRepSharedState>> m_sharedStates;
    TArray<FActorNetInfoSlot> m_actorInfo;
    // the slots of m_actorInfo that hold a record, in no order: the walks over every record (the
    // purge, a column given to a connection) read these, not the whole table by object slot
    TArray<int32> m_usedActorInfo;
    // the connection of each column of the records' Channels (none: free)
    FWeakObjectPtr m_recordedConnections[NumRecordedConnections];
    FNetBitWriter m_scratch;
    // the object death serial at the last look for dead channels (m_bDeadChannelsLooked: there was one)
    uint32 m_deadChannelsSerial = 0;
    bool m_bDeadChannelsLooked = false;
    // false only while a flush gathers its candidates and no connection has an owning actor
    bool m_flushHasOwningActors = true;
    TArray<UNetConnection*> m_closedConnections;
    TArray<AActor*> m_actorScratch;
    TArray<UNetConnection*> m_readyScratch;
    // this flush's due actors (the first m_numConsidered; kept for their allocations)
    TArray<FConsideredActor> m_considered;
    int32 m_numConsidered = 0;
    TArray<TArray<FRepCandidate>> m_candidates;  // per ready connection
    TArray<uint64> m_sendOrder;                  // SendCandidates' order, kept for its allocation
    FDelegateHandle m_dispatchHandle;
    FDelegateHandle m_flushHandle;
    FDelegateHandle m_levelAddedHandle;
    FDelegateHandle m_levelRemovedHandle;
    uint64 m_totalBytesSent = 0;
    int32 m_postGarbageCollectHandle = 0;
    // refusals and stalled logins, which a flood of connections would otherwise log one by one
    FNetLogLimiter m_connectionLog;
};
