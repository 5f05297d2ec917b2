#include "Net/NetTransportFactory.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Net/Transport/EnetTransport.h"
#include "Net/Transport/LoopbackTransport.h"

namespace
{
FLoopbackNetwork* GLoopbackNetwork = nullptr;
constexpr const char* NetDriverSection = "/Script/Engine.NetDriver";

float ReadSeconds(const char* key, float fallback)
{
    float value = fallback;
    if (GConfig && GConfig->GetFloat(NetDriverSection, key, value, GEngineIni) && value > 0.0f) return value;
    return fallback;
}
}

std::unique_ptr<IPacketTransport> FNetTransportFactory::Create()
{
    std::unique_ptr<IPacketTransport> transport;
    if (GLoopbackNetwork) transport = std::make_unique<FLoopbackTransport>(*GLoopbackNetwork);
    else transport = std::make_unique<FEnetTransport>();
    transport->SetConnectionTimeout(GetConnectionTimeout());
    transport->SetInitialConnectTimeout(GetInitialConnectTimeout());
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
    return ReadSeconds("ConnectionTimeout", FPacketTransportSettings::DefaultConnectionTimeout);
}

float FNetTransportFactory::GetInitialConnectTimeout()
{
    return ReadSeconds("InitialConnectTimeout", FPacketTransportSettings::DefaultInitialConnectTimeout);
}
