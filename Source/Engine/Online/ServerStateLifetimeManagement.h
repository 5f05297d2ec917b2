// The compute host's lifetime library as this server reaches it: the eight calls of its classes
// FQServerStateLifetimeManagement and FQRoleEnvironment, gathered in FQXBLComputeWrapperCalls. The
// real process takes them from the library it loads at run time (the exported names below); the
// in-process stand-in FQServerStateLifetimeManagement answers as a test says (every call succeeds
// unless told otherwise) and counts what it was asked, so the module above it can be checked alone.
#pragma once

#include "Core/CoreMinimal.h"

struct FQXBLComputeWrapperCalls
{
    using FCallback = void (*)();

    bool (*Startup)() = nullptr;
    bool (*Shutdown)() = nullptr;
    bool (*InitiateShutdown)() = nullptr;
    bool (*Quarantine)() = nullptr;
    bool (*WaitForSessionAssignment)() = nullptr;
    bool (*RegisterShutdownCallback)(FCallback callback) = nullptr;
    bool (*RegisterQuarantineCallback)(FCallback callback) = nullptr;
    // key: zero-terminated 8-bit text; value: a buffer of size bytes the library writes into
    bool (*GetConfigurationSettingValue)(const char* key, char* value, uint32 size) = nullptr;

    // The library's exported names of the calls above, in their order.
    static constexpr const char* ExportNames[8] = {
        "FQServerStateLifetimeManagement_Startup",
        "FQServerStateLifetimeManagement_Shutdown",
        "FQServerStateLifetimeManagement_InitiateShutdown",
        "FQServerStateLifetimeManagement_Quarantine",
        "FQServerStateLifetimeManagement_WaitForSessionAssignment",
        "FQServerStateLifetimeManagement_RegisterShutdownCallback",
        "FQServerStateLifetimeManagement_RegisterQuarantineCallback",
        "FQRoleEnvironment_GetConfigurationSettingValue",
    };
    // The calls of a loaded library; false (and the name of the first missing one) when one lacks.
    bool ResolveFrom(void* dllHandle, FString& outMissing);
    bool IsComplete() const;
};

class FQServerStateLifetimeManagement
{
public:
    using FCallback = FQXBLComputeWrapperCalls::FCallback;

    static bool Startup();
    static bool Shutdown();
    static bool InitiateShutdown();
    static bool Quarantine();
    static bool WaitForSessionAssignment();
    static bool RegisterShutdownCallback(FCallback callback);
    static bool RegisterQuarantineCallback(FCallback callback);
    // FQRoleEnvironment's lookup: writes the configured value of key as the test set it
    static bool GetConfigurationSettingValue(const char* key, char* value, uint32 size);

    // These calls as a table, for the module to use in place of a loaded library.
    static FQXBLComputeWrapperCalls GetCalls();

    // What the stand-in answers and what it was asked (process-wide; Reset for tests).
    struct FState
    {
        bool m_startupResult = true;
        bool m_shutdownResult = true;
        bool m_initiateShutdownResult = true;
        bool m_quarantineResult = true;
        bool m_waitResult = true;
        bool m_registerShutdownResult = true;
        bool m_registerQuarantineResult = true;
        int32 m_startupCalls = 0;
        int32 m_shutdownCalls = 0;
        int32 m_initiateShutdownCalls = 0;
        int32 m_quarantineCalls = 0;
        int32 m_waitCalls = 0;
        int32 m_settingCalls = 0;
        FCallback m_shutdownCallback = nullptr;
        FCallback m_quarantineCallback = nullptr;
        // The lookup's answers by key. A key not in the map fails and leaves the buffer as it was;
        // a value is copied with a terminator only where it fits, as the hosting library does.
        TMap<FString, FString> m_settings;
        // The buffer size the last lookup was given.
        int32 m_lastSettingBufferSize = 0;
    };
    static FState& GetState();
    static void Reset() { GetState() = FState(); }
};
