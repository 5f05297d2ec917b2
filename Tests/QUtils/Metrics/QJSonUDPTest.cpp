/*
 * Runs the metrics sender against a real UDP socket on the loopback address and checks what
 * arrives and what is logged. Typically a test points a sender at the fixture's port, sends a
 * series and reads the datagram back as text, which the shared helpers parse. The tests learn of a
 * failed send from the log, so a capture has to be open before the call it is to witness.
 * Receiving waits up to a limit, while the check for leftovers looks just once and therefore
 * follows the last expected datagram wherever one was sent.
 */
#include "QJSonUDP.h"

#include "Core/Logging/LogCapture.h"
#include "Engine/Sockets/SocketTestHelpers.h"
#include "QUtils/Metrics/MetricTestHelpers.h"
#include "Sockets/Socket.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MetricTest;

namespace
{
// Compared with the sender's own log text, so it has to match that letter for letter, spelling and
// spaces included.
const char* const NotReady = "QJSonUDP::SendData Socket or server adress was not valid when attempting to send data through udp. Aborting. ";

// The time-series store's side: a UDP socket on 127.0.0.1 that takes datagrams as they come.
class QJSonUDPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The port is read back from the bound socket and handed to the senders, so no test
        // depends on a fixed number.
        m_store = SocketTest::MakeBound(NAME_DGram, "metrics store");
        ASSERT_TRUE(m_store);
        m_storePort = m_store->GetPortNo();
    }

    // The next datagram's text; false when none came within the limit.
    bool Receive(FString& outText)
    {
        // The limit turns a lost datagram into a failed test instead of one that hangs.
        if (!m_store->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(SocketTest::WaitLimitSeconds))) return false;
        // Larger than the 65507 bytes a UDP datagram can carry over IPv4, so no text is cut short
        // on arrival.
        std::vector<uint8> buffer(70000);
        int32 bytesRead = 0;
        FInternetAddr sender;
        if (!m_store->RecvFrom(buffer.data(), static_cast<int32>(buffer.size()), bytesRead, sender)) return false;
        // The byte count sets the end of the text, since a datagram brings no terminating zero.
        outText = FString(reinterpret_cast<const char*>(buffer.data()), bytesRead);
        return true;
    }

    // Does not wait: it tells only what has arrived by now, not what may still come.
    bool NothingWaiting()
    {
        uint32 size = 0;
        return !m_store->HasPendingData(size);
    }

    // Each test has a fixture object and so a socket of its own, which keeps unread datagrams from
    // reaching the next test.
    std::unique_ptr<FSocket> m_store;
    int32 m_storePort = 0;
};
}

TEST_F(QJSonUDPTest, SendsEachSeriesAsOneDatagramTheStoreReads)
{
    QJSonUDP sender;
    ASSERT_TRUE(sender.Initilize("127.0.0.1", m_storePort, "No debug name selected"));
    ASSERT_TRUE(sender.GetServerAddress());
    EXPECT_EQ(sender.GetServerAddress()->ToString(true), FString::Printf("127.0.0.1:%d", m_storePort));

    FQMetricSeries first("server.metrics");
    first.AddSample(FQMetricSample("tickMs", 16.5));
    first.AddSample(FQMetricSample("map", FString("Sandbox")));
    first.AddSample(FQMetricSample("players", 3));
    FQMetricSeries second("memory");
    second.AddSample(FQMetricSample("usedMB", 512));

    // Opened after the set-up, so the check for no log lines at the end covers the two sends
    // alone.
    FLogCapture capture;
    sender.SendData(first);
    sender.SendData(second);

    FString text;
    ASSERT_TRUE(Receive(text));
    EXPECT_EQ(text, SeriesText(first));  // the bytes of ToJsonBytes, nothing around them
    TSharedPtr<FJsonObject> datagram = ParseDatagram(text);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("server.metrics"));
    EXPECT_EQ(Columns(*datagram), (TArray<FString>{"tickMs", "map", "players"}));
    const TArray<TSharedPtr<FJsonValue>> row = OnlyRow(*datagram);
    ASSERT_EQ(row.Num(), 3);
    EXPECT_EQ(row[0]->AsNumber(), 16.5);
    EXPECT_EQ(row[1]->AsString(), FString("Sandbox"));
    // Sent as the integer 3; JSON has one number type, so it reads back as a double.
    EXPECT_EQ(row[2]->AsNumber(), 3.0);

    ASSERT_TRUE(Receive(text));
    datagram = ParseDatagram(text);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("memory"));
    // Two series went out and two datagrams were read; another one here would mean that a series
    // had been split or sent twice.
    EXPECT_TRUE(NothingWaiting());
    EXPECT_EQ(capture.Lines("LogQJsonUDP").Num(), 0);
}

TEST_F(QJSonUDPTest, ResolvesHostNamesAndSendsEmptySeries)
{
    QJSonUDP sender;
    ASSERT_TRUE(sender.Initilize("localhost", m_storePort, "No debug name selected"));
    // A series without samples is not skipped: it arrives with its name, no columns and one empty
    // row.
    sender.SendData(FQMetricSeries("empty"));

    FString text;
    ASSERT_TRUE(Receive(text));
    const TSharedPtr<FJsonObject> datagram = ParseDatagram(text);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("empty"));
    EXPECT_EQ(datagram->GetArrayField("columns").Num(), 0);
    EXPECT_EQ(OnlyRow(*datagram).Num(), 0);
}

