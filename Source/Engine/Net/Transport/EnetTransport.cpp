/*
 * Carries packets over UDP through ENet, for a listener or for connections going out. A connection
 * is known outside by an id, which the ENet peer keeps in its data pointer and m_connections maps
 * to the state; a peer with null data has no connection here, because it is still in its
 * handshake, was refused or is closing. Poll drives the work: each datagram passes
 * InterceptDatagram before ENet reads it, HandleEvent turns ENet's events into queued transport
 * events, then silent connections and stale handshakes are dropped and the output is flushed.
 * Closing forgets the connection at once, while its peer may stay in m_closingPeers until ENet
 * reports the disconnect.
 */
#include <enet/enet.h>

#include "Net/Transport/EnetTransport.h"

#include "Core/Platform/PlatformTime.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{
constexpr enet_uint8 ReliableChannel = 0;
constexpr enet_uint8 UnreliableChannel = 1;
// Close notices have a channel of their own, by which HandleReceive tells them from the caller's
// packets.
constexpr enet_uint8 ControlChannel = 2;
// ENet gives a connection the smaller of the two ends' channel counts, so both ends need this
// number for the control channel to exist.
constexpr size_t ChannelCount = 3;

// The one control message: type byte, reason code (4 bytes little-endian), UTF-8 text.
constexpr uint8 CloseNoticeType = 1;
constexpr int32 CloseNoticeHeaderBytes = 5;

// The host's limit: the largest packet plus room for a close notice.
size_t HostMaxPacketBytes(const FPacketTransportSettings& settings)
{
    // ENet knows one limit for all channels, so a close notice must fit even beside a small
    // MaxPacketSize. HandleReceive then holds the caller's packets to the exact maximum.
    return static_cast<size_t>(settings.MaxPacketSize) + CloseNoticeHeaderBytes + FEnetTransport::MaxReasonTextBytes;
}

// Events handled per Poll at most, so a flood cannot hold the game thread.
constexpr int32 MaxEventsPerPoll = 16384;
// A listener keeps a few peers spare, so a client over the limit hears ServerFull instead of silence.
constexpr int32 SparePeers = 4;

// The transport whose host is being serviced on this thread, for the intercept hook (ENet gives the
// hook no user data).
thread_local FEnetTransport* GServicingTransport = nullptr;

// Names the transport for the length of a block and puts the former one back, so nested servicing
// ends correctly. It has to surround enet_host_service: without it InterceptDatagram finds no
// transport, notes nobody as heard and refuses nothing.
struct FServicingScope
{
    explicit FServicingScope(FEnetTransport* transport) : m_previous(GServicingTransport) { GServicingTransport = transport; }
    ~FServicingScope() { GServicingTransport = m_previous; }
    FEnetTransport* m_previous;
};

