// FQXBLComputeModule: the thin layer between the game and the compute host's lifetime library
// (XBLComputeWrapper, loaded at run time). It keeps a started flag, turns the library's two callbacks
// into events on the game thread, and refuses every lifetime request while the API is not started.
// Users load it (StartupModule) only in compute-host mode; until then IsLoaded is false and nothing
// here runs. A library that is missing or lacks a call is a warning at load, and every call then
// fails with its own warning: the server runs on without the hosting service.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/Delegate.h"
#include "Online/ServerStateLifetimeManagement.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQXBLCompute, Log, VeryVerbose);

class FQXBLComputeModule
{
public:
    static constexpr const char* ModuleName = "QXBLCompute";
    // The library's file, in GetWrapperLibraryDir.
    static constexpr const char* WrapperFileName = "libXBLComputeWrapper.so";
    // A setting value has at most this many bytes, its terminator included.
    static constexpr int32 SettingValueBufferSize = 32;

    static FQXBLComputeModule& Get();
    // Whether a user loaded the module (what the module manager would answer).
    static bool IsLoaded() { return Get().m_isLoaded; }
    // Binaries/ThirdParty/QXBLComputeWrapper/Release/ beside the folder of the server's executable.
    static FString GetWrapperLibraryDir();

    // Loads the wrapper library from GetWrapperLibraryDir.
    void StartupModule();
    // ... from another folder (one without the library shows the server without it).
    void StartupModuleFrom(const FString& libraryDir);
    // Loaded with these calls in place of a library: the in-process stand-in of the tests.
    void StartupModuleWithCalls(const FQXBLComputeWrapperCalls& calls);
    // Frees the library; unloaded, and back to not started.
    void ShutdownModule();
    // Whether the library's calls are there to be made.
    bool HasWrapper() const { return m_calls.IsComplete(); }

    // Starts the hosting API and registers its callbacks; false (a warning) when already started,
    // without the library or when the library refuses.
    bool Startup();
    // Blocks until the hosting service assigns this server a session; false while not started.
    bool WaitForSessionAssignment();
    // Asks the hosting service to end this server; false while not started.
    bool RequestShutdown();
    // Asks the hosting service to quarantine this server; false while not started.
    bool Quarantine();
    // Shuts the hosting API down; the flag clears only when the library agrees.
    bool Shutdown();
    // A value of the hosting role's configuration ("titleId"), at most 31 characters; empty when the
    // library has none. Needs no started API.
    FString GetConfigurationSettingValue(const FString& key);
    bool IsStarted() const { return m_isStarted; }

    // Raised on the game thread (at its next task pump) after the library's callback, whatever
    // thread the library called it on: the handlers end the process, which only the game thread may.
    DECLARE_MULTICAST_DELEGATE(FOnComputeEvent);
    FOnComputeEvent m_onShutdown;
    FOnComputeEvent m_onQuarantine;

private:
    static void OnShutdown();
    static void OnQuarantine();
    bool HasWrapperFor(const char* call) const;

    FQXBLComputeWrapperCalls m_calls;
    void* m_wrapperHandle = nullptr;
    bool m_isLoaded = false;
    bool m_isStarted = false;
};
