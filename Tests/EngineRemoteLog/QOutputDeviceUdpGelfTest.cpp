// The remote log output against a collector the test holds on 127.0.0.1:12201: when it enables
// itself, repeat folding, the datagram (zlib, then the JSON), chunks for long messages and the cut
// past 128 of them, what it counts, and tshark's GELF dissector reading a capture of what came.
#include "Core/Misc/App.h"
#include "Engine/QOutputDeviceUdpGelf.h"
#include "EngineRemoteLog/GelfTestSupport.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/UdpReceiver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// In whole seconds, while the device's clock answers in milliseconds: times 1000 plus 7 is printed
// as 1767225600.007.
constexpr int64 GelfTestSecond = 1767225600;

// Records what the device would send instead of sending it.
class FRecordingGelfDevice : public FQOutputDeviceUdpGelf
{
public:
    // Folding happens before this call, so m_lines also receives the "Last message repeated"
    // lines. Returning true reports a send that worked.
    bool SendMessage(const FQLogLine& line) override
    {
        m_lines.push_back(line);
        return true;
    }
    std::vector<FQLogLine> m_lines;
};

class QOutputDeviceUdpGelfTest : public ::testing::Test
{
protected:
    // Call it before the device is constructed, since the tests expect IsEnabled to be settled
    // right after construction. The file name has to be the one m_config was made with.
    void EnableCollector(const char* address = "127.0.0.1") { m_config.Config().SetString("Engine.QLogServer", "LogServerAddress", address, "GelfTestEngine.ini"); }

    // Every datagram that arrives within the wait, until none has come for quietMs.
    std::vector<std::vector<uint8_t>> ReceiveAll(int quietMs = 200)
    {
        std::vector<std::vector<uint8_t>> datagrams;
        // An empty result means that nothing came in time and ends the loop. The wait starts anew
        // after each datagram, so a call always spends at least one full quietMs at its end.
        for (std::vector<uint8_t> datagram = m_collector.Receive(quietMs); !datagram.empty(); datagram = m_collector.Receive(quietMs))
        {
            datagrams.push_back(std::move(datagram));
        }
        return datagrams;
    }

    FEngineConfigScope m_config{"GelfTestEngine.ini"};
    // Bound before the test body runs and released after the body's devices are gone, so a device
    // never sends while the port is unattended. The port number is fixed, so a second holder of it
    // on the same machine makes these tests fail.
    FUdpReceiver m_collector{GelfTest::Port};
};

// Printable text that zlib cannot shrink much, the same for a seed.
std::string GelfNoise(size_t length, uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a seed, and a plain remainder is used instead
    // of a distribution, whose results may differ between libraries.
    std::mt19937 random(seed);
    // 64 characters carry six bits each, so zlib brings a text down to about three quarters of its
    // length. None of them needs escaping in JSON, so one character of text is one byte of the
    // message.
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
    std::string text(length, ' ');
    for (char& c : text) c = Alphabet[random() % 64];
    return text;
}

size_t GelfCompressedSize(const std::string& json)
{
    // compressBound gives the largest size the output can reach, so the call below cannot run out
    // of room.
    std::vector<uint8_t> out(compressBound(json.size()));
    // Goes in as the room available and comes back as the bytes written.
    uLongf written = out.size();
    // Uses zlib's default level. The sizes found with it hold for the device only while the device
    // compresses at the same level.
    compress(out.data(), &written, reinterpret_cast<const Bytef*>(json.data()), json.size());
    return written;
}
}  // namespace

TEST_F(QOutputDeviceUdpGelfTest, WithoutTheSectionStaysOffAndOpensNoSocket)
{
    // Without the port the silence checked below would prove nothing.
    ASSERT_GT(m_collector.Port(), 0) << "port 12201 is taken";
    FQOutputDeviceUdpGelf device;
    EXPECT_FALSE(device.IsEnabled());
    EXPECT_FALSE(device.HasSocket());
    device.Serialize("Connection lost", ELogVerbosity::Error, "LogNet");
    EXPECT_TRUE(m_collector.Receive(100).empty());
    // A line given to a device that is off is ignored, not counted as a failed send.
    EXPECT_EQ(device.GetDroppedCount(), 0);
}

