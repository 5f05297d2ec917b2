// A dedicated server process in compute-host mode: the test is the compute host (the control peer of
// the server's lifetime library) and the hosting agent on its fixed port 9898. The server waits for
// its session assignment, registers with the agent, and quits cleanly when the host orders shutdown.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TcpTestPeer.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr int HostingAgentPort = 9898;

std::filesystem::path ComputeHostBinary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "DAVadiDevezo";
}
}

TEST(ComputeHostProcessTest, TheServerWaitsForItsSessionRegistersWithTheAgentAndQuitsOnTheHostsShutdown)
{
    ASSERT_TRUE(std::filesystem::exists(ComputeHostBinary())) << ComputeHostBinary();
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
    ASSERT_TRUE(server.Start(ComputeHostBinary(),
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
