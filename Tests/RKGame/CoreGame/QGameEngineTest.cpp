// The game engine: the engine class the server makes, the metrics link (JSON datagrams to a UDP
// listener on loopback), the capture and memory console commands, the weapon completion entry and
// the automatic capture of a slow event-demo server.
#include "CoreGame/QGameEngine.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/PlatformProcess.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "Launch/EngineLoop.h"
#include "MemoryProfiler/QMemoryReporter.h"
#include "Net/NetworkProfiler.h"
#include "Profile/QEZProfileHelper.h"
#include "QJSonUDP.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A UDP socket bound to a free port on 127.0.0.1 that collects what arrives.
class FUdpListener
{
public:
    // Asks for port 0 so that the system picks a free one, then reads the real number back with
    // getsockname. If the socket or the bind fails, m_port stays 0, which InitEngine takes as "no
    // link"; a test that needs the link can check Port() first.
    FUdpListener()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            socklen_t length = sizeof(address);
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
            // The address holds the port in network byte order, so it is turned into the host's
            // order before the engine gets it as a plain number.
            m_port = ntohs(address.sin_port);
        }
    }
    ~FUdpListener()
    {
        if (m_socket >= 0) close(m_socket);
    }
    int32 Port() const { return m_port; }
    // One datagram, waiting at most a moment for it (loopback delivers at once); "" when none came.
    std::string Receive(int timeoutMs = 2000)
    {
        // A timeout, a poll error and an empty datagram all end in "", so a caller can tell that
        // nothing useful came but not why.
        pollfd entry{m_socket, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) <= 0) return std::string();
        // Larger than the biggest UDP payload over IPv4, 65507 bytes, so recv cannot cut a
        // datagram short.
        char buffer[65536];
        const ssize_t length = recv(m_socket, buffer, sizeof(buffer), 0);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }

private:
    int m_socket = -1;
    int32 m_port = 0;
};

// Collects what a console command prints.
class FLinesOutput : public FOutputDevice
{
public:
    // Keeps the text of each call as one entry and drops verbosity and category, so tests match on
    // the words alone.
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override { m_lines.Add(FString(text)); }
    // The text must lie within one collected line and match in case; words spread over two
    // Serialize calls are not found. Lines are never cleared, so a hit may come from an earlier
    // command of the same test.
    bool Has(const FString& text) const
    {
        for (const FString& line : m_lines)
        {
            if (line.Contains(text, ESearchCase::CaseSensitive)) return true;
        }
        return false;
    }
    TArray<FString> m_lines;
};

// The datagram's one series: its name, columns and the single row of points.
struct FParsedSeries
{
    // Set last, after name, columns and points were read, so false means that the datagram did not
    // hold exactly one JSON object.
    bool bParsed = false;
    FString Name;
    TArray<FString> Columns;
    TArray<TSharedPtr<FJsonValue>> Points;
};

// Expects the form [{"name": "...", "columns": ["a", "b"], "points": [[1, 2]]}]. A points array
// with no row or several rows still counts as parsed but leaves Points empty, which is why the
// tests check Points.Num() before they index into it.
FParsedSeries ParseDatagram(const std::string& datagram)
{
    FParsedSeries result;
    TArray<TSharedPtr<FJsonValue>> array;
    if (!FJsonSerializer::Deserialize(FString(datagram.c_str()), array) || array.Num() != 1) return result;
    const TSharedPtr<FJsonObject> series = array[0]->AsObject();
    if (!series) return result;
    result.Name = series->GetStringField("name");
    for (const TSharedPtr<FJsonValue>& column : series->GetArrayField("columns")) result.Columns.Add(column->AsString());
    const TArray<TSharedPtr<FJsonValue>>& points = series->GetArrayField("points");
    if (points.Num() == 1) result.Points = points[0]->AsArray();
    result.bParsed = true;
    return result;
}

// Cuts the name at its first dot: "Game.exe" gives "Game", and a name without a dot stays whole.
// The expected series names are built with it, so they hold whatever the test program is called.
FString ExecutableBaseName()
{
    FString name = FPlatformProcess::ExecutableName();
    const int32 dot = name.Find(".");
    return dot == INDEX_NONE ? name : name.Left(dot);
}
}

