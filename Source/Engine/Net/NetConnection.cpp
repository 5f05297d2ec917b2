/*
 * Queues outgoing bunches in two bit buffers, one per transport channel, and takes incoming
 * packets apart into bunches again. SendBunch fills a buffer and FlushChannel hands it to the
 * transport; ReceivedPacket checks a bunch's type and length before ReceivedBunch routes it. Input
 * that does not read goes through CloseMalformed to Close, after which sending and receiving
 * return at once. InitConnection has to come first, since it sets the driver and package map the
 * rest relies on. Changes to the channel table are also passed to the driver's actor records when
 * the connection has a column there.
 */
#include "Net/NetConnection.h"

#include "Core/Serialization/NetBitReader.h"
#include "Engine/Actor.h"
#include "Net/ActorChannel.h"
#include "Net/NetDriver.h"
#include "Net/NetworkNotify.h"
#include "Net/NetTestHooks.h"
#include "Net/PackageMapClient.h"
#include "Net/RefusalWindowsForTests.h"
#include "Net/RemoteFunction.h"

#include "GameFramework/PlayerController.h"

#include <cmath>

IMPLEMENT_CLASS(UNetConnection, "/Script/Engine", CLASS_Transient)

namespace
{
// Bounds the type on both the writing and the reading side, so the two ends must agree on it.
constexpr uint32 NumBunchTypes = static_cast<uint32>(ENetBunchType::Max);
// A bunch's header: the type and at most five bytes of packed length.
constexpr int64 MaxBunchHeaderBits = 3 + 40;
// Longest part of a player's name that goes into log lines about the connection.
constexpr int32 MaxDescribedNameChars = 64;

// connections whose next refusal starts new windows (UE::Net::OpenFreshRefusalWindows); empty in a game
TSet<FWeakObjectPtr>& ConnectionsWithFreshRefusalWindows()
{
    static TSet<FWeakObjectPtr> connections;
    return connections;
}

void ForgetFreshRefusalWindows() { ConnectionsWithFreshRefusalWindows().Empty(); }
}

namespace UE::Net
{
void OpenFreshRefusalWindows(const UNetConnection* connection)
{
    if (!connection) return;
    // The set is static and would outlive the test that filled it, so the reset hook empties it.
    AddResetForTestsHook(&ForgetFreshRefusalWindows);
    ConnectionsWithFreshRefusalWindows().Add(FWeakObjectPtr(connection));
}
}

UNetConnection::UNetConnection(const FObjectInitializer& init) : Super(init)
{
}

void UNetConnection::InitConnection(UNetDriver* driver, FTransportConnectionId transportId, const FString& remoteAddress)
{
    Driver = driver;
    TransportId = transportId;
    RemoteAddress = remoteAddress;
    // Pending is neither open nor closed: SendBunch and ReceivedPacket refuse only a closed
    // connection, so messages can already pass in this state.
    State = USOCK_Pending;
    PackageMap = NewObject<UPackageMapClient>(this);
    PackageMap->Initialize(this, driver ? driver->GuidCache.Get() : nullptr);
    if (driver) CurrentNetSpeed = driver->MaxClientRate;
}

FString UNetConnection::GetHostOfAddress(const FString& address)
{
    int32 colon = INDEX_NONE;
    // Cutting at the last colon keeps those inside a bracketed host: "[::1]:7777" gives "[::1]".
    // An address without a colon comes back whole.
    return address.FindLastChar(':', colon) ? address.Left(colon) : address;
}

FString UNetConnection::Describe() const
{
    if (PlayerName.IsEmpty()) return RemoteAddress;
    // the name is the client's to choose: a long one must not make every line about it long
    if (PlayerName.Len() > MaxDescribedNameChars) return FString::Printf("%s (%s...)", *RemoteAddress, *PlayerName.Left(MaxDescribedNameChars));
    return FString::Printf("%s (%s)", *RemoteAddress, *PlayerName);
}