TEST_F(QOutputDeviceUdpGelfTest, AnAddressThatDoesNotResolveLeavesItOff)
{
    // The .invalid domain is reserved and never resolves, so the setting is present and only the
    // lookup fails.
    EnableCollector("no-such-host.invalid");
    FQOutputDeviceUdpGelf device;
    EXPECT_FALSE(device.IsEnabled());
    EXPECT_FALSE(device.HasSocket());
}

TEST_F(QOutputDeviceUdpGelfTest, FoldsRepeatsAndSendsOnlyWarningsAndErrors)
{
    // Nothing is sent to it here, but without an address the device would stay off and record no
    // line.
    EnableCollector();
    struct FLine
    {
        const char* text;
        ELogVerbosity::Type verbosity;
        const char* category;
    };
    struct FCase
    {
        const char* name;
        std::vector<FLine> logged;
        std::vector<FLine> sent;
    };
    const ELogVerbosity::Type W = ELogVerbosity::Warning;
    const ELogVerbosity::Type E = ELogVerbosity::Error;
    // A repeat count goes out just before the line that ends the run, with the verbosity, category
    // and first spelling of the folded line. In the first case "Disk low" is sent at once, the
    // next two are held back, and "Gone" releases "repeated 2 times" before itself: four lines in,
    // three out. In the case of the quieter lines the Display, Log and Verbose lines do not end
    // the run, so the second "Same" still counts as a repeat.
    const FCase cases[] = {
        {"three warnings and an error",
         {{"Disk low", W, "LogA"}, {"Disk low", W, "LogA"}, {"Disk low", W, "LogA"}, {"Gone", E, "LogA"}},
         {{"Disk low", W, "LogA"}, {"Last message repeated 2 times: Disk low", W, "LogA"}, {"Gone", E, "LogA"}}},
        {"case does not matter",
         {{"Connection lost", W, "LogNet"}, {"CONNECTION LOST", W, "LogNet"}, {"x", W, "LogNet"}},
         {{"Connection lost", W, "LogNet"}, {"Last message repeated 1 times: Connection lost", W, "LogNet"}, {"x", W, "LogNet"}}},
        {"another verbosity is another line", {{"Same", W, "LogA"}, {"Same", E, "LogA"}}, {{"Same", W, "LogA"}, {"Same", E, "LogA"}}},
        {"another category is another line", {{"Same", W, "LogA"}, {"Same", W, "LogB"}}, {{"Same", W, "LogA"}, {"Same", W, "LogB"}}},
        {"quieter lines are never sent and leave the state alone",
         {{"Same", W, "LogA"}, {"Other", ELogVerbosity::Display, "LogA"}, {"Other", ELogVerbosity::Log, "LogA"}, {"Other", ELogVerbosity::Verbose, "LogA"}, {"Same", W, "LogA"}, {"Next", W, "LogA"}},
         {{"Same", W, "LogA"}, {"Last message repeated 1 times: Same", W, "LogA"}, {"Next", W, "LogA"}}},
        {"fatal lines go too", {{"Dead", ELogVerbosity::Fatal, "LogA"}}, {{"Dead", ELogVerbosity::Fatal, "LogA"}}},
        {"repeats held back at the end go out at tear-down", {{"Tick", W, "LogA"}, {"Tick", W, "LogA"}, {"Tick", W, "LogA"}},
         {{"Tick", W, "LogA"}, {"Last message repeated 2 times: Tick", W, "LogA"}}},
    };
    for (const FCase& c : cases)
    {
        // A new device for each case, since the last line of one case could otherwise fold with
        // the first of the next.
        FRecordingGelfDevice device;
        ASSERT_TRUE(device.IsEnabled()) << c.name;
        for (const FLine& line : c.logged) device.Serialize(line.text, line.verbosity, line.category);
        // Torn down by hand while the recording object is whole: a virtual call made from a base
        // class destructor would no longer reach the override, and the last repeat count would not
        // be recorded.
        device.TearDown();
        // Must stop the test on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(device.m_lines.size(), c.sent.size()) << c.name;
        for (size_t i = 0; i < c.sent.size(); ++i)
        {
            EXPECT_EQ(std::string(*device.m_lines[i].m_text), c.sent[i].text) << c.name;
            EXPECT_EQ(device.m_lines[i].m_verbosity, c.sent[i].verbosity) << c.name;
            EXPECT_EQ(device.m_lines[i].m_category, FName(c.sent[i].category)) << c.name;
        }
        EXPECT_EQ(device.GetHeldBackCount(), 0) << c.name;
    }
}

