// The telemetry module and its provider on the real client library (built with the server): the
// switch, a library that does not load, the provider's calls as the library counts them, its user
// id and versions, and a session that carries events as UDP datagrams to a receiver on loopback.
#include "Analytics/EngineAnalytics.h"
#include "AnalyticsGDS.h"
#include "AnalyticsProviderGDS.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/UnrealMemory.h"
#include "Engine/Tickable.h"
#include "GDSValue.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/UdpReceiver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace
{
// The command line for the scope, and the module started again under it.
class FScopedAnalyticsCommandLine
{
public:
    // The previous line is copied in the initialiser, before the body replaces it. The module
    // takes its switch from the command line when it starts, so Set has to come before the reset.
    explicit FScopedAnalyticsCommandLine(const char* commandLine) : m_previous(FCommandLine::Get())
    {
        FCommandLine::Set(commandLine);
        FAnalyticsGDS::ResetForTests();
    }
    // Restores the line first, so the module's last restart happens under it. Nested scopes must
    // end in reverse order, which ordinary block scoping gives.
    ~FScopedAnalyticsCommandLine()
    {
        FCommandLine::Set(*m_previous);
        FAnalyticsGDS::ResetForTests();
    }

private:
    FString m_previous;
};

// The library's own count of a call.
long long LibraryCalls(const char* operation)
{
    using FCount = long long (*)(const char*);
    // Looked up anew on each call, through the module's current handle, because a module restart
    // can unload the library and load it elsewhere. If the function is missing the result is -1,
    // which matches none of the counts expected in these tests.
    const FCount count = reinterpret_cast<FCount>(dlsym(FAnalyticsGDS::Get().GetClientLibraryHandle(), "rpc_client_call_count"));
    return count ? count(operation) : -1;
}

// Turns one datagram back into its values. Texts in the result point into bytes, so the caller
// must keep that vector alive and unchanged while it uses them; a temporary passed in would leave
// them dangling.
std::vector<GDS_value> DecodeAll(const std::vector<uint8_t>& bytes)
{
    // An encoded value takes at least one byte, so as many slots as there are bytes is enough. The
    // unused slots have the type GDS_TYPE_NONE, and the loop below finds the real count by
    // stopping at the first of them.
    std::vector<GDS_value> values(bytes.size());
    const uint8_t* cursor = bytes.data();
    EXPECT_EQ(GDS_value_decode_values(&cursor, static_cast<int>(bytes.size()), values.data(), static_cast<int>(values.size())), 0);
    size_t count = 0;
    while (count < values.size() && GDS_value_get_type(&values[count]) != GDS_TYPE_NONE) ++count;
    values.resize(count);
    return values;
}

// For a value of another type it returns a marker string, so a wrong type shows up as a readable
// mismatch in the caller's comparison.
std::string TextOf(const GDS_value& value)
{
    GDS_view view = {nullptr, 0};
    if (GDS_value_get_text(&value, &view) != 0) return "<not text>";
    return std::string(static_cast<const char*>(view.data ? view.data : ""), view.length);
}

// Goes through the module's public factory by name, as the engine does. The delegate has to be
// bound, even if its answers say nothing: with an unbound one the factory warns and returns no
// provider.
TSharedPtr<IAnalyticsProvider> MakeProvider()
{
    FAnalytics::FProviderConfigurationDelegate delegate;
    delegate.BindLambda([](const FString&, bool) { return FString(); });
    return FAnalytics::CreateAnalyticsProvider(FName(FAnalyticsGDS::ModuleName), delegate);
}
}  // namespace

