#include "Sockets/TcpLineClient.h"
#include "Sockets/UdpSocketReceiver.h"

#include "Core/Logging/LogCapture.h"
#include "Engine/Sockets/SocketTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace SocketTest;

namespace
{
struct FDatagram
{
    TArray<uint8> Data;
    FInternetAddr Sender;
};

class UdpSocketReceiverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FGameThreadTasks::Reset();
        m_listening = MakeBound(NAME_DGram, "receiver socket");
        m_sending = MakeBound(NAME_DGram, "sender socket");
        ASSERT_TRUE(m_listening && m_sending);
    }
    void TearDown() override { FGameThreadTasks::Reset(); }

    void SendText(const char* text)
    {
        const TArray<uint8> data = Bytes(text);
        int32 sent = 0;
        ASSERT_TRUE(m_sending->SendTo(data.GetData(), data.Num(), sent, Loopback(m_listening->GetPortNo())));
    }

    std::unique_ptr<FSocket> m_listening;
    std::unique_ptr<FSocket> m_sending;
};
}

TEST_F(UdpSocketReceiverTest, DeliversEachDatagramWithItsSenderOnPump)
{
    std::vector<FDatagram> received;
    FUdpSocketReceiver receiver(m_listening.get(), FTimespan::FromMilliseconds(20.0), "Test UDP Receiver");
    receiver.OnDataReceived().BindLambda([&](const TArray<uint8>& data, const FInternetAddr& sender) { received.push_back({data, sender}); });
    ASSERT_TRUE(receiver.Start());
    EXPECT_TRUE(receiver.IsRunning());
    EXPECT_FALSE(receiver.Start());

    SendText("one");
    SendText("two");
    SendText("");
    ASSERT_TRUE(WaitUntil([] { return FGameThreadTasks::GetNumPending() >= 3; }));
    // Nothing reaches the delegate off the game thread.
    EXPECT_TRUE(received.empty());
    FGameThreadTasks::Pump();

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].Data, Bytes("one"));
    EXPECT_EQ(received[1].Data, Bytes("two"));
    EXPECT_TRUE(received[2].Data.IsEmpty());
    for (const FDatagram& datagram : received) EXPECT_EQ(datagram.Sender, Loopback(m_sending->GetPortNo()));
    receiver.Stop();
    EXPECT_FALSE(receiver.IsRunning());
}

TEST_F(UdpSocketReceiverTest, DatagramsQueuedWhenTheReceiverGoesAreDropped)
{
    int32 calls = 0;
    {
        FUdpSocketReceiver receiver(m_listening.get(), FTimespan::FromMilliseconds(20.0), "Test UDP Receiver");
        receiver.OnDataReceived().BindLambda([&](const TArray<uint8>&, const FInternetAddr&) { ++calls; });
        ASSERT_TRUE(receiver.Start());
        SendText("late");
        ASSERT_TRUE(WaitUntil([] { return FGameThreadTasks::GetNumPending() >= 1; }));
    }
    EXPECT_EQ(FGameThreadTasks::Pump(), 1);
    EXPECT_EQ(calls, 0);
}

TEST_F(UdpSocketReceiverTest, ReceiverThreadDeliveryNeedsNoPumpAndOversizeIsDropped)
{
    std::atomic<int32> calls{0};
    std::atomic<int32> lastSize{-1};
    FUdpSocketReceiver receiver(m_listening.get(), FTimespan::FromMilliseconds(20.0), "QQOS UDP Receiver", EUdpReceiverDelivery::ReceiverThread);
    receiver.SetMaxDatagramSize(8);
    receiver.OnDataReceived().BindLambda([&](const TArray<uint8>& data, const FInternetAddr&) {
        lastSize = data.Num();
        ++calls;
    });
    FLogCapture capture;
    ASSERT_TRUE(receiver.Start());
    SendText("123456789");
    SendText("12345678");
    ASSERT_TRUE(WaitUntil([&] { return calls.load() >= 1; }));
    receiver.Stop();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(lastSize.load(), 8);
    EXPECT_EQ(FGameThreadTasks::GetNumPending(), 0);
    EXPECT_TRUE(capture.Contains("longer than 8 bytes", "LogSockets", ELogVerbosity::Warning));
}