// Puts a rooted UQGameEngine in the place of GEngine for each test and restores the former one
// afterwards. A test chooses for itself whether to call Init, through InitEngine, and whether to
// make a world.
class QGameEngineTest : public ::testing::Test
{
protected:
    // The fixture is no UObject, so the garbage collector does not see m_engine; rooting the
    // engine keeps it alive until TearDown.
    void SetUp() override
    {
        m_previous = GEngine;
        m_engine = NewObject<UQGameEngine>(GetTransientPackage(), UQGameEngine::StaticClass(), FName("QGameEngineTest"));
        m_engine->AddToRoot();
        GEngine = m_engine;
    }
    // The order matters: the world goes while its engine is still GEngine, and GEngine is set back
    // before the engine loses its root, so the collection at the end cannot leave GEngine pointing
    // at a freed object.
    void TearDown() override
    {
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        // The profiler is a global, so tracking or a session left on by one test would carry over
        // into the next.
        GNetworkProfiler.Reset();
        // PreExit is the counterpart of Init and is skipped for tests that never called
        // InitEngine.
        if (m_initialized) m_engine->PreExit();
        GEngine = m_previous;
        m_engine->RemoveFromRoot();
        CollectGarbage();
    }
    // Init with the metrics link pointed at the listener (port 0: no link).
    void InitEngine(int32 port, const FString& address = "127.0.0.1")
    {
        m_engine->m_memoryDatabaseAdress = address;
        m_engine->m_memoryDatabaseUDPPort = port;
        m_engine->m_currentLoadedMap = "Sample";
        m_engine->Init();
        m_initialized = true;
    }
    UWorld* MakeWorld()
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/EngineMap", AQWorldSettings::StaticClass());
        return m_world;
    }
    // m_world is null unless the test called MakeWorld, so the memory commands here run without a
    // world. The result tells whether a handler took the command, not whether its work succeeded.
    bool Exec(const char* command) { return m_engine->Exec(m_world, command, m_out); }

    UEngine* m_previous = nullptr;
    UQGameEngine* m_engine = nullptr;
    UWorld* m_world = nullptr;
    bool m_initialized = false;
    FLinesOutput m_out;
};

TEST_F(QGameEngineTest, TheServerConfigurationMakesTheGameEngine)
{
    // The engine class is looked up in the configuration, so that has to be loaded first. m_engine
    // already exists at this point, as SetUp made it.
    FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
    EXPECT_EQ(FEngineLoop::GetGameEngineClass(), UQGameEngine::StaticClass());
    EXPECT_EQ(m_engine->m_ezProfile->GetName(), "m_ezProfile");
    EXPECT_FLOAT_EQ(m_engine->m_defaultEZProfileTime, 15.0f);
    EXPECT_FLOAT_EQ(m_engine->m_vehiclePhysicErrorCorrection.AngularDeltaThreshold, 0.62831855f);
}

TEST_F(QGameEngineTest, QMemreportSendsTheLabelledSeriesToTheStore)
{
    FUdpListener listener;
    // Stops here when the listener has no port, since port 0 would switch the link off and the
    // later failures would mislead.
    ASSERT_NE(listener.Port(), 0);
    InitEngine(listener.Port());
    ASSERT_TRUE(m_engine->GetMemoryDatabase());
    ASSERT_TRUE(m_engine->GetMemoryReporter());

    EXPECT_TRUE(Exec("QMemreport -id=Test"));
    // Each command's datagram is read before the next command runs, so that the two series cannot
    // be mixed up.
    const FParsedSeries series = ParseDatagram(listener.Receive());
    ASSERT_TRUE(series.bParsed);
    const FString expectedName = "RKGame.main." + ExecutableBaseName() + ".Sample.Test";
    EXPECT_EQ(series.Name, expectedName);
    EXPECT_EQ(series.Columns, TArray<FString>{"physical"});
    ASSERT_EQ(series.Points.Num(), 1);
    EXPECT_GT(series.Points[0]->AsNumber(), 0.0);
    EXPECT_TRUE(m_out.Has("Process Physical Memory: "));
    EXPECT_TRUE(m_out.Has("QMemreport Timeseries: " + expectedName));

    // without -id= the label is Unknown
    EXPECT_TRUE(Exec("qmemreport"));
    // The command is typed in lower case here and still matches. Only the last part of the series
    // name changes, from Test to Unknown.
    EXPECT_EQ(ParseDatagram(listener.Receive()).Name, "RKGame.main." + ExecutableBaseName() + ".Sample.Unknown");
}

