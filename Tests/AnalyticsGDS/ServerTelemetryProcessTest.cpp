// The real server with telemetry on, on the horde map, each process of its own over UDP on
// 127.0.0.1: the engine's analytics start-up opens the library's session with the configuration's
// [Analytics] GDSServer, a headless client joins at the map's start, the map's lookout spawn position
// refuses to spawn where the player sees it and reports so, and the library carries that event as one
// datagram to a receiver the test holds for the telemetry backend.
#include "GDSValue.h"
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/UdpReceiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds TelemetryProcessBound = 60s;
constexpr uint32_t TelemetryProcessAISpawnEvent = 0x89D00DE8u;

std::vector<GDS_value> TelemetryProcessDecode(const std::vector<uint8_t>& bytes)
{
    std::vector<GDS_value> values(bytes.size());
    const uint8_t* cursor = bytes.data();
    if (GDS_value_decode_values(&cursor, static_cast<int>(bytes.size()), values.data(), static_cast<int>(values.size())) != 0) return {};
    size_t count = 0;
    while (count < values.size() && GDS_value_get_type(&values[count]) != GDS_TYPE_NONE) ++count;
    values.resize(count);
    return values;
}

std::string TelemetryProcessText(const GDS_value& value)
{
    GDS_view view = {nullptr, 0};
    if (GDS_value_get_text(&value, &view) != 0) return "<not text>";
    return std::string(static_cast<const char*>(view.data ? view.data : ""), view.length);
}
}  // namespace

TEST(ServerTelemetryProcessTest, AHordeServerReportsTheSpawnItHeldBackInSightOfAPlayer)
{
    FUdpReceiver backend;
    ASSERT_GT(backend.Port(), 0);
    FTempDirectory saved("dav-telemetry-server");
    std::filesystem::create_directories(saved.Path() / "Config");
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[Analytics]\nGDSServer=127.0.0.1\n";
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);

    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample_Horde", "-port=" + std::to_string(port), "-NoLogFile", "-QAnalytics"},
                             {{"DAV_SAVED_DIR", saved.Path().string()}, {"CORVANE_TELEMETRY_PORT", std::to_string(backend.Port())}}));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", TelemetryProcessBound)) << server.Output();
    std::smatch session;
    ASSERT_TRUE(std::regex_search(server.Output(), session, std::regex("starting \\(session ([0-9A-F]{32})\\)"))) << server.Output();
    const std::string serverId = session[1];
    EXPECT_EQ(server.Output().find("AnalyticsGDS client init failed"), std::string::npos) << "the library took the configured server";

    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Watcher", "-NoLogFile"}));

    std::vector<GDS_value> spawn;
    std::vector<uint8_t> datagram;
    const auto deadline = std::chrono::steady_clock::now() + TelemetryProcessBound;
    while (spawn.empty() && std::chrono::steady_clock::now() < deadline)
    {
        server.WaitForOutput("\x01never", 20ms);  // keeps the pipes flowing
        client.WaitForOutput("\x01never", 20ms);
        const std::vector<uint8_t> bytes = backend.Receive(100);
        const std::vector<GDS_value> values = TelemetryProcessDecode(bytes);
        if (values.size() > 1 && values[1].payload.c32 == TelemetryProcessAISpawnEvent)
        {
            datagram = bytes;
            spawn = TelemetryProcessDecode(datagram);  // its texts point into the kept datagram
        }
    }
    ASSERT_EQ(spawn.size(), 9u) << server.Output();
    EXPECT_EQ(GDS_value_get_type(&spawn[0]), GDS_TYPE_INT32);
    EXPECT_EQ(spawn[0].payload.i32, -1);
    EXPECT_EQ(GDS_value_get_type(&spawn[1]), GDS_TYPE_CRC32);
    EXPECT_EQ(spawn[2].payload.i32, 0);
    EXPECT_EQ(GDS_value_get_type(&spawn[3]), GDS_TYPE_INT64) << "the library's session id";
    EXPECT_EQ(GDS_value_get_type(&spawn[4]), GDS_TYPE_INT32) << "the library's tick time";
    EXPECT_EQ(TelemetryProcessText(spawn[5]), "MX2");
    EXPECT_EQ(TelemetryProcessText(spawn[6]), serverId);
    EXPECT_EQ(TelemetryProcessText(spawn[7]), "SpawnPosition_Lookout");
    EXPECT_EQ(GDS_value_get_type(&spawn[8]), GDS_TYPE_INT32);
    EXPECT_EQ(spawn[8].payload.i32, 1);
    // the bytes as the backend reads them
    const std::vector<uint8_t> start = {0x40, 0x73, 0xE8, 0x0D, 0xD0, 0x89, 0x41};
    ASSERT_GT(datagram.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), datagram.begin()));
    std::vector<uint8_t> titleAndId = {0x69, 0x03, 'M', 'X', '2', 0x69, 0x20};
    titleAndId.insert(titleAndId.end(), serverId.begin(), serverId.end());
    EXPECT_NE(std::search(datagram.begin(), datagram.end(), titleAndId.begin(), titleAndId.end()), datagram.end());
    EXPECT_EQ(datagram.back(), 0x42);

    client.Signal(SIGTERM);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(TelemetryProcessBound), 0);
}