namespace
{
class TcpLineClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FGameThreadTasks::Reset();
        m_listener = MakeListener();
        ASSERT_TRUE(m_listener);
        m_client.OnConnected().BindLambda([this](bool bConnected) { m_connectResults.push_back(bConnected); });
        m_client.OnLineReceived().BindLambda([this](const FString& line) { m_lines.push_back(line); });
        m_client.OnClosed().BindLambda([this](const FString& reason) { m_closeReasons.push_back(reason); });
    }
    void TearDown() override
    {
        m_client.Close();
        FGameThreadTasks::Reset();
    }

    // Connects the client and accepts it on the listener.
    void ConnectAndAccept()
    {
        ASSERT_TRUE(m_client.Connect(Loopback(m_listener->GetPortNo()), 5.0f));
        bool bPending = false;
        ASSERT_TRUE(m_listener->WaitForPendingConnection(bPending, FTimespan::FromSeconds(WaitLimitSeconds)));
        ASSERT_TRUE(bPending);
        m_peer.reset(m_listener->Accept("agent"));
        ASSERT_TRUE(m_peer);
        ASSERT_TRUE(PumpUntil([this] { return !m_connectResults.empty(); }));
        ASSERT_EQ(m_connectResults, std::vector<bool>{true});
        EXPECT_TRUE(m_client.IsConnected());
    }

    void PeerSends(const char* text)
    {
        const TArray<uint8> data = Bytes(text);
        int32 sent = 0;
        ASSERT_TRUE(m_peer->Send(data.GetData(), data.Num(), sent));
        ASSERT_EQ(sent, data.Num());
    }

    std::unique_ptr<FSocket> m_listener;
    std::unique_ptr<FSocket> m_peer;
    FTcpLineClient m_client;
    std::vector<bool> m_connectResults;
    std::vector<FString> m_lines;
    std::vector<FString> m_closeReasons;
};
}

TEST_F(TcpLineClientTest, SendsAndReceivesLinesThenReportsThePeersClose)
{
    ConnectAndAccept();
    ASSERT_TRUE(m_client.SendLine("register"));
    ASSERT_TRUE(m_client.SendText("ezprofile\n1\n/tmp/a b.txt\n"));
    const TArray<uint8> expected = Bytes("register\nezprofile\n1\n/tmp/a b.txt\n");
    TArray<uint8> got;
    got.AddZeroed(expected.Num());
    int32 read = 0;
    ASSERT_TRUE(m_peer->Recv(got.GetData(), got.Num(), read, ESocketReceiveFlags::WaitAll));
    EXPECT_EQ(got, expected);

    PeerSends("hello\r\nwor");
    PeerSends("ld\n\nunfinished");
    ASSERT_TRUE(PumpUntil([this] { return m_lines.size() >= 3; }));
    EXPECT_EQ(m_lines, (std::vector<FString>{"hello", "world", ""}));

    m_peer->Close();
    ASSERT_TRUE(PumpUntil([this] { return !m_closeReasons.empty(); }));
    EXPECT_EQ(m_closeReasons[0], FString("closed by peer"));
    EXPECT_EQ(m_lines.size(), 3u);
    EXPECT_FALSE(m_client.IsConnected());
    EXPECT_FALSE(m_client.SendLine("too late"));
}

TEST_F(TcpLineClientTest, ConnectToAClosedPortReportsFailureAndMayBeRetried)
{
    ASSERT_TRUE(m_client.Connect(Loopback(FindClosedPort()), 2.0f));
    EXPECT_FALSE(m_client.Connect(Loopback(m_listener->GetPortNo()), 2.0f));
    ASSERT_TRUE(PumpUntil([this] { return !m_connectResults.empty(); }));
    EXPECT_EQ(m_connectResults, std::vector<bool>{false});
    EXPECT_FALSE(m_client.IsConnected());
    EXPECT_FALSE(m_client.SendLine("register"));

    m_connectResults.clear();
    ConnectAndAccept();
}

TEST_F(TcpLineClientTest, OverlongLineIsDroppedAndReadingGoesOn)
{
    m_client.SetMaxLineLength(8);
    ConnectAndAccept();
    FLogCapture capture;
    PeerSends("this line is far too long\nshort\n");
    ASSERT_TRUE(PumpUntil([this] { return !m_lines.empty(); }));
    EXPECT_EQ(m_lines, std::vector<FString>{"short"});
    EXPECT_TRUE(capture.Contains("longer than 8 bytes", "LogSockets", ELogVerbosity::Warning));
}

TEST_F(TcpLineClientTest, CloseDropsWhatWasNotDeliveredYet)
{
    ConnectAndAccept();
    PeerSends("one\ntwo\n");
    ASSERT_TRUE(WaitUntil([] { return FGameThreadTasks::GetNumPending() >= 2; }));
    m_client.Close();
    FGameThreadTasks::Pump();
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(m_closeReasons.empty());
    EXPECT_FALSE(m_client.IsConnected());
}

TEST_F(TcpLineClientTest, RefusesAnUnusableAddress)
{
    FLogCapture capture;
    EXPECT_FALSE(m_client.Connect(FInternetAddr(0, 9898), 1.0f));
    EXPECT_FALSE(m_client.Connect(Loopback(0), 1.0f));
    EXPECT_EQ(capture.Count("cannot connect", "LogSockets", ELogVerbosity::Warning), 2);
    FGameThreadTasks::Pump();
    EXPECT_TRUE(m_connectResults.empty());
}
