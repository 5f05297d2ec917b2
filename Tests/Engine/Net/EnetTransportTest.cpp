// ENet over real UDP on 127.0.0.1 with ports the system picks. Waits are bounded loops of Poll with a
// short sleep; a wait that runs out fails the test instead of hanging it.
#include "Net/Transport/EnetTransport.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Engine/Net/TransportTestHelpers.h"
#include "Engine/Net/UnansweredConnectRequests.h"
#include "Net/NetLogLimiter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace TransportTest;

namespace
{
constexpr double WaitLimitSeconds = 10.0;

class EnetTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Listen("127.0.0.1", 0));
        m_port = m_server.GetLocalPort();
        ASSERT_GT(m_port, 0);
    }

    // Polls both ends, collecting their events, until done() holds or the limit passes.
    bool PollUntil(const std::function<bool()>& done)
    {
        const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
        while (FPlatformTime::Seconds() < deadline)
        {
            m_server.Poll();
            m_client.Poll();
            for (FTransportEvent& event : Drain(m_server)) m_serverEvents.push_back(std::move(event));
            for (FTransportEvent& event : Drain(m_client)) m_clientEvents.push_back(std::move(event));
            if (done()) return true;
            FPlatformProcess::Sleep(0.001f);
        }
        return false;
    }

    // Polls both ends for a while, keeping their events.
    void PollFor(double seconds)
    {
        const double end = FPlatformTime::Seconds() + seconds;
        PollUntil([&] { return FPlatformTime::Seconds() >= end; });
    }

    void ConnectClient()
    {
        m_clientSide = m_client.Connect("127.0.0.1", m_port);
        ASSERT_NE(m_clientSide, INVALID_TRANSPORT_CONNECTION);
        ASSERT_TRUE(PollUntil([&] { return !m_clientEvents.empty() && !m_serverEvents.empty(); }));
        ASSERT_EQ(m_clientEvents[0].Type, ETransportEventType::Connected);
        ASSERT_EQ(m_serverEvents[0].Type, ETransportEventType::Connected);
        m_serverSide = m_serverEvents[0].ConnectionId;
        m_clientEvents.clear();
        m_serverEvents.clear();
    }

    std::vector<FTransportEvent> ServerPackets() const
    {
        std::vector<FTransportEvent> packets;
        for (const FTransportEvent& event : m_serverEvents)
        {
            if (event.Type == ETransportEventType::Packet) packets.push_back(event);
        }
        return packets;
    }

    FEnetTransport m_server;
    FEnetTransport m_client;
    int32 m_port = 0;
    FTransportConnectionId m_clientSide = INVALID_TRANSPORT_CONNECTION;
    FTransportConnectionId m_serverSide = INVALID_TRANSPORT_CONNECTION;
    std::vector<FTransportEvent> m_serverEvents;
    std::vector<FTransportEvent> m_clientEvents;
};
}

TEST_F(EnetTransportTest, ConnectsOnLoopback)
{
    ConnectClient();
    EXPECT_EQ(m_client.GetConnectionState(m_clientSide), ETransportConnectionState::Connected);
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
    EXPECT_EQ(m_client.GetRemoteAddress(m_clientSide), FString::Printf("127.0.0.1:%d", m_port));
    EXPECT_EQ(m_server.GetRemoteAddress(m_serverSide), FString::Printf("127.0.0.1:%d", m_client.GetLocalPort()));
    EXPECT_TRUE(m_server.IsListening());
    EXPECT_FALSE(m_client.IsListening());
}

TEST_F(EnetTransportTest, ReliablePacketsArriveInOrder)
{
    ConnectClient();
    constexpr uint32 Count = 200;
    for (uint32 i = 0; i < Count; ++i)
    {
        // Some big enough for ENet to fragment them.
        ASSERT_TRUE(m_client.Send(m_clientSide, EPacketChannel::Reliable, MakeNumbered(i, i % 50 == 0 ? 5000 : 16)));
    }
    ASSERT_TRUE(PollUntil([&] { return ServerPackets().size() >= Count; }));
    std::vector<FTransportEvent> packets = ServerPackets();
    ASSERT_EQ(packets.size(), Count);
    for (uint32 i = 0; i < Count; ++i)
    {
        EXPECT_EQ(packets[i].Channel, EPacketChannel::Reliable);
        EXPECT_EQ(ReadNumber(packets[i].Data), i);
        EXPECT_EQ(packets[i].Data, MakeNumbered(i, i % 50 == 0 ? 5000 : 16));
    }

    FTransportConnectionStats sent, received;
    ASSERT_TRUE(m_client.GetConnectionStats(m_clientSide, sent));
    ASSERT_TRUE(m_server.GetConnectionStats(m_serverSide, received));
    EXPECT_EQ(sent.PacketsSent, Count);
    EXPECT_EQ(received.PacketsReceived, Count);
    EXPECT_EQ(sent.BytesSent, received.BytesReceived);
    EXPECT_EQ(sent.BytesSent, 4u * 5000u + 196u * 16u);
}