TEST(AnalyticsGDSTest, TelemetryIsOnOnlyWithTheSwitchAndTheLibrary)
{
    // The last two lines show that the switch is accepted with either prefix and in either case.
    for (const char* line : {"-log", "-QAnalytics", "/qanalytics"})
    {
        SCOPED_TRACE(line);
        FScopedAnalyticsCommandLine commandLine(line);
        FAnalyticsGDS& module = FAnalyticsGDS::Get();
        // Expected for "-log" as well: the library is loaded whether or not the switch is there,
        // and the switch only decides whether events are recorded.
        ASSERT_TRUE(module.IsClientLibraryLoaded()) << "the build puts the library under the engine's Binaries/";
        EXPECT_TRUE(module.GetClient().IsComplete());
        EXPECT_EQ(module.IsTelemetryEnabled(), FString(line) != "-log");
    }
}

TEST(AnalyticsGDSTest, ALibraryThatDoesNotLoadIsWarnedAboutOnceAndLeavesTelemetryOff)
{
    FScopedAnalyticsCommandLine commandLine("-QAnalytics");
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    FLogCapture log;
    // The scope above already started the module with the real library, so it must be shut down
    // before the folder is changed; a new folder only matters to the next start.
    module.ShutdownModule();
    module.SetClientLibraryFolderForTests("/nonexistent/telemetry/");
    module.StartupModule();
    module.ShutdownModule();
    // The second failing start is what makes the count of 1 below meaningful: two failures, one
    // warning.
    module.StartupModule();
    EXPECT_FALSE(module.IsClientLibraryLoaded());
    EXPECT_FALSE(module.IsTelemetryEnabled());
    EXPECT_EQ(log.Count("did not load", "LogAnalytics", ELogVerbosity::Warning), 1) << "once a process";
    // nothing calls through a missing symbol
    module.RecordAISpawn("id", "position", 1);
    {
        TSharedPtr<IAnalyticsProvider> provider = MakeProvider();
        ASSERT_TRUE(provider.IsValid());
        // A session without a library still reports success, so the engine needs no special case.
        // The tick and the session's end that follow would each reach a client function if the
        // provider did not check.
        EXPECT_TRUE(provider->StartSession());
        FTickableGameObject::TickObjects(0.1f);
        provider->EndSession();
    }
    EXPECT_TRUE(module.GetSentRequests().IsEmpty());
    module.ShutdownModule();
    // Taken back before the scope ends, because its destructor starts the module again and that
    // start must find the real library for the tests that follow.
    module.SetClientLibraryFolderForTests(FString());
}

TEST(AnalyticsGDSTest, TheLibrarysFolderIsNotSearchedByOtherLoads)
{
    FScopedAnalyticsCommandLine commandLine("-log");
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    ASSERT_TRUE(module.IsClientLibraryLoaded());
    // Has to be unloaded first: the loader may answer a request for a library that is already in
    // the process by its bare name, without searching a folder.
    module.ShutdownModule();
    // unloaded, the library's bare name is found only where the system's loader looks
    void* stray = FPlatformProcess::GetDllHandle(FAnalyticsGDS::ClientLibraryFile);
    EXPECT_EQ(stray, nullptr);
    // If the load did succeed, the handle is released so that the module's restart below does not
    // meet a copy that is already loaded.
    if (stray) FPlatformProcess::FreeDllHandle(stray);
    module.StartupModule();
    EXPECT_TRUE(module.IsClientLibraryLoaded());
}