TEST_F(QGameEngineTest, QCustomMemreportSendsOneTextValue)
{
    FUdpListener listener;
    InitEngine(listener.Port());
    // The -id value ends the series name, -name becomes the one column and -point its value.
    EXPECT_TRUE(Exec("QCustomMemreport -id=Test -name=Heap -point=512"));
    const FParsedSeries series = ParseDatagram(listener.Receive());
    ASSERT_TRUE(series.bParsed);
    EXPECT_TRUE(series.Name.EndsWith(".Test", ESearchCase::CaseSensitive)) << *series.Name;
    EXPECT_EQ(series.Columns, TArray<FString>{"Heap"});
    ASSERT_EQ(series.Points.Num(), 1);
    // Compared as text because -point can be any word; without the option the value sent is the
    // word "UnknownPoint", as checked below.
    EXPECT_EQ(series.Points[0]->AsString(), "512");
    EXPECT_TRUE(m_out.Has("QCustomMemreport:"));
    EXPECT_TRUE(m_out.Has(FString::Printf("Memory server UDP: %d", listener.Port())));
    EXPECT_TRUE(m_out.Has("Memory server adress: 127.0.0.1"));

    EXPECT_TRUE(Exec("QCustomMemreport"));
    const FParsedSeries defaults = ParseDatagram(listener.Receive());
    EXPECT_EQ(defaults.Columns, TArray<FString>{"UnknownColumn"});
    ASSERT_EQ(defaults.Points.Num(), 1);
    EXPECT_EQ(defaults.Points[0]->AsString(), "UnknownPoint");
}

TEST_F(QGameEngineTest, FPSChartResultsGoToTheStoreAsOneSeries)
{
    FUdpListener listener;
    InitEngine(listener.Port());
    FLogCapture log;
    // The six arguments fill the columns in the same order: 16.5 is average_frame_time, 12
    // average_gpu_frame_time, then 7, 3, 2 and 1 are the hitch counts, with the GPU last.
    m_engine->FPSChartDumped.Broadcast(16.5f, 12.0f, 7, 3, 2, 1);
    const FParsedSeries series = ParseDatagram(listener.Receive());
    ASSERT_TRUE(series.bParsed);
    EXPECT_TRUE(series.Name.EndsWith(".Sample.FPSChart", ESearchCase::CaseSensitive)) << *series.Name;
    EXPECT_EQ(series.Columns, (TArray<FString>{"average_frame_time", "average_gpu_frame_time", "total_hitches", "total_hitches_game_thread",
                                               "total_hitches_render_thread", "total_hitches_gpu"}));
    ASSERT_EQ(series.Points.Num(), 6);
    // 16.5 has an exact binary form, so it passes from float through the JSON text to double
    // without a rounding difference.
    EXPECT_DOUBLE_EQ(series.Points[0]->AsNumber(), 16.5);
    EXPECT_DOUBLE_EQ(series.Points[5]->AsNumber(), 1.0);
    EXPECT_TRUE(log.Contains("FPSChart Timeseries: " + series.Name, "LogQEngine"));

    // after FinishDestroy's unbinding, a dump reaches no store
    m_engine->FPSChartDumped.RemoveAll(m_engine);
    m_engine->FPSChartDumped.Broadcast(1.0f, 1.0f, 0, 0, 0, 0);
    // Nothing is expected, so the whole wait is spent; 50 ms keeps the test quick where the
    // default would cost two seconds.
    EXPECT_EQ(listener.Receive(50), "");
}