TEST_F(EnetTransportTest, UnreliablePacketsAreDelivered)
{
    ConnectClient();
    constexpr uint32 Count = 50;
    for (uint32 i = 0; i < Count; ++i) ASSERT_TRUE(m_client.Send(m_clientSide, EPacketChannel::Unreliable, MakeNumbered(i, 32)));
    // Loopback rarely loses a datagram, but may: wait for all, accept fewer when the wait ends.
    PollUntil([&] { return ServerPackets().size() >= Count; });
    std::vector<FTransportEvent> packets = ServerPackets();
    ASSERT_FALSE(packets.empty());
    std::set<uint32> seen;
    for (const FTransportEvent& event : packets)
    {
        EXPECT_EQ(event.Channel, EPacketChannel::Unreliable);
        const uint32 number = ReadNumber(event.Data);
        EXPECT_LT(number, Count);
        EXPECT_EQ(event.Data, MakeNumbered(number, 32));
        EXPECT_TRUE(seen.insert(number).second) << "duplicate " << number;
    }
}

TEST_F(EnetTransportTest, CloseReasonCodeAndTextReachTheOtherSide)
{
    ConnectClient();
    ASSERT_TRUE(m_server.Send(m_serverSide, EPacketChannel::Reliable, FromText("before the close")));
    m_server.CloseConnection(m_serverSide, ETransportCloseReason::Kicked, "Kicked for idling");
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::None);
    ASSERT_TRUE(PollUntil([&] { return CountOfType(m_clientEvents, ETransportEventType::Disconnected) == 1; }));
    ASSERT_EQ(m_clientEvents.size(), 2u);
    EXPECT_EQ(m_clientEvents[0].Type, ETransportEventType::Packet);
    EXPECT_EQ(m_clientEvents[0].Data, FromText("before the close"));
    EXPECT_EQ(m_clientEvents[1].ConnectionId, m_clientSide);
    EXPECT_EQ(m_clientEvents[1].ReasonCode, static_cast<uint32>(ETransportCloseReason::Kicked));
    EXPECT_EQ(m_clientEvents[1].ReasonText, FString("Kicked for idling"));
    EXPECT_EQ(m_client.GetConnectionState(m_clientSide), ETransportConnectionState::None);
    EXPECT_EQ(CountOfType(m_serverEvents, ETransportEventType::Disconnected), 0);
}

TEST_F(EnetTransportTest, ClientCloseWithoutTextGivesTheSharedText)
{
    ConnectClient();
    m_client.CloseConnection(m_clientSide, 1234, "");
    ASSERT_TRUE(PollUntil([&] { return CountOfType(m_serverEvents, ETransportEventType::Disconnected) == 1; }));
    EXPECT_EQ(m_serverEvents.back().ConnectionId, m_serverSide);
    EXPECT_EQ(m_serverEvents.back().ReasonCode, 1234u);
    EXPECT_EQ(m_serverEvents.back().ReasonText, FString("Connection closed (reason 1234)"));
}

TEST_F(EnetTransportTest, ShutdownTellsTheClient)
{
    ConnectClient();
    m_server.Shutdown();
    EXPECT_FALSE(m_server.IsListening());
    ASSERT_TRUE(PollUntil([&] { return !m_clientEvents.empty(); }));
    EXPECT_EQ(m_clientEvents[0].Type, ETransportEventType::Disconnected);
    EXPECT_EQ(m_clientEvents[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::Shutdown));
}

TEST_F(EnetTransportTest, ConnectToAPortNobodyListensOnFailsWithinTheInitialTimeout)
{
    // A port that was just in use and is now free.
    int32 unusedPort = 0;
    {
        FEnetTransport probe;
        ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
        unusedPort = probe.GetLocalPort();
    }
    m_client.SetInitialConnectTimeout(0.3f);
    const FTransportConnectionId id = m_client.Connect("127.0.0.1", unusedPort);
    ASSERT_NE(id, INVALID_TRANSPORT_CONNECTION);
    ASSERT_TRUE(PollUntil([&] { return !m_clientEvents.empty(); }));
    ASSERT_EQ(m_clientEvents.size(), 1u);
    EXPECT_EQ(m_clientEvents[0].Type, ETransportEventType::Disconnected);
    EXPECT_EQ(m_clientEvents[0].ConnectionId, id);
    EXPECT_EQ(m_clientEvents[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::ConnectTimedOut));
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::None);
}

TEST_F(EnetTransportTest, PeerThatStopsAnsweringTimesOut)
{
    ConnectClient();
    m_client.SetConnectionTimeout(0.3f);
    // Only the client is serviced: its pings go unanswered.
    const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
    while (m_clientEvents.empty() && FPlatformTime::Seconds() < deadline)
    {
        m_client.Poll();
        for (FTransportEvent& event : Drain(m_client)) m_clientEvents.push_back(std::move(event));
        FPlatformProcess::Sleep(0.005f);
    }
    ASSERT_EQ(m_clientEvents.size(), 1u);
    EXPECT_EQ(m_clientEvents[0].Type, ETransportEventType::Disconnected);
    EXPECT_EQ(m_clientEvents[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::TimedOut));
    EXPECT_EQ(m_clientEvents[0].ReasonText, FString("Connection timed out"));
}