// A datagram without a peer id can only ask to connect; its connect command, when it reads as one.
bool ReadConnectRequest(const ENetHost& host, ENetProtocolConnect& outConnect)
{
    const size_t length = host.receivedDataLength;
    const uint8* data = host.receivedData;
    if (!data || length < 2) return false;
    // The first two bytes, in network order, hold the peer id in the low 12 bits, with the session
    // and flags above it. 0x8FFF is the sent-time flag and id 0xFFF, the id of a sender that has
    // no peer yet.
    const enet_uint16 word = static_cast<enet_uint16>((data[0] << 8) | data[1]);
    const enet_uint16 peerId = word & ~static_cast<enet_uint16>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // The commands of a compressed datagram cannot be read in place, so it does not count as a
    // request here.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID || (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return false;
    // The header is 4 bytes with the sent time and 2 without, and a checksum adds 4 more. With the
    // time and no checksum the command starts at byte 4.
    size_t offset = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
    if (host.checksum) offset += sizeof(enet_uint32);
    if (length < offset + sizeof(ENetProtocolConnect)) return false;
    // Copied because the command may lie unaligned in the datagram. Its fields stay in network
    // order; only the channel count is converted for the test below.
    std::memcpy(&outConnect, data + offset, sizeof(ENetProtocolConnect));
    // one ENet refuses by itself takes no peer, so it is not ours to count
    const enet_uint32 channels = ENET_NET_TO_HOST_32(outConnect.channelCount);
    // The command byte carries flags in its high bits, which are masked off before comparing.
    return (outConnect.header.command & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT &&
           channels >= ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT && channels <= ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT;
}

// ENet's global set-up, shared by every transport in the process.
std::mutex GEnetLibraryMutex;
int32 GEnetLibraryUsers = 0;

// The first user sets ENet up. A failure leaves the count at 0, so the next transport tries again.
bool AcquireEnetLibrary()
{
    std::lock_guard lock(GEnetLibraryMutex);
    if (GEnetLibraryUsers == 0 && enet_initialize() != 0)
    {
        UE_LOG(LogNetTransport, Error, "ENet: enet_initialize failed");
        return false;
    }
    ++GEnetLibraryUsers;
    return true;
}

// Must follow a successful AcquireEnetLibrary only, or the count would reach 0 while another
// transport still uses ENet; the destructor checks m_bLibraryAcquired for that.
void ReleaseEnetLibrary()
{
    std::lock_guard lock(GEnetLibraryMutex);
    if (--GEnetLibraryUsers == 0) enet_deinitialize();
}

// The id itself is stored as the pointer's value; nothing is pointed to, and nothing has to be
// freed.
void* ToPeerData(FTransportConnectionId id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

FString AddressToString(const ENetAddress& address)
{
    char text[64] = {};
    // An address that cannot be written out shows as "?" and keeps its port, as in "?:7777".
    if (enet_address_get_host_ip(&address, text, sizeof(text)) != 0) std::strcpy(text, "?");
    return FString::Printf("%s:%u", text, static_cast<unsigned>(address.port));
}

// Dotted IPv4 without a lookup; anything else goes to the resolver.
bool ResolveAddress(const FString& text, int32 port, ENetAddress& outAddress)
{
    // The cast would wrap a larger number, so callers check the range first: Listen takes 0 to
    // 65535, Connect 1 to 65535.
    outAddress.port = static_cast<enet_uint16>(port);
    if (text.IsEmpty() || text == "0.0.0.0")
    {
        outAddress.host = ENET_HOST_ANY;
        return true;
    }
    // ENet returns 0 for success. The numeric form is tried first because the resolver may have to
    // wait for a name server.
    if (enet_address_set_host_ip(&outAddress, *text) == 0) return true;
    return enet_address_set_host(&outAddress, *text) == 0;
}
}

FEnetTransport::FEnetTransport()
{
    // A failure is only remembered here; CreateHost then returns null, so Listen and Connect fail
    // in their usual way.
    m_bLibraryAcquired = AcquireEnetLibrary();
}

FEnetTransport::~FEnetTransport()
{
    // The host has to be gone before the library is released, since the last release shuts ENet
    // down.
    Shutdown();
    if (m_bLibraryAcquired) ReleaseEnetLibrary();
}

// ---------------------------------------------------------------------------------------------------
// hosts

_ENetHost* FEnetTransport::CreateHost(const FString& address, int32 port, bool bBind)
{
    if (!m_bLibraryAcquired) return nullptr;
    ENetAddress bindAddress;
    // A host that only connects out is not bound, so its address is neither resolved nor used.
    if (bBind && !ResolveAddress(address, port, bindAddress))
    {
        UE_LOG(LogNetTransport, Warning, "ENet: cannot resolve the address '%s'", *address);
        return nullptr;
    }
    // a listener's handshakes have room of their own, so they never take a connected peer's
    const size_t peerCount = static_cast<size_t>(m_settings.MaxConnections + SparePeers + (bBind ? m_settings.MaxHandshakes : 0));
    // With MaxConnections 16 and MaxHandshakes 32, a listener gets 16 + 4 + 32 = 52 peers and a
    // connecting host 20. The two zeros set no bandwidth limit.
    ENetHost* host = enet_host_create(bBind ? &bindAddress : nullptr, peerCount, ChannelCount, 0, 0);
    if (!host)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: cannot open a UDP host on %s:%d", address.IsEmpty() ? "0.0.0.0" : *address, port);
        return nullptr;
    }
    // Fragmented packets above the maximum are refused by ENet itself before they are put together.
    host->maximumPacketSize = HostMaxPacketBytes(m_settings);
    // ENet would count handshakes and closing peers against an address; the intercept decides instead
    host->duplicatePeers = host->peerCount;
    // every datagram passes the intercept first: it tells when a peer was last heard from
    host->intercept = &FEnetTransport::InterceptDatagram;
    return host;
}

bool FEnetTransport::Listen(const FString& address, int32 port)
{
    // A transport has one host. One made for connecting out has no chosen port and no peer slots,
    // so it cannot become a listener.
    if (m_bListening || m_host)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: already %s", m_bListening ? "listening" : "connected out; use another transport to listen");
        return false;
    }
    // Port 0 is allowed and lets the system choose; GetLocalPort tells which one it took.
    if (port < 0 || port > 65535)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: cannot listen on port %d", port);
        return false;
    }
    m_host = CreateHost(address, port, true);
    if (!m_host) return false;
    // One slot per ENet peer, with the same index. A host that only connects out has no slots, so
    // whatever uses them may run only while m_bListening is set.
    m_peerSlots.Init(FPeerSlot(), static_cast<int32>(m_host->peerCount));
    m_bListening = true;
    UE_LOG(LogNetTransport, Log, "ENet: listening on %s", *AddressToString(m_host->address));
    return true;
}

bool FEnetTransport::EnsureClientHost()
{
    // Made at the first Connect and kept for later ones. A listening transport connects out
    // through its listening host.
    if (!m_host) m_host = CreateHost(FString(), 0, false);
    return m_host != nullptr;
}