TEST_F(QGameEngineTest, WithoutTheMetricsLinkMemoryIsStillPrintedAndNothingSent)
{
    FLogCapture log;
    // Port 0 with an empty address leaves the engine without a metrics store, and Init carries on
    // after a warning.
    InitEngine(0, "");
    EXPECT_FALSE(m_engine->GetMemoryDatabase());
    EXPECT_TRUE(log.Contains("UEngine::Init Failed at initilizing conneciton to memory database. ", "LogQEngine", ELogVerbosity::Warning));
    EXPECT_TRUE(Exec("QMemreport -id=Test"));
    EXPECT_TRUE(m_out.Has("Process Physical Memory: "));
    EXPECT_FALSE(m_out.Has("QMemreport Timeseries:"));
    EXPECT_TRUE(Exec("QCustomMemreport -name=Heap"));
    // Has looks through all lines printed so far, so this shorter text covers both the QMemreport
    // and the QCustomMemreport call.
    EXPECT_FALSE(m_out.Has("Timeseries: "));
    m_engine->FPSChartDumped.Broadcast(1.0f, 1.0f, 0, 0, 0, 0);  // dropped silently
    EXPECT_TRUE(Exec("QMem"));
    // "Process Physical Memory: " is 25 characters long, so Left(25) takes just the fixed part in
    // front of the measured number.
    EXPECT_EQ(m_out.m_lines.Last().Left(25), "Process Physical Memory: ");
    EXPECT_TRUE(m_out.m_lines.Last().EndsWith(" MB used", ESearchCase::CaseSensitive));
}

TEST_F(QGameEngineTest, CaptureCommandsStartAndStopWithTheirDurations)
{
    InitEngine(0, "");
    MakeWorld();
    UQEZProfileHelper* profile = m_engine->m_ezProfile;
    struct FCase
    {
        const char* command;
        float expectedSeconds;
        bool bNet;
    };
    // A positive number is taken as seconds. A missing one, a word such as "soon", 0 and -5 all
    // fall back to the engine's m_defaultEZProfileTime of 15. Upper and lower case spellings are
    // mixed on purpose, to show that both are accepted.
    const FCase cases[] = {
        {"EZPROFILE 30", 30.0f, false},
        {"ezprofile", 15.0f, false},
        {"EZPROFILE soon", 15.0f, false},
        {"EZPROFILE 0", 15.0f, false},
        {"EZPROFILE -5", 15.0f, false},
        {"EZNETPROFILE 20", 20.0f, true},
        {"EZNETPROFILE", 15.0f, true},
    };
    for (const FCase& c : cases)
    {
        EXPECT_TRUE(Exec(c.command)) << c.command;
        // Asserted before the duration is read, because a capture that did not start could still
        // report the length of the previous case.
        ASSERT_TRUE(profile->IsProfileInProgress()) << c.command;
        EXPECT_FLOAT_EQ(profile->GetProfileDuration(), c.expectedSeconds) << c.command;
        EXPECT_EQ(profile->IsNetProfile(), c.bNet) << c.command;
        if (!c.bNet) { EXPECT_EQ(profile->GetTriggerReason(), "ManualTrigger"); }
        // Every case stops its own capture, so the next one starts from idle and its duration
        // cannot be a leftover.
        EXPECT_TRUE(Exec(c.bNet ? "EZNETPROFILE STOP" : "EZPROFILE STOP")) << c.command;
        EXPECT_FALSE(profile->IsProfileInProgress()) << c.command;
    }
    // STOP starts nothing
    EXPECT_TRUE(Exec("EZPROFILE STOP"));
    EXPECT_FALSE(profile->IsProfileInProgress());
}

TEST_F(QGameEngineTest, NetworkProfileCommandsDriveTheProfiler)
{
    InitEngine(0, "");
    MakeWorld();
    EXPECT_TRUE(Exec("STARTNETWORKPROFILE"));
    EXPECT_TRUE(GNetworkProfiler.IsTrackingEnabled());
    EXPECT_TRUE(GNetworkProfiler.HasOpenSession());
    // The session carries the URL of the world handed to Exec, which is why this test makes a
    // world first.
    EXPECT_EQ(GNetworkProfiler.GetSessionURL(), m_world->URL.ToString());
    EXPECT_TRUE(Exec("stopnetworkprofile"));
    EXPECT_FALSE(GNetworkProfiler.HasOpenSession());
    EXPECT_FALSE(GNetworkProfiler.IsTrackingEnabled());
}

