/*
 * Implements the part every packet transport shares: the event queue, the limits and the clock.
 * Implementations append events through PushEvent or its two helpers, and the owner takes them
 * from the front with PopEvent, so they leave in the order they were pushed. Each setter clamps
 * and stores its value before it calls OnSettingsChanged, so an override already reads the new one
 * from m_settings.
 */
#include "Net/Transport/PacketTransport.h"

#include "Core/Platform/PlatformTime.h"

DEFINE_LOG_CATEGORY(LogNetTransport);

namespace
{
// A zero or negative timeout would end every connection at the first check.
constexpr float MinTimeoutSeconds = 0.01f;
}

bool IPacketTransport::PopEvent(FTransportEvent& outEvent)
{
    if (m_events.empty()) return false;
    outEvent = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

void IPacketTransport::SetInitialConnectTimeout(float seconds)
{
    // NaN fails the comparison too, so it also becomes the minimum: -1 and NaN give 0.01, 5 stays
    // 5.
    m_settings.InitialConnectTimeout = seconds > MinTimeoutSeconds ? seconds : MinTimeoutSeconds;
    OnSettingsChanged();
}

void IPacketTransport::SetConnectionTimeout(float seconds)
{
    m_settings.ConnectionTimeout = seconds > MinTimeoutSeconds ? seconds : MinTimeoutSeconds;
    OnSettingsChanged();
}

void IPacketTransport::SetMaxPacketSize(int32 bytes)
{
    m_settings.MaxPacketSize = bytes > 0 ? bytes : 1;
    OnSettingsChanged();
}

void IPacketTransport::SetMaxConnections(int32 count)
{
    m_settings.MaxConnections = count > 0 ? count : 1;
    OnSettingsChanged();
}

void IPacketTransport::SetMaxConnectionsPerAddress(int32 count)
{
    m_settings.MaxConnectionsPerAddress = count > 0 ? count : 1;
    OnSettingsChanged();
}

void IPacketTransport::SetMaxHandshakes(int32 count)
{
    m_settings.MaxHandshakes = count > 0 ? count : 1;
    OnSettingsChanged();
}

void IPacketTransport::SetHandshakeTimeout(float seconds)
{
    m_settings.HandshakeTimeout = seconds > MinTimeoutSeconds ? seconds : MinTimeoutSeconds;
    OnSettingsChanged();
}

void IPacketTransport::SetClock(FClock clock)
{
    // Times already taken are not converted: a reading of 5000 from the old clock, measured
    // against a new one at 0, gives an elapsed time of -5000.
    m_clock = std::move(clock);
}

double IPacketTransport::Now() const
{
    return m_clock ? m_clock() : FPlatformTime::Seconds();
}

void IPacketTransport::PushConnected(FTransportConnectionId connection)
{
    FTransportEvent event;
    event.Type = ETransportEventType::Connected;
    event.ConnectionId = connection;
    PushEvent(std::move(event));
}

void IPacketTransport::PushDisconnected(FTransportConnectionId connection, uint32 reasonCode, const FString& reasonText)
{
    FTransportEvent event;
    event.Type = ETransportEventType::Disconnected;
    event.ConnectionId = connection;
    event.ReasonCode = reasonCode;
    // The event owns a copy, because the text of an unknown code sits in a buffer that the next
    // such lookup overwrites.
    event.ReasonText = reasonText.IsEmpty() ? FString(GetTransportCloseReasonText(reasonCode)) : reasonText;
    PushEvent(std::move(event));
}
