// FNetTransportFactory: which packet transport a net driver runs on. Tests install a loopback network,
// and every driver made while it is installed joins it (FLoopbackTransport); otherwise drivers use
// UDP through ENet (FEnetTransport). Either way the settings come from the engine configuration,
// [/Script/Engine.NetDriver]: ConnectionTimeout and InitialConnectTimeout (seconds),
// MaxConnectionsPerAddress, MaxHandshakes and HandshakeTimeout (FPacketTransportSettings says what they do).
#pragma once

#include "Net/Transport/PacketTransport.h"

#include <memory>

class FLoopbackNetwork;

class FNetTransportFactory
{
public:
    static std::unique_ptr<IPacketTransport> Create();
    // network: [opt] not owned; null goes back to ENet.
    static void SetLoopbackNetwork(FLoopbackNetwork* network);
    static FLoopbackNetwork* GetLoopbackNetwork();
    // Seconds read from the configuration, or the transport defaults.
    static float GetConnectionTimeout();
    static float GetInitialConnectTimeout();
    // A positive number under key of [/Script/Engine.NetDriver], or fallback.
    static float ReadPositiveFloat(const char* key, float fallback);
    static int32 ReadPositiveInt(const char* key, int32 fallback);
};
