// The real dedicated server with [Engine.QLogServer] LogServerAddress=127.0.0.1: the warnings it
// logs on the sample map reach a collector the test holds on 127.0.0.1:12201, one datagram each;
// three identical ones from its start-up commands go as one and, at shutdown, their repeat count;
// its shutdown line counts what was sent and dropped; tshark reads the same messages.
#include "EngineRemoteLog/GelfTestSupport.h"
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/UdpReceiver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>

namespace
{
using namespace std::chrono_literals;

}  // namespace

TEST(RemoteLogServerProcessTest, ADedicatedServerSendsItsWarningsAsGelf)
{
    // Bound before the server starts, because datagrams sent to a port without a listener are lost
    // and the first warnings come early.
    FUdpReceiver collector(GelfTest::Port);
    ASSERT_GT(collector.Port(), 0) << "port 12201 is taken";
    FTempDirectory saved("dav-gelf-server");
    std::filesystem::create_directories(saved.Path() / "Config");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the server reads it.
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[Engine.QLogServer]\nLogServerAddress=127.0.0.1\n";
    // The game port is picked free for each run; only the collector's port is fixed.
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);

    FChildProcess server;
    // The three commands travel in one argument, separated by commas, and each logs the same
    // warning about the value "never". The environment variable points the server at the folder
    // with the ini file written above.
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile",
                                                         "-ExecCmds=Fire_RecreationTime never, Fire_RecreationTime never, Fire_RecreationTime never"}, {{"DAV_SAVED_DIR", saved.Path().string()}}));
    ASSERT_TRUE(server.WaitForOutput("GameNetDriver listening on port", 60s)) << server.Output();
    std::vector<std::vector<uint8_t>> datagrams;
    // The first wait is longer to let the start-up warnings arrive. Emptying the buffer now leaves
    // room for what the shutdown sends.
    for (std::vector<uint8_t> datagram = collector.Receive(500); !datagram.empty(); datagram = collector.Receive(300)) datagrams.push_back(datagram);
    server.Signal(SIGTERM);
    // An exit code of 0 shows that the signal led to an orderly shutdown, and the held-back repeat
    // count goes out only then.
    ASSERT_EQ(server.WaitForExit(60s), 0) << server.Output();
    for (std::vector<uint8_t> datagram = collector.Receive(200); !datagram.empty(); datagram = collector.Receive(200)) datagrams.push_back(datagram);

    // what the server itself printed at warning level is what the collector got, in order
    std::vector<std::string> warnings;
    const std::string output = server.Output();
    // The second group is the text. Only Warning and Error match, so quieter lines drop out as
    // they do in the device.
    const std::regex warningLine("\\]Log\\w+: (Warning|Error): ([^\\n]*)");
    std::string last;
    int repeats = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), warningLine); it != std::sregex_iterator(); ++it)
    {
        const std::string text = (*it)[2];
        // Folds the console's lines as the device does, but by exact text alone. Three equal lines
        // add the text once and leave repeats at 2, which becomes "Last message repeated 2 times"
        // when another text or the end follows.
        if (text == last)
        {
            ++repeats;
            continue;
        }
        if (repeats > 0) warnings.push_back("Last message repeated " + std::to_string(repeats) + " times: " + last);
        warnings.push_back(text);
        last = text;
        repeats = 0;
    }
    if (repeats > 0) warnings.push_back("Last message repeated " + std::to_string(repeats) + " times: " + last);
    ASSERT_GE(warnings.size(), 2u) << output;
    // rfind with position 0 asks whether the text starts this way. The commands' warnings have to
    // be the last ones logged, or this entry would not be at the back.
    EXPECT_EQ(warnings.back().rfind("Last message repeated 2 times: 'never' is not a valid value", 0), 0u) << "the start-up commands' warnings";
    std::smatch stopped;
    ASSERT_TRUE(std::regex_search(output, stopped, std::regex("Remote log stopped: (\\d+) messages sent, 0 dropped"))) << output;
    // The server counts messages and the collector datagrams, so the two agree only while no
    // message is long enough for chunks.
    EXPECT_EQ(std::stoul(stopped[1]), datagrams.size());
    // Has to stop the test on a difference, since the loop pairs both lists by index.
    ASSERT_EQ(datagrams.size(), warnings.size()) << output;

    std::set<std::string> maps;
    for (size_t i = 0; i < datagrams.size(); ++i)
    {
        ASSERT_GE(datagrams[i].size(), 2u);
        EXPECT_EQ(datagrams[i][0], 0x78);
        EXPECT_EQ(datagrams[i][1], 0x9C);
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(GelfTest::Inflate(datagrams[i]));
        ASSERT_EQ(json.size(), 12u);
        EXPECT_EQ(json.begin().key(), "version");
        std::string text = json["short_message"];
        // the console cuts nothing, but strips the trailing blank some messages carry
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // The expected text is trimmed in the same way, so blanks at the end cannot decide the
        // comparison on either side.
        std::string expected = warnings[i];
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(json["level"] == 4 || json["level"] == 3);
        EXPECT_EQ(json["_AppName"], "DAVadiDevezo");
        EXPECT_EQ(json["_Game"], "RKGame");
        EXPECT_TRUE(std::regex_match(std::string(json["_InstanceId"]), std::regex("[0-9A-F]{32}")));
        // Only the beginning is compared, which leaves the rest of the version string free to
        // change.
        EXPECT_EQ(std::string(json["_BuildId"]).rfind("official-4.8.0-0", 0), 0u);
        // Warnings from before the map is loaded may carry another value, so the names are
        // collected and one hit is enough.
        maps.insert(json["_Map"]);
    }
    EXPECT_TRUE(maps.count("Sample")) << "warnings once the map is loaded name it";

    // Placed after the checks that need no tshark, so those still run on a machine without it.
    if (!GelfTest::HasTshark()) GTEST_SKIP() << "tshark is not installed";
    const std::filesystem::path capture = saved.Path() / "gelf.pcap";
    GelfTest::WriteCapture(capture, datagrams);
    const std::vector<std::string> decoded = GelfTest::TsharkMembers(capture);
    ASSERT_EQ(decoded.size(), datagrams.size());
    for (const std::string& members : decoded)
    {
        EXPECT_EQ(members.rfind("version:1.0|host:", 0), 0u) << members;
        EXPECT_NE(members.find("|facility:UE4|_Category:Log"), std::string::npos) << members;
        EXPECT_NE(members.find("|_Game:RKGame|_Map:"), std::string::npos) << members;
        EXPECT_NE(members.find("|_AppName:DAVadiDevezo|_BuildId:official-"), std::string::npos) << members;
    }
}
