#include "Net/Transport/LoopbackNetwork.h"

#include "Net/Transport/LoopbackTransport.h"

#include <algorithm>

namespace
{
// Deliveries answered by deliveries (request, accept) settle within a pump when nothing delays them;
// the bound only stops a pathological ping-pong from spinning forever.
constexpr int32 MaxDeliveryRoundsPerPump = 16;

uint64 MakePathKey(int32 fromEndpoint, int32 toEndpoint)
{
    return (static_cast<uint64>(static_cast<uint32>(fromEndpoint)) << 32) | static_cast<uint32>(toEndpoint);
}

float ClampPercent(float percent)
{
    return percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent);
}
}

FLoopbackNetwork::FLoopbackNetwork(uint32 seed) : m_random(seed)
{
}

FLoopbackNetwork::~FLoopbackNetwork()
{
    // Transports still joined keep their connections' state but can no longer send or receive.
    TArray<FLoopbackTransport*> transports = m_transports;
    for (FLoopbackTransport* transport : transports) transport->Detach();
}

// ---------------------------------------------------------------------------------------------------
// clock

void FLoopbackNetwork::Pump()
{
    for (int32 round = 0; round < MaxDeliveryRoundsPerPump; ++round)
    {
        if (!DeliverDueOnce()) break;
    }
    // A transport's timeout check never sends, so the list cannot change under the loop.
    for (FLoopbackTransport* transport : m_transports) transport->CheckTimeouts(m_time);
}

void FLoopbackNetwork::AdvanceTime(double seconds)
{
    if (seconds > 0.0) m_time += seconds;
    Pump();
}

