/*
 * Binds the game to the compute host's library through a table of calls, m_calls, filled either
 * from the loaded file or by the caller. Loading comes first, then Startup, which registers both
 * callbacks and sets the started flag that the four lifetime requests test. Reading a setting
 * needs only the table. The library's callbacks arrive in static functions, which post a task to
 * the game thread, and that task raises the event on the single module object.
 */
#include "QXBLComputeModule.h"

#include "Core/Misc/Paths.h"
#include "Core/Platform/Async.h"
#include "Core/Platform/PlatformProcess.h"

DEFINE_LOG_CATEGORY(LogQXBLCompute);

namespace QXBLComputeText
{
// Outside 7-bit ASCII each character becomes one '?', as the library's 8-bit text takes it.
std::string ToAnsi(const FString& text)
{
    // The text is walked as UTF-8 bytes. A lead byte (0xC0 and up) gives the '?' and the
    // continuation bytes (0x80 to 0xBF) give nothing, so a two-byte character such as C3 A9 ends
    // up as one '?', not two.
    std::string out;
    for (const char c : text.GetStd())
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) out.push_back(c);
        else if (byte >= 0xC0) out.push_back('?');
    }
    return out;
}

FString FromAnsi(const char* text)
{
    // Here every byte from 0x80 up becomes its own '?', since 8-bit text has no lead and
    // continuation bytes to tell apart. The result is plain ASCII, which is valid UTF-8 as well.
    std::string out;
    for (const char* c = text; *c; ++c) out.push_back(static_cast<unsigned char>(*c) < 0x80 ? *c : '?');
    return FString(out);
}
}

FQXBLComputeModule& FQXBLComputeModule::Get()
{
    // Built on the first call and kept until the process ends, so the static callbacks can reach
    // it at any time, loaded or not.
    static FQXBLComputeModule module;
    return module;
}

FString FQXBLComputeModule::GetWrapperLibraryDir()
{
    return FPaths::ConvertRelativePathToFull(FString(FPlatformProcess::BaseDir()) + "../") + "Binaries/ThirdParty/QXBLComputeWrapper/Release/";
}

void FQXBLComputeModule::StartupModule()
{
    StartupModuleFrom(GetWrapperLibraryDir());
}

void FQXBLComputeModule::StartupModuleFrom(const FString& libraryDir)
{
    // Loading again first drops the earlier library and the started flag, so a handle is not
    // leaked and Startup has to be called anew.
    ShutdownModule();
    // Set before the load is tried and left set when it fails: loaded means that a user asked for
    // the module, while HasWrapper tells whether its calls can be made.
    m_isLoaded = true;
    // only for this load: a folder left pushed would still be searched by the next load from elsewhere
    FPlatformProcess::PushDllDirectory(*libraryDir);
    m_wrapperHandle = FPlatformProcess::GetDllHandle(WrapperFileName);
    FPlatformProcess::PopDllDirectory(*libraryDir);
    if (!m_wrapperHandle)
    {
        UE_LOG(LogQXBLCompute, Warning, "Failed to load %s from %s: %s. Compute host calls will fail.", WrapperFileName, *libraryDir,
               FPlatformProcess::GetDllError());
        return;
    }
    FString missing;
    if (!m_calls.ResolveFrom(m_wrapperHandle, missing))
    {
        UE_LOG(LogQXBLCompute, Warning, "%s lacks %s. Compute host calls will fail.", WrapperFileName, *missing);
        FPlatformProcess::FreeDllHandle(m_wrapperHandle);
        m_wrapperHandle = nullptr;
    }
}

void FQXBLComputeModule::StartupModuleWithCalls(const FQXBLComputeWrapperCalls& calls)
{
    // Frees a library loaded earlier. m_wrapperHandle then stays null, so the later ShutdownModule
    // has nothing to free for calls that were handed in.
    ShutdownModule();
    m_isLoaded = true;
    m_calls = calls;
}

void FQXBLComputeModule::ShutdownModule()
{
    // The table is emptied before the library is freed, because its entries may point into that
    // library and must not outlive it.
    m_calls = FQXBLComputeWrapperCalls();
    if (m_wrapperHandle)
    {
        FPlatformProcess::FreeDllHandle(m_wrapperHandle);
        m_wrapperHandle = nullptr;
    }
    m_isLoaded = false;
    m_isStarted = false;
}