int32 FEnetTransport::GetLocalPort() const
{
    if (!m_host) return 0;
    ENetAddress address;
    // The socket is asked rather than the host, as a host that only connects out was given no
    // address to remember.
    if (enet_socket_get_address(m_host->socket, &address) != 0) return 0;
    return address.port;
}

// ---------------------------------------------------------------------------------------------------
// connections

FTransportConnectionId FEnetTransport::Connect(const FString& address, int32 port)
{
    ENetAddress remote;
    if (address.IsEmpty() || port <= 0 || port > 65535 || !ResolveAddress(address, port, remote) || remote.host == ENET_HOST_ANY)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: cannot connect to '%s':%d", *address, port);
        return INVALID_TRANSPORT_CONNECTION;
    }
    if (!EnsureClientHost()) return INVALID_TRANSPORT_CONNECTION;
    ENetPeer* peer = enet_host_connect(m_host, &remote, ChannelCount, 0);
    if (!peer)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: no free peer to connect to %s:%d", *address, port);
        return INVALID_TRANSPORT_CONNECTION;
    }
    // The handshake has only been started. Its outcome arrives through Poll, as a connected event
    // or a disconnected one.
    return AddConnection(peer, ETransportConnectionState::Connecting, AddressToString(remote), m_settings.InitialConnectTimeout);
}

FTransportConnectionId FEnetTransport::AddConnection(_ENetPeer* peer, ETransportConnectionState state, const FString& remoteAddress,
                                                     float timeoutSeconds)
{
    // Ids count up instead of reusing those of closed connections, so a late call with an old id
    // does not reach a newer connection.
    const FTransportConnectionId id = m_nextConnectionId++;
    peer->data = ToPeerData(id);
    ApplyPeerTimeout(peer, timeoutSeconds);
    FConnection connection;
    connection.Peer = peer;
    connection.State = state;
    connection.RemoteAddress = remoteAddress;
    // An accepted connection is Connected from the start, so without this time
    // CloseSilentConnections could take it for silent at once.
    connection.LastHeardTime = Now();
    m_connections.Add(id, connection);
    return id;
}

bool FEnetTransport::Send(FTransportConnectionId connectionId, EPacketChannel channel, const uint8* data, int32 count)
{
    FConnection* connection = m_connections.Find(connectionId);
    if (!connection || connection->State != ETransportConnectionState::Connected)
    {
        UE_LOG(LogNetTransport, Verbose, "ENet: send on connection %d, which is not connected", connectionId);
        return false;
    }
    // An empty packet is allowed, even with null data.
    if (count < 0 || (count > 0 && !data))
    {
        UE_LOG(LogNetTransport, Warning, "ENet: send of %d bytes without data on connection %d", count, connectionId);
        return false;
    }
    if (count > m_settings.MaxPacketSize)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: dropped a packet of %d bytes to %s (maximum %d)", count, *connection->RemoteAddress,
               m_settings.MaxPacketSize);
        return false;
    }
    const bool bReliable = channel == EPacketChannel::Reliable;
    // Unreliable packets stay unreliable when ENet fragments them, and are not held back for order:
    // the net driver above numbers its own packets.
    const enet_uint32 flags = bReliable ? ENET_PACKET_FLAG_RELIABLE : (ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    // ENet copies the bytes here, so the caller's buffer is free again when Send returns.
    ENetPacket* packet = enet_packet_create(data, static_cast<size_t>(count), flags);
    if (!packet || enet_peer_send(connection->Peer, bReliable ? ReliableChannel : UnreliableChannel, packet) != 0)
    {
        // ENet owns the packet only once enet_peer_send has accepted it; until then it has to be
        // destroyed here.
        if (packet) enet_packet_destroy(packet);
        UE_LOG(LogNetTransport, Warning, "ENet: could not queue a packet of %d bytes to %s", count, *connection->RemoteAddress);
        return false;
    }
    // Counts the caller's bytes when they are queued, without ENet's headers or any resending.
    connection->Stats.BytesSent += static_cast<uint64>(count);
    connection->Stats.PacketsSent += 1;
    return true;
}

