// FLoopbackTransport: an IPacketTransport that never touches a socket. It joins an FLoopbackNetwork,
// which carries its packets to the other transports in the same process when the test pumps the
// network; timeouts run on the network's manual clock, so a test sees a timeout after advancing that
// clock, not after waiting. Poll does nothing: arrivals are queued as the network delivers them.
//
// A connection stays alive while both ends exist, know each other and are reachable: the network
// stands in for the keep-alives a real transport sends. Destroying a transport closes its connections
// with reason Shutdown, as a clean exit would.
#pragma once

#include "Net/Transport/LoopbackNetwork.h"
#include "Net/Transport/PacketTransport.h"

class FLoopbackTransport : public IPacketTransport
{
public:
    explicit FLoopbackTransport(FLoopbackNetwork& network);
    ~FLoopbackTransport() override;
    FLoopbackTransport(const FLoopbackTransport&) = delete;
    FLoopbackTransport& operator=(const FLoopbackTransport&) = delete;

    // IPacketTransport
    bool Listen(const FString& address, int32 port) override;
    bool IsListening() const override { return m_bListening; }
    int32 GetLocalPort() const override;
    FTransportConnectionId Connect(const FString& address, int32 port) override;
    bool Send(FTransportConnectionId connection, EPacketChannel channel, const uint8* data, int32 count) override;
    using IPacketTransport::Send;
    void Poll() override {}
    void CloseConnection(FTransportConnectionId connection, uint32 reasonCode, const FString& reasonText) override;
    void Shutdown() override;
    ETransportConnectionState GetConnectionState(FTransportConnectionId connection) const override;
    bool GetConnectionStats(FTransportConnectionId connection, FTransportConnectionStats& outStats) const override;
    FString GetRemoteAddress(FTransportConnectionId connection) const override;
    int32 GetNumConnections() const override { return m_connections.Num(); }

    // "host:port" this transport is known by on the network; "" before Listen or Connect.
    FString GetLocalAddress() const;

private:
    friend class FLoopbackNetwork;
    using FMessage = FLoopbackNetwork::FMessage;
    using EMessageKind = FLoopbackNetwork::EMessageKind;

    struct FConnection
    {
        ETransportConnectionState State = ETransportConnectionState::Connecting;
        int32 RemoteEndpoint = 0;
        // Unknown (0) while a client waits for the accept.
        FTransportConnectionId RemoteConnection = INVALID_TRANSPORT_CONNECTION;
        FString RemoteAddress;
        double StartTime = 0.0;
        double LastHeardTime = 0.0;
        FTransportConnectionStats Stats;
        bool bHasRoundTrip = false;
        // sequences of duplicated packets whose first copy came; the second is dropped
        TSet<uint64> DuplicatesSeen;
    };

    // for FLoopbackNetwork
    void Receive(FMessage&& message);
    void CheckTimeouts(double now);
    const FConnection* FindConnection(FTransportConnectionId connection) const { return m_connections.Find(connection); }
    int32 GetEndpoint() const { return m_endpoint; }
    void Detach();

    void ReceiveConnectRequest(FMessage& message);
    void ReceiveConnectAccept(FMessage& message);
    void ReceiveData(FMessage& message);
    void ReceiveDisconnect(FMessage& message);
    void NoteRoundTrip(FConnection& connection, const FMessage& message);
    void SendControl(EMessageKind kind, int32 toEndpoint, FTransportConnectionId fromConnection,
                     FTransportConnectionId toConnection, uint32 reasonCode = 0, const FString& reasonText = FString());
    bool EnsureEndpoint();
    double Now() const;

    FLoopbackNetwork* m_network;
    int32 m_endpoint = 0;
    bool m_bListening = false;
    TMap<FTransportConnectionId, FConnection> m_connections;
    FTransportConnectionId m_nextConnectionId = 1;
};