bool FQXBLComputeModule::HasWrapperFor(const char* call) const
{
    // Each public call asks here before it touches m_calls; the name passed in only serves the
    // warning.
    if (HasWrapper()) return true;
    UE_LOG(LogQXBLCompute, Warning, "%s failed. The compute host library %s is not loaded.", call, WrapperFileName);
    return false;
}

bool FQXBLComputeModule::Startup()
{
    if (m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Already started.");
        return false;
    }
    if (!HasWrapperFor("Startup")) return false;
    if (!m_calls.Startup())
    {
        UE_LOG(LogQXBLCompute, Warning, "Startup failed");
        return false;
    }
    // The callbacks are registered only after the library's own Startup has succeeded. The flag is
    // set last, so a refusal at any of the three steps leaves the lifetime requests refused.
    if (!m_calls.RegisterShutdownCallback(&FQXBLComputeModule::OnShutdown))
    {
        UE_LOG(LogQXBLCompute, Warning, "Shutdown callback registration failed.");
        return false;
    }
    if (!m_calls.RegisterQuarantineCallback(&FQXBLComputeModule::OnQuarantine))
    {
        UE_LOG(LogQXBLCompute, Warning, "Quarantine callback registration failed.");
        return false;
    }
    m_isStarted = true;
    return true;
}

bool FQXBLComputeModule::WaitForSessionAssignment()
{
    if (!m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Wait for session assignment failed. Compute API is not started");
        return false;
    }
    // The wrapper is tested first, and the && keeps an incomplete table from being called.
    return HasWrapperFor("Wait for session assignment") && m_calls.WaitForSessionAssignment();
}

bool FQXBLComputeModule::RequestShutdown()
{
    if (!m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Request shutdown failed. API is not started.");
        return false;
    }
    return HasWrapperFor("Request shutdown") && m_calls.InitiateShutdown();
}

bool FQXBLComputeModule::Quarantine()
{
    if (!m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Failed to quarantine server. Compute API is not started");
        return false;
    }
    return HasWrapperFor("Quarantine") && m_calls.Quarantine();
}

bool FQXBLComputeModule::Shutdown()
{
    if (!m_isStarted)
    {
        UE_LOG(LogQXBLCompute, Warning, "Shutdown failed. API is not started.");
        return false;
    }
    if (!HasWrapperFor("Shutdown")) return false;
    const bool bDone = m_calls.Shutdown();
    // When the library refuses, the flag stays set, so the caller can try Shutdown again and the
    // other requests still go through.
    if (bDone) m_isStarted = false;
    return bDone;
}

FString FQXBLComputeModule::GetConfigurationSettingValue(const FString& key)
{
    if (!HasWrapperFor("GetConfigurationSettingValue")) return FString();
    // the lookup may write nothing (an unknown key) or fill the buffer without a terminator
    char value[SettingValueBufferSize] = {};
    m_calls.GetConfigurationSettingValue(QXBLComputeText::ToAnsi(key).c_str(), value, SettingValueBufferSize);
    // If the library fills all 32 bytes, the last one is overwritten and 31 characters remain.
    // Without this, FromAnsi would read on past the buffer.
    value[SettingValueBufferSize - 1] = '\0';
    if (value[0] == '\0') return FString();
    return QXBLComputeText::FromAnsi(value);
}

void FQXBLComputeModule::OnShutdown()
{
    UE_LOG(LogQXBLCompute, Log, "Shutdown state");
    AsyncTask(ENamedThreads::GameThread, [] {
        // IsLoaded is asked when the task runs, not when it is posted: the module may have been
        // unloaded in between, and its handlers must not be called then.
        if (IsLoaded()) Get().m_onShutdown.Broadcast();
    });
}

void FQXBLComputeModule::OnQuarantine()
{
    UE_LOG(LogQXBLCompute, Log, "Quarantine state");
    AsyncTask(ENamedThreads::GameThread, [] {
        if (IsLoaded()) Get().m_onQuarantine.Broadcast();
    });
}
