// IPacketTransport: whole packets between a listening server and the clients connected to it, on two
// channels (reliable-ordered and unreliable), with connection and disconnection events. It is the layer
// under the net driver: the driver decides what a packet means, the transport only moves it, watches
// the connection's health and says why a connection ended.
//
// Both sides use the same object type: a server calls Listen, a client calls Connect (a listening
// transport may Connect too). Everything that happens arrives as an FTransportEvent, in one queue and
// in the order it happened, so a connection's Connected event always comes before its packets and its
// Disconnected event after them:
//   transport->Poll();
//   FTransportEvent event;
//   while (transport->PopEvent(event)) { ... }
// The side that calls CloseConnection gets no event for it; the id is dead at once.
//
// Not thread-safe: one thread (the game thread) makes every call.
#pragma once

#include "Core/CoreMinimal.h"
#include "Net/Transport/TransportCloseReason.h"

#include <deque>
#include <functional>

DECLARE_LOG_CATEGORY_EXTERN(LogNetTransport, Log, All);

// Ids are unique per transport object and never reused by it; 0 is no connection.
using FTransportConnectionId = int32;
constexpr FTransportConnectionId INVALID_TRANSPORT_CONNECTION = 0;

enum class EPacketChannel : uint8
{
    // Arrives exactly once, in sending order, or the connection ends.
    Reliable = 0,
    // May be lost, duplicated never, reordered sometimes.
    Unreliable = 1,
};

enum class ETransportEventType : uint8
{
    Connected,
    Packet,
    Disconnected,
};

enum class ETransportConnectionState : uint8
{
    // The id names no live connection (never made, closed, timed out).
    None,
    // A client's connection whose handshake has not finished; it cannot send yet.
    Connecting,
    Connected,
};

struct FTransportEvent
{
    ETransportEventType Type = ETransportEventType::Packet;
    FTransportConnectionId ConnectionId = INVALID_TRANSPORT_CONNECTION;
    // Packet: the channel it came on and its bytes.
    EPacketChannel Channel = EPacketChannel::Reliable;
    TArray<uint8> Data;
    // Disconnected: an ETransportCloseReason or an application's code, and the other side's text (or,
    // when it sent none, the shared text of the code).
    uint32 ReasonCode = ETransportCloseReason::None;
    FString ReasonText;
};

struct FTransportConnectionStats
{
    // Payload only: what the caller sent and received, not the transport's own headers or control.
    uint64 BytesSent = 0;
    uint64 BytesReceived = 0;
    uint64 PacketsSent = 0;
    uint64 PacketsReceived = 0;
    // Smoothed round-trip estimate; 0 until the first measurement.
    double RoundTripSeconds = 0.0;
};

struct FPacketTransportSettings
{
    // The engine's defaults.
    static constexpr float DefaultInitialConnectTimeout = 30.0f;
    static constexpr float DefaultConnectionTimeout = 30.0f;
    static constexpr int32 DefaultMaxPacketSize = 64 * 1024;
    static constexpr int32 DefaultMaxConnections = 64;
    static constexpr int32 DefaultMaxConnectionsPerAddress = 16;
    static constexpr int32 DefaultMaxHandshakes = 32;
    static constexpr float DefaultHandshakeTimeout = 5.0f;

    // Seconds a client's handshake may take before the connection ends with ConnectTimedOut.
    float InitialConnectTimeout = DefaultInitialConnectTimeout;
    // Seconds without hearing anything from a connected peer before the connection ends with TimedOut,
    // by the transport's clock.
    float ConnectionTimeout = DefaultConnectionTimeout;
    // Bytes per packet, both ways: bigger sends are dropped and logged, bigger arrivals refused.
    int32 MaxPacketSize = DefaultMaxPacketSize;
    // Connections a listener accepts at once; more are refused with ServerFull.
    int32 MaxConnections = DefaultMaxConnections;
    // Connections a listener keeps from one address (its host, whatever the port) once their handshake
    // has finished; requests past it are refused and logged. Handshakes in progress do not count, so
    // unanswered requests can not keep out players behind the same router.
    int32 MaxConnectionsPerAddress = DefaultMaxConnectionsPerAddress;
    // Handshakes a listener has in progress at once, in room of their own beside its MaxConnections:
    // unanswered requests can not take the room of connected peers. One address has at most half of
    // the room (GetHandshakesPerAddress); when its share or the room is full, a new request takes the
    // place of the oldest unanswered one, of that address first. The room is sized when the listener starts.
    int32 MaxHandshakes = DefaultMaxHandshakes;
    // Seconds a listener keeps a handshake that has had no answer: a real client answers in a round trip.
    float HandshakeTimeout = DefaultHandshakeTimeout;

