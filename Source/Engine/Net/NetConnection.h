// UNetConnection: one end of a player's link: on the server one per client (in the driver's
// ClientConnections), on a client the one to the server (ServerConnection). It turns bunches into
// packets and back: outgoing bunches are queued per transport channel (reliable: control, actor
// channels, reliable calls, in the order they were made; unreliable: unreliable calls) and go out
// with FlushNet; an incoming packet is split into bunches and each handed to the driver. A bunch that
// does not read cleanly closes this connection (and only this one) with a log line.
//
// It is the remote player's UPlayer: its PlayerController is the controller the login made (on the
// server) or the one that arrived as our autonomous proxy (on a client). On the server it also keeps
// the login's URL and unique id, and the levels its client has made visible.
//
// On the server a connection is also held to account: calls the server refuses are logged a few at a
// time and counted, and one that keeps sending them past the driver's bound is closed.
#pragma once

#include "Core/Misc/Url.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/Player.h"
#include "Net/NetLogLimiter.h"
#include "Net/NetTypes.h"
#include "Net/NetworkGuid.h"
#include "Net/Transport/PacketTransport.h"

class APlayerController;
class UActorChannel;
class UNetDriver;
class UPackageMapClient;
class AActor;

// The actor channels of a connection by their actor's id: open addressing in one block, for the
// look-ups of every flush and the walk over them all. Each slot keeps its channel's actor as well, so
// that the per-frame look for channels whose actor has gone reads the block, not every channel.
class FActorChannelTable
{
public:
    struct FSlot
    {
        uint32 Key = 0;
        UActorChannel* Channel = nullptr;  // null: free
        FWeakObjectPtr Actor;
    };
    UActorChannel* Find(FNetworkGUID guid) const
    {
        const FSlot* slot = FindSlot(guid);
        return slot ? slot->Channel : nullptr;
    }
    // The id's entry (its channel and the actor it was set with); null when there is none.
    const FSlot* FindSlot(FNetworkGUID guid) const
    {
        if (m_slots.IsEmpty()) return nullptr;
        for (uint32 i = SlotOf(guid.Value);; i = (i + 1) & m_mask)
        {
            const FSlot& slot = m_slots[static_cast<int32>(i)];
            if (!slot.Channel) return nullptr;
            if (slot.Key == guid.Value) return &slot;
        }
    }
    // channel null: removes; the channel's actor is taken as it is now
    void Set(FNetworkGUID guid, UActorChannel* channel);
    void Remove(FNetworkGUID guid);
    void Reset();
    int32 Num() const { return m_num; }
    bool IsEmpty() const { return m_num == 0; }
    // visit(FNetworkGUID, UActorChannel*, const FWeakObjectPtr& actor) for every channel, in no set
    // order; the table must not change meanwhile
    template <typename FunctionType>
    void ForEach(FunctionType&& visit) const
    {
        for (const FSlot& slot : m_slots)
        {
            if (slot.Channel) visit(FNetworkGUID(slot.Key), slot.Channel, slot.Actor);
        }
    }
    TArray<UActorChannel*> GetChannels() const;

private:
    uint32 SlotOf(uint32 key) const { return (key * 0x9E3779B1u) >> m_shift; }
    void Grow();
    void Place(const FSlot& entry);

    TArray<FSlot> m_slots;
    uint32 m_mask = 0;
    uint32 m_shift = 32;
    int32 m_num = 0;
};

class UNetConnection : public UPlayer
{
    DECLARE_CLASS(UNetConnection, UPlayer)

public:
    explicit UNetConnection(const FObjectInitializer& init);

    void InitConnection(UNetDriver* driver, FTransportConnectionId transportId, const FString& remoteAddress);

    // ---- sending ---------------------------------------------------------------------------
    // Queues a bunch (payload: its bits); packets are cut at the transport's maximum size.
    void SendBunch(ENetBunchType type, const FBitWriter& payload, bool bReliable);
    void SendControlMessage(ENetControlMessage message, const FBitWriter& payload);
    // Sends what is queued.
    void FlushNet();

    // ---- send budget (server) --------------------------------------------------------------
    // Each flush pays deltaSeconds of CurrentNetSpeed off QueuedBits; no more than one flush's worth
    // is kept for later.
    void PaySendBudget(float deltaSeconds);
    // Whether this flush's budget has room left for another actor (always without a net speed).
    bool IsNetReady() const { return CurrentNetSpeed <= 0 || QueuedBits <= 0; }

    // ---- receiving -------------------------------------------------------------------------
    void ReceivedPacket(const TArray<uint8>& data, EPacketChannel channel);