TEST(AnalyticsGDSTest, WithoutTheSwitchTheProviderNeverInitsButPumpsEveryFrameAndCleansUp)
{
    FScopedAnalyticsCommandLine commandLine("-log");
    using FResetCounts = void (*)();
    const FResetCounts reset = reinterpret_cast<FResetCounts>(dlsym(FAnalyticsGDS::Get().GetClientLibraryHandle(), "rpc_client_reset_counts"));
    // Fatal, since the pointer is called on the next line.
    ASSERT_NE(reset, nullptr);
    reset();
    {
        // The inner block holds the only reference, so leaving it destroys the provider and the
        // counts before and after can be compared.
        TSharedPtr<IAnalyticsProvider> provider = MakeProvider();
        ASSERT_TRUE(provider.IsValid());
        EXPECT_TRUE(provider->StartSession());
        GDS_alloc_fn allocate = nullptr;
        GDS_get_allocator(&allocate, nullptr, nullptr, nullptr);
        // Without the switch StartSession must not install the engine allocator, so the codec
        // still reports its default function.
        EXPECT_EQ(allocate, &std::malloc) << "the codec keeps the C runtime's functions";
        for (int32 frame = 0; frame < 5; ++frame) FTickableGameObject::TickObjects(1.0f / 30.0f);
        // One pump per tick, even though the library was not opened.
        EXPECT_EQ(LibraryCalls("GDS_client_doframe"), 5);
        provider->EndSession();
        EXPECT_EQ(LibraryCalls("GDS_client_cleanup"), 1);
    }
    // One cleanup from EndSession and one from the destructor: ending a session does not stop the
    // destructor from cleaning up again.
    EXPECT_EQ(LibraryCalls("GDS_client_cleanup"), 2) << "destruction cleans up again";
    EXPECT_EQ(LibraryCalls("GDS_client_init_adv"), 0);
    FTickableGameObject::TickObjects(1.0f / 30.0f);
    // The count stays at the 5 from before, so the destroyed provider has left the list of ticked
    // objects.
    EXPECT_EQ(LibraryCalls("GDS_client_doframe"), 5) << "a destroyed provider ticks no more";
}

TEST(AnalyticsGDSTest, TheEngineStartUpMakesTheTelemetryProviderNamesItsUserAndEndsItsSessionAtExit)
{
    FScopedAnalyticsCommandLine commandLine("-log");
    using FResetCounts = void (*)();
    const FResetCounts reset = reinterpret_cast<FResetCounts>(dlsym(FAnalyticsGDS::Get().GetClientLibraryHandle(), "rpc_client_reset_counts"));
    ASSERT_NE(reset, nullptr);
    // The counts belong to the library and not to a provider, so they are cleared here to make the
    // absolute number at the end hold.
    reset();
    FEngineAnalytics::Initialize();
    ASSERT_TRUE(FEngineAnalytics::IsAvailable());
    const FAnalyticsProviderGDS* provider = dynamic_cast<const FAnalyticsProviderGDS*>(FEngineAnalytics::GetProvider());
    ASSERT_NE(provider, nullptr) << "the engine's provider is the telemetry module's";
    const FString userId = provider->GetUserID();
    EXPECT_EQ(userId, FEngineAnalytics::MakeUserId());
    TArray<FString> parts;
    // The false keeps empty parts, so an id with an empty field still counts as three.
    userId.ParseIntoArray(parts, "|", false);
    EXPECT_EQ(parts.Num(), 3) << *userId;
    EXPECT_FALSE(provider->IsSessionStarted()) << "without -QAnalytics the session start does nothing";
    FEngineAnalytics::Shutdown();
    EXPECT_FALSE(FEngineAnalytics::IsAvailable());
    EXPECT_EQ(LibraryCalls("GDS_client_cleanup"), 2) << "the session's end and the provider's destruction";
}

TEST(AnalyticsGDSTest, TheCommandLineUserIdWinsAndIsLoggedOnlyWhenItDiffers)
{
    FScopedAnalyticsCommandLine commandLine("-log ANALYTICSUSERID=abc");
    // Braces are needed: with parentheses this line would declare a function that returns a
    // provider.
    FAnalyticsProviderGDS provider{FAnalyticsProviderGDSConfig()};
    // Opened after the provider is built, so the counts below cover only what SetUserID logs.
    FLogCapture log;
    provider.SetUserID("xyz");
    EXPECT_EQ(provider.GetUserID(), "abc");
    EXPECT_TRUE(log.Contains("Overriding SetUserId xyz with cmdline UserId of abc.", "LogAnalytics"));
    log.Clear();
    // Differs from the command line's id only in case, which does not count as a difference, so no
    // override is logged and the spelling from the command line stays.
    provider.SetUserID("ABC");
    EXPECT_EQ(provider.GetUserID(), "abc");
    EXPECT_EQ(log.Count("", "LogAnalytics"), 0);

    // Set directly and without a module reset, which shows that SetUserID looks at the command
    // line on each call. The scope's destructor still restores the original line.
    FCommandLine::Set("-log");
    provider.SetUserID("plain");
    EXPECT_EQ(provider.GetUserID(), "plain");
    EXPECT_TRUE(log.Contains("SetUserId plain", "LogAnalytics"));
}

