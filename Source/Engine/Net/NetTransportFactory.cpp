/*
 * Builds the packet transport for a net driver and hands it over fully configured. Create picks
 * loopback or ENet from one process-wide pointer, then applies the same five settings to either.
 * Each setting goes through a reader that falls back to the transport's default, so a missing or
 * unusable configuration still yields a working value.
 */
#include "Net/NetTransportFactory.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Net/Transport/EnetTransport.h"
#include "Net/Transport/LoopbackTransport.h"

namespace
{
FLoopbackNetwork* GLoopbackNetwork = nullptr;
constexpr const char* NetDriverSection = "/Script/Engine.NetDriver";
}

std::unique_ptr<IPacketTransport> FNetTransportFactory::Create()
{
    std::unique_ptr<IPacketTransport> transport;
    // The choice is made once per call: installing or clearing the network later affects only
    // transports created afterwards.
    if (GLoopbackNetwork) transport = std::make_unique<FLoopbackTransport>(*GLoopbackNetwork);
    else transport = std::make_unique<FEnetTransport>();
    transport->SetConnectionTimeout(GetConnectionTimeout());
    transport->SetInitialConnectTimeout(GetInitialConnectTimeout());
    transport->SetMaxConnectionsPerAddress(ReadPositiveInt("MaxConnectionsPerAddress", FPacketTransportSettings::DefaultMaxConnectionsPerAddress));
    transport->SetMaxHandshakes(ReadPositiveInt("MaxHandshakes", FPacketTransportSettings::DefaultMaxHandshakes));
    transport->SetHandshakeTimeout(ReadPositiveFloat("HandshakeTimeout", FPacketTransportSettings::DefaultHandshakeTimeout));
    return transport;
}

void FNetTransportFactory::SetLoopbackNetwork(FLoopbackNetwork* network)
{
    GLoopbackNetwork = network;
}

FLoopbackNetwork* FNetTransportFactory::GetLoopbackNetwork()
{
    return GLoopbackNetwork;
}

float FNetTransportFactory::GetConnectionTimeout()
{
    return ReadPositiveFloat("ConnectionTimeout", FPacketTransportSettings::DefaultConnectionTimeout);
}

float FNetTransportFactory::GetInitialConnectTimeout()
{
    return ReadPositiveFloat("InitialConnectTimeout", FPacketTransportSettings::DefaultInitialConnectTimeout);
}

float FNetTransportFactory::ReadPositiveFloat(const char* key, float fallback)
{
    float value = fallback;
    // A missing config, a missing key, zero and a negative number all end in the fallback:
    // ConnectionTimeout=0 gives the default timeout, not an endless or instant one.
    if (GConfig && GConfig->GetFloat(NetDriverSection, key, value, GEngineIni) && value > 0.0f) return value;
    return fallback;
}

int32 FNetTransportFactory::ReadPositiveInt(const char* key, int32 fallback)
{
    int32 value = fallback;
    if (GConfig && GConfig->GetInt(NetDriverSection, key, value, GEngineIni) && value > 0) return value;
    return fallback;
}
