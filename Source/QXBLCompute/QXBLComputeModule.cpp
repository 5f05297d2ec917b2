#include "QXBLComputeModule.h"

#include "Online/ServerStateLifetimeManagement.h"

DEFINE_LOG_CATEGORY(LogQXBLCompute);

FQXBLComputeModule& FQXBLComputeModule::Get()
{
    static FQXBLComputeModule module;
    return module;
}

void FQXBLComputeModule::ShutdownModule()
{
    m_isLoaded = false;
    m_isStarted = false;
}

bool FQXBLComputeModule::Startup()
{
    if (m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Already started.");
        return false;
    }
    if (!FQServerStateLifetimeManagement::Startup())
    {
        UE_LOG(LogQXBLCompute, Warning, "Startup failed");
        return false;
    }
    if (!FQServerStateLifetimeManagement::RegisterShutdownCallback(&FQXBLComputeModule::OnShutdown))
    {
        UE_LOG(LogQXBLCompute, Warning, "Shutdown callback registration failed.");
        return false;
    }
    if (!FQServerStateLifetimeManagement::RegisterQuarantineCallback(&FQXBLComputeModule::OnQuarantine))
    {
        UE_LOG(LogQXBLCompute, Warning, "Quarantine callback registration failed.");
        return false;
    }
    m_isStarted = true;
    return true;
}

bool FQXBLComputeModule::Quarantine()
{
    if (!m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Failed to quarantine server. Compute API is not started");
        return false;
    }
    return FQServerStateLifetimeManagement::Quarantine();
}

bool FQXBLComputeModule::Shutdown()
{
    if (!m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Shutdown failed. API is not started.");
        return false;
    }
    const bool bDone = FQServerStateLifetimeManagement::Shutdown();
    if (bDone) m_isStarted = false;
    return bDone;
}

void FQXBLComputeModule::OnShutdown()
{
    UE_LOG(LogQXBLCompute, Log, "Shutdown state");
    Get().m_onShutdown.Broadcast();
}

void FQXBLComputeModule::OnQuarantine()
{
    UE_LOG(LogQXBLCompute, Log, "Quarantine state");
    Get().m_onQuarantine.Broadcast();
}