    // ---- closing ---------------------------------------------------------------------------
    // Ends the connection: the other side gets the reason; the driver lets go of it after this frame.
    void Close(uint32 reasonCode, const FString& reasonText);
    // A bunch that did not read: logs, then closes with CloseReasonMalformed.
    void CloseMalformed(const char* what);
    bool IsClosed() const { return State == USOCK_Closed; }
    bool IsOpen() const { return State == USOCK_Open; }

    // ---- actor channels --------------------------------------------------------------------
    UActorChannel* FindActorChannel(FNetworkGUID guid) const;
    UActorChannel* FindActorChannel(const AActor* actor) const;
    void AddActorChannel(UActorChannel* channel);
    void RemoveActorChannel(FNetworkGUID guid);
    const FActorChannelTable& GetActorChannels() const { return m_channelTable; }

    // ---- refused calls (server) ---------------------------------------------------------------
    // A call from this client the server refused: logged with the player and the reason (a few lines
    // per interval) and counted; past the driver's MaxRefusedCalls within its RefusedCallWindow the
    // connection is closed. call: what was called ("ServerFire on Rifle_3"); category: where the line
    // goes (the caller's own category for the game's refusals, LogNetRPC when null). True when it closed.
    // counted false: a refusal an honest client meets by timing or latency, logged alike but never
    // counted toward closing the connection.
    bool NoteRefusedCall(const FString& call, const FString& reason, const FLogCategoryBase* category = nullptr, bool counted = true);
    // Warnings about what this client sends go through this, so it can not fill the log.
    bool AllowTrafficWarning(int32& outHeldBack);

    // The transport's smoothed round trip to the other side, in seconds; 0 until measured, once
    // closed, or when the estimate is not a finite non-negative number.
    double GetRoundTripSeconds() const;

    FString LowLevelGetRemoteAddress() const { return RemoteAddress; }
    // The host part of RemoteAddress ("10.0.0.5" of "10.0.0.5:7777").
    FString GetRemoteHost() const { return GetHostOfAddress(RemoteAddress); }
    // The host part of a "host:port" address.
    static FString GetHostOfAddress(const FString& address);
    FString Describe() const;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    UNetDriver* Driver = nullptr;
    UPackageMapClient* PackageMap = nullptr;
    FTransportConnectionId TransportId = INVALID_TRANSPORT_CONNECTION;
    FString RemoteAddress;
    EConnectionState State = USOCK_Invalid;
    // A connection that is not a player's (an online beacon's) is owned by this actor instead.
    TWeakObjectPtr<AActor> OwningActor;
    // server: the login request (after Hello); bLoginAccepted once PreLogin let it in
    bool bReceivedHello = false;
    bool bLoginAccepted = false;
    // server: driver time the connection came; it must have joined within the initial connect time-out
    double AcceptedTime = 0.0;
    FURL RequestURL;
    FUniqueNetIdRepl PlayerId;
    FString PlayerName;
    // server: the levels (package names) the client has visible, besides the persistent one
    TSet<FName> ClientVisibleLevelNames;
    // the bits queued beyond what the net speed has paid for (at most 0: room left)
    int64 QueuedBits = 0;
    // server: the column in which the driver's actor records keep this connection's channels, so a
    // flush finds them without this table (INDEX_NONE: none; only the driver sets it)
    int32 ChannelRecordSlot = INDEX_NONE;
    // server: since when each relevant actor without a channel here has waited for the budget
    TMap<FWeakObjectPtr, double> PendingOpenSince;
    // what went over this connection (payload bytes of our packets)
    uint64 OutBytes = 0;
    uint64 InBytes = 0;
    uint64 OutPackets = 0;

private:
    void ReceivedBunch(ENetBunchType type, FBitReader& bunch, EPacketChannel channel);
    // server: the client has the actor of an open bunch; false when the message is malformed
    bool ReceivedActorOpenAck(FBitReader& bunch);
    void FlushChannel(int32 channelIndex);
    // Tells the driver's actor records of a channel that left or joined the table.
    void NoteChannelRecordChange(const FWeakObjectPtr& actor, const UActorChannel* removed, UActorChannel* added);

    FNetBitWriter m_sendBuffers[2];
    FActorChannelTable m_channelTable;
    FString m_closeText;
    // refused calls within the driver's RefusedCallWindow, bounded by its MaxRefusedCalls
    FNetLogLimiter m_refusedCallCount;
    FNetLogLimiter m_refusedCallLog;
    FNetLogLimiter m_trafficLog;
};
