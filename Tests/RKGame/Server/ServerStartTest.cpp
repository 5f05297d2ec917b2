// The real executable on the sample map, each run its own process over UDP on 127.0.0.1: the map's
// game mode spawns the AI world and the spawn director, the game state logs its session id and sets
// up the statistics systems only without a demo, clients learn the session and the join rules hold.
#include "Core/Platform/PlatformMemory.h"
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;

bool StartServer(FChildProcess& server, int& port, std::vector<std::string> extra)
{
    port = FindFreeUdpPort();
    if (port == 0) return false;
    std::vector<std::string> args = {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!server.Start(ServerProgramBesideTest(), args)) return false;
    return server.WaitForOutput("LoadMap(", Bound);
}

bool StartClient(FChildProcess& client, int port, const std::string& name, const std::string& options = "")
{
    return client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port) + options, "-game", "-Name=" + name, "-NoLogFile"});
}

bool Has(const FChildProcess& process, const std::string& text)
{
    return process.Output().find(text) != std::string::npos;
}

// A saved directory of its own for one process, whose configuration layer collects garbage every
// second of play (the shipped period is a minute).
std::vector<std::pair<std::string, std::string>> SavedDirCollectingEverySecond(const FTempDirectory& saved)
{
    std::filesystem::create_directories(saved.Path() / "Config");
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[/Script/Engine.Engine]\nTimeBetweenPurgingPendingKillObjects=1\n";
    return {{"DAV_SAVED_DIR", saved.Path().string()}};
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}

TEST(ServerStartTest, TheSampleMapStartsTheGamesFrameworkAndAClientJoinsIt)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FChildProcess server;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, {"-QFlag=a;;b;c", "-QDemoType=nodemo"})) << server.Output();
    EXPECT_TRUE(Has(server, "AQGameInfo::InitGame - AI World spawned successfully")) << server.Output();
    // the configured engine class is the game's: it tries the metrics link (none configured)
    EXPECT_TRUE(Has(server, "UEngine::Init Failed at initilizing conneciton to memory database. ")) << server.Output();
    EXPECT_TRUE(Has(server, "AQGameInfo::InitGame - Spawn Director spawned successfully")) << server.Output();
    std::smatch match;
    const std::string output = server.Output();
    ASSERT_TRUE(std::regex_search(output, match, std::regex("Server session id: ([0-9A-F]{32})\\b"))) << output;
    const std::string sessionId = match[1];
    EXPECT_TRUE(Has(server, "UQAchievementsSystem::Initialize:")) << output;
    EXPECT_TRUE(Has(server, "UQChallengesSystem::Initialize:")) << output;

    FChildProcess client;
    ASSERT_TRUE(StartClient(client, port, "Alpha"));
    EXPECT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();
    EXPECT_TRUE(client.WaitForOutput("Connected to server session: " + sessionId, Bound)) << client.Output();
    // the client's profile came with its join request and was read
    EXPECT_FALSE(Has(server, "Error receiving profile")) << server.Output();
    EXPECT_FALSE(Has(server, "no profile for new player")) << server.Output();

    // an allocating join while Alpha plays is refused
    FChildProcess late;
    ASSERT_TRUE(StartClient(late, port, "Late", "?bAllocate"));
    EXPECT_TRUE(late.WaitForOutput("AlreadyAllocated", Bound)) << late.Output();
    EXPECT_NE(late.WaitForExit(Bound).value_or(0), 0);

    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(Bound), 0);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(Bound), 0);
}

// The server restarts itself, in the same process, with its heap on huge pages where the machine
// gives them on request; elsewhere (and under the sanitizer's own allocator) it runs as started.
TEST(ServerStartTest, TheServerAsksForHugePagesForItsHeapWhereTheMachineWaitsToBeAsked)
{
    const std::string machine = ReadFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const char* outer = std::getenv("GLIBC_TUNABLES");
#if defined(__SANITIZE_ADDRESS__)
    const std::string restartedWith;
#else
    const std::string restartedWith = FPlatformMemory::HugePageHeapTunables(outer, machine.empty() ? nullptr : machine.c_str());
#endif
    FChildProcess server;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, {})) << server.Output();
    std::ifstream environFile("/proc/" + std::to_string(server.Pid()) + "/environ", std::ios::binary);
    const std::string processEnvironment((std::istreambuf_iterator<char>(environFile)), std::istreambuf_iterator<char>());
    const std::string tunables = restartedWith.empty() ? (outer ? outer : "") : restartedWith;
    if (tunables.empty()) EXPECT_EQ(processEnvironment.find("GLIBC_TUNABLES="), std::string::npos) << "machine: " << machine;
    else EXPECT_NE(processEnvironment.find("GLIBC_TUNABLES=" + tunables + '\0'), std::string::npos) << "machine: " << machine;
    // the restarted run is the one started: it stops as any does
    server.Signal(SIGINT);
    EXPECT_EQ(server.WaitForExit(Bound), 0) << server.Output();
}