    int32 GetHandshakesPerAddress() const { return MaxHandshakes > 1 ? MaxHandshakes / 2 : 1; }
};

class IPacketTransport
{
public:
    virtual ~IPacketTransport() = default;

    // server side
    // Starts accepting connections on address:port; port 0 picks a free one (GetLocalPort tells which).
    // False, with a log line, when the address cannot be used or the transport already listens.
    virtual bool Listen(const FString& address, int32 port) = 0;
    virtual bool IsListening() const = 0;
    // The port Listen bound, or the port a client's connections leave from; 0 before either.
    virtual int32 GetLocalPort() const = 0;

    // client side
    // Starts a connection to a listener. Returns its id, which later gets a Connected event, or a
    // Disconnected one (ConnectTimedOut, ServerFull, ...). INVALID_TRANSPORT_CONNECTION when the attempt
    // could not even start (bad address); that is logged.
    virtual FTransportConnectionId Connect(const FString& address, int32 port) = 0;

    // both sides
    // Queues a packet. False, with a log line, for an unknown or not yet connected id, or a packet above
    // the maximum size (which is dropped). An empty packet is allowed.
    virtual bool Send(FTransportConnectionId connection, EPacketChannel channel, const uint8* data, int32 count) = 0;
    bool Send(FTransportConnectionId connection, EPacketChannel channel, const TArray<uint8>& data)
    {
        return Send(connection, channel, data.GetData(), data.Num());
    }
    // Moves traffic: sends what is queued, takes in what arrived, checks timeouts. Never blocks.
    virtual void Poll() = 0;
    // The oldest event not yet taken; false when there is none.
    bool PopEvent(FTransportEvent& outEvent);
    int32 GetNumPendingEvents() const { return static_cast<int32>(m_events.size()); }

    // Ends a connection: the other side gets a Disconnected event with this code and text, after every
    // reliable packet sent before. Unknown ids are ignored.
    virtual void CloseConnection(FTransportConnectionId connection, uint32 reasonCode, const FString& reasonText) = 0;
    // Closes every connection (reason Shutdown) and stops listening. Idempotent; the destructor calls it.
    virtual void Shutdown() = 0;

    virtual ETransportConnectionState GetConnectionState(FTransportConnectionId connection) const = 0;
    // False for an unknown id.
    virtual bool GetConnectionStats(FTransportConnectionId connection, FTransportConnectionStats& outStats) const = 0;
    // "host:port" of the other side; "" for an unknown id.
    virtual FString GetRemoteAddress(FTransportConnectionId connection) const = 0;
    virtual int32 GetNumConnections() const = 0;

    // settings; changes apply to live connections too
    const FPacketTransportSettings& GetSettings() const { return m_settings; }
    void SetInitialConnectTimeout(float seconds);
    void SetConnectionTimeout(float seconds);
    void SetMaxPacketSize(int32 bytes);
    void SetMaxConnections(int32 count);
    void SetMaxConnectionsPerAddress(int32 count);
    void SetMaxHandshakes(int32 count);
    void SetHandshakeTimeout(float seconds);

    // The clock timeouts are measured on, in seconds; the platform clock unless set. A net driver sets
    // its own (the sum of its frames' deltas), which tests drive. Set it before connections exist: their
    // times are readings of it. Null restores the platform clock.
    using FClock = std::function<double()>;
    void SetClock(FClock clock);
    double Now() const;

protected:
    void PushEvent(FTransportEvent&& event) { m_events.push_back(std::move(event)); }
    void PushConnected(FTransportConnectionId connection);
    // An empty text is replaced by the code's shared text.
    void PushDisconnected(FTransportConnectionId connection, uint32 reasonCode, const FString& reasonText);
    void ClearEvents() { m_events.clear(); }
    // For implementations whose live connections keep their own copy of a timeout.
    virtual void OnSettingsChanged() {}

    FPacketTransportSettings m_settings;

private:
    std::deque<FTransportEvent> m_events;
    FClock m_clock;
};