// Closes from this side. The connection is removed first, so no disconnected event is queued for
// it, and a second call with the same id does nothing.
void FEnetTransport::CloseConnection(FTransportConnectionId connectionId, uint32 reasonCode, const FString& reasonText)
{
    FConnection connection;
    if (!m_connections.RemoveAndCopyValue(connectionId, connection)) return;
    ENetPeer* peer = connection.Peer;
    // With null data, whatever ENet still reports for this peer finds no connection: packets are
    // dropped and the disconnect goes unannounced.
    peer->data = nullptr;
    // A disconnect with data 0 reads as a lost peer on the other side.
    if (reasonCode == ETransportCloseReason::None) reasonCode = ETransportCloseReason::Closed;

    if (connection.State != ETransportConnectionState::Connected)
    {
        // ENet resets a peer whose handshake is unfinished without raising an event, so it does
        // not go into m_closingPeers. No notice can be delivered on it either, so the text is not
        // sent.
        enet_peer_disconnect(peer, reasonCode);
        return;
    }
    const int32 textBytes = reasonText.Len() < MaxReasonTextBytes ? reasonText.Len() : MaxReasonTextBytes;
    TArray<uint8> notice;
    notice.Add(CloseNoticeType);
    // Lowest byte first: the code 0x01020304 is written as 04 03 02 01.
    for (int32 shift = 0; shift < 32; shift += 8) notice.Add(static_cast<uint8>((reasonCode >> shift) & 0xFF));
    notice.Append(reinterpret_cast<const uint8*>(*reasonText), textBytes);
    ENetPacket* packet = enet_packet_create(notice.GetData(), static_cast<size_t>(notice.Num()), ENET_PACKET_FLAG_RELIABLE);
    // When the notice cannot be queued, the other side still gets the code with the disconnect
    // itself and loses only the text.
    if (packet && enet_peer_send(peer, ControlChannel, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(m_host);
    // Later: only once everything queued, the notice included, has been delivered.
    enet_peer_disconnect_later(peer, reasonCode);
    // HandleDisconnect takes the peer out again; until then Linger has something to wait for.
    m_closingPeers.AddUnique(peer);
}

void FEnetTransport::Shutdown()
{
    if (!m_host) return;
    // The ids are copied first because CloseConnection removes entries from the map.
    TArray<FTransportConnectionId> ids;
    m_connections.GetKeys(ids);
    for (FTransportConnectionId id : ids) CloseConnection(id, ETransportCloseReason::Shutdown, FString());
    Linger(ShutdownLingerSeconds);
    // Peers that did not finish in time (one not being serviced, say) still get the code, sent once
    // without waiting for an answer; their close text may then be lost.
    for (ENetPeer* peer : m_closingPeers) enet_peer_disconnect_now(peer, ETransportCloseReason::Shutdown);
    // The peers are part of the host's memory, so m_closingPeers and m_peerSlots mean nothing
    // after this and are emptied below.
    enet_host_destroy(m_host);
    m_host = nullptr;
    m_bListening = false;
    m_closingPeers.Empty();
    m_peerSlots.Empty();
    ClearEvents();
}

// Keeps servicing the host until the closing peers have confirmed or the time is up, so that
// queued close notices can still be delivered.
void FEnetTransport::Linger(double seconds)
{
    const FServicingScope servicing(this);
    m_serviceTime = Now();
    const double deadline = FPlatformTime::Seconds() + seconds;
    ENetEvent event;
    while (!m_closingPeers.IsEmpty() && FPlatformTime::Seconds() < deadline)
    {
        // Waits up to 5 milliseconds for traffic, which keeps the loop from spinning.
        const int result = enet_host_service(m_host, &event, 5);
        if (result < 0) break;
        if (result > 0) HandleEvent(event);
    }
}

ETransportConnectionState FEnetTransport::GetConnectionState(FTransportConnectionId connectionId) const
{
    const FConnection* connection = m_connections.Find(connectionId);
    return connection ? connection->State : ETransportConnectionState::None;
}

bool FEnetTransport::GetConnectionStats(FTransportConnectionId connectionId, FTransportConnectionStats& outStats) const
{
    const FConnection* connection = m_connections.Find(connectionId);
    if (!connection) return false;
    outStats = connection->Stats;
    // ENet measures in milliseconds, so 45 becomes 0.045. Before the handshake ends it holds only
    // a starting estimate, hence 0.
    outStats.RoundTripSeconds = connection->State == ETransportConnectionState::Connected ? connection->Peer->roundTripTime / 1000.0 : 0.0;
    return true;
}

FString FEnetTransport::GetRemoteAddress(FTransportConnectionId connectionId) const
{
    const FConnection* connection = m_connections.Find(connectionId);
    return connection ? connection->RemoteAddress : FString();
}

void FEnetTransport::OnSettingsChanged()
{
    // The peer count is fixed when the host is created, so a raised MaxConnections or
    // MaxHandshakes gets no additional peers until a new host is made.
    if (m_host) m_host->maximumPacketSize = HostMaxPacketBytes(m_settings);
    for (auto& pair : m_connections)
    {
        const bool bConnected = pair.Value.State == ETransportConnectionState::Connected;
        ApplyPeerTimeout(pair.Value.Peer, bConnected ? m_settings.ConnectionTimeout : m_settings.InitialConnectTimeout);
    }
}

void FEnetTransport::ApplyPeerTimeout(_ENetPeer* peer, float seconds) const
{
    // Minimum and maximum alike: the peer is dropped once a reliable message (a ping, at the least)
    // has waited that long for its acknowledgement, however the round trip has been going.
    const enet_uint32 milliseconds = static_cast<enet_uint32>(seconds * 1000.0f);
    // 2.5 seconds become 2500 for both bounds. ENet reads a 0 as its own default, so a setting
    // under one millisecond does not mean an immediate timeout.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, milliseconds, milliseconds);
}

FTransportConnectionId FEnetTransport::GetPeerConnection(const _ENetPeer* peer) const
{
    // The reverse of ToPeerData. Null data has to read as INVALID_TRANSPORT_CONNECTION, which is
    // how HandleConnect recognises a peer that is new.
    return static_cast<FTransportConnectionId>(reinterpret_cast<intptr_t>(peer->data));
}

// ---------------------------------------------------------------------------------------------------
// servicing

void FEnetTransport::Poll()
{
    if (!m_host) return;
    const FServicingScope servicing(this);
    // One time serves the whole call: NoteHeard stamps connections with it and the sweeps below
    // measure against it.
    m_serviceTime = Now();
    ENetEvent event;
    for (int32 handled = 0; handled < MaxEventsPerPoll; ++handled)
    {
        // Does not wait, and reports at most one event per call, hence the loop.
        const int result = enet_host_service(m_host, &event, 0);
        if (result < 0)
        {
            UE_LOG(LogNetTransport, Warning, "ENet: servicing the host failed");
            break;
        }
        if (result == 0) break;
        HandleEvent(event);
    }
    // after servicing: what waited in the socket has been heard
    CloseSilentConnections(m_serviceTime);
    // Only a listener has peer slots to sweep.
    if (m_bListening) DropStaleHandshakes(m_serviceTime);
    // Sends what the handlers and sweeps have queued now instead of at the next Poll.
    enet_host_flush(m_host);
}

// ENet's own timeout runs on reliable messages without an acknowledgement; this one goes by the
// last datagram accepted from the peer.
void FEnetTransport::CloseSilentConnections(double now)
{
    TArray<FTransportConnectionId> silent;
    for (const auto& pair : m_connections)
    {
        const FConnection& connection = pair.Value;
        // A connection still being made is left to ENet's timeout. With a ConnectionTimeout of 10,
        // one last heard at 100 is closed from 110 on.
        if (connection.State == ETransportConnectionState::Connected && now - connection.LastHeardTime >= m_settings.ConnectionTimeout)
        {
            silent.Add(pair.Key);
        }
    }
    for (FTransportConnectionId id : silent)
    {
        FConnection connection;
        m_connections.RemoveAndCopyValue(id, connection);
        connection.Peer->data = nullptr;
        // sent once, unanswered: a peer that is only cut off learns why when it hears again
        enet_peer_disconnect_now(connection.Peer, ETransportCloseReason::TimedOut);
        UE_LOG(LogNetTransport, Log, "ENet: connection %d to %s ended: %s (nothing heard for %.1f seconds)", id, *connection.RemoteAddress,
               GetTransportCloseReasonText(ETransportCloseReason::TimedOut), now - connection.LastHeardTime);
        // enet_peer_disconnect_now raises no event, so the disconnected event has to be queued
        // here.
        PushDisconnected(id, ETransportCloseReason::TimedOut, FString());
    }
}

// Notes when the present holder of an ENet peer was first seen, as ENet keeps no arrival order. It
// must run before a slot is used to judge age.
FEnetTransport::FPeerSlot& FEnetTransport::UpdatePeerSlot(int32 index, double now)
{
    const ENetPeer& peer = m_host->peers[index];
    FPeerSlot& slot = m_peerSlots[index];
    // A free peer clears its slot. A different connectID means a new holder, even if the peer was
    // never seen free in between. Order 0 marks an empty slot, so the numbers handed out must
    // start above it.
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) slot = FPeerSlot();
    else if (slot.Order == 0 || slot.ConnectID != peer.connectID)
    {
        slot.Order = m_nextArrival++;
        slot.SeenTime = now;
        slot.ConnectID = peer.connectID;
    }
    return slot;
}

void FEnetTransport::DropHandshake(_ENetPeer* peer)
{
    m_peerSlots[static_cast<int32>(peer - m_host->peers)] = FPeerSlot();
    // The reset sends nothing and raises no event; it frees the peer at once for the next request.
    enet_peer_reset(peer);
}

void FEnetTransport::DropStaleHandshakes(double now)
{
    int32 dropped = 0;
    for (int32 i = 0; i < m_peerSlots.Num(); ++i)
    {
        const FPeerSlot& slot = UpdatePeerSlot(i, now);
        ENetPeer* peer = &m_host->peers[i];
        // Passes over whatever is not an unanswered handshake, and those still in time: with a
        // HandshakeTimeout of 5, one first seen at 100 goes at 105.
        if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer->data || now - slot.SeenTime < m_settings.HandshakeTimeout) continue;
        DropHandshake(peer);
        ++dropped;
    }
    int32 heldBack = 0;
    // The count is tested first, so a sweep that dropped nothing does not use up the limiter's
    // allowance.
    if (dropped > 0 && AllowRefusalLine(heldBack))
    {
        UE_LOG(LogNetTransport, Log, "ENet: dropped %d handshakes unanswered for %.1f seconds%s", dropped,
               static_cast<double>(m_settings.HandshakeTimeout), *FNetLogLimiter::HeldBackText(heldBack));
    }
}

