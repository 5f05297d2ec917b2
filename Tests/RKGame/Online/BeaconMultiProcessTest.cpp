// The peer beacon mesh between real processes: a dedicated server and three headless clients, each its
// own process on 127.0.0.1. The server hands out the beacon ports of a range of this run's own (its
// command line moves the range off the default one, which other real-process tests' clients use), from
// the first upward; every client opens its host beacon there and connects to the other two, and the
// hosts ping their peers at the period
// the game configuration gives (a short one here, through the saved configuration layer). One client
// makes itself the movement host of the map's drone (as a script would, here by a start-up command);
// the server takes its address and opens a movement client to it, as do the other clients.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// generous, for a machine busy building and testing beside us, yet all of it well under a minute
constexpr std::chrono::milliseconds ScenarioBound = 30s;
constexpr std::chrono::milliseconds ExitBound = 5s;
constexpr int NumClients = 3;
const char* const LogSwitch = "-LogCmds=LogQBeacon Log, LogBeacon Log, LogQBeaconReplication Log";
const char* const DroneMap = "/Game/Maps/Sample_Drone";

}

TEST(BeaconMultiProcessTest, ThreeClientsMeetOnTheirAssignedPortsKeepPingingAndJoinOneMovementHost)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    // the peer beacon ports of this run, one per client, apart from every other run's and test's
    const int firstBeaconPort = FindFreeUdpPortRange(NumClients);
    ASSERT_NE(firstBeaconPort, 0) << "no free run of " << NumClients << " ports";
    const int lastBeaconPort = firstBeaconPort + NumClients - 1;
    // the game's port and the movement host's, apart from each other (and, being ephemeral ports, from
    // the peer beacon ports)
    const int port = FindFreeUdpPort();
    int movementPort = FindFreeUdpPort();
    for (int tries = 0; tries < 10 && movementPort == port; ++tries) movementPort = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_NE(movementPort, 0);
    ASSERT_NE(movementPort, port);
    // the server's allocation beacon, on a port of its own rather than the configured movement port
    int allocationPort = FindFreeUdpPort();
    for (int tries = 0; tries < 10 && (allocationPort == port || allocationPort == movementPort); ++tries) allocationPort = FindFreeUdpPort();
    ASSERT_NE(allocationPort, 0);
    const std::string movementAddress = "127.0.0.1:" + std::to_string(movementPort);
    // every process reads the saved layer of its configuration from here: pings every second, and the
    // movement host listens on a port nobody else uses
    FTempDirectory saved("dav-beacon-mesh");
    std::filesystem::create_directories(saved.Path() / "Config");
    {
        std::ofstream game(saved.Path() / "Config" / "Game.ini");
        game << "[/Script/RKGame.QBeaconClient]\nm_pingPeriod=1.0\n";
        std::ofstream engine(saved.Path() / "Config" / "Engine.ini");
        engine << "[/Script/OnlineSubsystemUtils.OnlineBeaconHost]\nListenPort=" << movementPort << "\n";
    }
    const std::vector<std::pair<std::string, std::string>> environment = {{"DAV_SAVED_DIR", saved.Path().string()}};

    // one deadline for the whole scenario: a step that never comes does not stall every later one
    const auto deadline = std::chrono::steady_clock::now() + ScenarioBound;
    const auto Left = [&deadline] {
        return std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    };
    FChildProcess server;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(),
                             {DroneMap, "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(allocationPort),
                              "-BeaconStartPort=" + std::to_string(firstBeaconPort),
                              "-BeaconEndPort=" + std::to_string(lastBeaconPort), "-NoLogFile", "-multihome=127.0.0.1", LogSwitch},
                             environment));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", Left())) << server.Output();

    const std::array<const char*, NumClients> names = {"Alpha", "Beta", "Gamma"};
    std::array<FChildProcess, NumClients> clients;
    for (int i = 0; i < NumClients; ++i)
    {
        std::vector<std::string> args = {address, "-game", std::string("-Name=") + names[i], "-NoLogFile", "-multihome=127.0.0.1", LogSwitch};
        // the first one takes the drone's movement over
        if (i == 0) args.push_back("-ExecCmds=ke * PromoteToHost");
        ASSERT_TRUE(clients[i].Start(ServerProgramBesideTest(), args, environment));
    }
    for (const char* name : names) ASSERT_TRUE(server.WaitForOutput(std::string("Join succeeded: ") + name, Left())) << server.Output();

    // each player's manager asks once and gets its own port, the lowest free first
    std::set<int> assigned;
    for (int i = 0; i < NumClients; ++i)
    {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(clients[i].WaitForOutput(" from server", Left())) << clients[i].Output();
        const std::string& output = clients[i].Output();
        const std::string marker = "Client got beacon port ";
        const size_t at = output.find(marker);
        ASSERT_NE(at, std::string::npos) << output;
        const int beaconPort = std::stoi(output.substr(at + marker.size()));
        assigned.insert(beaconPort);
        EXPECT_TRUE(clients[i].WaitForOutput("InitHostBeacon: Beacon host address: 127.0.0.1:" + std::to_string(beaconPort), Left())) << output;
        EXPECT_EQ(clients[i].CountInOutput("Sending beacon request to server"), 1u) << clients[i].Output();
    }
    EXPECT_EQ(assigned, (std::set<int>{firstBeaconPort, firstBeaconPort + 1, firstBeaconPort + 2}));
    for (int beaconPort : assigned) EXPECT_TRUE(server.WaitForOutput("Server sending port: " + std::to_string(beaconPort) + " to GUID:", Left())) << server.Output();
    // the server took each player's own address for the others to connect to
    EXPECT_TRUE(server.WaitForOutputCount("ServerNotifyHostObjectCreated", NumClients, Left())) << server.Output();
    EXPECT_EQ(server.CountInOutput("refused host url"), 0u) << server.Output();
    // the server itself opens no peer beacon
    EXPECT_EQ(server.CountInOutput("InitHostBeacon: Creating Beacon host"), 0u) << server.Output();
    EXPECT_EQ(server.CountInOutput("InitClientBeacon"), 0u) << server.Output();

    for (int i = 0; i < NumClients; ++i)
    {
        SCOPED_TRACE(names[i]);
        FChildProcess& client = clients[i];
        // its host took both other players' client beacons
        EXPECT_TRUE(client.WaitForOutputCount("ClientConnected ", NumClients - 1, Left())) << client.Output();
        // its client beacons reached the other two hosts and answer their pings, round after round
        for (int beaconPort : assigned)
        {
            const std::string target = "127.0.0.1:" + std::to_string(beaconPort);
            if (client.Output().find("Beacon host address: " + target) != std::string::npos)
            {
                EXPECT_EQ(client.CountInOutput("InitClientBeacon connecting to " + target), 0u) << client.Output();
                continue;
            }
            EXPECT_TRUE(client.WaitForOutput("InitClientBeacon connecting to " + target, Left())) << client.Output();
            EXPECT_TRUE(client.WaitForOutputCount("Ping on client: " + target, 2, Left())) << client.Output();
        }
        // and its host heard a pong from each of them twice: the second ping followed the first pong
        EXPECT_TRUE(client.WaitForOutputCount("Pong on host: ", 2 * (NumClients - 1), Left())) << client.Output();
    }

    // the movement host's address makes the server, and every other client, open a movement client to it
    EXPECT_TRUE(clients[0].WaitForOutput("Initializing Host Beacon " + movementAddress, Left())) << clients[0].Output();
    EXPECT_TRUE(server.WaitForOutput("Server received host beacon address " + movementAddress, Left())) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Init Client Beacon " + movementAddress, Left())) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Ping on client: " + movementAddress, Left())) << server.Output();
    for (int i = 1; i < NumClients; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(clients[i].WaitForOutput("Client received host beacon address " + movementAddress, Left())) << clients[i].Output();
        EXPECT_TRUE(clients[i].WaitForOutput("Ping on client: " + movementAddress, Left())) << clients[i].Output();
    }
    // the host joined by the server and both other clients; it opens no movement client towards itself
    EXPECT_TRUE(clients[0].WaitForOutputCount("joined as QBeaconMovementReplClient", NumClients, Left())) << clients[0].Output();
    EXPECT_EQ(clients[0].CountInOutput("Creating Client Beacon"), 0u) << clients[0].Output();

    for (int i = 0; i < NumClients; ++i)
    {
        // every peer named itself as a player this client knows
        EXPECT_EQ(clients[i].CountInOutput("which is no other player of this game"), 0u) << clients[i].Output();
        ASSERT_TRUE(clients[i].Signal(SIGINT));
        EXPECT_EQ(clients[i].WaitForExit(ExitBound), std::optional<int>(0)) << clients[i].Output();
    }
    // a leaving player's port is free again
    EXPECT_TRUE(server.WaitForOutputCount("Beacon Manager clearing up Port: ", NumClients, Left())) << server.Output();
    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(ExitBound), std::optional<int>(0)) << server.Output();
}
