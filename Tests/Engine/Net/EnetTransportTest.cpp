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

    // The server's timeouts run on m_now from here on, which only Step moves.
    void DriveServerClock()
    {
        m_server.SetClock([this] { return m_now; });
    }

    // One frame of the driven clock: the server is serviced, then the client when it is still alive,
    // which sends a packet every frame as a game client does.
    void Step(bool bClientAlive)
    {
        m_now += FrameSeconds;
        m_server.Poll();
        for (FTransportEvent& event : Drain(m_server)) m_serverEvents.push_back(std::move(event));
        if (bClientAlive)
        {
            m_client.Send(m_clientSide, EPacketChannel::Unreliable, MakeNumbered(1, 8));
            m_client.Poll();
            for (FTransportEvent& event : Drain(m_client)) m_clientEvents.push_back(std::move(event));
        }
        FPlatformProcess::Sleep(0.001f);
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
    double m_now = 1000.0;
    static constexpr double FrameSeconds = 0.1;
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
    // the address keeps to its share of the handshakes, its newest requests in place of its oldest
    EXPECT_EQ(m_server.GetNumHandshakes(), m_server.GetSettings().GetHandshakesPerAddress());
    const int32 lines = capture.Count("handshakes in progress from the address of 127.0.0.2", "LogNetTransport");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, FNetLogLimiter::DefaultLinesPerInterval);
    EXPECT_FALSE(capture.Contains("refused a connection request from 127.0.0.2", "LogNetTransport"));
    // a player from another address connects at once
    ConnectClient();
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
}

TEST_F(EnetTransportTest, UnansweredRequestsDoNotKeepOutAPlayerOfTheSameAddress)
{
    // a household, a LAN or a carrier's NAT: the burst and the player share 127.0.0.1
    FUnansweredConnectRequests burst("127.0.0.1", m_port, 200);
    ASSERT_TRUE(burst.IsValid());
    PollFor(0.2);
    EXPECT_EQ(m_server.GetNumHandshakes(), m_server.GetSettings().GetHandshakesPerAddress());
    // a player who gives up after 2 seconds still gets in
    m_client.SetInitialConnectTimeout(2.0f);
    ConnectClient();
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
    EXPECT_EQ(m_server.GetRemoteAddress(m_serverSide), FString::Printf("127.0.0.1:%d", m_client.GetLocalPort()));
    EXPECT_LE(m_server.GetNumHandshakes(), m_server.GetSettings().GetHandshakesPerAddress());
}

TEST_F(EnetTransportTest, ConnectionsFromOneAddressPastTheLimitAreRefusedOnceTheirHandshakesFinished)
{
    constexpr int32 Limit = 2;
    m_server.SetMaxConnectionsPerAddress(Limit);
    // unanswered requests of the same address do not count toward it (a few: none of them is put out
    // of its place, which would take the log lines)
    FUnansweredConnectRequests burst("127.0.0.1", m_port, 10);
    ASSERT_TRUE(burst.IsValid());
    PollFor(0.1);
    FLogCapture capture;
    m_client.SetInitialConnectTimeout(0.5f);
    // requests side by side: the one whose handshake finishes past the limit is refused
    std::vector<FTransportConnectionId> ids;
    for (int32 i = 0; i < Limit + 1; ++i) ids.push_back(m_client.Connect("127.0.0.1", m_port));
    const auto countConnected = [&] {
        int32 connected = 0;
        for (FTransportConnectionId id : ids) connected += m_client.GetConnectionState(id) == ETransportConnectionState::Connected ? 1 : 0;
        return connected;
    };
    // the refused one may see its handshake finish before the refusal comes
    ASSERT_TRUE(PollUntil([&] { return CountOfType(m_clientEvents, ETransportEventType::Disconnected) == 1 && countConnected() == Limit; }));
    for (const FTransportEvent& event : m_clientEvents)
    {
        if (event.Type != ETransportEventType::Disconnected) continue;
        EXPECT_EQ(event.ReasonCode, static_cast<uint32>(ETransportCloseReason::Refused));
    }
    // a request that comes once the limit is reached gets no peer at all
    m_clientEvents.clear();
    const FTransportConnectionId late = m_client.Connect("127.0.0.1", m_port);
    ASSERT_TRUE(PollUntil([&] { return !m_clientEvents.empty(); }));
    EXPECT_EQ(m_clientEvents[0].ConnectionId, late);
    EXPECT_EQ(m_clientEvents[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::ConnectTimedOut));
    EXPECT_EQ(m_server.GetNumConnections(), Limit);
    const FString line = FString::Printf("%d connections from that address already (limit %d)", Limit, Limit);
    EXPECT_TRUE(capture.Contains(FString("refused 127.0.0.1:"), "LogNetTransport"));
    EXPECT_TRUE(capture.Contains(FString("refused a connection request from 127.0.0.1:"), "LogNetTransport"));
    EXPECT_GE(capture.Count(line, "LogNetTransport"), 2);
}