TEST_F(QJSonUDPTest, RefusedSetUpsLeaveASenderThatSendsNothing)
{
    struct FCase
    {
        const char* ServerName;
        const char* Warning;
    };
    const FCase cases[] = {
        {"", "Sent in empty server name. This is not supported, Aborting. "},
        // an empty label: refused by the resolver itself, without asking a name server
        {"no-such-host..invalid",
         "when trying to getting the host from server adress: no-such-host..invalid. Aborting. "},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.ServerName);
        // Capture and sender are new for each case, so the count of 1 below belongs to this case's
        // single SendData.
        FLogCapture capture;
        QJSonUDP sender;
        EXPECT_FALSE(sender.Initilize(c.ServerName, m_storePort, "No debug name selected"));
        EXPECT_FALSE(sender.HasSocket());
        EXPECT_TRUE(capture.Contains(c.Warning, "LogQJsonUDP", ELogVerbosity::Warning));

        sender.SendData(FQMetricSeries("lost"));
        EXPECT_EQ(capture.Count(NotReady, "LogQJsonUDP", ELogVerbosity::Warning), 1);
    }
    EXPECT_TRUE(NothingWaiting());
}

TEST_F(QJSonUDPTest, SendingBeforeSetUpWarns)
{
    FLogCapture capture;
    QJSonUDP sender;
    sender.SendData(FQMetricSeries("early"));
    EXPECT_TRUE(capture.Contains(NotReady, "LogQJsonUDP", ELogVerbosity::Warning));
    EXPECT_FALSE(sender.GetServerAddress());
}

TEST_F(QJSonUDPTest, ASeriesTooLargeForOneDatagramIsDroppedWithAWarning)
{
    QJSonUDP sender;
    ASSERT_TRUE(sender.Initilize("127.0.0.1", m_storePort, "No debug name selected"));

    FQMetricSeries huge("huge");
    // From column1000 on, a sample takes 27 bytes: 17 for the line with its name and 10 for the
    // line with its value. Those 6000 samples alone make about 162000 bytes, well past the limit.
    for (int32 i = 0; i < 7000; ++i) huge.AddSample(FQMetricSample(FString::Printf("column%d", i), i));
    TArray<uint8> bytes;
    // Built by the same method the sender uses, so the warning can be checked for the exact size.
    huge.ToJsonBytes(bytes);
    ASSERT_GT(bytes.Num(), QJSonUDP::MaxDatagramSize);

    FLogCapture capture;
    sender.SendData(huge);
    // Gives the test something to wait for. Without it, the absence of the large series could be
    // shown only by letting a wait run out. It also shows that the sender still works after a
    // drop.
    sender.SendData(FQMetricSeries("marker"));

    EXPECT_TRUE(capture.Contains(FString::Printf("QJSonUDP::SendData series huge is %d bytes, more than one datagram carries (65507). Aborting. ", bytes.Num()),
                                 "LogQJsonUDP", ELogVerbosity::Warning));
    FString text;
    ASSERT_TRUE(Receive(text));  // the first datagram to arrive is the one after the dropped series
    const TSharedPtr<FJsonObject> datagram = ParseDatagram(text);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("marker"));
}

TEST_F(QJSonUDPTest, AFailedSendIsReportedWithTheSocketError)
{
    // Port 0 is no destination: the system refuses the send.
    QJSonUDP sender;
    // The set-up accepts port 0, so the error comes to light only when something is sent.
    ASSERT_TRUE(sender.Initilize("127.0.0.1", 0, "No debug name selected"));
    FLogCapture capture;
    sender.SendData(FQMetricSeries("nowhere"));
    EXPECT_TRUE(capture.Contains(FString::Printf("QJSonUDP::SendData tried sending json data through udp but no data was sent. Error Code: %d ",
                                                 static_cast<int32>(SE_EINVAL)),
                                 "LogQJsonUDP", ELogVerbosity::Warning))
        << (capture.Texts("LogQJsonUDP").Num() ? *capture.Texts("LogQJsonUDP")[0] : "");
}

TEST_F(QJSonUDPTest, SettingUpAgainPointsTheSenderAtTheNewAddress)
{
    // Stays bound for the whole test, so a datagram sent to the old address would be found here.
    std::unique_ptr<FSocket> other = SocketTest::MakeBound(NAME_DGram, "other store");
    ASSERT_TRUE(other);
    QJSonUDP sender;
    ASSERT_TRUE(sender.Initilize("127.0.0.1", other->GetPortNo(), "No debug name selected"));
    ASSERT_TRUE(sender.Initilize("127.0.0.1", m_storePort, "No debug name selected"));
    sender.SendData(FQMetricSeries("second"));

    FString text;
    ASSERT_TRUE(Receive(text));
    const TSharedPtr<FJsonObject> datagram = ParseDatagram(text);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("second"));
    uint32 size = 0;
    EXPECT_FALSE(other->HasPendingData(size));
}