int32 FEnetTransport::CountConnectionsFrom(uint32 host) const
{
    int32 count = 0;
    for (const auto& pair : m_connections)
    {
        // Compares the address without the port, so several players behind one address count
        // together. A peer being refused is not in the map and does not count.
        if (pair.Value.State == ETransportConnectionState::Connected && pair.Value.Peer->address.host == host) ++count;
    }
    return count;
}

int32 FEnetTransport::GetNumHandshakes() const
{
    if (!m_host || !m_bListening) return 0;
    int32 count = 0;
    for (size_t i = 0; i < m_host->peerCount; ++i)
    {
        const ENetPeer& peer = m_host->peers[i];
        if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && !peer.data) ++count;
    }
    return count;
}

void FEnetTransport::HandleEvent(_ENetEvent& event)
{
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT: HandleConnect(event); break;
    case ENET_EVENT_TYPE_RECEIVE:
        // The packet is destroyed right after this on every path, so HandleReceive has to copy
        // whatever it keeps.
        HandleReceive(event);
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT: HandleDisconnect(event); break;
    case ENET_EVENT_TYPE_NONE: break;
    }
}

// A peer that carries an id is a connection of ours whose handshake has finished. One without an
// id is a newcomer, which becomes a connection only after passing both limits.
void FEnetTransport::HandleConnect(_ENetEvent& event)
{
    ENetPeer* peer = event.peer;
    const FTransportConnectionId existing = GetPeerConnection(peer);
    if (existing != INVALID_TRANSPORT_CONNECTION)
    {
        // One of ours: the handshake finished.
        FConnection* connection = m_connections.Find(existing);
        if (!connection) return;
        connection->State = ETransportConnectionState::Connected;
        connection->LastHeardTime = Now();
        ApplyPeerTimeout(peer, m_settings.ConnectionTimeout);
        PushConnected(existing);
        return;
    }
    if (!m_bListening)
    {
        // A host that only connects out takes no callers, and the other side is not told.
        enet_peer_reset(peer);
        return;
    }
    const FString remoteAddress = AddressToString(peer->address);
    // handshakes of one address may run side by side; only the finished ones are held to its limit
    const int32 fromAddress = CountConnectionsFrom(peer->address.host);
    // With a limit of 4, the fourth connection from an address is let in and the fifth refused.
    if (fromAddress >= m_settings.MaxConnectionsPerAddress)
    {
        int32 heldBack = 0;
        if (AllowRefusalLine(heldBack))
        {
            UE_LOG(LogNetTransport, Log, "ENet: refused %s: %d connections from that address already (limit %d)%s", *remoteAddress, fromAddress,
                   m_settings.MaxConnectionsPerAddress, *FNetLogLimiter::HeldBackText(heldBack));
        }
        // The ENet handshake is complete at this point, so the code can reach the other side. The
        // peer has no id, so its later disconnect event is not passed on.
        enet_peer_disconnect(peer, ETransportCloseReason::Refused);
        m_closingPeers.AddUnique(peer);
        return;
    }
    // Counts every entry, connections going out included. SparePeers is what allows a caller over
    // this limit to finish its handshake and hear the reason.
    if (m_connections.Num() >= m_settings.MaxConnections)
    {
        int32 heldBack = 0;
        if (AllowRefusalLine(heldBack))
        {
            UE_LOG(LogNetTransport, Log, "ENet: refused %s, %d connections already%s", *remoteAddress, m_connections.Num(),
                   *FNetLogLimiter::HeldBackText(heldBack));
        }
        enet_peer_disconnect(peer, ETransportCloseReason::ServerFull);
        m_closingPeers.AddUnique(peer);
        return;
    }
    PushConnected(AddConnection(peer, ETransportConnectionState::Connected, remoteAddress, m_settings.ConnectionTimeout));
}