TEST(AnalyticsGDSTest, VersionsServersAndTheSessionIdAreAsConfigured)
{
    const FString engineVersion(FApp::GetEngineVersionString());
    FAnalyticsProviderGDS plain{FAnalyticsProviderGDSConfig()};
    EXPECT_EQ(plain.GetAppVersion(), engineVersion);
    EXPECT_EQ(plain.GetAPIServer(), FAnalyticsProviderGDS::DefaultAPIServer);
    FAnalyticsProviderGDS versioned{FAnalyticsProviderGDSConfig{"api.example", "1.2"}};
    // A configured version goes in front of the engine's with a dot between them; without one, as
    // for plain above, the engine version stands alone.
    EXPECT_EQ(versioned.GetAppVersion(), "1.2." + engineVersion);
    EXPECT_EQ(versioned.GetAPIServer(), "api.example");
    EXPECT_EQ(versioned.GetSessionID(), "");
    // Session ids cannot be given from outside: the call reports false and leaves the id as it
    // was.
    EXPECT_FALSE(versioned.SetSessionID("given"));
    EXPECT_EQ(versioned.GetSessionID(), "");
    EXPECT_EQ(FAnalyticsProviderGDS::MakeClientId("buildhost"), "PC SERVER MX2 buildhost 04");

    FLogCapture log;
    EXPECT_FALSE(FAnalyticsGDS::Get().CreateAnalyticsProvider(FAnalytics::FProviderConfigurationDelegate()).IsValid());
    EXPECT_TRUE(log.Contains("CreateAnalyticsProvider called with an unbound delegate", "LogAnalytics", ELogVerbosity::Warning));
}

namespace
{
// A telemetry session with the configuration's GDSServer, the library sending to a receiver the test
// holds.
class AnalyticsGDSSessionTest : public testing::Test
{
protected:
    // The receiver exists before this runs, so its port can be passed on through the environment.
    // Port, server and command line are all in place before a test calls StartSession, which opens
    // the library with them.
    void SetUp() override
    {
        ASSERT_GT(m_receiver.Port(), 0);
        setenv("CORVANE_TELEMETRY_PORT", std::to_string(m_receiver.Port()).c_str(), 1);
        // A drop list inherited from the environment could hold back the events these tests wait
        // for.
        unsetenv("CORVANE_TELEMETRY_DROP");
        m_config.Config().SetString("Analytics", "GDSServer", "127.0.0.1", "AnalyticsGDSSessionTestEngine.ini");
        m_commandLine = std::make_unique<FScopedAnalyticsCommandLine>("-QAnalytics");
    }
    // The order matters. The provider goes first, because its destructor calls the library's
    // cleanup and needs the library loaded. Then the codec gets its default allocator back, and
    // only then does the scope's end restart the module. The variables are removed last, so they
    // do not reach later tests.
    void TearDown() override
    {
        m_provider.Reset();
        GDS_reset_allocator();
        m_commandLine.reset();
        unsetenv("CORVANE_TELEMETRY_PORT");
        unsetenv("CORVANE_TELEMETRY_DROP");
    }
    // Separate from SetUp so that a test can change the environment or read a count before the
    // library is opened.
    void StartSession()
    {
        m_provider = MakeProvider();
        ASSERT_TRUE(m_provider.IsValid());
        ASSERT_TRUE(m_provider->StartSession());
    }

    FEngineConfigScope m_config{"AnalyticsGDSSessionTestEngine.ini"};
    FUdpReceiver m_receiver;
    // Held by pointer so that it starts in SetUp, after the environment is set, and ends at a
    // chosen point in TearDown, and not with the fixture's own construction and destruction.
    std::unique_ptr<FScopedAnalyticsCommandLine> m_commandLine;
    TSharedPtr<IAnalyticsProvider> m_provider;
};
}  // namespace