TEST(ServerStartTest, WithoutNoDemoTheStatisticsSystemsStayOffAndForceRejectRefusesEveryone)
{
    FChildProcess server;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, {"-ForceRejectConnection"})) << server.Output();
    EXPECT_TRUE(Has(server, "Server session id: ")) << server.Output();
    EXPECT_FALSE(Has(server, "UQAchievementsSystem::Initialize:")) << server.Output();
    EXPECT_FALSE(Has(server, "UQChallengesSystem::Initialize:")) << server.Output();

    FChildProcess client;
    ASSERT_TRUE(StartClient(client, port, "Alpha"));
    EXPECT_TRUE(client.WaitForOutput("ForceRejectConnection", Bound)) << client.Output();
    EXPECT_NE(client.WaitForExit(Bound).value_or(0), 0);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(Bound), 0);
}

// A run past a collection, then the stop, as operators stop a server: both processes exit 0 and finish
// their log files, by either signal, with a client playing or with none.
TEST(ServerStartTest, AStopAfterACollectionExitsZeroAndWritesTheLog)
{
    const struct
    {
        bool bClient;
        int clientSignal;
        int serverSignal;
    } cases[] = {
        {false, 0, SIGINT},
        {false, 0, SIGTERM},
        {true, SIGINT, SIGTERM},
        {true, SIGTERM, SIGINT},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.bClient ? "with a client" : "alone") + ", server stopped by " + strsignal(test.serverSignal));
        FTempDirectory serverSaved("dav-gc-server");
        FChildProcess server;
        const int port = FindFreeUdpPort();
        ASSERT_NE(port, 0);
        ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port)}, SavedDirCollectingEverySecond(serverSaved)));
        ASSERT_TRUE(server.WaitForOutput("LoadMap(", Bound)) << server.Output();
        // a collection before any player: the game instance, among others, must stay reachable
        ASSERT_TRUE(server.WaitForOutputCount("Collected garbage:", 1, Bound)) << server.Output();

        FTempDirectory clientSaved("dav-gc-client");
        FChildProcess client;
        if (test.bClient)
        {
            ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Collected"},
                                     SavedDirCollectingEverySecond(clientSaved)));
            ASSERT_TRUE(server.WaitForOutput("Join succeeded: ", Bound)) << server.Output();
            ASSERT_TRUE(client.WaitForOutput("Joined server", Bound)) << client.Output();
            // collections on both sides while the player plays
            const size_t serverCollections = server.CountInOutput("Collected garbage:");
            ASSERT_TRUE(server.WaitForOutputCount("Collected garbage:", serverCollections + 2, Bound)) << server.Output();
            ASSERT_TRUE(client.WaitForOutputCount("Collected garbage:", 2, Bound)) << client.Output();
            client.Signal(test.clientSignal);
            EXPECT_EQ(client.WaitForExit(Bound), 0) << client.Output();
            EXPECT_TRUE(server.WaitForOutput("left", Bound)) << server.Output();
        }
        const size_t collections = server.CountInOutput("Collected garbage:");
        ASSERT_TRUE(server.WaitForOutputCount("Collected garbage:", collections + 1, Bound)) << server.Output();
        server.Signal(test.serverSignal);
        EXPECT_EQ(server.WaitForExit(Bound), 0) << server.Output();

        const std::string serverLog = ReadFile(serverSaved.Path() / "Logs" / "DAVadiDevezo.log");
        EXPECT_NE(serverLog.find("Collected garbage:"), std::string::npos) << serverLog;
        EXPECT_NE(serverLog.find("DAVadiDevezo dedicated server stopped"), std::string::npos) << serverLog;
        EXPECT_NE(serverLog.find("Exiting."), std::string::npos) << serverLog;
        if (test.bClient)
        {
            const std::string clientLog = ReadFile(clientSaved.Path() / "Logs" / "DAVadiDevezo.log");
            EXPECT_NE(clientLog.find("DAVadiDevezo client stopped"), std::string::npos) << clientLog;
            EXPECT_NE(clientLog.find("Exiting."), std::string::npos) << clientLog;
        }
    }
}

// A player's controller over the real processes: the server possesses the joined player's pawn, the
// client acknowledges it, and the controller goes with the player.
TEST(ServerStartTest, AJoinedPlayersControllerPossessesItsPawnTheClientAcknowledgesItAndItGoesWithThePlayer)
{
    const std::string lifecycleLog = "-LogCmds=LogQPlayerController Log";
    FChildProcess server;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, {"-QDemoType=nodemo", lifecycleLog})) << server.Output();
    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Alpha", "-NoLogFile", lifecycleLog}));
    EXPECT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("AQPlayerController::Possess: ", Bound)) << server.Output();
    EXPECT_TRUE(client.WaitForOutput("AQPlayerController::AcknowledgePossession: ", Bound)) << client.Output();
    // the pawn the client acknowledges is the one the server possessed
    std::smatch possessed;
    const std::string serverOutput = server.Output();
    ASSERT_TRUE(std::regex_search(serverOutput, possessed, std::regex("AQPlayerController::Possess: \\S+ possesses (\\S+)"))) << serverOutput;
    EXPECT_NE(possessed[1], "None");
    EXPECT_TRUE(Has(client, std::string(" acknowledges ") + possessed[1].str())) << client.Output();

    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(Bound), 0);
    EXPECT_TRUE(server.WaitForOutput("AQPlayerController::Destroyed: ", Bound)) << server.Output();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(Bound), 0);
}