void FEnetTransport::HandleReceive(_ENetEvent& event)
{
    const FTransportConnectionId id = GetPeerConnection(event.peer);
    FConnection* connection = m_connections.Find(id);
    // Packets of a connection being closed, or of a peer we never accepted, are dropped.
    if (!connection || connection->State != ETransportConnectionState::Connected) return;

    const ENetPacket* packet = event.packet;
    const uint8* data = static_cast<const uint8*>(packet->data);
    const size_t length = packet->dataLength;
    if (event.channelID == ControlChannel)
    {
        // The length is capped so that it fits the int32 parameter.
        ReadCloseNotice(*connection, data, static_cast<int32>(length < static_cast<size_t>(MAX_int32) ? length : MAX_int32));
        return;
    }
    // ENet's limit leaves room for a close notice, so a packet slightly above the maximum can get
    // this far.
    if (length > static_cast<size_t>(m_settings.MaxPacketSize))
    {
        UE_LOG(LogNetTransport, Warning, "ENet: refused a packet of %llu bytes from %s (maximum %d)", static_cast<unsigned long long>(length),
               *connection->RemoteAddress, m_settings.MaxPacketSize);
        return;
    }
    connection->Stats.BytesReceived += static_cast<uint64>(length);
    connection->Stats.PacketsReceived += 1;

    FTransportEvent received;
    received.Type = ETransportEventType::Packet;
    received.ConnectionId = id;
    received.Channel = event.channelID == ReliableChannel ? EPacketChannel::Reliable : EPacketChannel::Unreliable;
    received.Data.Append(data, static_cast<int32>(length));
    PushEvent(std::move(received));
}

