// FNetTransportFactory: which packet transport a net driver runs on. Tests install a loopback network,
// and every driver made while it is installed joins it (FLoopbackTransport); otherwise drivers use
// UDP through ENet (FEnetTransport). Either way the timeouts come from the engine configuration,
// [/Script/Engine.NetDriver] ConnectionTimeout and InitialConnectTimeout (seconds).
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
};