TEST_F(EnetTransportTest, UnansweredHandshakesAreDroppedAfterTheHandshakeTimeout)
{
    DriveServerClock();
    m_server.SetHandshakeTimeout(3.0f);
    FLogCapture capture;
    FUnansweredConnectRequests burst("127.0.0.2", m_port, 5);
    ASSERT_TRUE(burst.IsValid());
    const double sent = m_now;
    ASSERT_TRUE(PollUntil([&] { return m_server.GetNumHandshakes() == 5; }));
    // every frame that ends before the timeout keeps them
    while (m_now + FrameSeconds < sent + 3.0 - FrameSeconds / 2)
    {
        Step(false);
        ASSERT_EQ(m_server.GetNumHandshakes(), 5) << "dropped " << m_now - sent << " s after the requests";
    }
    Step(false);
    Step(false);
    EXPECT_EQ(m_server.GetNumHandshakes(), 0);
    EXPECT_TRUE(capture.Contains("dropped 5 handshakes unanswered for 3.0 seconds", "LogNetTransport"));
    EXPECT_TRUE(m_serverEvents.empty());
}

TEST_F(EnetTransportTest, AConnectionThatSendsNothingIsClosedAfterTheConnectionTimeoutByTheTransportsClock)
{
    DriveServerClock();
    ConnectClient();
    const double timeout = m_server.GetSettings().ConnectionTimeout;
    for (int32 frame = 0; frame < 20; ++frame) Step(true);
    ASSERT_TRUE(m_serverEvents.size() > 0);
    m_serverEvents.clear();
    // killed: the client's process is gone, it neither sends nor closes
    const double killed = m_now;
    // every frame that ends before the timeout, counted from the kill, keeps it
    while (m_now + FrameSeconds < killed + timeout + FrameSeconds / 2)
    {
        Step(false);
        ASSERT_EQ(CountOfType(m_serverEvents, ETransportEventType::Disconnected), 0) << "closed " << m_now - killed << " s after the kill";
    }
    // its last packet arrived a frame after the kill: the frame after that closes it
    Step(false);
    Step(false);
    ASSERT_EQ(CountOfType(m_serverEvents, ETransportEventType::Disconnected), 1);
    const FTransportEvent& closed = m_serverEvents.back();
    EXPECT_EQ(closed.ConnectionId, m_serverSide);
    EXPECT_EQ(closed.ReasonCode, static_cast<uint32>(ETransportCloseReason::TimedOut));
    EXPECT_EQ(closed.ReasonText, FString("Connection timed out"));
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::None);
}

TEST_F(EnetTransportTest, AConnectionKeptAliveByPingsAloneStaysOpen)
{
    ConnectClient();
    m_server.SetConnectionTimeout(2.0f);
    m_client.SetConnectionTimeout(2.0f);
    // neither side sends a packet of its own: ENet's pings and acknowledgements are what is heard
    PollFor(3.0);
    EXPECT_EQ(CountOfType(m_serverEvents, ETransportEventType::Disconnected), 0);
    EXPECT_EQ(CountOfType(m_clientEvents, ETransportEventType::Disconnected), 0);
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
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