bool FLoopbackNetwork::DeliverDueOnce()
{
    TArray<FMessage> due;
    TArray<FMessage> waiting;
    for (FMessage& message : m_inFlight)
    {
        if (message.DeliverTime <= m_time && CanDeliver(message)) due.Add(std::move(message));
        else waiting.Add(std::move(message));
    }
    m_inFlight = std::move(waiting);
    if (due.IsEmpty()) return false;

    std::stable_sort(due.begin(), due.end(), [](const FMessage& a, const FMessage& b) {
        if (a.DeliverTime != b.DeliverTime) return a.DeliverTime < b.DeliverTime;
        return a.Sequence < b.Sequence;
    });

    if (m_reorderPercent > 0.0f)
    {
        auto isUnreliable = [](const FMessage& m) { return m.Kind == EMessageKind::Data && m.Channel == EPacketChannel::Unreliable; };
        for (int32 i = 0; i < due.Num(); ++i)
        {
            if (!isUnreliable(due[i]) || !Chance(m_reorderPercent)) continue;
            for (int32 j = i + 1; j < due.Num(); ++j)
            {
                if (isUnreliable(due[j]) && due[j].FromEndpoint == due[i].FromEndpoint && due[j].ToEndpoint == due[i].ToEndpoint)
                {
                    std::swap(due[i], due[j]);
                    i = j;  // the packet that moved back is not moved again this pump
                    break;
                }
            }
        }
    }

    for (FMessage& message : due)
    {
        // Looked up per message: an earlier delivery may have made the target unregister (a refused
        // connection never does, but a transport is free to).
        if (FLoopbackTransport* target = ResolveTarget(message)) target->Receive(std::move(message));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// switches

void FLoopbackNetwork::SetSeed(uint32 seed)
{
    m_random.seed(seed);
}

void FLoopbackNetwork::SetLossPercent(float percent)
{
    m_lossPercent = ClampPercent(percent);
}

void FLoopbackNetwork::SetDelay(double fixedSeconds, double jitterSeconds)
{
    m_fixedDelay = fixedSeconds > 0.0 ? fixedSeconds : 0.0;
    m_jitter = jitterSeconds > 0.0 ? jitterSeconds : 0.0;
}

void FLoopbackNetwork::SetReorderPercent(float percent)
{
    m_reorderPercent = ClampPercent(percent);
}

void FLoopbackNetwork::SetDuplicatePercent(float percent)
{
    m_duplicatePercent = ClampPercent(percent);
}

bool FLoopbackNetwork::SetReachable(const FString& host, int32 port, bool bReachable)
{
    bool bFound = false;
    for (auto& pair : m_endpoints)
    {
        if (pair.Value.Port == port && pair.Value.Host == host)
        {
            pair.Value.bReachable = bReachable;
            bFound = true;
        }
    }
    return bFound;
}

// ---------------------------------------------------------------------------------------------------
// for FLoopbackTransport

void FLoopbackNetwork::AddTransport(FLoopbackTransport* transport)
{
    m_transports.AddUnique(transport);
}

void FLoopbackNetwork::RemoveTransport(FLoopbackTransport* transport)
{
    m_transports.Remove(transport);
}

int32 FLoopbackNetwork::RegisterEndpoint(FLoopbackTransport* transport, const FString& host, int32 port, bool bListening)
{
    if (port == 0)
    {
        do
        {
            port = m_nextFreePort++;
        } while (FindListener(host, port) != 0);
    }
    else if (FindListener(host, port) != 0)
    {
        return 0;
    }
    FEndpoint endpoint;
    endpoint.Host = host;
    endpoint.Port = port;
    endpoint.Transport = transport;
    endpoint.bListening = bListening;
    const int32 id = m_nextEndpointId++;
    m_endpoints.Add(id, endpoint);
    return id;
}

void FLoopbackNetwork::UnregisterEndpoint(int32 endpointId)
{
    m_endpoints.Remove(endpointId);
    m_inFlight.RemoveAll([endpointId](const FMessage& message) { return message.ToEndpoint == endpointId; });
}

const FLoopbackNetwork::FEndpoint* FLoopbackNetwork::FindEndpoint(int32 endpointId) const
{
    return m_endpoints.Find(endpointId);
}

int32 FLoopbackNetwork::FindListener(const FString& host, int32 port) const
{
    for (const auto& pair : m_endpoints)
    {
        if (pair.Value.bListening && pair.Value.Port == port && pair.Value.Host == host) return pair.Key;
    }
    return 0;
}

FString FLoopbackNetwork::GetEndpointAddress(int32 endpointId) const
{
    const FEndpoint* endpoint = FindEndpoint(endpointId);
    return endpoint ? FString::Printf("%s:%d", *endpoint->Host, endpoint->Port) : FString();
}

int32 FLoopbackNetwork::MakeClientName()
{
    return m_nextClientName++;
}

void FLoopbackNetwork::Send(FMessage&& message)
{
    const bool bUnreliable = message.Kind == EMessageKind::Data && message.Channel == EPacketChannel::Unreliable;
    if (bUnreliable && m_lossPercent > 0.0f && Chance(m_lossPercent))
    {
        ++m_numLost;
        return;
    }
    message.SentTime = m_time;
    message.DeliverTime = m_time + m_fixedDelay + (m_jitter > 0.0 ? m_jitter * NextUnit() : 0.0);
    message.Sequence = m_nextSequence++;
    if (!bUnreliable)
    {
        double& latest = m_lastReliableDelivery.FindOrAdd(MakePathKey(message.FromEndpoint, message.ToEndpoint));
        if (message.DeliverTime < latest) message.DeliverTime = latest;
        latest = message.DeliverTime;
    }
    if (message.Kind == EMessageKind::Data && m_duplicatePercent > 0.0f && Chance(m_duplicatePercent))
    {
        // the copy takes a delay of its own: an unreliable one may come first, a reliable one never
        // before the original, whose place in the order it would otherwise take
        message.bDuplicated = true;
        FMessage copy = message;
        copy.DeliverTime = m_time + m_fixedDelay + (m_jitter > 0.0 ? m_jitter * NextUnit() : 0.0);
        if (!bUnreliable && copy.DeliverTime < message.DeliverTime) copy.DeliverTime = message.DeliverTime;
        ++m_numDuplicated;
        m_inFlight.Add(std::move(copy));
    }
    m_inFlight.Add(std::move(message));
}

bool FLoopbackNetwork::IsReachable(int32 endpointId) const
{
    const FEndpoint* endpoint = FindEndpoint(endpointId);
    return endpoint && endpoint->bReachable;
}

bool FLoopbackNetwork::CanDeliver(const FMessage& message) const
{
    // A sender that went away still has its last packets on the wire.
    const FEndpoint* from = FindEndpoint(message.FromEndpoint);
    if (from && !from->bReachable) return false;
    if (message.Kind == EMessageKind::ConnectRequest)
    {
        const int32 listener = FindListener(message.ToHost, message.ToPort);
        // Nobody listening: delivered into the void, as a datagram to a closed port is.
        return listener == 0 || IsReachable(listener);
    }
    return IsReachable(message.ToEndpoint);
}

FLoopbackTransport* FLoopbackNetwork::ResolveTarget(const FMessage& message) const
{
    const int32 endpointId = message.Kind == EMessageKind::ConnectRequest ? FindListener(message.ToHost, message.ToPort) : message.ToEndpoint;
    const FEndpoint* endpoint = FindEndpoint(endpointId);
    return endpoint ? endpoint->Transport : nullptr;
}

bool FLoopbackNetwork::HasMatchingConnection(int32 endpointId, FTransportConnectionId connection, int32 peerEndpoint,
                                             FTransportConnectionId peerConnection) const
{
    const FEndpoint* endpoint = FindEndpoint(endpointId);
    if (!endpoint || !endpoint->Transport) return false;
    const FLoopbackTransport::FConnection* found = endpoint->Transport->FindConnection(connection);
    if (!found || found->RemoteEndpoint != peerEndpoint) return false;
    // A client still waiting for the accept does not know the server's id yet.
    return found->RemoteConnection == peerConnection || found->RemoteConnection == INVALID_TRANSPORT_CONNECTION;
}

double FLoopbackNetwork::NextUnit()
{
    // Raw generator output, not a standard distribution: the sequence is then the same everywhere.
    return static_cast<double>(m_random()) / (static_cast<double>(std::mt19937::max()) + 1.0);
}

bool FLoopbackNetwork::Chance(float percent)
{
    return NextUnit() * 100.0 < static_cast<double>(percent);
}