TEST_F(QOutputDeviceUdpGelfTest, SendsOneZlibDatagramOfTheMessageJson)
{
    EnableCollector();
    FQOutputDeviceUdpGelf device;
    ASSERT_TRUE(device.IsEnabled());
    ASSERT_TRUE(device.HasSocket());
    ASSERT_EQ(device.GetLogServerAddress()->GetPort(), 12201);
    int64 now = GelfTestSecond * 1000 + 7;
    // The clock captures the variable by reference, so assigning to now moves the time between two
    // messages.
    device.SetClockForTests([&now] { return now; });
    device.Serialize("say \"hi\" \\ a\tb\nc", ELogVerbosity::Warning, "LogQTest");
    now = GelfTestSecond * 1000 + 120;
    device.Serialize("Gone", ELogVerbosity::Error, "LogQTest");

    const std::vector<std::vector<uint8_t>> datagrams = ReceiveAll();
    // The two texts differ, so neither is held back and each makes a datagram of its own.
    ASSERT_EQ(datagrams.size(), 2u);
    for (const std::vector<uint8_t>& datagram : datagrams)
    {
        ASSERT_GE(datagram.size(), 2u);
        // 78 9C is the zlib header for a 32 KB window at the default level. It also shows that the
        // datagram is a bare message and not a chunk.
        EXPECT_EQ(datagram[0], 0x78);
        EXPECT_EQ(datagram[1], 0x9C);
    }
    const std::string warning = GelfTest::Inflate(datagrams[0]);
    EXPECT_NE(warning.find("\"short_message\":\"say \\\"hi\\\" \\\\ a\\u0009b\\u000Ac\",\"timestamp\":1767225600.007,\"level\":4,"), std::string::npos) << warning;
    // The ordered variant keeps the keys as they were written; plain nlohmann::json sorts them,
    // and the order could not be checked.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(warning);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "host", "short_message", "timestamp", "level", "facility", "_Category", "_InstanceId", "_Game", "_Map", "_AppName", "_BuildId"}));
    EXPECT_EQ(json["version"], "1.0");
    // The host name depends on the machine, so it is compared with the device's own answer, and
    // the next line rules out that both are empty.
    EXPECT_EQ(json["host"], std::string(*device.GetHostName()));
    EXPECT_FALSE(device.GetHostName().IsEmpty());
    EXPECT_EQ(json["short_message"], "say \"hi\" \\ a\tb\nc");
    EXPECT_EQ(json["facility"], "UE4");
    EXPECT_EQ(json["_Category"], "LogQTest");
    EXPECT_EQ(json["_InstanceId"], std::string(*FApp::GetInstanceId().ToString()));
    EXPECT_EQ(json["_Game"], "RKGame");
    EXPECT_EQ(json["_Map"], "") << "no engine in this program";
    // The name of this test program, so renaming its executable changes the expected value here
    // and in the tshark test.
    EXPECT_EQ(json["_AppName"], "EngineRemoteLogTests");
    EXPECT_EQ(json["_BuildId"], std::string("official-") + FApp::GetEngineVersionString());
    const std::string error = GelfTest::Inflate(datagrams[1]);
    // The second message carries the later time, so the clock is read for each message and not
    // once for the device.
    EXPECT_NE(error.find("\"timestamp\":1767225600.120,\"level\":3,"), std::string::npos) << error;
    EXPECT_EQ(device.GetSentCount(), 2);
    EXPECT_EQ(device.GetDroppedCount(), 0);
}

