/*
 * Loads the telemetry client library, decides whether telemetry is on and hands built requests to
 * the library. A static object registers the module before main without starting it; the first
 * Get() starts it, loading the library, reading the switch and then deriving the enabled flag from
 * both. Requests and the flag go through GetClient(), so a test's call table replaces the
 * library's in both. Shutdown drops the handle and the call table together, and a later Get()
 * starts afresh.
 */
#include "AnalyticsGDS.h"

#include "AnalyticsProviderGDS.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/PlatformProcess.h"
#include "Net/NetTestHooks.h"

DEFINE_LOG_CATEGORY(LogAnalytics);

namespace
{
struct FRegisterAnalyticsGDS
{
    FRegisterAnalyticsGDS()
    {
        UE::Net::AddResetForTestsHook(&FAnalyticsGDS::ResetForTests);
        // Instance() and not Get(): static initialization is too early to read the command line or
        // load a library.
        FAnalytics::RegisterProviderModule(FName(FAnalyticsGDS::ModuleName), &FAnalyticsGDS::Instance());
    }
} s_registerAnalyticsGDS;

template <typename T>
bool ResolveClientCall(void* library, const char* name, T& outCall)
{
    // The cast takes its type from the table member passed in, so a member's declaration must
    // match the library's function.
    outCall = reinterpret_cast<T>(FPlatformProcess::GetDllExport(library, name));
    return outCall != nullptr;
}
}  // namespace

FAnalyticsGDS& FAnalyticsGDS::Instance()
{
    // Built on first call, so static initializers can use it whatever order the source files are
    // initialized in.
    static FAnalyticsGDS module;
    return module;
}

FAnalyticsGDS& FAnalyticsGDS::Get()
{
    FAnalyticsGDS& module = Instance();
    if (!module.m_started) module.StartupModule();
    return module;
}

void FAnalyticsGDS::StartupModule()
{
    UE_LOG(LogAnalytics, Log, "FAnalyticsGDS::StartupModule");
    // Set even if the load below fails, so Get() does not retry the load on each call.
    m_started = true;
    LoadClientLibrary();
    m_switchOn = FParse::Param(FCommandLine::Get(), "QAnalytics");
    // Must come last: it combines the switch with the call table filled above.
    UpdateEnabled();
}

void FAnalyticsGDS::LoadClientLibrary()
{
    // A repeated start keeps the loaded library, so one free at shutdown balances one load. A
    // changed folder override therefore needs a shutdown first.
    if (m_libraryHandle) return;
    static bool s_warned = false;  // a process tells its operator once
    // Folder and file name are joined as they are, so an override must end in a slash.
    const FString folder = m_libraryFolderOverride.IsEmpty() ? FPaths::EngineDir() + ClientLibraryFolder : m_libraryFolderOverride;
    // loaded by its full path: the folder is not left on the search path of other loads
    void* library = FPlatformProcess::GetDllHandle(*(folder + ClientLibraryFile));
    if (!library)
    {
        if (!s_warned) UE_LOG(LogAnalytics, Warning, "FAnalyticsGDS::StartupModule: the telemetry client library %s%s did not load (%s); telemetry is off", *folder, ClientLibraryFile, FPlatformProcess::GetDllError());
        s_warned = true;
        return;
    }
    FGDSClientApi client;
    // The non-short-circuit & looks up all seven calls. They land in a local table, so a partial
    // set never reaches m_client.
    const bool bComplete = ResolveClientCall(library, "GDS_client_init_adv", client.InitAdv) & ResolveClientCall(library, "GDS_client_doframe", client.DoFrame) &
                           ResolveClientCall(library, "GDS_client_cleanup", client.Cleanup) & ResolveClientCall(library, "GDS_event_get_chance", client.GetChance) &
                           ResolveClientCall(library, "Get_GDS_event_session_id", client.GetSessionId) &
                           ResolveClientCall(library, "Get_GDS_ticktime_current", client.GetTickTime) &
                           ResolveClientCall(library, "GDS_rpc_process_request", client.ProcessRequest);
    if (!bComplete)
    {
        if (!s_warned) UE_LOG(LogAnalytics, Warning, "FAnalyticsGDS::StartupModule: the telemetry client library %s%s lacks a call; telemetry is off", *folder, ClientLibraryFile);
        s_warned = true;
        FPlatformProcess::FreeDllHandle(library);
        return;
    }
    m_libraryHandle = library;
    m_client = client;
}

// Needs both: a complete test table without -QAnalytics still leaves telemetry off.
void FAnalyticsGDS::UpdateEnabled() { m_telemetryEnabled = m_switchOn && GetClient().IsComplete(); }

void FAnalyticsGDS::ShutdownModule()
{
    if (!m_started) return;
    UE_LOG(LogAnalytics, Log, "FAnalyticsGDS::ShutdownModule");
    if (m_libraryHandle)
    {
        FPlatformProcess::FreeDllHandle(m_libraryHandle);
        m_libraryHandle = nullptr;
    }
    // The old pointers lead into the unloaded library, so the table is emptied before the flag is
    // derived again.
    m_client = FGDSClientApi();
    m_started = false;
    UpdateEnabled();
    m_sentRequests.Empty();
}

TSharedPtr<IAnalyticsProvider> FAnalyticsGDS::CreateAnalyticsProvider(const FAnalytics::FProviderConfigurationDelegate& getConfigValue) const
{
    if (!getConfigValue.IsBound())
    {
        UE_LOG(LogAnalytics, Warning, "CreateAnalyticsProvider called with an unbound delegate");
        return nullptr;
    }
    return CreateAnalyticsProvider(FAnalyticsProviderGDSConfig());
}

TSharedPtr<IAnalyticsProvider> FAnalyticsGDS::CreateAnalyticsProvider(const FAnalyticsProviderGDSConfig& config) const
{
    Get();  // the provider's calls go to the loaded library
    return TSharedPtr<IAnalyticsProvider>(new FAnalyticsProviderGDS(config));
}

void FAnalyticsGDS::SetClientApiForTests(const FGDSClientApi* api)
{
    // Keeps the pointer, not a copy: the table must outlive its use here, until another is set or
    // the module is reset.
    m_clientOverride = api;
    UpdateEnabled();
}

void FAnalyticsGDS::ResetForTests()
{
    FAnalyticsGDS& module = Get();
    module.m_sentRequests.Empty();
    // Cleared before StartupModule, which derives the enabled flag from whichever table is in
    // force.
    module.m_clientOverride = nullptr;
    module.m_captureRequests = true;
    module.StartupModule();
}

void FAnalyticsGDS::SendRequest(uint32 eventId, GDS_value* values, int32 numValues, GDS_completion_fn completion)
{
    const FGDSClientApi& client = GetClient();
    if (!client.ProcessRequest) return;
    // Encodes now because the values are gone after the call. The event id is kept only here; the
    // library gets just the values.
    if (m_captureRequests)
    {
        FQAnalyticsSentRequest sent;
        sent.m_eventId = eventId;
        sent.m_numValues = numValues;
        const int32 bytes = GDS_value_encoded_byte_count(values, numValues);
        if (bytes > 0)
        {
            sent.m_bytes.SetNumUninitialized(bytes);
            GDS_value_encode_values(values, numValues, sent.m_bytes.GetData());
        }
        // At 256 held requests, the next one pushes out the oldest.
        if (m_sentRequests.Num() >= MaxCapturedRequests) m_sentRequests.RemoveAt(0);
        m_sentRequests.Add(std::move(sent));
    }
    client.ProcessRequest(values, numValues, completion, 0, 0, 0);
}