void UNetConnection::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(PackageMap, this);
    // The table must not change during ForEach, so cleared channels are gathered here and removed
    // afterwards.
    TArray<FActorChannelTable::FSlot> cleared;
    m_channelTable.ForEach([&](FNetworkGUID guid, UActorChannel* channel, const FWeakObjectPtr& actor) {
        // The collector gets a local copy it may change; a difference from the table's pointer
        // afterwards shows that the reference was cleared.
        UActorChannel* reference = channel;
        collector.AddReferencedObject(reference, this);
        if (reference != channel) cleared.Add(FActorChannelTable::FSlot{guid.Value, channel, actor});
    });
    // a channel the collection cleared is no channel of this connection any more
    for (const FActorChannelTable::FSlot& slot : cleared)
    {
        m_channelTable.Remove(FNetworkGUID(slot.Key));
        NoteChannelRecordChange(slot.Actor, slot.Channel, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// sending

void UNetConnection::SendBunch(ENetBunchType type, const FBitWriter& payload, bool bReliable)
{
    if (IsClosed() || !Driver) return;
    const int32 channelIndex = bReliable ? 0 : 1;
    FNetBitWriter& out = m_sendBuffers[channelIndex];
    // The size check assumes the largest header, 43 bits. With packets of 1000 bytes the limit is
    // 8000 bits, so a payload of 7957 bits is accepted and one of 7958 is dropped, even if its
    // real header would be shorter.
    const int64 maxBits = static_cast<int64>(Driver->GetMaxPacketBytes()) * 8;
    const int64 bunchBits = MaxBunchHeaderBits + payload.GetNumBits();
    if (bunchBits > maxBits)
    {
        UE_LOG(LogNet, Error, "%s bunch of %lld bits to %s does not fit in a packet; dropped", UE::Net::LexToString(type),
               static_cast<long long>(payload.GetNumBits()), *Describe());
        return;
    }
    // A bunch is not split over packets: when it might not fit behind what is queued, the queue
    // goes out first and the bunch starts a new packet.
    if (out.GetNumBits() + bunchBits > maxBits) FlushChannel(channelIndex);
    const int64 before = out.GetNumBits();
    uint32 typeValue = static_cast<uint32>(type);
    out.SerializeInt(typeValue, NumBunchTypes);
    uint32 length = static_cast<uint32>(payload.GetNumBits());
    out.SerializeIntPacked(length);
    if (length > 0) out.SerializeBits(const_cast<uint8*>(payload.GetData()), length);
    // Only the bits really written are charged, not the estimate above, and both channels draw on
    // the same budget.
    QueuedBits += out.GetNumBits() - before;
}

void UNetConnection::PaySendBudget(float deltaSeconds)
{
    // Without a net speed nothing is paid and QueuedBits only grows, but IsNetReady ignores it
    // then.
    if (CurrentNetSpeed <= 0) return;
    // The speed is in bytes per second, the budget in bits. At 10000 and 0.125 s a flush pays
    // 10000 bits: QueuedBits of 1000 becomes -9000, and the next flush would reach -19000 but is
    // held at -10000. A zero or negative time pays nothing and also clears credit left over.
    const int64 paid = static_cast<int64>(static_cast<double>(CurrentNetSpeed) * 8.0 * (deltaSeconds > 0.0f ? deltaSeconds : 0.0f));
    QueuedBits -= paid;
    if (QueuedBits < -paid) QueuedBits = -paid;
}

void UNetConnection::SendControlMessage(ENetControlMessage message, const FBitWriter& payload)
{
    FNetBitWriter bunch(PackageMap, 0, true);
    // The message byte comes first because ReceivedBunch reads it to choose the handler; the
    // payload bits follow directly.
    uint8 value = static_cast<uint8>(message);
    bunch << value;
    if (payload.GetNumBits() > 0) bunch.SerializeBits(const_cast<uint8*>(payload.GetData()), payload.GetNumBits());
    // Has to be reliable: the receiving end closes the connection on a control bunch from the
    // unreliable channel.
    SendBunch(ENetBunchType::Control, bunch, true);
}

void UNetConnection::FlushNet()
{
    FlushChannel(0);
    FlushChannel(1);
}

void UNetConnection::FlushChannel(int32 channelIndex)
{
    FNetBitWriter& out = m_sendBuffers[channelIndex];
    if (out.GetNumBits() == 0) return;
    IPacketTransport* transport = Driver ? Driver->GetTransport() : nullptr;
    if (transport && !IsClosed())
    {
        const int32 numBytes = static_cast<int32>(out.GetNumBytes());
        const EPacketChannel channel = channelIndex == 0 ? EPacketChannel::Reliable : EPacketChannel::Unreliable;
        // The counters cover only what the transport accepted, while the buffer is emptied below
        // in either case.
        if (transport->Send(TransportId, channel, out.GetData(), numBytes))
        {
            OutBytes += static_cast<uint64>(numBytes);
            ++OutPackets;
            Driver->NoteBytesSent(numBytes);
        }
    }
    out.Reset();
}

// ---------------------------------------------------------------------------------------------
// receiving

void UNetConnection::ReceivedPacket(const TArray<uint8>& data, EPacketChannel channel)
{
    if (IsClosed()) return;
    InBytes += static_cast<uint64>(data.Num());
    FBitReader reader(data.GetData(), static_cast<int64>(data.Num()) * 8);
    const int32 typeBits = UE::Net::BitsForMax(NumBunchTypes);
    // Packets travel as whole bytes, so a few padding bits may follow the last bunch; fewer than a
    // type needs end the loop. The closed state is tested on each pass because handling a bunch
    // can close the connection.
    while (!IsClosed() && reader.GetBitsLeft() >= typeBits)
    {
        uint32 type = 0;
        if (!UE::Net::SerializeCheckedInt(reader, type, NumBunchTypes))
        {
            CloseMalformed("bunch type");
            return;
        }
        if (type == static_cast<uint32>(ENetBunchType::End)) break;
        uint32 length = 0;
        reader.SerializeIntPacked(length);
        // The length comes from the other side, so it is held against what is left of the packet
        // before a reader is set up with it.
        if (reader.IsError() || static_cast<int64>(length) > reader.GetBitsLeft())
        {
            CloseMalformed("bunch length");
            return;
        }
        // Each bunch gets its own reader, so a handler that leaves bits unread does not shift the
        // start of the next bunch.
        FNetBitReader bunch(PackageMap);
        bunch.SetData(reader, length);
        // what a client sends never adds to the name table
        bunch.SetFindNamesOnly(Driver && Driver->IsServer());
        ReceivedBunch(static_cast<ENetBunchType>(type), bunch, channel);
    }
}

void UNetConnection::ReceivedBunch(ENetBunchType type, FBitReader& bunch, EPacketChannel channel)
{
    // Only remote calls may come unreliably; the other types are sent in order and rely on it.
    if (channel == EPacketChannel::Unreliable && type != ENetBunchType::RemoteCall)
    {
        CloseMalformed("bunch on the unreliable channel");
        return;
    }
    switch (type)
    {
    case ENetBunchType::Control:
    {
        uint8 message = 0;
        bunch << message;
        if (bunch.IsError())
        {
            CloseMalformed("control message");
            return;
        }
        // The open ack concerns this connection's channels and is handled here; the other messages
        // go to the driver's notify.
        if (static_cast<ENetControlMessage>(message) == ENetControlMessage::ActorOpenAck)
        {
            if (!ReceivedActorOpenAck(bunch)) CloseMalformed("actor open ack");
            return;
        }
        FNetworkNotify* notify = Driver ? Driver->Notify : nullptr;
        // Three things count as failure: no notify to ask, a handler that returns false, and a
        // handler that read past the end of the bunch.
        const bool bOk = notify && notify->NotifyControlMessage(this, static_cast<ENetControlMessage>(message), bunch) && !bunch.IsError();
        // The handler may already have closed the connection for a reason of its own; without this
        // test a misleading malformed line would be logged as well.
        if (!bOk && !IsClosed()) CloseMalformed("control message");
        return;
    }
    case ENetBunchType::ActorOpen:
    case ENetBunchType::ActorUpdate:
    case ENetBunchType::SubobjectUpdate:
    case ENetBunchType::ActorClose:
        // Actor bunches go from server to client only, so a server treats one as malformed without
        // reading it.
        if (Driver->IsServer() || !UActorChannel::ReceivedBunch(this, type, bunch))
        {
            if (!IsClosed()) CloseMalformed(UE::Net::LexToString(type));
        }
        return;
    case ENetBunchType::RemoteCall:
        if (!Driver->ReceivedRemoteFunction(this, bunch) && !IsClosed()) CloseMalformed("remote call");
        return;
    default:
        CloseMalformed("bunch type");
        return;
    }
}

bool UNetConnection::ReceivedActorOpenAck(FBitReader& bunch)
{
    // Only a server waits for acks, so on a client this message counts as malformed.
    if (!Driver || !Driver->IsServer()) return false;
    FNetworkGUID guid;
    bunch << guid;
    if (bunch.IsError()) return false;
    // a channel closed meanwhile is simply gone
    if (UActorChannel* channel = FindActorChannel(guid)) channel->bSpawnAcked = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// closing

void UNetConnection::Close(uint32 reasonCode, const FString& reasonText)
{
    if (IsClosed()) return;
    // what is queued (a Failure message) goes before the close, on the same ordered stream
    FlushChannel(0);
    // Set after the flush, because FlushChannel sends nothing once the connection is closed, and
    // before the calls below, so that a Close made from within them returns at once. Unreliable
    // bunches still queued are not sent.
    State = USOCK_Closed;
    m_closeText = reasonText;
    if (IPacketTransport* transport = Driver ? Driver->GetTransport() : nullptr)
    {
        transport->CloseConnection(TransportId, reasonCode, reasonText);
    }
    if (Driver) Driver->NotifyConnectionClosed(this);
}

void UNetConnection::CloseMalformed(const char* what)
{
    // What failed to read is named only in the local log; the other side gets the general text.
    UE_LOG(LogNet, Warning, "Malformed %s from %s; closing the connection", what, *Describe());
    Close(UE::Net::CloseReasonMalformed, "malformed packet");
}

// ---------------------------------------------------------------------------------------------
// refused calls

bool UNetConnection::NoteRefusedCall(const FString& call, const FString& reason, const FLogCategoryBase* category, bool counted)
{
    // A closed connection answers true, so a caller stops handling its calls; one without a driver
    // has no bounds to apply and answers false.
    if (IsClosed() || !Driver) return IsClosed();
    const double now = Driver->ElapsedTime;
    // a zero interval for this one call starts new windows as the interval passing would (a test's stand-in)
    TSet<FWeakObjectPtr>& fresh = ConnectionsWithFreshRefusalWindows();
    // Removing the entry uses it up, so only this one refusal gets fresh windows.
    const bool bFreshWindows = !fresh.IsEmpty() && fresh.Remove(FWeakObjectPtr(this)) > 0;
    // the driver's bounds as they are now (a test or the game may change them)
    m_refusedCallCount.SetLimits(bFreshWindows ? 0.0 : Driver->RefusedCallWindow, Driver->MaxRefusedCalls);
    if (bFreshWindows) m_refusedCallLog.SetLimits(0.0, FNetLogLimiter::DefaultLinesPerInterval);
    int32 ignored = 0;
    // An uncounted refusal skips Allow altogether and so takes up no room in the window.
    const bool bWithinBound = !counted || m_refusedCallCount.Allow(now, ignored);
    int32 heldBack = 0;
    // Logging has its own limiter, so a refusal may be counted without a line. The number held
    // back is added to the next line that is let through.
    const bool bLogLine = m_refusedCallLog.Allow(now, heldBack);
    // The log's limits are set only here and above, so they must be put back; the count's limits
    // are set anew at each refusal.
    if (bFreshWindows) m_refusedCallLog.SetLimits(FNetLogLimiter::DefaultIntervalSeconds, FNetLogLimiter::DefaultLinesPerInterval);
    if (bLogLine)
    {
        const FLogCategoryBase& to = category ? *category : static_cast<const FLogCategoryBase&>(LogNetRPC);
        if (!to.IsSuppressed(ELogVerbosity::Warning))
            FMsg::Logf(__FILE__, __LINE__, to, ELogVerbosity::Warning, "Rejected RPC %s from %s: %s%s", *call, *Describe(), *reason,
                       *FNetLogLimiter::HeldBackText(heldBack));
    }
    if (bWithinBound) return false;
    // Calls the window let in and those it held back add up to the number reported.
    UE_LOG(LogNet, Warning, "%s sent %d refused calls within %.0f seconds; closing the connection", *Describe(),
           m_refusedCallCount.GetNumInWindow() + m_refusedCallCount.GetNumHeldBack(), static_cast<double>(Driver->RefusedCallWindow));
    Close(UE::Net::CloseReasonTooManyRefusedCalls, "too many refused calls");
    return true;
}

double UNetConnection::GetRoundTripSeconds() const
{
    const IPacketTransport* transport = Driver && !IsClosed() ? Driver->GetTransport() : nullptr;
    FTransportConnectionStats stats;
    if (!transport || !transport->GetConnectionStats(TransportId, stats)) return 0.0;
    // An infinite, NaN, zero or negative estimate is reported as 0, so callers can use the result
    // in arithmetic without checks.
    return std::isfinite(stats.RoundTripSeconds) && stats.RoundTripSeconds > 0.0 ? stats.RoundTripSeconds : 0.0;
}

bool UNetConnection::AllowTrafficWarning(int32& outHeldBack)
{
    return m_trafficLog.Allow(Driver ? Driver->ElapsedTime : 0.0, outHeldBack);
}

// ---------------------------------------------------------------------------------------------
// channels

void FActorChannelTable::Set(FNetworkGUID guid, UActorChannel* channel)
{
    if (!channel)
    {
        Remove(guid);
        return;
    }
    // at most half full, so that a search for a missing id ends soon
    if ((m_num + 1) * 2 > m_slots.Num()) Grow();
    // The actor is read once, now; if the channel's actor changes later, the slot keeps the old
    // one until Set runs again.
    Place(FSlot{guid.Value, channel, FWeakObjectPtr(channel->Actor.Get(true))});
}

void FActorChannelTable::Place(const FSlot& entry)
{
    // Probes slot by slot from the key's home, wrapping at the end through the mask. The loop has
    // no other end than a free slot or the same key, so it needs a table with room, which Set sees
    // to.
    for (uint32 i = SlotOf(entry.Key);; i = (i + 1) & m_mask)
    {
        FSlot& slot = m_slots[static_cast<int32>(i)];
        if (!slot.Channel)
        {
            slot = entry;
            ++m_num;
            return;
        }
        if (slot.Key == entry.Key)
        {
            // Same id: channel and actor are replaced and the count stays as it is.
            slot = entry;
            return;
        }
    }
}

void FActorChannelTable::Remove(FNetworkGUID guid)
{
    // Has to come before SlotOf: an empty table has m_shift at 32, and shifting a 32-bit value by
    // 32 is undefined.
    if (m_slots.IsEmpty()) return;
    // Just freeing the slot would break look-ups, which stop at the first free slot and would miss
    // entries pushed past it. So the gap is closed by moving later entries back.
    uint32 hole = SlotOf(guid.Value);
    for (;; hole = (hole + 1) & m_mask)
    {
        const FSlot& slot = m_slots[static_cast<int32>(hole)];
        if (!slot.Channel) return;
        if (slot.Key == guid.Value) break;
    }
    // the entries after the hole that may not stay past it move back into it
    for (uint32 i = (hole + 1) & m_mask;; i = (i + 1) & m_mask)
    {
        FSlot& slot = m_slots[static_cast<int32>(i)];
        if (!slot.Channel) break;
        // Distances are taken modulo the capacity, so they also hold across the end of the block.
        // With the hole at 10 and i at 12, an entry whose home is 9 has come 3 slots, at least the
        // 2 back to the hole, and moves; one whose home is 11 has come 1 and stays, since a search
        // from 11 would never pass slot 10.
        const uint32 home = SlotOf(slot.Key);
        // slot i may move to the hole when its home is not within (hole, i]
        if (((i - home) & m_mask) >= ((i - hole) & m_mask))
        {
            m_slots[static_cast<int32>(hole)] = slot;
            hole = i;
        }
    }
    // The hole has moved along with the entries, so the slot freed here is the last one vacated,
    // not always the one that held the id.
    m_slots[static_cast<int32>(hole)] = FSlot();
    --m_num;
}

void FActorChannelTable::Reset()
{
    m_slots.Reset();
    m_mask = 0;
    m_shift = 32;
    m_num = 0;
}

void FActorChannelTable::Grow()
{
    TArray<FSlot> old = std::move(m_slots);
    // Must stay a power of two for the mask and the shift. In a table of 64 the 32nd entry still
    // fits, as 32 * 2 is not above 64; adding a 33rd gives 66 and doubles it to 128.
    const int32 capacity = old.IsEmpty() ? 64 : old.Num() * 2;
    m_slots.Reset();
    m_slots.SetNum(capacity);
    m_mask = static_cast<uint32>(capacity - 1);
    m_shift = 32;
    // Ends at 32 less the capacity's base-2 logarithm: 64 slots give 26, so SlotOf keeps the top 6
    // bits of its product, a value from 0 to 63.
    for (int32 bits = capacity; bits > 1; bits >>= 1) --m_shift;
    m_num = 0;
    // Homes depend on the capacity, so entries are placed afresh instead of copied over; Place
    // counts them again from zero.
    for (const FSlot& slot : old)
    {
        if (slot.Channel) Place(slot);
    }
}

TArray<UActorChannel*> FActorChannelTable::GetChannels() const
{
    // A copy of the pointers, so a caller may add or remove channels while going through it, which
    // ForEach does not allow.
    TArray<UActorChannel*> channels;
    channels.Reserve(m_num);
    ForEach([&](FNetworkGUID, UActorChannel* channel, const FWeakObjectPtr&) { channels.Add(channel); });
    return channels;
}

UActorChannel* UNetConnection::FindActorChannel(FNetworkGUID guid) const
{
    return m_channelTable.Find(guid);
}

UActorChannel* UNetConnection::FindActorChannel(const AActor* actor) const
{
    if (!actor || !Driver) return nullptr;
    return FindActorChannel(Driver->GuidCache->GetNetGUID(actor));
}

void UNetConnection::AddActorChannel(UActorChannel* channel)
{
    if (!channel) return;
    if (ChannelRecordSlot != INDEX_NONE)
    {
        // a channel put in place of another of the same id: the other's actor no longer has it
        const FActorChannelTable::FSlot* previous = m_channelTable.FindSlot(channel->ActorGUID);
        // Must run before Set, which overwrites this slot and may move the whole block, leaving
        // the pointer stale.
        if (previous && previous->Channel != channel) NoteChannelRecordChange(previous->Actor, previous->Channel, nullptr);
    }
    m_channelTable.Set(channel->ActorGUID, channel);
    // Looked up again because Set may have grown the table. The entry is there, since Set has just
    // placed a channel that is not null. The slot's actor is used, so the records and the table
    // name the same one.
    if (ChannelRecordSlot != INDEX_NONE) NoteChannelRecordChange(m_channelTable.FindSlot(channel->ActorGUID)->Actor, nullptr, channel);
    // the driver looks for dead channels only after something died; this one died before
    const AActor* actor = channel->GetActor();
    if (Driver && (!actor || actor->IsPendingKillPending())) Driver->NoteDeadChannelAdded();
}

void UNetConnection::RemoveActorChannel(FNetworkGUID guid)
{
    // Without a column in the driver's records there is nobody to tell, and the look-up is saved.
    const FActorChannelTable::FSlot* slot = ChannelRecordSlot != INDEX_NONE ? m_channelTable.FindSlot(guid) : nullptr;
    if (!slot)
    {
        m_channelTable.Remove(guid);
        return;
    }
    // Copied because the pointer leads into the table, where Remove may put another channel's
    // entry in that slot.
    const FActorChannelTable::FSlot removed = *slot;
    m_channelTable.Remove(guid);
    NoteChannelRecordChange(removed.Actor, removed.Channel, nullptr);
}

void UNetConnection::NoteChannelRecordChange(const FWeakObjectPtr& actor, const UActorChannel* removed, UActorChannel* added)
{
    if (ChannelRecordSlot != INDEX_NONE && Driver) Driver->NoteRecordedChannelChange(this, actor, removed, added);
}