TEST_F(QOutputDeviceUdpGelfTest, ACompressedMessageOf8154BytesIsOneDatagramAndOf8155ItGoesInChunks)
{
    EnableCollector();
    FQOutputDeviceUdpGelf device;
    ASSERT_TRUE(device.HasSocket());
    // The time is part of the JSON. It has to stand still, or the bytes the device compresses
    // would differ from those measured here.
    const int64 now = GelfTestSecond * 1000;
    device.SetClockForTests([now] { return now; });
    // the exact sizes: the same message rendered here, its text grown until zlib gives them
    const FString instanceId = FApp::GetInstanceId().ToString();
    // This has to repeat what the device fills in itself, with an empty map because no engine
    // runs. One differing byte could move the compressed size off the limit. The instance id sits
    // in a local so that the text behind its view stays alive.
    const FQGelfMessage::FContext context{device.GetHostName().View(), instanceId.View(), FApp::GetGameName(), "", device.GetAppName().View()};
    // a zlib build may skip a size for one noise string, so a few strings are tried
    auto findText = [&](size_t target) -> std::string {
        for (uint32_t seed = 148; seed < 148 + 64; ++seed)
        {
            const std::string noise = GelfNoise(12000, seed);
            // At six bits a character, 9000 characters give about 6750 bytes plus the other
            // fields, which is below both targets, and 12000 give about 9000, which is above them.
            // Growing by one character adds at most a byte or so, so the exact size is usually met
            // on the way.
            for (size_t length = 9000; length < noise.size(); ++length)
            {
                FString json;
                FQGelfMessage(std::string_view(noise).substr(0, length), ELogVerbosity::Warning, "LogQTest", context, now).ToJson(json);
                const size_t size = GelfCompressedSize(*json);
                if (size == target) return noise.substr(0, length);
                // Past the target this noise has skipped the size, so the next seed is tried. If
                // none of the 64 fits, the empty string returned makes the assertions below stop
                // the test.
                if (size > target) break;
            }
        }
        return {};
    };
    const std::string single = findText(8154);
    const std::string chunked = findText(8155);
    ASSERT_FALSE(single.empty());
    ASSERT_FALSE(chunked.empty());

    device.Serialize(single.c_str(), ELogVerbosity::Warning, "LogQTest");
    std::vector<std::vector<uint8_t>> datagrams = ReceiveAll();
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(datagrams[0].size(), 8154u);
    EXPECT_EQ(datagrams[0][0], 0x78);
    EXPECT_NE(GelfTest::Inflate(datagrams[0]).find(single), std::string::npos);

    device.Serialize(chunked.c_str(), ELogVerbosity::Warning, "LogQTest");
    datagrams = ReceiveAll();
    ASSERT_EQ(datagrams.size(), 1u);
    ASSERT_TRUE(GelfTest::IsChunk(datagrams[0]));
    // The 12 bytes before the payload are two marker bytes, eight of message id, the chunk's index
    // at 10 and the chunk count at 11. A message one byte over the single-datagram limit still
    // fits one chunk, so the index is 0 and the count 1.
    EXPECT_EQ(datagrams[0][10], 0);
    EXPECT_EQ(datagrams[0][11], 1);
    // 12 + 8155 = 8167 bytes, still under the 8192 a chunk may have. The limit for a plain
    // datagram is therefore lower than what one chunk can carry.
    EXPECT_EQ(datagrams[0].size(), 12u + 8155u);
    const std::string json = GelfTest::Inflate(GelfTest::Reassemble(datagrams));
    EXPECT_NE(json.find(chunked), std::string::npos);
    EXPECT_EQ(device.GetSentCount(), 2);
    EXPECT_EQ(device.GetDroppedCount(), 0);
}