void FEnetTransport::ReadCloseNotice(FConnection& connection, const uint8* data, int32 count)
{
    // The length is tested before the first byte is read. A malformed notice is logged and the
    // connection stays as it is.
    if (count < CloseNoticeHeaderBytes || data[0] != CloseNoticeType)
    {
        UE_LOG(LogNetTransport, Warning, "ENet: malformed control message (%d bytes) from %s", count, *connection.RemoteAddress);
        return;
    }
    // Only the text is taken; the code comes with the disconnect event that follows. 12 bytes hold
    // 7 of text, and 5 bytes hold none.
    const int32 textBytes = count - CloseNoticeHeaderBytes;
    const int32 keptBytes = textBytes < MaxReasonTextBytes ? textBytes : MaxReasonTextBytes;
    connection.CloseText = FString(reinterpret_cast<const char*>(data + CloseNoticeHeaderBytes), keptBytes);
}

void FEnetTransport::HandleDisconnect(_ENetEvent& event)
{
    ENetPeer* peer = event.peer;
    const FTransportConnectionId id = GetPeerConnection(peer);
    // Cleared before any return, since ENet may give this peer to another connection next.
    peer->data = nullptr;
    m_closingPeers.Remove(peer);
    FConnection connection;
    // Closed by us: the caller has been told already.
    if (id == INVALID_TRANSPORT_CONNECTION || !m_connections.RemoveAndCopyValue(id, connection)) return;

    uint32 reasonCode = event.data;
    // CloseConnection never sends 0, so from such a peer it means that ENet gave up waiting:
    // TimedOut for an established connection, ConnectTimedOut for one still being made.
    if (reasonCode == ETransportCloseReason::None)
    {
        reasonCode = connection.State == ETransportConnectionState::Connected ? ETransportCloseReason::TimedOut : ETransportCloseReason::ConnectTimedOut;
    }
    UE_LOG(LogNetTransport, Log, "ENet: connection %d to %s ended: %s", id, *connection.RemoteAddress,
           !connection.CloseText.IsEmpty() ? *connection.CloseText : GetTransportCloseReasonText(reasonCode));
    PushDisconnected(id, reasonCode, connection.CloseText);
}

// ---------------------------------------------------------------------------------------------------
// connection requests

int FEnetTransport::InterceptDatagram(_ENetHost* host, _ENetEvent* event)
{
    // Returning 0 lets ENet read the datagram; 1 makes ENet drop it unread.
    FEnetTransport* transport = GServicingTransport;
    if (!transport || transport->m_host != host) return 0;
    transport->NoteHeard(*host);
    if (!transport->m_bListening) return 0;
    return transport->ShouldRefuseConnectRequest() ? 1 : 0;
}