TEST_F(QGameEngineTest, OtherCommandsAnswerAndUnknownOnesReachTheEngine)
{
    InitEngine(0, "");
    FLogCapture log;
    EXPECT_TRUE(Exec("ToggleStreamDependencyLogging"));
    // The command is still recognized and answers true, although all it does is log this error.
    EXPECT_TRUE(log.Contains("Cannot ToggleStreamDependencyLogging because engine doesn't support it any more.", "LogQEngine", ELogVerbosity::Error));
    EXPECT_TRUE(Exec("QMemoryProfile -extra"));
    // The extra argument does not keep the command from matching, and the reporter counts exactly
    // one request.
    EXPECT_EQ(m_engine->GetMemoryReporter()->GetNumRequests(), 1);
    // False means that neither the game engine nor the base engine it passes the command on to
    // knew the word.
    EXPECT_FALSE(Exec("NoSuchCommandAnywhere"));
}

TEST_F(QGameEngineTest, InitRegistersTheConsoleCompletionContributors)
{
    InitEngine(0, "");
    TArray<FAutoCompleteCommand> entries;
    IConsoleManager::Get().GetAutoCompleteList(entries);
    // Looks for an entry by its command text. Init must have run before the list is fetched, as it
    // registers the contributors.
    auto has = [&](const char* command) { return entries.ContainsByPredicate([&](const FAutoCompleteCommand& e) { return e.Command == command; }); };
    EXPECT_TRUE(has("GiveWeapon"));
    EXPECT_TRUE(has("DumpEngineStreamingState"));
}

TEST(QGameEngineWeaponCompletionTest, ListsThreeWeaponsThenEtc)
{
    FTempDirectory root("dav-weapons");
    const std::filesystem::path weapons = root.Path() / "Weapons";
    std::filesystem::create_directories(weapons / "Melee");
    const FString directory(weapons.string().c_str());
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before the directory is scanned.
    auto touch = [](const std::filesystem::path& file) { std::ofstream(file) << "{}"; };
    // the name is what is left without the first four and the last three characters
    touch(weapons / "IIW_Axe_BP.json");
    // "iiw_Bat_bp" loses "iiw_" and "_bp" and leaves "Bat". It shows that the case of prefix and
    // suffix does not matter and that subdirectories are searched too.
    touch(weapons / "Melee" / "iiw_Bat_bp.json");
    // This name lacks the weapon prefix, so it must not show up in the description.
    touch(weapons / "Other.json");
    // Five characters are fewer than the seven that are cut away, so no name would be left and the
    // file is passed over.
    touch(weapons / "II_BP.json");
    TArray<FAutoCompleteCommand> two;
    UQGameEngine::AddGiveWeaponAutoComplete(directory, two);
    // All weapons share one completion entry; their names are joined in its description and do not
    // become entries of their own.
    ASSERT_EQ(two.Num(), 1);
    EXPECT_EQ(two[0].Command, "GiveWeapon");
    // With three weapons or fewer each name is followed by ", ", so the text ends in a comma and a
    // space.
    EXPECT_EQ(two[0].Desc, "GiveWeapon - Axe, Bat, ");

    touch(weapons / "IIW_Bow_BP.json");
    touch(weapons / "IIW_Gun_BP.json");
    TArray<FAutoCompleteCommand> four;
    UQGameEngine::AddGiveWeaponAutoComplete(directory, four);
    ASSERT_EQ(four.Num(), 1);
    // Four weapons exist now but three are named. The files of the top directory come before those
    // in Melee, so Bat, listed earlier, is the one that gives way to "etc.".
    EXPECT_EQ(four[0].Desc, "GiveWeapon - Axe, Bow, Gun, etc.");
}
