// FQXBLComputeModule: the thin layer between the game and the compute host's lifetime library
// (FQServerStateLifetimeManagement). It keeps a started flag, turns the library's callbacks into
// events, and refuses every lifetime request while the API is not started. It is loaded only when a
// user asks for it (StartupModule); until then IsLoaded is false and nothing here runs. So far what
// the developer commands need: start-up, quarantine and shutdown.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/Delegate.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQXBLCompute, Log, VeryVerbose);

class FQXBLComputeModule
{
public:
    static constexpr const char* ModuleName = "QXBLCompute";
    static FQXBLComputeModule& Get();
    // Whether a user loaded the module (what the module manager would answer).
    static bool IsLoaded() { return Get().m_isLoaded; }

    void StartupModule() { m_isLoaded = true; }
    // Unloaded, and back to not started.
    void ShutdownModule();

    // Starts the hosting API and registers its callbacks; false (a warning) when already started or
    // when the library refuses.
    bool Startup();
    // Asks the hosting service to quarantine this server; false while the API is not started.
    bool Quarantine();
    // Shuts the hosting API down; the flag clears only when the library agrees.
    bool Shutdown();
    bool IsStarted() const { return m_isStarted; }

    DECLARE_MULTICAST_DELEGATE(FOnComputeEvent);
    FOnComputeEvent m_onShutdown;
    FOnComputeEvent m_onQuarantine;

private:
    static void OnShutdown();
    static void OnQuarantine();

    bool m_isLoaded = false;
    bool m_isStarted = false;
};
