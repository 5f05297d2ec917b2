// The real executable as a dedicated server and as headless clients of it, each its own process,
// talking UDP over 127.0.0.1: two players join and get their controllers and pawns, one leaves and
// the server logs it out, a full server refuses a player, a client with no server gives up, a burst
// of unanswered connection requests does not keep players out, not even those of its own address, and
// a killed client is closed once it has been silent for the connection timeout.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include "Engine/Net/UnansweredConnectRequests.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;

std::string Address(int port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// A server on a free port, waited for until it has loaded its map (and so listens).
bool StartServer(FChildProcess& server, int& port, const std::string& url,
                 const std::vector<std::pair<std::string, std::string>>& environment = {}, std::vector<std::string> extra = {})
{
    port = FindFreeUdpPort();
    if (port == 0) return false;
    std::vector<std::string> args = {url, "-port=" + std::to_string(port), "-NoLogFile"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!server.Start(ServerProgramBesideTest(), args, environment)) return false;
    return server.WaitForOutput("LoadMap(", Bound);
}

// A saved directory of its own whose configuration layer sets the net driver's connection timeout.
std::vector<std::pair<std::string, std::string>> SavedDirWithConnectionTimeout(const FTempDirectory& saved, int seconds)
{
    std::filesystem::create_directories(saved.Path() / "Config");
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[/Script/Engine.NetDriver]\nConnectionTimeout=" << seconds << "\n";
    return {{"DAV_SAVED_DIR", saved.Path().string()}};
}

bool StartClient(FChildProcess& client, int port, const std::string& name, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {Address(port), "-game", "-Name=" + name, "-NoLogFile"};
    args.insert(args.end(), extra.begin(), extra.end());
    return client.Start(ServerProgramBesideTest(), args);
}
}

TEST(MultiProcessTest, TwoClientsJoinGetTheirPawnsAndOneLeavesCleanly)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FChildProcess server;
    FChildProcess alpha;
    FChildProcess beta;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, "/Game/Maps/Sample")) << server.Output();
    EXPECT_NE(server.Output().find("listening on port " + std::to_string(port)), std::string::npos) << server.Output();

    ASSERT_TRUE(StartClient(alpha, port, "Alpha"));
    ASSERT_TRUE(StartClient(beta, port, "Beta"));
    EXPECT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Join succeeded: Beta", Bound)) << server.Output();
    struct FClientCase
    {
        FChildProcess* Process;
        const char* Name;
    };
    for (const FClientCase& client : {FClientCase{&alpha, "Alpha"}, FClientCase{&beta, "Beta"}})
    {
        SCOPED_TRACE(client.Name);
        FChildProcess& process = *client.Process;
        EXPECT_TRUE(process.WaitForOutput(std::string("Joined server ") + Address(port) + " as " + client.Name, Bound)) << process.Output();
        EXPECT_TRUE(process.WaitForOutput("Received player controller ", Bound)) << process.Output();
        EXPECT_TRUE(process.WaitForOutput("Possessed pawn ", Bound)) << process.Output();
        EXPECT_NE(process.Output().find("Loaded /Game/Maps/Sample as a client of " + Address(port)), std::string::npos) << process.Output();
        // the client world is a client's: its game driver never listens (its peer beacons may) nor says the server's line
        EXPECT_EQ(process.Output().find("Join succeeded"), std::string::npos) << process.Output();
        EXPECT_EQ(process.Output().find("GameNetDriver listening on port"), std::string::npos) << process.Output();
    }

    ASSERT_TRUE(alpha.Signal(SIGINT));
    EXPECT_EQ(alpha.WaitForExit(Bound), std::optional<int>(0)) << alpha.Output();
    EXPECT_TRUE(server.WaitForOutput("(Alpha) left", Bound)) << server.Output();
    EXPECT_TRUE(beta.IsRunning());
    EXPECT_EQ(server.Output().find("(Beta) left"), std::string::npos) << server.Output();

    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(Bound), std::optional<int>(0)) << server.Output();
    // the server closing the connection ends Beta's game; SIGINT covers a close that has not arrived yet
    if (!beta.WaitForOutput("ended the connection", Bound)) beta.Signal(SIGINT);
    EXPECT_EQ(beta.WaitForExit(Bound), std::optional<int>(0)) << beta.Output();
}

TEST(MultiProcessTest, ARefusedJoinLogsTheServersReasonAndExitsNonZero)
{
    FChildProcess server;
    FChildProcess first;
    FChildProcess refused;
    int port = 0;
    // one player fills the server; the game session turns the next one away
    ASSERT_TRUE(StartServer(server, port, "/Game/Maps/Sample?MaxPlayers=1")) << server.Output();
    ASSERT_TRUE(StartClient(first, port, "Alpha"));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();

    ASSERT_TRUE(StartClient(refused, port, "Beta"));
    const std::optional<int> status = refused.WaitForExit(Bound);
    ASSERT_TRUE(status.has_value()) << refused.Output();
    EXPECT_NE(*status, 0) << refused.Output();
    EXPECT_NE(refused.Output().find("Could not join " + Address(port) + ": Server full."), std::string::npos) << refused.Output();
    EXPECT_EQ(refused.Output().find("Joined server"), std::string::npos) << refused.Output();
    EXPECT_NE(server.Output().find("Join succeeded: Alpha"), std::string::npos);
    EXPECT_TRUE(server.WaitForOutput("Server full.", Bound)) << server.Output();
    EXPECT_EQ(server.Output().find("Join succeeded: Beta"), std::string::npos) << server.Output();

    // the first player stays in
    EXPECT_TRUE(first.IsRunning());
    ASSERT_TRUE(first.Signal(SIGTERM));
    EXPECT_EQ(first.WaitForExit(Bound), std::optional<int>(0)) << first.Output();
    ASSERT_TRUE(server.Signal(SIGTERM));
    EXPECT_EQ(server.WaitForExit(Bound), std::optional<int>(0)) << server.Output();
}