TEST_F(QOutputDeviceUdpGelfTest, ALongMessageGoesInChunksAndOnePastTheirLimitIsCut)
{
    EnableCollector();
    FQOutputDeviceUdpGelf device;
    ASSERT_TRUE(device.HasSocket());
    // three chunks
    const std::string medium = GelfNoise(24000, 7);
    // 24000 characters shrink to about 18000 bytes. With at most 8180 bytes of payload in a chunk
    // of 8192, that takes three.
    device.Serialize(medium.c_str(), ELogVerbosity::Error, "LogQTest");
    std::vector<std::vector<uint8_t>> datagrams = ReceiveAll();
    ASSERT_EQ(datagrams.size(), 3u);
    for (const std::vector<uint8_t>& chunk : datagrams)
    {
        EXPECT_LE(chunk.size(), 8192u);
        // Every chunk repeats the total, so a collector knows it from whichever arrives first.
        EXPECT_EQ(chunk[11], 3);
    }
    const nlohmann::json mediumJson = nlohmann::json::parse(GelfTest::Inflate(GelfTest::Reassemble(datagrams)));
    EXPECT_EQ(mediumJson["short_message"], medium);

    // past 128 chunks: the text is cut and says so; read while it is sent, the chunks are many
    const std::string huge = GelfNoise(1600000, 9);
    std::vector<std::vector<uint8_t>> hugeChunks;
    // 4 MiB, where 128 chunks of 8192 bytes come to 1 MiB. The system may grant less, which is why
    // the chunks are also drained while they are being sent.
    m_collector.SetReceiveBufferSize(4 << 20);
    // The first wait of 500 ms also has to cover the time the device spends cutting and
    // compressing before its first chunk leaves. The thread alone writes hugeChunks, and the test
    // reads it only after the join.
    std::thread reader([&] { hugeChunks = ReceiveAll(500); });
    // 1600000 characters would compress to about 1200000 bytes, while 128 chunks carry at most 128
    // * 8180 = 1047040, so the text cannot go whole.
    device.Serialize(huge.c_str(), ELogVerbosity::Error, "LogQTest");
    reader.join();
    ASSERT_FALSE(hugeChunks.empty());
    EXPECT_LE(hugeChunks[0][11], 128);
    EXPECT_GT(hugeChunks[0][11], 100) << "the cut keeps most of what fits";
    // The count byte of one chunk is held against the number that arrived, so a lost datagram is
    // reported as such and not as a broken zlib stream further down.
    ASSERT_EQ(hugeChunks.size(), hugeChunks[0][11]) << "the collector's receive buffer lost chunks";
    const nlohmann::json hugeJson = nlohmann::json::parse(GelfTest::Inflate(GelfTest::Reassemble(hugeChunks)));
    const std::string cut = hugeJson["short_message"];
    // The marker is 14 bytes long. A shorter text would make the substr position below wrap
    // around.
    ASSERT_GT(cut.size(), 14u);
    EXPECT_EQ(cut.substr(cut.size() - 14), FQOutputDeviceUdpGelf::CutMarker);
    // Apart from the marker the text is an unchanged beginning of the original.
    EXPECT_EQ(huge.compare(0, cut.size() - 14, cut, 0, cut.size() - 14), 0);
    // Bytes 2 to 9 are the message id, which a collector needs to keep the chunks of different
    // messages apart.
    EXPECT_FALSE(std::equal(hugeChunks[0].begin() + 2, hugeChunks[0].begin() + 10, datagrams[0].begin() + 2)) << "each message has its own id";
    // Messages are counted, not datagrams: the many chunks of the long one add a single 1.
    EXPECT_EQ(device.GetSentCount(), 2);
    EXPECT_EQ(device.GetDroppedCount(), 0);
}

