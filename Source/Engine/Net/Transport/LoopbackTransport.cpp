/*
 * Carries connections between transports in one process by turning each call into a message for
 * the shared network and each delivered message into connection state and queued events. Connect
 * sends a request, the listener answers with an accept or a refusing Disconnect, and data flows
 * once a side is Connected. Both ends keep their own connection ids, so a message names the
 * sender's and the receiver's. Nothing arrives inside a call: the network's Pump calls Receive for
 * what is due and then CheckTimeouts. The network pointer becomes null on Detach, so code
 * reachable from outside a delivery checks it first.
 */
#include "Net/Transport/LoopbackTransport.h"

namespace
{
// The weight of a new round-trip sample, as TCP smooths its estimate.
constexpr double RoundTripSmoothing = 0.125;
}

FLoopbackTransport::FLoopbackTransport(FLoopbackNetwork& network) : m_network(&network)
{
    // Joining the list is what gets CheckTimeouts called on every pump, even before the transport
    // has an endpoint.
    m_network->AddTransport(this);
}

FLoopbackTransport::~FLoopbackTransport()
{
    // Shutdown runs while the network pointer is still set, because the Disconnects it sends need
    // it. They still reach the peers afterwards: the network lets a message through when its
    // sender's endpoint no longer exists.
    Shutdown();
    if (m_network) m_network->RemoveTransport(this);
}

// Called from the network's destructor, which walks a copy of its list, so there is no need to
// leave that list here. Connections stay in the map and keep reporting their last state, but Send
// now returns false and Connect and Listen fail.
void FLoopbackTransport::Detach()
{
    m_network = nullptr;
    m_endpoint = 0;
    m_bListening = false;
}

double FLoopbackTransport::Now() const
{
    return m_network ? m_network->GetTime() : 0.0;
}

// ---------------------------------------------------------------------------------------------------
// server side

bool FLoopbackTransport::Listen(const FString& address, int32 port)
{
    if (!m_network)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: cannot listen on %s:%d, the network is gone", *address, port);
        return false;
    }
    // A transport holds one endpoint at a time, so a second Listen is refused until Shutdown
    // clears the first.
    if (m_bListening)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: already listening on %s", *GetLocalAddress());
        return false;
    }
    // Port 0 is valid here, unlike in Connect: the network then picks a free port, which
    // GetLocalPort reports.
    if (address.IsEmpty() || port < 0 || port > 65535)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: cannot listen on '%s':%d", *address, port);
        return false;
    }
    // A transport that connected out keeps its client name: its peers know it by that endpoint.
    if (m_endpoint != 0 && !m_connections.IsEmpty())
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: cannot listen on %s:%d while connected out", *address, port);
        return false;
    }
    // The new name is claimed before the old endpoint is released, so when the name is taken the
    // transport keeps the endpoint it had.
    const int32 endpoint = m_network->RegisterEndpoint(this, address, port, true);
    if (endpoint == 0)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: %s:%d is already taken", *address, port);
        return false;
    }
    // Only an endpoint without connections gets this far. Unregistering it also discards messages
    // still on their way to it.
    if (m_endpoint != 0) m_network->UnregisterEndpoint(m_endpoint);
    m_endpoint = endpoint;
    m_bListening = true;
    UE_LOG(LogNetTransport, Log, "Loopback: listening on %s", *GetLocalAddress());
    return true;
}

int32 FLoopbackTransport::GetLocalPort() const
{
    const FLoopbackNetwork::FEndpoint* endpoint = m_network ? m_network->FindEndpoint(m_endpoint) : nullptr;
    return endpoint ? endpoint->Port : 0;
}

FString FLoopbackTransport::GetLocalAddress() const
{
    return m_network ? m_network->GetEndpointAddress(m_endpoint) : FString();
}

// ---------------------------------------------------------------------------------------------------
// client side

bool FLoopbackTransport::EnsureEndpoint()
{
    // All outgoing connections share one endpoint. A listening transport already has one, so it
    // connects out under its listening name.
    if (m_endpoint != 0) return true;
    if (!m_network) return false;
    m_endpoint = m_network->RegisterEndpoint(this, FString::Printf("client%d", m_network->MakeClientName()), 0, false);
    return m_endpoint != 0;
}