TEST_F(AnalyticsGDSSessionTest, AnEventArrivesAsOneDatagramOfItsValues)
{
    // Compared as a difference, since the library's counts are not reset here.
    const long long initsBefore = LibraryCalls("GDS_client_init_adv");
    FLogCapture log;
    StartSession();
    EXPECT_EQ(LibraryCalls("GDS_client_init_adv"), initsBefore + 1);
    EXPECT_FALSE(log.Contains("AnalyticsGDS client init failed"));
    GDS_alloc_fn allocate = nullptr;
    GDS_get_allocator(&allocate, nullptr, nullptr, nullptr);
    // The opposite of the case without the switch: here the session start has replaced the codec's
    // default function.
    EXPECT_NE(allocate, &std::malloc) << "the engine allocator serves the codec";

    const FString serverId = FApp::GetSessionIdString();
    FAnalyticsGDS::Get().RecordAISpawn(serverId, "SpawnPosition_Lookout", 1);
    const std::vector<uint8_t> datagram = m_receiver.Receive(2000);
    const std::vector<GDS_value> values = DecodeAll(datagram);  // its texts point into the datagram
    // Fatal, as the checks below index up to value 8.
    ASSERT_EQ(values.size(), 9u);
    EXPECT_EQ(values[0].payload.i32, -1);
    EXPECT_EQ(values[1].payload.c32, FAnalyticsGDS::EventAISpawn);
    EXPECT_EQ(values[2].payload.i32, 0);
    EXPECT_EQ(GDS_value_get_type(&values[3]), GDS_TYPE_INT64);
    EXPECT_EQ(GDS_value_get_type(&values[4]), GDS_TYPE_INT32);
    EXPECT_EQ(TextOf(values[5]), "MX2");
    EXPECT_EQ(TextOf(values[6]), std::string(*serverId));
    EXPECT_EQ(TextOf(values[7]), "SpawnPosition_Lookout");
    EXPECT_EQ(values[8].payload.i32, 1);
}

TEST_F(AnalyticsGDSSessionTest, TheLibrarysDropListStopsAnEventBeforeItIsBuilt)
{
    // This is the AI spawn event's identifier, 2312113640 in decimal. It is set before the session
    // starts, so the library has it from the beginning.
    setenv("CORVANE_TELEMETRY_DROP", "0x89D00DE8", 1);
    StartSession();
    // Read after the session start and before the event, so equality below means that the event
    // itself caused none of these calls.
    const long long requests = LibraryCalls("GDS_rpc_process_request");
    const long long sessionIds = LibraryCalls("Get_GDS_event_session_id");
    const long long ticks = LibraryCalls("Get_GDS_ticktime_current");
    FAnalyticsGDS::Get().RecordAISpawn("S", "P", 1);
    EXPECT_EQ(LibraryCalls("dropped"), 1);
    EXPECT_EQ(LibraryCalls("GDS_rpc_process_request"), requests);
    EXPECT_EQ(LibraryCalls("Get_GDS_event_session_id"), sessionIds);
    EXPECT_EQ(LibraryCalls("Get_GDS_ticktime_current"), ticks);
    // Nothing should come, so a passing run spends this whole wait; that is why it is shorter than
    // the one for an event that is expected.
    EXPECT_TRUE(m_receiver.Receive(200).empty());
    // An event with another identifier, sent over the same session. Its arrival shows that the
    // silence above came from the drop list and not from a dead connection.
    FAnalyticsGDS::Get().RecordAILimitHit("S", {}, {});
    EXPECT_FALSE(m_receiver.Receive(2000).empty()) << "other events still go";
}

