// The real dedicated server on the sample map, each process of its own on 127.0.0.1, with the session
// directory ("DIRECTORY") as its online service: a directory peer the test starts holds the server's
// advertised session, hears each login and logout, loses the session when the empty server restarts
// (-QRestartEmptyServer) and holds the new map's one session after it; a headless client plays
// meanwhile, and the server snapshot reaches a receiver standing for the telemetry backend.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/SessionDirectoryPeer.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/UdpReceiver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace std::chrono_literals;

constexpr auto DirectoryProcessBound = 60s;

// The server-snapshot event (1C18B686): the codec's record start, then the event's id as a crc32.
bool IsServerSnapshot(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > 6 && bytes[0] == 0x40 && bytes[1] == 0x73 && bytes[2] == 0x86 && bytes[3] == 0xB6 && bytes[4] == 0x18 && bytes[5] == 0x1C;
}

// Keeps both processes' output flowing while waiting for what the directory or the backend sees.
bool WaitWhileRunning(FChildProcess& server, FChildProcess* client, const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        server.WaitForOutput("\x01never", 20ms);
        if (client) client->WaitForOutput("\x01never", 20ms);
    }
    return true;
}
}

TEST(SessionDirectoryProcessTest, ADedicatedServerIsFoundInTheDirectoryFollowsItsPlayerAndRestartsIntoOneSessionOnceEmpty)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FSessionDirectoryPeer directory;
    FUdpReceiver backend;
    ASSERT_GT(backend.Port(), 0);
    FTempDirectory saved("dav-session-directory");
    std::filesystem::create_directories(saved.Path() / "Config");
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[OnlineSubsystem]\nDefaultPlatformService=DIRECTORY\n"
                                                          << "[OnlineSubsystemDirectory]\nDirectoryUrl=" << directory.Url() << "\n"
                                                          << "[Analytics]\nGDSServer=127.0.0.1\n";
    const int port = FindFreeUdpPort();
    int beaconPort = FindFreeUdpPort();
    for (int tries = 0; tries < 10 && beaconPort == port; ++tries) beaconPort = FindFreeUdpPort();
    ASSERT_NE(beaconPort, port);

    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(),
                             {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-QServerId=dav-directory-1",
                              "-QDemoType=eventdemo", "-QRestartEmptyServer", "-QAnalytics", "-NoLogFile", "-multihome=127.0.0.1", "-LogCmds=LogQOnline Log, LogOnline Log"},
                             {{"DAV_SAVED_DIR", saved.Path().string()}, {"CORVANE_TELEMETRY_PORT", std::to_string(backend.Port())}}));
    ASSERT_TRUE(WaitWhileRunning(server, nullptr, [&] { return directory.Sessions().size() == 1; }, DirectoryProcessBound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("AQGameSession::OnCreateSessionComplete: sessionName=Game, bWasSuccessful=1", 10s)) << server.Output();
    nlohmann::json session = directory.Sessions()[0];
    EXPECT_EQ(session["name"], "Game");
    EXPECT_EQ(session["address"], "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(session["publicConnections"], 8);
    EXPECT_EQ(session["privateConnections"], 0);
    EXPECT_EQ(session["advertised"], true);
    EXPECT_EQ(session["dedicated"], true);
    EXPECT_EQ(session["settings"]["MAPNAME"]["value"], "Sample");
    EXPECT_EQ(session["settings"]["SERVER_ID"]["value"], "dav-directory-1");
    EXPECT_EQ(session["settings"]["BEACONPORT"], (nlohmann::json{{"type", "Int32"}, {"value", beaconPort}}));
    EXPECT_EQ(session["settings"]["DEMO_FLAG"], (nlohmann::json{{"type", "Int32"}, {"value", 1}})) << "EventDemo";

    // a player joins: the directory hears one open slot less
    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Watcher", "-NoLogFile"}));
    ASSERT_TRUE(WaitWhileRunning(server, &client, [&] { return directory.Sessions().size() == 1 && directory.Sessions()[0]["openPublicConnections"] == 7; },
                                 DirectoryProcessBound))
        << server.Output() << client.Output();
    EXPECT_GE(directory.Count("PUT /sessions/"), 1);
    EXPECT_TRUE(server.WaitForOutput("Starting auto-restart timeout (Timeout=5.00)", 5s)) << server.Output();

    // while the player controls a pawn the snapshot goes out every 30 s
    bool bSnapshot = false;
    ASSERT_TRUE(WaitWhileRunning(server, &client, [&] { return bSnapshot = bSnapshot || IsServerSnapshot(backend.Receive(50)); }, 45s)) << server.Output();

    // the player leaves: the directory hears it, the empty server drops its session and restarts
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(DirectoryProcessBound), 0) << client.Output();
    ASSERT_TRUE(WaitWhileRunning(server, nullptr, [&] { return directory.Count("DELETE /sessions/") == 1; }, DirectoryProcessBound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Restarting server", 5s)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("AQGameSession::OnDestroySessionComplete: SessionName=Game, bWasSuccessful=1", 10s)) << server.Output();
    // the map again, and its own session after m_serverRegistrationDelay: one session, not two
    ASSERT_TRUE(WaitWhileRunning(server, nullptr, [&] { return directory.Count("POST /sessions") == 2 && directory.Sessions().size() == 1; }, DirectoryProcessBound))
        << server.Output();
    server.WaitForOutput("\x01never", 2s);
    EXPECT_EQ(directory.Sessions().size(), 1u);
    EXPECT_EQ(directory.Count("POST /sessions"), 2);
    session = directory.Sessions()[0];
    EXPECT_EQ(session["openPublicConnections"], 8);
    EXPECT_EQ(session["settings"]["BEACONPORT"]["value"], beaconPort) << "the new map's beacon listens on the same port";

    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(DirectoryProcessBound), 0) << server.Output();
}
