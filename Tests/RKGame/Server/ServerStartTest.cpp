// The real executable on the sample map, each run its own process over UDP on 127.0.0.1: the map's
// game mode spawns the AI world and the spawn director, the game state logs its session id and sets
// up the statistics systems only without a demo, clients learn the session and the join rules hold.
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;

std::filesystem::path Binary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "DAVadiDevezo";
}

bool StartServer(FChildProcess& server, int& port, std::vector<std::string> extra)
{
    port = FindFreeUdpPort();
    if (port == 0) return false;
    std::vector<std::string> args = {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!server.Start(Binary(), args)) return false;
    return server.WaitForOutput("LoadMap(", Bound);
}

bool StartClient(FChildProcess& client, int port, const std::string& name, const std::string& options = "")
{
    return client.Start(Binary(), {"127.0.0.1:" + std::to_string(port) + options, "-game", "-Name=" + name, "-NoLogFile"});
}

bool Has(const FChildProcess& process, const std::string& text)
{
    return process.Output().find(text) != std::string::npos;
}
}

TEST(ServerStartTest, TheSampleMapStartsTheGamesFrameworkAndAClientJoinsIt)
{
    ASSERT_TRUE(std::filesystem::exists(Binary())) << Binary();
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
