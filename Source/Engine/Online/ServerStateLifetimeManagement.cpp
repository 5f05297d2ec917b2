#include "Online/ServerStateLifetimeManagement.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Core/Platform/PlatformProcess.h"

#include <cstring>

bool FQXBLComputeWrapperCalls::ResolveFrom(void* dllHandle, FString& outMissing)
{
    void* exports[8] = {};
    // Position i in exports matches position i in ExportNames and the assignments below, so a
    // change of order must be made in all three.
    for (int32 i = 0; i < 8; ++i)
    {
        exports[i] = FPlatformProcess::GetDllExport(dllHandle, ExportNames[i]);
        if (!exports[i])
        {
            // A missing export clears the whole table, including pointers from an earlier resolve,
            // so it is never left half filled.
            outMissing = ExportNames[i];
            *this = FQXBLComputeWrapperCalls();
            return false;
        }
    }
    // The casts check nothing: each signature must match what the library really exports.
    Startup = reinterpret_cast<bool (*)()>(exports[0]);
    Shutdown = reinterpret_cast<bool (*)()>(exports[1]);
    InitiateShutdown = reinterpret_cast<bool (*)()>(exports[2]);
    Quarantine = reinterpret_cast<bool (*)()>(exports[3]);
    WaitForSessionAssignment = reinterpret_cast<bool (*)()>(exports[4]);
    RegisterShutdownCallback = reinterpret_cast<bool (*)(FCallback)>(exports[5]);
    RegisterQuarantineCallback = reinterpret_cast<bool (*)(FCallback)>(exports[6]);
    GetConfigurationSettingValue = reinterpret_cast<bool (*)(const char*, char*, uint32)>(exports[7]);
    return true;
}

bool FQXBLComputeWrapperCalls::IsComplete() const
{
    return Startup && Shutdown && InitiateShutdown && Quarantine && WaitForSessionAssignment && RegisterShutdownCallback &&
           RegisterQuarantineCallback && GetConfigurationSettingValue;
}

// Reset assigns over this one object, so references to it stay valid and see the fresh values.
FQServerStateLifetimeManagement::FState& FQServerStateLifetimeManagement::GetState()
{
    static FState state;
    return state;
}

bool FQServerStateLifetimeManagement::Startup()
{
    // The call is counted whatever the answer, so a call set to fail still shows up in the count.
    ++GetState().m_startupCalls;
    return GetState().m_startupResult;
}

bool FQServerStateLifetimeManagement::Shutdown()
{
    ++GetState().m_shutdownCalls;
    return GetState().m_shutdownResult;
}

bool FQServerStateLifetimeManagement::InitiateShutdown()
{
    ++GetState().m_initiateShutdownCalls;
    return GetState().m_initiateShutdownResult;
}

bool FQServerStateLifetimeManagement::Quarantine()
{
    ++GetState().m_quarantineCalls;
    return GetState().m_quarantineResult;
}

bool FQServerStateLifetimeManagement::WaitForSessionAssignment()
{
    ++GetState().m_waitCalls;
    return GetState().m_waitResult;
}

bool FQServerStateLifetimeManagement::RegisterShutdownCallback(FCallback callback)
{
    // The callback is stored even when the answer is false, and a null one replaces an earlier one
    // and returns false.
    GetState().m_shutdownCallback = callback;
    return GetState().m_registerShutdownResult && callback != nullptr;
}

bool FQServerStateLifetimeManagement::RegisterQuarantineCallback(FCallback callback)
{
    GetState().m_quarantineCallback = callback;
    return GetState().m_registerQuarantineResult && callback != nullptr;
}

bool FQServerStateLifetimeManagement::GetConfigurationSettingValue(const char* key, char* value, uint32 size)
{
    FState& state = GetState();
    ++state.m_settingCalls;
    // Recorded before the checks, so a failed lookup updates it too.
    state.m_lastSettingBufferSize = static_cast<int32>(size);
    const FString* found = key ? state.m_settings.Find(FString(key)) : nullptr;
    if (!found || !value || size == 0) return false;
    // With the value "abc", a size of 8 copies three characters and a terminator. A size of 3
    // copies all three without one, and a size of 2 copies just "ab"; both still return true, so
    // the caller must terminate the text itself.
    const uint32 count = FMath::Min(static_cast<uint32>(found->Len()), size);
    std::memcpy(value, **found, count);
    if (count < size) value[count] = '\0';
    return true;
}

FQXBLComputeWrapperCalls FQServerStateLifetimeManagement::GetCalls()
{
    FQXBLComputeWrapperCalls calls;
    calls.Startup = &Startup;
    calls.Shutdown = &Shutdown;
    calls.InitiateShutdown = &InitiateShutdown;
    calls.Quarantine = &Quarantine;
    calls.WaitForSessionAssignment = &WaitForSessionAssignment;
    calls.RegisterShutdownCallback = &RegisterShutdownCallback;
    calls.RegisterQuarantineCallback = &RegisterQuarantineCallback;
    calls.GetConfigurationSettingValue = &GetConfigurationSettingValue;
    return calls;
}
