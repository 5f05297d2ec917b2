// Allocation beacons between real processes on 127.0.0.1: a dedicated server, headless requesters
// that each run the developer command QRequestServerAllocation (what the Steam allocator does when a
// group has picked the server), and game clients. The saved configuration layer makes a grant hold
// for 5 s, so a grant that runs out unused is seen within the test; the back-off keeps its default
// of 60 s, longer than the test.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds AllocationScenarioBound = 60s;
// long enough for a player process to start and join on its grant
constexpr int AllocationTimeoutSeconds = 5;
const char* const AllocationLogSwitch = "-LogCmds=LogQOnline Log, LogBeacon Log";

}

TEST(AllocationBeaconProcessTest, AServerGrantsOneGroupHoldsItForItsJoinAndBacksOffAnAddressThatNeverJoined)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    const int port = FindFreeUdpPort();
    int beaconPort = FindFreeUdpPort();
    for (int tries = 0; tries < 10 && beaconPort == port; ++tries) beaconPort = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_NE(beaconPort, port);
    FTempDirectory saved("dav-allocation");
    std::filesystem::create_directories(saved.Path() / "Config");
    {
        std::ofstream engine(saved.Path() / "Config" / "Engine.ini");
        engine << "[/Script/RKGame.QServerAllocationBeaconHostObject]\nm_allocationTimeoutTime=" << AllocationTimeoutSeconds << "\n";
    }
    const std::vector<std::pair<std::string, std::string>> environment = {{"DAV_SAVED_DIR", saved.Path().string()}};
    // the requesters run a game of their own and save its profile: apart from the players', whose names
    // would otherwise come from that profile
    const std::vector<std::pair<std::string, std::string>> requesterEnvironment = {{"DAV_SAVED_DIR", (saved.Path() / "requesters").string()}};
    const auto deadline = std::chrono::steady_clock::now() + AllocationScenarioBound;
    const auto Left = [&deadline] {
        return std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    };

    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(),
                             {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-NoLogFile",
                              "-multihome=127.0.0.1", AllocationLogSwitch},
                             environment));
    ASSERT_TRUE(server.WaitForOutput("listening on port " + std::to_string(beaconPort), Left())) << server.Output();
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", Left())) << server.Output();

    // the session's ADDRESS carries the game port, which the beacon does not use
    const std::string request = "QRequestServerAllocation 127.0.0.1:" + std::to_string(port) + " " + std::to_string(beaconPort);
    // a requester asks, reports its answers and goes
    const auto Ask = [&](const std::string& commands, size_t answers) {
        FChildProcess requester;
        EXPECT_TRUE(requester.Start(ServerProgramBesideTest(),
                                    {"/Game/Maps/Sample", "-game", "-NoLogFile", "-multihome=127.0.0.1", AllocationLogSwitch, "-ExecCmds=" + commands},
                                    requesterEnvironment));
        EXPECT_TRUE(requester.WaitForOutputCount("QRequestServerAllocation: the server answered", answers, Left())) << requester.Output();
        requester.Signal(SIGINT);
        requester.WaitForExit(5s);
        return std::make_pair(requester.CountInOutput("answered bWasSuccessful=1"), requester.CountInOutput("answered bWasSuccessful=0"));
    };
    const auto Join = [&](FChildProcess& player, const char* name) {
        return player.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port) + "?bAllocate", "-game", std::string("-Name=") + name, "-NoLogFile"},
                            environment);
    };

    // two groups at once: one is granted, the other refused while the grant holds
    EXPECT_EQ(Ask(request + "," + request, 2), std::make_pair(size_t(1), size_t(1)));
    EXPECT_TRUE(server.WaitForOutputCount("Allocation result = ", 2, Left())) << server.Output();
    EXPECT_EQ(server.CountInOutput("Allocation result = 1"), 1u) << server.Output();
    EXPECT_EQ(server.CountInOutput("Server is allocated because allocation timeout wasn't expired"), 1u) << server.Output();

    // the granted group's player joins; a second allocating join is refused while he plays, and so
    // is every reservation
    FChildProcess player;
    ASSERT_TRUE(Join(player, "Grouped"));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Grouped", Left())) << server.Output();
    FChildProcess late;
    ASSERT_TRUE(Join(late, "Late"));
    EXPECT_TRUE(late.WaitForOutput("AlreadyAllocated", Left())) << late.Output();
    EXPECT_EQ(Ask(request, 1), std::make_pair(size_t(0), size_t(1)));
    EXPECT_TRUE(server.WaitForOutput("Server is allocated because of active client connections. ConnectionNum=1", Left())) << server.Output();
    ASSERT_TRUE(player.Signal(SIGINT));
    EXPECT_EQ(player.WaitForExit(5s), std::optional<int>(0)) << player.Output();
    ASSERT_TRUE(server.WaitForOutput("(Grouped) left", Left())) << server.Output();

    // the grant still holds the server until its time is up; the address joined on it, so once it
    // is up the address is not backed off and is granted again
    std::this_thread::sleep_for(std::chrono::seconds(AllocationTimeoutSeconds + 1));
    EXPECT_EQ(Ask(request, 1), std::make_pair(size_t(1), size_t(0))) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Server was allocated, but client did not initiate connection for 5.000000 seconds", Left())) << server.Output();
    EXPECT_TRUE(server.WaitForOutputCount("Allocation result = 1", 2, Left())) << server.Output();

    // nobody joins this time: the grant runs out and the address is backed off
    ASSERT_TRUE(server.WaitForOutput("127.0.0.1 was granted the server and did not join within " + std::to_string(AllocationTimeoutSeconds) +
                                         ".000000 seconds; its requests are refused for 60.000000 seconds",
                                     Left()))
        << server.Output();
    EXPECT_EQ(Ask(request, 1), std::make_pair(size_t(0), size_t(1))) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Allocation refused: 127.0.0.1 was granted the server and did not join", Left())) << server.Output();
    EXPECT_EQ(server.CountInOutput("Allocation result = 1"), 2u) << server.Output();
    EXPECT_EQ(server.CountInOutput("was granted the server and did not join within"), 1u) << "the used grant put nobody on the back-off";

    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(5s), std::optional<int>(0)) << server.Output();
}
