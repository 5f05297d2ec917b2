// FQServerStateLifetimeManagement: the compute host's lifetime library as this server reaches it. The
// hosting service is not on this machine: this stands in for its library, answers as the test says
// (every call succeeds unless told otherwise) and counts what it was asked, so the module above it
// can be checked. The registered callbacks are what the service would call; tests call them.
#pragma once

#include "Core/CoreMinimal.h"

class FQServerStateLifetimeManagement
{
public:
    using FCallback = void (*)();

    static bool Startup();
    static bool Shutdown();
    static bool Quarantine();
    static bool RegisterShutdownCallback(FCallback callback);
    static bool RegisterQuarantineCallback(FCallback callback);

    // What the stand-in answers and what it was asked (process-wide; Reset for tests).
    struct FState
    {
        bool m_startupResult = true;
        bool m_shutdownResult = true;
        bool m_quarantineResult = true;
        int32 m_startupCalls = 0;
        int32 m_shutdownCalls = 0;
        int32 m_quarantineCalls = 0;
        FCallback m_shutdownCallback = nullptr;
        FCallback m_quarantineCallback = nullptr;
    };
    static FState& GetState();
    static void Reset() { GetState() = FState(); }
};