// Returns an id while the connection is still Connecting; the outcome comes from later pumps. An
// accept pushes a connected event and a refusal a disconnected one. If nobody listens the request
// vanishes, and the attempt ends in CheckTimeouts with ConnectTimedOut.
FTransportConnectionId FLoopbackTransport::Connect(const FString& address, int32 port)
{
    if (address.IsEmpty() || port <= 0 || port > 65535)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: cannot connect to '%s':%d", *address, port);
        return INVALID_TRANSPORT_CONNECTION;
    }
    if (!EnsureEndpoint())
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: cannot connect to %s:%d, the network is gone", *address, port);
        return INVALID_TRANSPORT_CONNECTION;
    }
    const FTransportConnectionId id = m_nextConnectionId++;
    FConnection connection;
    connection.State = ETransportConnectionState::Connecting;
    connection.RemoteAddress = FString::Printf("%s:%d", *address, port);
    connection.StartTime = Now();
    connection.LastHeardTime = connection.StartTime;
    m_connections.Add(id, connection);

    // ToEndpoint stays 0 because the listener is looked up by name on arrival. With no delay,
    // Connect followed by another transport's Listen on that name and then Pump still connects.
    FMessage request;
    request.Kind = EMessageKind::ConnectRequest;
    request.FromEndpoint = m_endpoint;
    request.ToHost = address;
    request.ToPort = port;
    request.FromConnection = id;
    m_network->Send(std::move(request));
    return id;
}

// ---------------------------------------------------------------------------------------------------
// both sides

bool FLoopbackTransport::Send(FTransportConnectionId connectionId, EPacketChannel channel, const uint8* data, int32 count)
{
    FConnection* connection = m_connections.Find(connectionId);
    if (!connection || connection->State != ETransportConnectionState::Connected || !m_network)
    {
        UE_LOG(LogNetTransport, Verbose, "Loopback: send on connection %d, which is not connected", connectionId);
        return false;
    }
    // A count of 0 passes even with a null pointer, so empty packets are allowed.
    if (count < 0 || (count > 0 && !data))
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: send of %d bytes without data on connection %d", count, connectionId);
        return false;
    }
    if (count > m_settings.MaxPacketSize)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: dropped a packet of %d bytes on connection %d (maximum %d)", count,
               connectionId, m_settings.MaxPacketSize);
        return false;
    }
    // Counted before the network decides on loss, so a lost packet still counts as sent and the
    // true returned below means handed over, not delivered.
    connection->Stats.BytesSent += static_cast<uint64>(count);
    connection->Stats.PacketsSent += 1;

    FMessage message;
    message.Kind = EMessageKind::Data;
    message.FromEndpoint = m_endpoint;
    message.ToEndpoint = connection->RemoteEndpoint;
    message.FromConnection = connectionId;
    message.ToConnection = connection->RemoteConnection;
    message.Channel = channel;
    message.Data.Append(data, count);
    m_network->Send(std::move(message));
    return true;
}

void FLoopbackTransport::CloseConnection(FTransportConnectionId connectionId, uint32 reasonCode, const FString& reasonText)
{
    FConnection connection;
    // An unknown or already closed id does nothing, so closing twice is harmless. The entry goes
    // first, and packets still in flight for it are then dropped in ReceiveData. No event is
    // pushed for a local close.
    if (!m_connections.RemoveAndCopyValue(connectionId, connection)) return;
    // A client that gives up before the accept tells the server when the accept arrives.
    if (connection.State == ETransportConnectionState::Connected)
    {
        // Control messages share the reliable order of the path, so reliable packets sent before
        // the close arrive ahead of this Disconnect.
        SendControl(EMessageKind::Disconnect, connection.RemoteEndpoint, connectionId, connection.RemoteConnection, reasonCode, reasonText);
    }
}

void FLoopbackTransport::Shutdown()
{
    // The ids are copied because CloseConnection removes entries from the map. Closing must also
    // come before m_endpoint is cleared, since SendControl sends nothing without an endpoint.
    TArray<FTransportConnectionId> ids;
    m_connections.GetKeys(ids);
    for (FTransportConnectionId id : ids) CloseConnection(id, ETransportCloseReason::Shutdown, FString());
    if (m_network && m_endpoint != 0) m_network->UnregisterEndpoint(m_endpoint);
    m_endpoint = 0;
    m_bListening = false;
    ClearEvents();
}

ETransportConnectionState FLoopbackTransport::GetConnectionState(FTransportConnectionId connectionId) const
{
    const FConnection* connection = m_connections.Find(connectionId);
    return connection ? connection->State : ETransportConnectionState::None;
}

bool FLoopbackTransport::GetConnectionStats(FTransportConnectionId connectionId, FTransportConnectionStats& outStats) const
{
    const FConnection* connection = m_connections.Find(connectionId);
    if (!connection) return false;
    outStats = connection->Stats;
    return true;
}

