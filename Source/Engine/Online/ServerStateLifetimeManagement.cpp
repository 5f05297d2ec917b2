#include "Online/ServerStateLifetimeManagement.h"

FQServerStateLifetimeManagement::FState& FQServerStateLifetimeManagement::GetState()
{
    static FState state;
    return state;
}

bool FQServerStateLifetimeManagement::Startup()
{
    ++GetState().m_startupCalls;
    return GetState().m_startupResult;
}

bool FQServerStateLifetimeManagement::Shutdown()
{
    ++GetState().m_shutdownCalls;
    return GetState().m_shutdownResult;
}

bool FQServerStateLifetimeManagement::Quarantine()
{
    ++GetState().m_quarantineCalls;
    return GetState().m_quarantineResult;
}

bool FQServerStateLifetimeManagement::RegisterShutdownCallback(FCallback callback)
{
    GetState().m_shutdownCallback = callback;
    return callback != nullptr;
}

bool FQServerStateLifetimeManagement::RegisterQuarantineCallback(FCallback callback)
{
    GetState().m_quarantineCallback = callback;
    return callback != nullptr;
}
