// FLoopbackNetwork: the wire between FLoopbackTransports in one process, for tests that run a server
// and its clients side by side. Nothing moves by itself: packets wait in the network until the test
// calls Pump (deliver what is due now) or AdvanceTime (move the network's own clock, then pump), so a
// test decides exactly when a packet arrives and a run repeats exactly.
//
// Switches, all off by default, bend the wire the way a real one bends:
//   loss     a percentage of unreliable packets never arrive (drawn from a seeded generator);
//   delay    every packet takes fixed seconds plus up to jitter seconds more;
//   reorder  a percentage of unreliable packets swap places with the next one due on the same path;
//   duplicate a percentage of data packets arrive twice, the copy with its own delay; the receiving
//            transport drops the copy it gets second, as a transport's sequence numbers do, so the
//            channels still deliver each packet once;
//   reachable per endpoint: while an endpoint is unreachable, nothing reaches it or leaves it (packets
//            wait, as a real transport would keep resending) and its peers stop hearing it, so their
//            connections time out on the network's clock.
// Reliable packets, and the transports' own handshake and close messages, are never lost or
// reordered; delay and jitter only make them later, never out of order.
//
// Endpoints are named host:port; the names are labels, no address is resolved. A listener takes the
// name it is given (port 0 picks a free one), each client transport gets "clientN" and a free port.
// The network must outlive its transports or be destroyed first: either way nothing dangles, a
// transport left behind just stops receiving.
#pragma once

#include "Core/CoreMinimal.h"
#include "Net/Transport/PacketTransport.h"

#include <random>

class FLoopbackTransport;

class FLoopbackNetwork
{
public:
    explicit FLoopbackNetwork(uint32 seed = 1);
    ~FLoopbackNetwork();
    FLoopbackNetwork(const FLoopbackNetwork&) = delete;
    FLoopbackNetwork& operator=(const FLoopbackNetwork&) = delete;

    // clock
    // Seconds on the network's manual clock; starts at 0.
    double GetTime() const { return m_time; }
    // Delivers every packet due by now (and what those deliveries answer, when it is due too), then
    // lets each transport check its timeouts.
    void Pump();
    // Moves the clock by seconds (negative counts as 0), then pumps.
    void AdvanceTime(double seconds);

    // switches
    // Restarts the generator behind loss, jitter and reordering.
    void SetSeed(uint32 seed);
    // 0..100, of unreliable packets.
    void SetLossPercent(float percent);
    void SetDelay(double fixedSeconds, double jitterSeconds = 0.0);
    // 0..100, of unreliable packets.
    void SetReorderPercent(float percent);
    // 0..100, of data packets on either channel.
    void SetDuplicatePercent(float percent);
    // False when no endpoint has that name.
    bool SetReachable(const FString& host, int32 port, bool bReachable);

    // observation
    int32 GetNumPacketsInFlight() const { return m_inFlight.Num(); }
    // Unreliable packets the loss switch has dropped since construction.
    int32 GetNumPacketsLost() const { return m_numLost; }
    // Copies the duplicate switch has sent since construction.
    int32 GetNumPacketsDuplicated() const { return m_numDuplicated; }

private:
    friend class FLoopbackTransport;

    enum class EMessageKind : uint8
    {
        ConnectRequest,
        ConnectAccept,
        Data,
        Disconnect,
    };

    struct FEndpoint
    {
        FString Host;
        int32 Port = 0;
        FLoopbackTransport* Transport = nullptr;
        bool bListening = false;
        bool bReachable = true;
    };

    struct FMessage
    {
        EMessageKind Kind = EMessageKind::Data;
        int32 FromEndpoint = 0;
        // 0 for a ConnectRequest: the listener is looked up by name when the request arrives.
        int32 ToEndpoint = 0;
        FString ToHost;
        int32 ToPort = 0;
        FTransportConnectionId FromConnection = INVALID_TRANSPORT_CONNECTION;
        FTransportConnectionId ToConnection = INVALID_TRANSPORT_CONNECTION;
        EPacketChannel Channel = EPacketChannel::Reliable;
        TArray<uint8> Data;
        uint32 ReasonCode = 0;
        FString ReasonText;
        double SentTime = 0.0;
        double DeliverTime = 0.0;
        uint64 Sequence = 0;
        // one of two copies of the message, which share its Sequence
        bool bDuplicated = false;
    };

    // for FLoopbackTransport
    void AddTransport(FLoopbackTransport* transport);
    void RemoveTransport(FLoopbackTransport* transport);
    // 0 when the name is taken by a listener. port 0 picks a free port.
    int32 RegisterEndpoint(FLoopbackTransport* transport, const FString& host, int32 port, bool bListening);
    void UnregisterEndpoint(int32 endpointId);
    const FEndpoint* FindEndpoint(int32 endpointId) const;
    int32 FindListener(const FString& host, int32 port) const;
    FString GetEndpointAddress(int32 endpointId) const;
    int32 MakeClientName();
    // Applies loss and delay and queues the message.
    void Send(FMessage&& message);
    // Both ends reachable; a ConnectRequest checks its listener by name.
    bool CanDeliver(const FMessage& message) const;
    bool IsReachable(int32 endpointId) const;
    FLoopbackTransport* ResolveTarget(const FMessage& message) const;
    // Whether the transport at endpointId has a connection with that id that points back at
    // (peerEndpoint, peerConnection): the peer is alive and still knows this connection.
    bool HasMatchingConnection(int32 endpointId, FTransportConnectionId connection, int32 peerEndpoint,
                               FTransportConnectionId peerConnection) const;

    bool DeliverDueOnce();
    // [0, 1)
    double NextUnit();
    bool Chance(float percent);

    double m_time = 0.0;
    TMap<int32, FEndpoint> m_endpoints;
    TArray<FLoopbackTransport*> m_transports;
    TArray<FMessage> m_inFlight;
    // Per (from, to) endpoint pair: the delivery time of the latest reliable message, which the next one
    // may not precede.
    TMap<uint64, double> m_lastReliableDelivery;
    std::mt19937 m_random;
    float m_lossPercent = 0.0f;
    float m_reorderPercent = 0.0f;
    float m_duplicatePercent = 0.0f;
    double m_fixedDelay = 0.0;
    double m_jitter = 0.0;
    int32 m_nextEndpointId = 1;
    int32 m_nextFreePort = 50000;
    int32 m_nextClientName = 1;
    uint64 m_nextSequence = 1;
    int32 m_numLost = 0;
    int32 m_numDuplicated = 0;
};