FString FLoopbackTransport::GetRemoteAddress(FTransportConnectionId connectionId) const
{
    const FConnection* connection = m_connections.Find(connectionId);
    return connection ? connection->RemoteAddress : FString();
}

// ---------------------------------------------------------------------------------------------------
// arrivals

void FLoopbackTransport::Receive(FMessage&& message)
{
    switch (message.Kind)
    {
    case EMessageKind::ConnectRequest: ReceiveConnectRequest(message); break;
    case EMessageKind::ConnectAccept: ReceiveConnectAccept(message); break;
    case EMessageKind::Data: ReceiveData(message); break;
    case EMessageKind::Disconnect: ReceiveDisconnect(message); break;
    }
}

void FLoopbackTransport::ReceiveConnectRequest(FMessage& message)
{
    if (!m_bListening) return;
    // The limit counts every entry in the map, including connections this transport opened itself.
    // The refusal carries no connection id of its own, as none was made; the client finds its
    // attempt by the id it put in the request.
    if (m_connections.Num() >= m_settings.MaxConnections)
    {
        UE_LOG(LogNetTransport, Log, "Loopback: refused %s, %d connections already",
               *m_network->GetEndpointAddress(message.FromEndpoint), m_connections.Num());
        SendControl(EMessageKind::Disconnect, message.FromEndpoint, INVALID_TRANSPORT_CONNECTION, message.FromConnection,
                    ETransportCloseReason::ServerFull);
        return;
    }
    const FTransportConnectionId id = m_nextConnectionId++;
    FConnection connection;
    connection.State = ETransportConnectionState::Connected;
    connection.RemoteEndpoint = message.FromEndpoint;
    connection.RemoteConnection = message.FromConnection;
    connection.RemoteAddress = m_network->GetEndpointAddress(message.FromEndpoint);
    connection.StartTime = Now();
    connection.LastHeardTime = connection.StartTime;
    m_connections.Add(id, connection);
    // The server side is Connected before the client knows. The accept is queued within this same
    // delivery, so reliable data sent later cannot overtake it. Without delay one Pump does it
    // all: the first round delivers the request, the second the accept.
    PushConnected(id);
    SendControl(EMessageKind::ConnectAccept, message.FromEndpoint, id, message.FromConnection);
}

void FLoopbackTransport::ReceiveConnectAccept(FMessage& message)
{
    FConnection* connection = m_connections.Find(message.ToConnection);
    // Ids count upwards and are not reused, so a late accept cannot match a newer attempt.
    if (!connection || connection->State != ETransportConnectionState::Connecting)
    {
        // Given up on (closed or timed out) before the accept came: let the server know.
        SendControl(EMessageKind::Disconnect, message.FromEndpoint, message.ToConnection, message.FromConnection,
                    ETransportCloseReason::Closed);
        return;
    }
    connection->State = ETransportConnectionState::Connected;
    connection->RemoteEndpoint = message.FromEndpoint;
    connection->RemoteConnection = message.FromConnection;
    connection->LastHeardTime = Now();
    NoteRoundTrip(*connection, message);
    PushConnected(message.ToConnection);
}

void FLoopbackTransport::ReceiveData(FMessage& message)
{
    FConnection* connection = m_connections.Find(message.ToConnection);
    // With jitter an unreliable packet can overtake the accept. The client is then still
    // Connecting and drops it here.
    if (!connection || connection->State != ETransportConnectionState::Connected || connection->RemoteEndpoint != message.FromEndpoint)
    {
        UE_LOG(LogNetTransport, Verbose, "Loopback: packet for connection %d, which is gone", message.ToConnection);
        return;
    }
    // This is the receiver's own limit, which may be lower than the one the sender checked
    // against.
    if (message.Data.Num() > m_settings.MaxPacketSize)
    {
        UE_LOG(LogNetTransport, Warning, "Loopback: refused a packet of %d bytes from %s (maximum %d)", message.Data.Num(),
               *connection->RemoteAddress, m_settings.MaxPacketSize);
        return;
    }
    connection->LastHeardTime = Now();
    // Both copies share one Sequence. The first to arrive adds it and is delivered; the second
    // removes it and is dropped, so a completed pair leaves nothing in the set.
    if (message.bDuplicated)
    {
        // the second copy of a packet: a channel delivers it once
        if (connection->DuplicatesSeen.Remove(message.Sequence) > 0) return;
        connection->DuplicatesSeen.Add(message.Sequence);
    }
    connection->Stats.BytesReceived += static_cast<uint64>(message.Data.Num());
    connection->Stats.PacketsReceived += 1;
    NoteRoundTrip(*connection, message);

    FTransportEvent event;
    event.Type = ETransportEventType::Packet;
    event.ConnectionId = message.ToConnection;
    event.Channel = message.Channel;
    event.Data = std::move(message.Data);
    PushEvent(std::move(event));
}