TEST_F(AnalyticsGDSSessionTest, TenThousandEventsLeaveTheEngineAllocationsFlat)
{
    StartSession();
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    // Lets one-time allocations happen before the baseline is taken, so they are not mistaken for
    // growth.
    for (int32 i = 0; i < 100; ++i) module.RecordAISpawn("SERVER", "Position", 1);  // warm-up
    module.ClearSentRequests();
    const int64 before = FMemory::GetLiveAllocationCount();
    const long long sentBefore = LibraryCalls("sent");
    for (int32 i = 0; i < 10000; ++i)
    {
        module.RecordAISpawn("SERVER", "Position", 1);
        // Empties the capture list whenever it reaches its limit, so the test does not depend on
        // what the module does with further requests.
        if (module.GetSentRequests().Num() >= FAnalyticsGDS::MaxCapturedRequests) module.ClearSentRequests();
    }
    // An exact comparison: a single buffer leaked per event would show as a difference of 10000.
    EXPECT_EQ(FMemory::GetLiveAllocationCount(), before);
    // Counted by the library, so the flat allocations cannot come from events that were quietly
    // not sent.
    EXPECT_EQ(LibraryCalls("sent"), sentBefore + 10000);
}

namespace
{
// What a stand-in library's init was given; it answers as told.
struct FInitCall
{
    int calls = 0;
    int answer = 0;
    // Copies, because the pointers handed to init need not outlive the call.
    std::string title, version, server, clientId;
    int mode = 0;
};
// The init entry is a plain function pointer with no context, so it finds its record here. It must
// point to a live FInitCall before a provider starts its session.
FInitCall* GInitCall = nullptr;

int RecordingInitAdv(const char* title, const char* version, const char* server, const char* clientId, int mode)
{
    ++GInitCall->calls;
    GInitCall->title = title;
    GInitCall->version = version;
    GInitCall->server = server;
    GInitCall->clientId = clientId;
    GInitCall->mode = mode;
    return GInitCall->answer;
}
}  // namespace

TEST_F(AnalyticsGDSSessionTest, TheLibraryIsOpenedWithTheTitleVersionServerAndClientIdAndARefusalOnlyWarns)
{
    for (const int answer : {0, -1})
    {
        SCOPED_TRACE(answer);
        FInitCall init;
        init.answer = answer;
        // Points to a local of this loop pass, so it is cleared at the end of the pass, before the
        // local goes away.
        GInitCall = &init;
        // A copy of the real function table with one entry replaced: opening is recorded and does
        // not reach the library, while pumping and cleanup still do.
        FGDSClientApi api = FAnalyticsGDS::Get().GetClient();  // the library's, with init recorded
        api.InitAdv = &RecordingInitAdv;
        FAnalyticsGDS::Get().SetClientApiForTests(&api);
        FLogCapture log;
        FAnalyticsProviderGDS provider{FAnalyticsProviderGDSConfig()};
        // True for both answers: a refused init costs a warning, not the session.
        EXPECT_TRUE(provider.StartSession());
        EXPECT_TRUE(provider.IsSessionStarted()) << "a refused init still counts as started";
        EXPECT_EQ(init.calls, 1);
        EXPECT_EQ(init.title, "MX2");
        EXPECT_EQ(init.version, "04");
        EXPECT_EQ(init.server, "127.0.0.1");
        // The same pattern as MakeClientId gives for "buildhost", here with this machine's name.
        EXPECT_EQ(init.clientId, "PC SERVER MX2 " + std::string(FPlatformProcess::ComputerName()) + " 04");
        EXPECT_EQ(init.mode, 1);
        // Checks both directions at once: the warning must be there for -1 and must be absent for
        // 0.
        EXPECT_EQ(log.Contains("AnalyticsGDS client init failed", "LogAnalytics", ELogVerbosity::Warning), answer == -1);
        provider.EndSession();
        // Done before api goes out of scope, so the module does not keep using a table from this
        // pass. The provider is destroyed after this line, so its last cleanup already goes
        // through the library's own table.
        FAnalyticsGDS::Get().SetClientApiForTests(nullptr);
        GInitCall = nullptr;
    }
}
