// Allocation beacons between real processes on 127.0.0.1: a dedicated server, headless requesters
// that each run the developer command QRequestServerAllocation (what the Steam allocator does when a
// group has picked the server), and a game client. The saved configuration layer makes a grant hold
// for 3 s, so a grant that runs out unused is seen within the test; the back-off keeps its default
// of 60 s, longer than the test.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds AllocationScenarioBound = 45s;
const char* const AllocationLogSwitch = "-LogCmds=LogQOnline Log, LogBeacon Log";

std::filesystem::path AllocationBinary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "DAVadiDevezo";
}
}

TEST(AllocationBeaconProcessTest, AServerGrantsOneGroupRefusesTheRestAndBacksOffAnAddressThatNeverJoined)
{
    ASSERT_TRUE(std::filesystem::exists(AllocationBinary())) << AllocationBinary();
    const int port = FindFreeUdpPort();
    int beaconPort = FindFreeUdpPort();
    for (int tries = 0; tries < 10 && beaconPort == port; ++tries) beaconPort = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_NE(beaconPort, port);
    FTempDirectory saved("dav-allocation");
    std::filesystem::create_directories(saved.Path() / "Config");
    {
        std::ofstream engine(saved.Path() / "Config" / "Engine.ini");
        engine << "[/Script/RKGame.QServerAllocationBeaconHostObject]\nm_allocationTimeoutTime=3.0\n";
    }
    const std::vector<std::pair<std::string, std::string>> environment = {{"DAV_SAVED_DIR", saved.Path().string()}};
    const auto deadline = std::chrono::steady_clock::now() + AllocationScenarioBound;
    const auto Left = [&deadline] {
        return std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    };

    FChildProcess server;
    ASSERT_TRUE(server.Start(AllocationBinary(),
                             {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-NoLogFile",
                              "-multihome=127.0.0.1", AllocationLogSwitch},
                             environment));
    ASSERT_TRUE(server.WaitForOutput("listening on port " + std::to_string(beaconPort), Left())) << server.Output();
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", Left())) << server.Output();

    // the session's ADDRESS carries the game port, which the beacon does not use
    const std::string request = "QRequestServerAllocation 127.0.0.1:" + std::to_string(port) + " " + std::to_string(beaconPort);
    const auto StartRequester = [&](FChildProcess& requester, const std::string& commands) {
        return requester.Start(AllocationBinary(), {"/Game/Maps/Sample", "-game", "-NoLogFile", "-multihome=127.0.0.1", AllocationLogSwitch, "-ExecCmds=" + commands},
                               environment);
    };

    // two groups at once: one is granted, the other refused while the grant holds
    FChildProcess first;
    ASSERT_TRUE(StartRequester(first, request + "," + request));
    ASSERT_TRUE(first.WaitForOutputCount("QRequestServerAllocation: the server answered", 2, Left())) << first.Output();
    EXPECT_EQ(first.CountInOutput("answered bWasSuccessful=1"), 1u) << first.Output();
    EXPECT_EQ(first.CountInOutput("answered bWasSuccessful=0"), 1u) << first.Output();
    EXPECT_TRUE(server.WaitForOutputCount("ServerAllocationBeaconClient: Received server allocation request", 2, Left())) << server.Output();
    EXPECT_EQ(server.CountInOutput("Allocation result = 1"), 1u) << server.Output();
    EXPECT_EQ(server.CountInOutput("Server is allocated because allocation timeout wasn't expired"), 1u) << server.Output();

    // nobody joins: the grant runs out and the address is backed off
    ASSERT_TRUE(server.WaitForOutput("127.0.0.1 was granted the server and did not join within 3.000000 seconds; its requests are refused for 60.000000 seconds",
                                     Left()))
        << server.Output();
    ASSERT_TRUE(first.Signal(SIGINT));
    first.WaitForExit(5s);
    FChildProcess second;
    ASSERT_TRUE(StartRequester(second, request));
    ASSERT_TRUE(second.WaitForOutput("QRequestServerAllocation: the server answered bWasSuccessful=0", Left())) << second.Output();
    EXPECT_TRUE(server.WaitForOutput("Allocation refused: 127.0.0.1 was granted the server and did not join", Left())) << server.Output();
    EXPECT_EQ(server.CountInOutput("Allocation result = 1"), 1u) << server.Output();

    // a group's player joins by the game port with ?bAllocate; a second allocating join is refused
    FChildProcess player;
    ASSERT_TRUE(player.Start(AllocationBinary(), {"127.0.0.1:" + std::to_string(port) + "?bAllocate", "-game", "-Name=Grouped", "-NoLogFile"}, environment));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Grouped", Left())) << server.Output();
    FChildProcess late;
    ASSERT_TRUE(late.Start(AllocationBinary(), {"127.0.0.1:" + std::to_string(port) + "?bAllocate", "-game", "-Name=Late", "-NoLogFile"}, environment));
    EXPECT_TRUE(late.WaitForOutput("AlreadyAllocated", Left())) << late.Output();

    ASSERT_TRUE(player.Signal(SIGINT));
    EXPECT_EQ(player.WaitForExit(5s), std::optional<int>(0)) << player.Output();
    ASSERT_TRUE(second.Signal(SIGINT));
    second.WaitForExit(5s);
    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(5s), std::optional<int>(0)) << server.Output();
}