void FLoopbackTransport::ReceiveDisconnect(FMessage& message)
{
    const FConnection* connection = m_connections.Find(message.ToConnection);
    if (!connection || connection->RemoteEndpoint != message.FromEndpoint)
    {
        // A refusal reaches a client before it knows the server's endpoint.
        if (!connection || connection->State != ETransportConnectionState::Connecting) return;
    }
    m_connections.Remove(message.ToConnection);
    PushDisconnected(message.ToConnection, message.ReasonCode, message.ReasonText);
}

void FLoopbackTransport::NoteRoundTrip(FConnection& connection, const FMessage& message)
{
    // One way there, the same way back: the network's delay is symmetric.
    const double sample = 2.0 * (Now() - message.SentTime);
    // The first sample is taken whole, so the estimate does not creep up from zero. Samples
    // include the wait for a pump: a packet sent at 0 with a delay of 0.05 but delivered by
    // AdvanceTime(0.1) gives 0.2, not 0.1.
    if (!connection.bHasRoundTrip)
    {
        connection.Stats.RoundTripSeconds = sample;
        connection.bHasRoundTrip = true;
    }
    else
    {
        // Moves an eighth of the way to the new sample: an estimate of 0.1 and a sample of 0.2
        // give 0.1125.
        connection.Stats.RoundTripSeconds += RoundTripSmoothing * (sample - connection.Stats.RoundTripSeconds);
    }
}

void FLoopbackTransport::SendControl(EMessageKind kind, int32 toEndpoint, FTransportConnectionId fromConnection,
                                     FTransportConnectionId toConnection, uint32 reasonCode, const FString& reasonText)
{
    if (!m_network || m_endpoint == 0) return;
    FMessage message;
    message.Kind = kind;
    message.FromEndpoint = m_endpoint;
    message.ToEndpoint = toEndpoint;
    message.FromConnection = fromConnection;
    message.ToConnection = toConnection;
    message.ReasonCode = reasonCode;
    message.ReasonText = reasonText;
    m_network->Send(std::move(message));
}

// ---------------------------------------------------------------------------------------------------
// timeouts

void FLoopbackTransport::CheckTimeouts(double now)
{
    // Expired ids are gathered first and removed after the loop, since removing entries would
    // disturb the iteration. The two arrays run in parallel, one reason per id.
    TArray<FTransportConnectionId> expired;
    TArray<uint32> reasons;
    for (auto& pair : m_connections)
    {
        FConnection& connection = pair.Value;
        if (connection.State == ETransportConnectionState::Connecting)
        {
            // Measured from the start of the attempt. Pump delivers before it checks timeouts, so
            // an accept due in the same pump still wins.
            if (now - connection.StartTime >= m_settings.InitialConnectTimeout)
            {
                expired.Add(pair.Key);
                reasons.Add(ETransportCloseReason::ConnectTimedOut);
            }
            continue;
        }
        // The network stands in for keep-alives: a live, reachable peer that still knows this
        // connection is heard from continuously.
        const bool bPeerAlive = m_network && m_network->IsReachable(m_endpoint) && m_network->IsReachable(connection.RemoteEndpoint) &&
                                m_network->HasMatchingConnection(connection.RemoteEndpoint, connection.RemoteConnection, m_endpoint, pair.Key);
        // Silence counts from the last pump or packet that heard the peer. With a timeout of 5 and
        // a peer last heard at 10, the connection expires in the first pump at 15 or later.
        if (bPeerAlive) connection.LastHeardTime = now;
        else if (now - connection.LastHeardTime >= m_settings.ConnectionTimeout)
        {
            expired.Add(pair.Key);
            reasons.Add(ETransportCloseReason::TimedOut);
        }
    }
    for (int32 i = 0; i < expired.Num(); ++i)
    {
        // The address is read before the entry is removed. No Disconnect is sent, because Pump
        // relies on this check never sending; a peer that still holds the connection stops finding
        // its match here and times out by itself.
        UE_LOG(LogNetTransport, Log, "Loopback: connection %d to %s: %s", expired[i], *m_connections.Find(expired[i])->RemoteAddress,
               GetTransportCloseReasonText(reasons[i]));
        m_connections.Remove(expired[i]);
        PushDisconnected(expired[i], reasons[i], FString());
    }
}