TEST_F(EnetTransportTest, OversizePacketsAreDroppedOnSendAndRefusedOnArrival)
{
    ConnectClient();
    FLogCapture capture;
    m_client.SetMaxPacketSize(1000);
    EXPECT_FALSE(m_client.Send(m_clientSide, EPacketChannel::Reliable, MakeNumbered(1, 1001)));
    EXPECT_TRUE(capture.Contains("dropped a packet of 1001 bytes", "LogNetTransport", ELogVerbosity::Warning));

    m_server.SetMaxPacketSize(100);
    ASSERT_TRUE(m_client.Send(m_clientSide, EPacketChannel::Reliable, MakeNumbered(2, 200)));
    ASSERT_TRUE(m_client.Send(m_clientSide, EPacketChannel::Reliable, MakeNumbered(3, 50)));
    ASSERT_TRUE(PollUntil([&] { return !ServerPackets().empty(); }));
    std::vector<FTransportEvent> packets = ServerPackets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(ReadNumber(packets[0].Data), 3u);
    EXPECT_TRUE(capture.Contains("refused a packet of 200 bytes", "LogNetTransport", ELogVerbosity::Warning));
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
}

TEST_F(EnetTransportTest, BadAddressesFailCleanly)
{
    FLogCapture capture;
    EXPECT_EQ(m_client.Connect("", 1), INVALID_TRANSPORT_CONNECTION);
    EXPECT_EQ(m_client.Connect("127.0.0.1", 0), INVALID_TRANSPORT_CONNECTION);
    EXPECT_EQ(m_client.Connect("0.0.0.0", 7777), INVALID_TRANSPORT_CONNECTION);
    EXPECT_FALSE(m_server.Listen("127.0.0.1", 0));
    FEnetTransport other;
    EXPECT_FALSE(other.Listen("127.0.0.1", m_port));
    EXPECT_EQ(capture.Count("cannot connect", "LogNetTransport", ELogVerbosity::Warning), 3);
}

TEST_F(EnetTransportTest, ABurstOfUnansweredRequestsFromOneAddressLeavesRoomForEveryoneElse)
{
    FLogCapture capture;
    // 200 requests, about 10 KB, far more peers than the listener has
    FUnansweredConnectRequests burst("127.0.0.2", m_port, 200);
    ASSERT_TRUE(burst.IsValid());
    PollFor(0.2);
    // a player from another address connects at once
    ConnectClient();
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
    const int32 lines = capture.Count("refused a connection request from 127.0.0.2", "LogNetTransport");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, FNetLogLimiter::DefaultLinesPerInterval);
    EXPECT_TRUE(capture.Contains(FString::Printf("(limit %d)", FPacketTransportSettings::DefaultMaxConnectionsPerAddress), "LogNetTransport"));
}

TEST_F(EnetTransportTest, UnansweredRequestsFromManyAddressesKeepToTheRoomOfHandshakes)
{
    ConnectClient();
    FLogCapture capture;
    // more half-open peers than the listener has peers at all, each address under its own limit
    std::vector<std::unique_ptr<FUnansweredConnectRequests>> bursts;
    for (int32 i = 0; i < 12; ++i)
    {
        bursts.push_back(std::make_unique<FUnansweredConnectRequests>("127.0.0." + std::to_string(10 + i), m_port, 8));
        ASSERT_TRUE(bursts.back()->IsValid());
    }
    PollFor(0.2);
    EXPECT_TRUE(capture.Contains("the oldest unanswered one", "LogNetTransport"));

    // a new player still gets in: the oldest unanswered request makes room for it
    FEnetTransport late;
    const FTransportConnectionId lateSide = late.Connect("127.0.0.1", m_port);
    ASSERT_NE(lateSide, INVALID_TRANSPORT_CONNECTION);
    std::vector<FTransportEvent> lateEvents;
    ASSERT_TRUE(PollUntil([&] {
        late.Poll();
        for (FTransportEvent& event : Drain(late)) lateEvents.push_back(std::move(event));
        return !lateEvents.empty();
    }));
    EXPECT_EQ(lateEvents[0].Type, ETransportEventType::Connected);
    // and the one already in is still there
    m_serverEvents.clear();
    ASSERT_TRUE(m_client.Send(m_clientSide, EPacketChannel::Reliable, FromText("still here")));
    ASSERT_TRUE(PollUntil([&] { return !ServerPackets().empty(); }));
    EXPECT_EQ(ServerPackets()[0].Data, FromText("still here"));
    EXPECT_EQ(m_server.GetNumConnections(), 2);
}
