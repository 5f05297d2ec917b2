// A dedicated server process in compute-host mode: the test is the compute host (the control peer of
// the server's lifetime library) and the hosting agent on its fixed port 9898 (taken in turns through
// FFixedPortLock). The server waits for its session assignment, registers with the agent, and quits
// cleanly when the host orders shutdown or quarantine, or when nobody is connected at its termination
// check; meanwhile it flushes its log and sends its metrics to a receiver the test holds.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/FixedPortLock.h"
#include "TestUtilities/TcpTestPeer.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/UdpReceiver.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr int HostingAgentPort = 9898;

}

TEST(ComputeHostProcessTest, TheServerWaitsForItsSessionRegistersWithTheAgentAndQuitsOnTheHostsShutdown)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FFixedPortLock agentPort(HostingAgentPort);
    FTcpTestPeer agent;
    if (!agent.Start(HostingAgentPort)) GTEST_SKIP() << "port " << HostingAgentPort << " is taken on this machine";
    FTcpTestPeer control;
    ASSERT_TRUE(control.Start());
    const int port = FindFreeUdpPort();
    int beaconPort = FindFreeUdpPort();
    for (int tries = 0; tries < 10 && beaconPort == port; ++tries) beaconPort = FindFreeUdpPort();
    ASSERT_NE(beaconPort, port);
    FTempDirectory saved("dav-compute-host");
    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(),
                             {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-QXBLCompute", "-NoLogFile",
                              "-multihome=127.0.0.1", "-LogCmds=LogQOnline Log, LogQXBLCompute Log"},
                             {{"DAV_SAVED_DIR", saved.Path().string()}, {"DAV_XBLCOMPUTE_CONTROL_PORT", std::to_string(control.Port())}}));

    // the server's start-up: the library starts, the title is looked up, the session awaited
    ASSERT_TRUE(control.WaitForText("startup\n", 20s)) << server.Output();
    ASSERT_TRUE(control.WaitForText("get titleId\n", 10s)) << server.Output();
    ASSERT_TRUE(control.SendLine("setting titleId 5A3F0C11"));
    ASSERT_TRUE(control.WaitForText("wait\n", 10s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Xbox Live Compute TitleId: 5A3F0C11", 5s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("XBLCompute: Waiting for session assignment", 5s)) << server.Output();
    // held until the session is assigned: nothing of this server has reached the agent yet. Other
    // tests' in-process sessions may knock on the agent's fixed port meanwhile; only this server's
    // block, the one naming its own log folder, counts.
    const std::string logs = saved.Path().string() + "/Logs/\n";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(agent.Received().find(logs), std::string::npos) << agent.Received();
    ASSERT_TRUE(control.SendLine("assign"));

    ASSERT_TRUE(agent.WaitForText("\n" + logs, 10s)) << agent.Received() << server.Output();
    const std::string received = agent.Received();
    const size_t end = received.find("\n" + logs);
    const size_t start = received.rfind("register\n", end);
    ASSERT_NE(start, std::string::npos) << received;
    const std::string sessionId = received.substr(start + 9, end - start - 9);
    EXPECT_EQ(sessionId.size(), 32u) << received;
    EXPECT_EQ(sessionId.find_first_not_of("0123456789ABCDEF"), std::string::npos) << received;
    EXPECT_EQ(server.CountInOutput("XBLCompute: Failed to start nimbrel agent client"), 0u) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("listening on port " + std::to_string(beaconPort), 5s)) << server.Output();

    // the host ends the server: handled on the game thread, the API shut down, the process quits
    ASSERT_TRUE(control.SendLine("shutdown"));
    EXPECT_TRUE(server.WaitForOutput("Shutdown message received from XBLCompute", 10s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("QUITting server", 5s)) << server.Output();
    EXPECT_TRUE(control.WaitForText("shutdown\n", 5s)) << server.Output();
    EXPECT_EQ(server.WaitForExit(10s), std::optional<int>(0)) << server.Output();
}

namespace
{
// A compute-host server with the test as its host and agent, started and assigned its session.
struct FComputeHostServer
{
    FComputeHostServer() : lock(HostingAgentPort) {}

    // false: the agent's port is held elsewhere (skip); the assertions of the start are the caller's
    bool Start(const std::string& gameIni)
    {
        if (!agent.Start(HostingAgentPort)) return false;
        std::filesystem::create_directories(saved.Path() / "Config");
        std::ofstream(saved.Path() / "Config" / "Game.ini") << gameIni;
        EXPECT_TRUE(control.Start());
        const int port = FindFreeUdpPort();
        int beaconPort = FindFreeUdpPort();
        for (int tries = 0; tries < 10 && beaconPort == port; ++tries) beaconPort = FindFreeUdpPort();
        EXPECT_TRUE(server.Start(ServerProgramBesideTest(),
                                 {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-QXBLCompute",
                                  "-NoLogFile", "-multihome=127.0.0.1", "-LogCmds=LogQOnline Log, LogQXBLCompute Log"},
                                 {{"DAV_SAVED_DIR", saved.Path().string()}, {"DAV_XBLCOMPUTE_CONTROL_PORT", std::to_string(control.Port())}}));
        EXPECT_TRUE(control.WaitForText("get titleId\n", 20s)) << server.Output();
        control.SendLine("setting titleId 5A3F0C11");
        EXPECT_TRUE(control.WaitForText("wait\n", 10s)) << server.Output();
        control.SendLine("assign");
        EXPECT_TRUE(agent.WaitForText("\n" + saved.Path().string() + "/Logs/\n", 10s)) << agent.Received() << server.Output();
        return true;
    }

    FFixedPortLock lock;
    FTcpTestPeer agent;
    FTcpTestPeer control;
    FTempDirectory saved{"dav-compute-host"};
    FChildProcess server;
};
}

TEST(ComputeHostProcessTest, TheServerFlushesSendsMetricsAndQuitsAtTheFirstCheckWithoutClients)
{
    FUdpReceiver store;
    ASSERT_GT(store.Port(), 0);
    FComputeHostServer host;
    if (!host.Start("[/Script/RKGame.QGameSession]\nm_initialTerminationTimeout=8\nm_logFlushTimeout=1\nm_metricsServerAddress=127.0.0.1\n"
                    "m_metricsServerPort=" +
                    std::to_string(store.Port()) + "\nm_metricsSendInterval=1\n"))
    {
        GTEST_SKIP() << "port " << HostingAgentPort << " is taken on this machine";
    }
    FChildProcess& server = host.server;
    EXPECT_TRUE(server.WaitForOutput("XBLCompute: Starting auto-termination timer (Timeout=8.00)", 5s)) << server.Output();

    // one metrics datagram a second: one row of the session, its players and its uptime
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (bytes.empty() && std::chrono::steady_clock::now() < deadline)
    {
        server.WaitForOutput("\x01never", 20ms);
        bytes = store.Receive(50);
    }
    ASSERT_FALSE(bytes.empty()) << server.Output();
    const nlohmann::json datagram = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ASSERT_TRUE(datagram.is_array() && datagram.size() == 1) << std::string(bytes.begin(), bytes.end());
    EXPECT_EQ(datagram[0]["name"], "server.metrics");
    EXPECT_EQ(datagram[0]["columns"], (nlohmann::json{"session_id", "player_count", "server_uptime"}));
    ASSERT_EQ(datagram[0]["points"].size(), 1u);
    ASSERT_EQ(datagram[0]["points"][0].size(), 3u);
    const std::string sessionId = datagram[0]["points"][0][0];
    EXPECT_EQ(sessionId.size(), 32u);
    EXPECT_EQ(sessionId.find_first_not_of("0123456789ABCDEF"), std::string::npos) << sessionId;
    EXPECT_EQ(datagram[0]["points"][0][1], 0);
    EXPECT_TRUE(server.WaitForOutput("XBLCompute: Flushing logs", 5s)) << server.Output();

    // nobody came: the first check ends the server through the host
    EXPECT_TRUE(server.WaitForOutput("XBLCompute: Requesting shutdown", 15s)) << server.Output();
    EXPECT_TRUE(host.control.WaitForText("initiateshutdown\n", 5s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("XBLCompute: Shutting down", 5s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("QUITting server", 5s)) << server.Output();
    EXPECT_EQ(server.WaitForExit(10s), std::optional<int>(0)) << server.Output();
    EXPECT_NE(host.control.Received().find("\nshutdown\n"), std::string::npos) << host.control.Received();
    EXPECT_GE(server.CountInOutput("XBLCompute: Flushing logs"), 2u) << server.Output();
}

TEST(ComputeHostProcessTest, TheHostsQuarantineQuitsWithoutCallingTheModule)
{
    FComputeHostServer host;
    if (!host.Start("")) GTEST_SKIP() << "port " << HostingAgentPort << " is taken on this machine";
    FChildProcess& server = host.server;
    ASSERT_TRUE(host.control.SendLine("quarantine"));
    EXPECT_TRUE(server.WaitForOutput("Quarantine message received from XBLCompute", 10s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("QUITting server", 5s)) << server.Output();
    EXPECT_EQ(server.WaitForExit(10s), std::optional<int>(0)) << server.Output();
    EXPECT_EQ(host.control.Received().find("shutdown\n"), std::string::npos) << host.control.Received();
}
