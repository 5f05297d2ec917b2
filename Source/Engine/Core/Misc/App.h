// Facts about this run of the application that many systems ask for: what it is (a dedicated
// server of the RKGame project), the frame's time and delta, the session id, and the process-wide
// flags the engine keeps as globals (GFrameCounter, GIsRequestingExit, GIsServer, ...).
#pragma once

#include "Core/Misc/Guid.h"

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"


#include <atomic>

class FApp
{
public:
    // identity
    static const char* GetProjectName() { return "RKGame"; }
    static const char* GetGameName() { return GetProjectName(); }
    // The engine's version with all its parts (major.minor.patch-changelist+branch) and the name of
    // the build configuration, for reports that say what ran.
    static const char* GetEngineVersionString() { return "4.8.0-0+++DAVadiDevezo"; }
#if defined(NDEBUG)
    static const char* GetBuildConfigurationName() { return "Development"; }
#else
    static const char* GetBuildConfigurationName() { return "Debug"; }
#endif
    // A game process (server or client), not an editor or a commandlet.
    static bool IsGame() { return true; }
    static bool IsRunningDedicatedServer();
    static void SetRunningDedicatedServer(bool bDedicatedServer);
    // Nobody watches: no dialogs, no waiting for input (hosted servers, CI).
    static bool IsUnattended();
    static void SetUnattended(bool bUnattended);

    // the frame's clock, in seconds, set by the engine loop (or a test's clock)
    static double GetDeltaTime();
    static void SetDeltaTime(double seconds);
    static double GetCurrentTime();
    static void SetCurrentTime(double seconds);
    // A run with a fixed time step (-UseFixedTimeStep) advances each frame by the fixed frame time,
    // whatever the wall clock says; input recording and playback set that time (1/30 s at start-up).
    static bool UseFixedTimeStep();
    static void SetUseFixedTimeStep(bool bUseFixedTimeStep);
    static double GetFixedDeltaTime();
    static void SetFixedDeltaTime(double seconds);

    // Made once per run from a random source.
    static const FGuid& GetSessionId();
    // "A1B2C3D4E5F60718293A4B5C6D7E8F90": 32 upper-case hex digits, as a GUID prints.
    static FString GetSessionIdString();
    // This instance of the application, made once per run; log collectors tell processes apart by it.
    static const FGuid& GetInstanceId();

    // Back to the start-up values (delta and fixed delta 1/30 s, time 0, no fixed step, not a dedicated
    // server, attended) between tests;
    // the session id stays, since it names the process.
    static void ResetForTests();
};

// The engine's free function, for the game code that calls it so.
inline bool IsRunningDedicatedServer() { return FApp::IsRunningDedicatedServer(); }

// Frames completed since start-up; the engine loop increments it once per frame on the game thread.
extern uint64 GFrameCounter;
// Set (from any thread, a signal handler included) to ask the main loop to finish the frame and exit.
extern std::atomic<bool> GIsRequestingExit;
extern bool GIsServer;
extern bool GIsClient;
extern bool GIsEditor;
