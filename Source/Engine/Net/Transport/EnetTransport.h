// FEnetTransport: an IPacketTransport over UDP through ENet, for the real server and for tests that
// talk across processes on loopback. ENet gives the reliable-ordered channel (0) and the unreliable
// one (1); a third channel (2), never seen by callers, carries the closing side's reason text ahead of
// ENet's disconnect, whose data word carries the reason code.
//
// Poll services the ENet host without blocking; call it every frame on the game thread (sends go out
// on the next Poll). ENet is IPv4: addresses are dotted IPv4 text or host names; "" or "0.0.0.0"
// listens on every interface. A client transport's connections share one ENet host bound to a free
// port. The handshake is bounded by the initial connect timeout (a listener's side of it by the
// handshake timeout). A connection that has sent nothing at all, not even ENet's pings and
// acknowledgements, for the connection timeout by the transport's clock is closed with TimedOut; ENet's
// own peer timeout, which waits on its retransmission back-off, stays behind it for both ends.
//
// A listener looks at every connection request before ENet gives it a peer: past the settings'
// MaxConnectionsPerAddress connections from one address whose handshake has finished it is refused,
// and handshakes have MaxHandshakes peers of their own beside the MaxConnections of connected ones.
// A new request takes the place of the oldest unanswered one from its address when that address has
// its share of the room, else of the oldest unanswered one when the room is full. Refusals are
// logged, a few lines per interval.
#pragma once

#include "Net/NetLogLimiter.h"
#include "Net/Transport/PacketTransport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

class FEnetTransport : public IPacketTransport
{
public:
    FEnetTransport();
    ~FEnetTransport() override;
    FEnetTransport(const FEnetTransport&) = delete;
    FEnetTransport& operator=(const FEnetTransport&) = delete;

    // IPacketTransport
    bool Listen(const FString& address, int32 port) override;
    bool IsListening() const override { return m_bListening; }
    int32 GetLocalPort() const override;
    FTransportConnectionId Connect(const FString& address, int32 port) override;
    bool Send(FTransportConnectionId connection, EPacketChannel channel, const uint8* data, int32 count) override;
    using IPacketTransport::Send;
    void Poll() override;
    void CloseConnection(FTransportConnectionId connection, uint32 reasonCode, const FString& reasonText) override;
    // Also services the host for at most ShutdownLingerSeconds so that the closes finish properly;
    // peers still closing then are sent ENet's disconnect at once, so they learn the reason code
    // instead of timing out.
    void Shutdown() override;
    ETransportConnectionState GetConnectionState(FTransportConnectionId connection) const override;
    bool GetConnectionStats(FTransportConnectionId connection, FTransportConnectionStats& outStats) const override;
    FString GetRemoteAddress(FTransportConnectionId connection) const override;
    int32 GetNumConnections() const override { return m_connections.Num(); }
    // A listener's handshakes in progress that have not been answered yet.
    int32 GetNumHandshakes() const;

    static constexpr float ShutdownLingerSeconds = 0.25f;
    // Longest close text sent or accepted; longer ones are cut.
    static constexpr int32 MaxReasonTextBytes = 1024;

protected:
    void OnSettingsChanged() override;

private:
    struct FConnection
    {
        _ENetPeer* Peer = nullptr;
        ETransportConnectionState State = ETransportConnectionState::Connecting;
        FString RemoteAddress;
        FTransportConnectionStats Stats;
        // The close notice's text, held until ENet reports the disconnect it announces.
        FString CloseText;
        // When the peer's last datagram came, by the transport's clock.
        double LastHeardTime = 0.0;
    };
    // What a listener knows of each of its peers, by index.
    struct FPeerSlot
    {
        // Arrival order of the request holding the peer (0: free, or not seen yet).
        uint64 Order = 0;
        // When it was first seen, by the transport's clock.
        double SeenTime = 0.0;
        // The request's id: a peer freed and taken again within one servicing is a new arrival.
        uint32 ConnectID = 0;
    };

    bool EnsureClientHost();
    _ENetHost* CreateHost(const FString& address, int32 port, bool bBind);
    void HandleEvent(_ENetEvent& event);
    void HandleConnect(_ENetEvent& event);
    void HandleReceive(_ENetEvent& event);
    void HandleDisconnect(_ENetEvent& event);
    void ReadCloseNotice(FConnection& connection, const uint8* data, int32 count);
    FTransportConnectionId GetPeerConnection(const _ENetPeer* peer) const;
    // A new connection for a peer, in either direction: its id goes into the peer, the timeout onto it.
    FTransportConnectionId AddConnection(_ENetPeer* peer, ETransportConnectionState state, const FString& remoteAddress, float timeoutSeconds);
    void ApplyPeerTimeout(_ENetPeer* peer, float seconds) const;
    // ENet's intercept hook of a listening host: 1 drops the datagram before ENet reads it.
    static int InterceptDatagram(_ENetHost* host, _ENetEvent* event);
    // A connection request that must not get a peer (logged); may free the oldest unanswered one.
    bool ShouldRefuseConnectRequest();
    // The datagram's peer, when it names one of our connections from the right address, was heard now.
    void NoteHeard(const _ENetHost& host);
    // The slot of peer index, brought up to date with who holds the peer now.
    FPeerSlot& UpdatePeerSlot(int32 index, double now);
    // Frees the peer of a handshake that is not finishing.
    void DropHandshake(_ENetPeer* peer);
    void DropStaleHandshakes(double now);
    void CloseSilentConnections(double now);
    // Connections of ours from that host whose handshake has finished.
    int32 CountConnectionsFrom(uint32 host) const;
    // Refusals are logged a few lines per interval of the platform clock.
    bool AllowRefusalLine(int32& outHeldBack);
    // Services the host until every closing peer has finished or the time is up.
    void Linger(double seconds);

    _ENetHost* m_host = nullptr;
    bool m_bListening = false;
    bool m_bLibraryAcquired = false;
    TMap<FTransportConnectionId, FConnection> m_connections;
    // Peers whose close was asked for and whose ENet disconnect has not finished yet.
    TArray<_ENetPeer*> m_closingPeers;
    FTransportConnectionId m_nextConnectionId = 1;
    // Per peer of a listening host.
    TArray<FPeerSlot> m_peerSlots;
    uint64 m_nextArrival = 1;
    // The transport's clock when the servicing under way began.
    double m_serviceTime = 0.0;
    FNetLogLimiter m_refusalLog;
};