void FEnetTransport::NoteHeard(const _ENetHost& host)
{
    const uint8* data = host.receivedData;
    if (!data || host.receivedDataLength < 2) return;
    const enet_uint16 word = static_cast<enet_uint16>((data[0] << 8) | data[1]);
    const enet_uint16 peerId = word & ~static_cast<enet_uint16>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // Connect requests end here too: their id 0xFFF is above every peer index.
    if (peerId >= host.peerCount) return;
    const ENetPeer& peer = host.peers[peerId];
    // the checks ENet makes before it reads a datagram for a peer: a stray or forged one keeps no one alive
    const enet_uint8 session = static_cast<enet_uint8>((word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    if (!peer.data || peer.address.host != host.receivedAddress.host || peer.address.port != host.receivedAddress.port) return;
    // The session is compared only once the other side's peer id is known. The word 0x1003 means
    // peer 3 in session 1.
    if (peer.outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer.incomingSessionID) return;
    if (FConnection* connection = m_connections.Find(GetPeerConnection(&peer))) connection->LastHeardTime = m_serviceTime;
}

// Decides on a new connect request before ENet spends a peer on it. True drops the request; false
// lets ENet read it, in some cases after an older unanswered handshake has been dropped to make
// room.
bool FEnetTransport::ShouldRefuseConnectRequest()
{
    ENetProtocolConnect request;
    // anything else is ENet's to read (or to drop)
    if (!ReadConnectRequest(*m_host, request)) return false;
    const ENetAddress& from = m_host->receivedAddress;
    int32 joinedFromAddress = 0;
    int32 handshakesFromAddress = 0;
    int32 handshakes = 0;
    int32 freePeers = 0;
    ENetPeer* oldest = nullptr;
    ENetPeer* oldestFromAddress = nullptr;
    // A lower Order arrived earlier, and any peer counts as older than null, so the first
    // candidate is always taken.
    const auto isOlder = [this](const ENetPeer* peer, const ENetPeer* than) {
        return !than || m_peerSlots[static_cast<int32>(peer - m_host->peers)].Order < m_peerSlots[static_cast<int32>(than - m_host->peers)].Order;
    };
    for (size_t i = 0; i < m_host->peerCount; ++i)
    {
        ENetPeer* peer = &m_host->peers[i];
        // Refreshed for each peer before isOlder compares it, or the order could be that of an
        // earlier holder.
        UpdatePeerSlot(static_cast<int32>(i), m_serviceTime);
        if (peer->state == ENET_PEER_STATE_DISCONNECTED)
        {
            ++freePeers;
            continue;
        }
        // our own connection going out
        if (peer->state == ENET_PEER_STATE_CONNECTING) continue;
        const bool bFromAddress = peer->address.host == from.host;
        // a request repeated while its handshake runs: ENet knows it already
        if (bFromAddress && peer->address.port == from.port && peer->connectID == request.connectID) return false;
        // a connection of ours, or one whose handshake has just finished
        if (peer->data || peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED || peer->state == ENET_PEER_STATE_CONNECTED)
        {
            if (bFromAddress) ++joinedFromAddress;
            continue;
        }
        // a handshake, or a refusal still closing
        ++handshakes;
        // A refusal still closing takes up handshake room but cannot be dropped for a newcomer, so
        // it is never a candidate for oldest.
        if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) continue;
        if (isOlder(peer, oldest)) oldest = peer;
        if (!bFromAddress) continue;
        ++handshakesFromAddress;
        if (isOlder(peer, oldestFromAddress)) oldestFromAddress = peer;
    }
    int32 heldBack = 0;
    if (joinedFromAddress >= m_settings.MaxConnectionsPerAddress)
    {
        if (AllowRefusalLine(heldBack))
        {
            UE_LOG(LogNetTransport, Log, "ENet: refused a connection request from %s: %d connections from that address already (limit %d)%s",
                   *AddressToString(from), joinedFromAddress, m_settings.MaxConnectionsPerAddress, *FNetLogLimiter::HeldBackText(heldBack));
        }
        return true;
    }
    // one address never holds more than its share: its own oldest goes first
    const int32 share = m_settings.GetHandshakesPerAddress();
    // With a share of 3 and 3 running, the oldest goes and the new request brings the address back
    // to 3; other addresses lose nothing.
    if (handshakesFromAddress >= share && oldestFromAddress)
    {
        if (AllowRefusalLine(heldBack))
        {
            UE_LOG(LogNetTransport, Log, "ENet: %d handshakes in progress from the address of %s (limit %d): the oldest unanswered one, from %s, makes room for it%s",
                   handshakesFromAddress, *AddressToString(from), share, *AddressToString(oldestFromAddress->address),
                   *FNetLogLimiter::HeldBackText(heldBack));
        }
        DropHandshake(oldestFromAddress);
        return false;
    }
    // Both are needed: room among the handshakes and a free ENet peer.
    if (handshakes < m_settings.MaxHandshakes && freePeers > 0) return false;
    // Whatever holds the room is not an unanswered handshake, so nothing can give way and the
    // request is dropped.
    if (!oldest)
    {
        if (AllowRefusalLine(heldBack))
        {
            UE_LOG(LogNetTransport, Log, "ENet: refused a connection request from %s: %d handshakes in progress, none of them unanswered%s",
                   *AddressToString(from), handshakes, *FNetLogLimiter::HeldBackText(heldBack));
        }
        return true;
    }
    if (AllowRefusalLine(heldBack))
    {
        UE_LOG(LogNetTransport, Log, "ENet: %d handshakes in progress (limit %d): the oldest unanswered one, from %s, makes room for %s%s", handshakes,
               m_settings.MaxHandshakes, *AddressToString(oldest->address), *AddressToString(from), *FNetLogLimiter::HeldBackText(heldBack));
    }
    DropHandshake(oldest);
    return false;
}

bool FEnetTransport::AllowRefusalLine(int32& outHeldBack)
{
    // One limiter serves all these log lines, so a burst of one kind can hold back another; the
    // count of lines held back goes into the next one written.
    return m_refusalLog.Allow(FPlatformTime::Seconds(), outHeldBack);
}