TEST_F(QOutputDeviceUdpGelfTest, SendsThatFailAreCountedAsDroppedAndStillFoldRepeats)
{
    // the system refuses datagrams to the broadcast address on a socket not made for broadcast
    EnableCollector("255.255.255.255");
    FQOutputDeviceUdpGelf device;
    ASSERT_TRUE(device.IsEnabled());
    // Opening the socket succeeds; only the sends are refused, which sets this apart from an
    // address that does not resolve.
    ASSERT_TRUE(device.HasSocket());
    device.Serialize("Disk low", ELogVerbosity::Warning, "LogA");
    device.Serialize("Disk low", ELogVerbosity::Warning, "LogA");  // held back: the failed line still counts as sent
    // Ends the run, so two sends follow, the repeat count and this line. With the first "Disk low"
    // that makes three refused sends, the 3 expected below.
    device.Serialize("Gone", ELogVerbosity::Error, "LogA");
    EXPECT_EQ(device.GetSentCount(), 0);
    EXPECT_EQ(device.GetDroppedCount(), 3);
    // The held-back count is cleared even though the line that reported it could not be sent.
    EXPECT_EQ(device.GetHeldBackCount(), 0);
}

TEST_F(QOutputDeviceUdpGelfTest, TsharkDecodesTheCapturedMessages)
{
    if (!GelfTest::HasTshark()) GTEST_SKIP() << "tshark is not installed";
    EnableCollector();
    FQOutputDeviceUdpGelf device;
    ASSERT_TRUE(device.HasSocket());
    device.SetClockForTests([] { return GelfTestSecond * 1000 + 7; });
    device.Serialize("Connection lost", ELogVerbosity::Warning, "LogNet");
    device.Serialize("Connection lost", ELogVerbosity::Warning, "LogNet");
    // The new text releases the repeat count, so no tear-down is needed before reading.
    device.Serialize("say \"hi\"", ELogVerbosity::Error, "LogNet");
    // 20000 characters shrink to about 15000 bytes, which takes two chunks. With the three short
    // messages that makes five datagrams.
    device.Serialize(GelfNoise(20000, 3).c_str(), ELogVerbosity::Error, "LogNet");
    const std::vector<std::vector<uint8_t>> datagrams = ReceiveAll();
    ASSERT_EQ(datagrams.size(), 5u);  // the warning, its repeat, the error, and three chunks
    FTempDirectory directory("dav-gelf-capture");
    const std::filesystem::path capture = directory.Path() / "gelf.pcap";
    GelfTest::WriteCapture(capture, datagrams);
    const std::vector<std::string> decoded = GelfTest::TsharkMembers(capture);
    // Five datagrams but four messages, because the dissector joins the chunks again.
    ASSERT_EQ(decoded.size(), 4u) << "the chunked message is reassembled";
    // These members are the same in each message, as all four lines share a category and a device.
    // The members are joined by bars, and the empty map leaves nothing after its colon.
    const std::string tail = "facility:UE4|_Category:LogNet|_InstanceId:" + std::string(*FApp::GetInstanceId().ToString()) +
                             "|_Game:RKGame|_Map:|_AppName:EngineRemoteLogTests|_BuildId:official-" + FApp::GetEngineVersionString();
    const std::string host = std::string(*device.GetHostName());
    EXPECT_EQ(decoded[0], "version:1.0|host:" + host + "|short_message:Connection lost|timestamp:1767225600.007|level:4|" + tail);
    EXPECT_EQ(decoded[1], "version:1.0|host:" + host + "|short_message:Last message repeated 1 times: Connection lost|timestamp:1767225600.007|level:4|" + tail);
    EXPECT_EQ(decoded[2], "version:1.0|host:" + host + "|short_message:say \"hi\"|timestamp:1767225600.007|level:3|" + tail);
    // Only the level and the tail are checked here; the long text between them is covered by the
    // chunk test.
    EXPECT_NE(decoded[3].find("|level:3|" + tail), std::string::npos) << decoded[3];
}