TEST(MultiProcessTest, AClientWithoutAServerGivesUpAfterItsConnectTimeout)
{
    // a port nobody listens on
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    FChildProcess client;
    ASSERT_TRUE(StartClient(client, port, "Alpha", {"-ConnectTimeout=1"}));
    const std::optional<int> status = client.WaitForExit(Bound);
    ASSERT_TRUE(status.has_value()) << client.Output();
    EXPECT_NE(*status, 0) << client.Output();
    EXPECT_NE(client.Output().find("Could not connect to " + Address(port) + ": no answer within 1.0 seconds"), std::string::npos) << client.Output();
    EXPECT_EQ(client.Output().find("Joined server"), std::string::npos) << client.Output();
}

TEST(MultiProcessTest, ABurstOfUnansweredConnectRequestsDoesNotKeepPlayersOut)
{
    ASSERT_EQ(enet_initialize(), 0);
    FChildProcess server;
    FChildProcess client;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, "/Game/Maps/Sample")) << server.Output();
    {
        // 200 requests that are never answered, from an address of their own
        FUnansweredConnectRequests burst("127.0.0.2", port, 200);
        ASSERT_TRUE(burst.IsValid());
        EXPECT_TRUE(server.WaitForOutput("handshakes in progress from the address of 127.0.0.2", Bound)) << server.Output();
        // a player who would give up long before the half-open peers time out still joins
        ASSERT_TRUE(StartClient(client, port, "Alpha", {"-ConnectTimeout=10"}));
        EXPECT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();
        EXPECT_TRUE(client.WaitForOutput("Joined server " + Address(port) + " as Alpha", Bound)) << client.Output();
    }
    // the requests put out of their place are in the log, a few lines of them
    EXPECT_LE(server.CountInOutput("handshakes in progress from the address of 127.0.0.2"), 3u) << server.Output();

    ASSERT_TRUE(client.Signal(SIGINT));
    EXPECT_EQ(client.WaitForExit(Bound), std::optional<int>(0)) << client.Output();
    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(Bound), std::optional<int>(0)) << server.Output();
    enet_deinitialize();
}

TEST(MultiProcessTest, APlayerOfTheAddressABurstOfUnansweredRequestsCameFromStillJoins)
{
    ASSERT_EQ(enet_initialize(), 0);
    FChildProcess server;
    FChildProcess client;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, "/Game/Maps/Sample")) << server.Output();
    {
        // 200 requests that are never answered, from the address the player comes from
        FUnansweredConnectRequests burst("127.0.0.1", port, 200);
        ASSERT_TRUE(burst.IsValid());
        // the server has taken the burst in (a short wait: the half-open peers must still be there)
        EXPECT_TRUE(server.WaitForOutput("handshakes in progress from the address of 127.0.0.1", 5s)) << server.Output();
        // a player who gives up after 2 seconds of no answer (and 2 more without a Welcome) joins
        ASSERT_TRUE(StartClient(client, port, "Alpha", {"-ConnectTimeout=2"}));
        EXPECT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();
        EXPECT_TRUE(client.WaitForOutput("Joined server " + Address(port) + " as Alpha", Bound)) << client.Output();
    }
    EXPECT_EQ(server.Output().find("connections from that address already"), std::string::npos) << server.Output();
    EXPECT_EQ(client.Output().find("Could not connect"), std::string::npos) << client.Output();

    ASSERT_TRUE(client.Signal(SIGINT));
    EXPECT_EQ(client.WaitForExit(Bound), std::optional<int>(0)) << client.Output();
    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(Bound), std::optional<int>(0)) << server.Output();
    enet_deinitialize();
}

TEST(MultiProcessTest, AKilledClientIsClosedAfterTheConnectionTimeoutAndItsPawnLeaves)
{
    // the timeout is shortened for the test; the driver's clock test checks it is not early
    FTempDirectory saved;
    FChildProcess server;
    FChildProcess client;
    int port = 0;
    ASSERT_TRUE(StartServer(server, port, "/Game/Maps/Sample", SavedDirWithConnectionTimeout(saved, 2), {"-LogCmds=LogQPlayerController Log"}))
        << server.Output();
    ASSERT_TRUE(StartClient(client, port, "Alpha"));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Alpha", Bound)) << server.Output();
    ASSERT_TRUE(client.WaitForOutput("Possessed pawn ", Bound)) << client.Output();

    // no close, no goodbye: the process is gone
    ASSERT_TRUE(client.Signal(SIGKILL));
    client.WaitForExit(Bound);
    // the connection's close logs the player out and takes his pawn, then his controller, out of the world
    EXPECT_TRUE(server.WaitForOutput("(Alpha) left", Bound)) << server.Output();
    // whichever notices the silence first closes it: the driver's clock or the transport's own timeout
    const std::string output = server.Output();
    EXPECT_TRUE(output.find("Connection timed out (nothing heard for ") != std::string::npos ||
                output.find("closed by the other side: Connection timed out") != std::string::npos)
        << output;
    EXPECT_TRUE(server.WaitForOutput("AQPlayerController::Destroyed: ", Bound)) << server.Output();

    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(Bound), std::optional<int>(0)) << server.Output();
}
