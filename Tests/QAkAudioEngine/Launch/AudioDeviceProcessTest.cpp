// The real executable: the dedicated server makes no audio device, a headless client of it makes
// the audio module's device at start-up.
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{
using namespace std::chrono_literals;

// Starts the server program twice, as a dedicated server and then with -game as a client of it,
// and tells from their output which one made an audio device. The client starts once the server
// has reported its map load, so that there is a server to join. This bound applies to each wait
// separately.
constexpr std::chrono::milliseconds Bound = 30s;
constexpr const char* DeviceLine = "QAkAudioDevice initialised";

TEST(AudioDeviceProcessTest, TheDedicatedServerHasNoDeviceAndItsClientHasOne)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile"}));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", Bound)) << server.Output();

    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Listener", "-NoLogFile"}));
    EXPECT_TRUE(client.WaitForOutput(DeviceLine, Bound)) << client.Output();
    EXPECT_TRUE(client.WaitForOutput("Possessed pawn ", Bound)) << client.Output();

    client.Signal(SIGINT);
    EXPECT_EQ(client.WaitForExit(Bound), std::optional<int>(0)) << client.Output();
    server.Signal(SIGINT);
    EXPECT_EQ(server.WaitForExit(Bound), std::optional<int>(0)) << server.Output();
    // Absence can be judged only now: until the server had exited, the line could still have come.
    EXPECT_EQ(server.Output().find(DeviceLine), std::string::npos) << server.Output();
    EXPECT_EQ(server.Output().find("audio module"), std::string::npos) << server.Output();
}
}
