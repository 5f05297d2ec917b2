#include "Net/Transport/LoopbackNetwork.h"
#include "Net/Transport/LoopbackTransport.h"

#include "Core/Logging/LogCapture.h"
#include "Engine/Net/TransportTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace TransportTest;

namespace
{
constexpr int32 ServerPort = 7777;

class LoopbackTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Listen("server", ServerPort));
    }

    // Connects the client and takes both Connected events; returns the client's connection id and
    // stores the server's in m_serverSide.
    FTransportConnectionId ConnectClient(FLoopbackTransport& client)
    {
        const FTransportConnectionId id = client.Connect("server", ServerPort);
        EXPECT_NE(id, INVALID_TRANSPORT_CONNECTION);
        m_network.Pump();
        std::vector<FTransportEvent> clientEvents = Drain(client);
        std::vector<FTransportEvent> serverEvents = Drain(m_server);
        EXPECT_EQ(clientEvents.size(), 1u);
        EXPECT_EQ(serverEvents.size(), 1u);
        if (!clientEvents.empty())
        {
            EXPECT_EQ(clientEvents[0].Type, ETransportEventType::Connected);
        }
        if (!serverEvents.empty())
        {
            EXPECT_EQ(serverEvents[0].Type, ETransportEventType::Connected);
            m_serverSide = serverEvents[0].ConnectionId;
        }
        return id;
    }

    std::vector<FTransportEvent> Packets(IPacketTransport& transport)
    {
        std::vector<FTransportEvent> events = Drain(transport);
        for (const FTransportEvent& event : events) EXPECT_EQ(event.Type, ETransportEventType::Packet);
        return events;
    }

    FLoopbackNetwork m_network{12345};
    FLoopbackTransport m_server{m_network};
    FLoopbackTransport m_client{m_network};
    FTransportConnectionId m_serverSide = INVALID_TRANSPORT_CONNECTION;
};
}

TEST_F(LoopbackTransportTest, ConnectsBothSidesOnPumpOnly)
{
    const FTransportConnectionId id = m_client.Connect("server", ServerPort);
    ASSERT_NE(id, INVALID_TRANSPORT_CONNECTION);
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::Connecting);
    EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    EXPECT_FALSE(m_client.Send(id, EPacketChannel::Reliable, FromText("early")));

    m_network.Pump();
    std::vector<FTransportEvent> serverEvents = Drain(m_server);
    std::vector<FTransportEvent> clientEvents = Drain(m_client);
    ASSERT_EQ(serverEvents.size(), 1u);
    ASSERT_EQ(clientEvents.size(), 1u);
    EXPECT_EQ(serverEvents[0].Type, ETransportEventType::Connected);
    EXPECT_EQ(clientEvents[0].Type, ETransportEventType::Connected);
    EXPECT_EQ(clientEvents[0].ConnectionId, id);
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::Connected);
    EXPECT_EQ(m_server.GetConnectionState(serverEvents[0].ConnectionId), ETransportConnectionState::Connected);
    EXPECT_EQ(m_client.GetRemoteAddress(id), FString("server:7777"));
    EXPECT_EQ(m_server.GetRemoteAddress(serverEvents[0].ConnectionId), m_client.GetLocalAddress());
    EXPECT_EQ(m_server.GetLocalPort(), ServerPort);
    EXPECT_GT(m_client.GetLocalPort(), 0);
}

TEST_F(LoopbackTransportTest, ListenRefusesATakenNameAndPicksAFreePortForZero)
{
    FLoopbackTransport second(m_network);
    FLogCapture capture;
    EXPECT_FALSE(second.Listen("server", ServerPort));
    EXPECT_TRUE(capture.Contains("already taken", "LogNetTransport", ELogVerbosity::Warning));
    ASSERT_TRUE(second.Listen("server", 0));
    EXPECT_NE(second.GetLocalPort(), ServerPort);
    EXPECT_GT(second.GetLocalPort(), 0);
}

TEST_F(LoopbackTransportTest, DeliversBothChannelsWithDataAndStats)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    ASSERT_TRUE(m_client.Send(id, EPacketChannel::Reliable, FromText("hello")));
    ASSERT_TRUE(m_client.Send(id, EPacketChannel::Unreliable, FromText("move")));
    ASSERT_TRUE(m_client.Send(id, EPacketChannel::Reliable, TArray<uint8>()));
    m_network.Pump();

    std::vector<FTransportEvent> events = Packets(m_server);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].ConnectionId, m_serverSide);
    EXPECT_EQ(events[0].Channel, EPacketChannel::Reliable);
    EXPECT_EQ(events[0].Data, FromText("hello"));
    EXPECT_EQ(events[1].Channel, EPacketChannel::Unreliable);
    EXPECT_EQ(events[1].Data, FromText("move"));
    EXPECT_TRUE(events[2].Data.IsEmpty());

    FTransportConnectionStats sent, received;
    ASSERT_TRUE(m_client.GetConnectionStats(id, sent));
    ASSERT_TRUE(m_server.GetConnectionStats(m_serverSide, received));
    EXPECT_EQ(sent.PacketsSent, 3u);
    EXPECT_EQ(sent.BytesSent, 9u);
    EXPECT_EQ(received.PacketsReceived, 3u);
    EXPECT_EQ(received.BytesReceived, 9u);
    EXPECT_FALSE(m_client.GetConnectionStats(id + 100, sent));

    // And back the other way.
    ASSERT_TRUE(m_server.Send(m_serverSide, EPacketChannel::Reliable, FromText("welcome")));
    m_network.Pump();
    std::vector<FTransportEvent> back = Packets(m_client);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].ConnectionId, id);
    EXPECT_EQ(back[0].Data, FromText("welcome"));
}

TEST_F(LoopbackTransportTest, LossDropsOnlyUnreliablePackets)
{
    struct FCase
    {
        float LossPercent;
        bool bExpectSome;
        bool bExpectAll;
    };
    const FCase cases[] = {{0.0f, true, true}, {50.0f, true, false}, {100.0f, false, false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.LossPercent);
        FLoopbackTransport client(m_network);
        const FTransportConnectionId id = ConnectClient(client);
        m_network.SetLossPercent(c.LossPercent);
        const int32 lostBefore = m_network.GetNumPacketsLost();
        constexpr uint32 Count = 200;
        for (uint32 i = 0; i < Count; ++i)
        {
            ASSERT_TRUE(client.Send(id, EPacketChannel::Reliable, MakeNumbered(i)));
            ASSERT_TRUE(client.Send(id, EPacketChannel::Unreliable, MakeNumbered(i)));
        }
        m_network.Pump();
        m_network.SetLossPercent(0.0f);

        uint32 nextReliable = 0;
        int32 unreliable = 0;
        for (const FTransportEvent& event : Packets(m_server))
        {
            if (event.Channel == EPacketChannel::Reliable) EXPECT_EQ(ReadNumber(event.Data), nextReliable++);
            else ++unreliable;
        }
        EXPECT_EQ(nextReliable, Count);
        EXPECT_EQ(unreliable + (m_network.GetNumPacketsLost() - lostBefore), static_cast<int32>(Count));
        EXPECT_EQ(unreliable > 0, c.bExpectSome);
        EXPECT_EQ(unreliable == static_cast<int32>(Count), c.bExpectAll);
        client.Shutdown();
        m_network.Pump();
        Drain(m_server);
    }
}

TEST_F(LoopbackTransportTest, DelayHoldsPacketsUntilTheClockReachesThem)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    m_network.SetDelay(0.1);
    ASSERT_TRUE(m_client.Send(id, EPacketChannel::Unreliable, FromText("late")));
    m_network.Pump();
    EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    m_network.AdvanceTime(0.05);
    EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    EXPECT_EQ(m_network.GetNumPacketsInFlight(), 1);
    m_network.AdvanceTime(0.05);
    std::vector<FTransportEvent> events = Packets(m_server);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Data, FromText("late"));

    // The receiver's round trip is twice the one-way delay it saw.
    FTransportConnectionStats stats;
    ASSERT_TRUE(m_server.GetConnectionStats(m_serverSide, stats));
    EXPECT_NEAR(stats.RoundTripSeconds, 0.2, 1e-9);
}

TEST_F(LoopbackTransportTest, DuplicatedPacketsReachTheReceiverOnceAndReliablesStayInOrder)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    m_network.SetDelay(0.02, 0.1);
    m_network.SetDuplicatePercent(100.0f);
    const int32 duplicatedBefore = m_network.GetNumPacketsDuplicated();
    constexpr uint32 Count = 100;
    for (uint32 i = 0; i < Count; ++i)
    {
        ASSERT_TRUE(m_client.Send(id, EPacketChannel::Reliable, MakeNumbered(i)));
        ASSERT_TRUE(m_client.Send(id, EPacketChannel::Unreliable, MakeNumbered(i)));
        m_network.AdvanceTime(0.001);
    }
    m_network.AdvanceTime(1.0);
    m_network.SetDuplicatePercent(0.0f);
    EXPECT_EQ(m_network.GetNumPacketsDuplicated() - duplicatedBefore, static_cast<int32>(2 * Count));

    uint32 nextReliable = 0;
    std::vector<uint32> unreliable;
    for (const FTransportEvent& event : Packets(m_server))
    {
        if (event.Channel == EPacketChannel::Reliable) EXPECT_EQ(ReadNumber(event.Data), nextReliable++);
        else unreliable.push_back(ReadNumber(event.Data));
    }
    EXPECT_EQ(nextReliable, Count);
    std::sort(unreliable.begin(), unreliable.end());
    ASSERT_EQ(unreliable.size(), Count);
    for (uint32 i = 0; i < Count; ++i) EXPECT_EQ(unreliable[i], i);
    FTransportConnectionStats stats;
    ASSERT_TRUE(m_server.GetConnectionStats(m_serverSide, stats));
    EXPECT_EQ(stats.PacketsReceived, static_cast<uint64>(2 * Count));
}

TEST_F(LoopbackTransportTest, JitterNeverReordersReliablePackets)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    m_network.SetDelay(0.02, 0.5);
    m_network.SetReorderPercent(100.0f);
    constexpr uint32 Count = 100;
    for (uint32 i = 0; i < Count; ++i)
    {
        ASSERT_TRUE(m_client.Send(id, EPacketChannel::Reliable, MakeNumbered(i)));
        ASSERT_TRUE(m_client.Send(id, EPacketChannel::Unreliable, MakeNumbered(i)));
        m_network.AdvanceTime(0.001);
    }
    m_network.AdvanceTime(1.0);

    uint32 nextReliable = 0;
    std::vector<uint32> unreliable;
    for (const FTransportEvent& event : Packets(m_server))
    {
        if (event.Channel == EPacketChannel::Reliable) EXPECT_EQ(ReadNumber(event.Data), nextReliable++);
        else unreliable.push_back(ReadNumber(event.Data));
    }
    EXPECT_EQ(nextReliable, Count);
    ASSERT_EQ(unreliable.size(), Count);
    EXPECT_FALSE(std::is_sorted(unreliable.begin(), unreliable.end()));
    std::sort(unreliable.begin(), unreliable.end());
    for (uint32 i = 0; i < Count; ++i) EXPECT_EQ(unreliable[i], i);
}

TEST_F(LoopbackTransportTest, ReorderSwapsUnreliableNeighboursOnly)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    m_network.SetReorderPercent(100.0f);
    for (uint32 i = 0; i < 6; ++i) ASSERT_TRUE(m_client.Send(id, EPacketChannel::Unreliable, MakeNumbered(i)));
    for (uint32 i = 0; i < 4; ++i) ASSERT_TRUE(m_client.Send(id, EPacketChannel::Reliable, MakeNumbered(100 + i)));
    m_network.Pump();

    std::vector<uint32> unreliable, reliable;
    for (const FTransportEvent& event : Packets(m_server))
    {
        (event.Channel == EPacketChannel::Reliable ? reliable : unreliable).push_back(ReadNumber(event.Data));
    }
    EXPECT_EQ(unreliable, (std::vector<uint32>{1, 0, 3, 2, 5, 4}));
    EXPECT_EQ(reliable, (std::vector<uint32>{100, 101, 102, 103}));
}

TEST_F(LoopbackTransportTest, TheSameSeedGivesTheSameLosses)
{
    auto run = [](uint32 seed) {
        FLoopbackNetwork network(seed);
        FLoopbackTransport server(network), client(network);
        EXPECT_TRUE(server.Listen("s", 1));
        const FTransportConnectionId id = client.Connect("s", 1);
        network.Pump();
        Drain(server);
        network.SetLossPercent(30.0f);
        for (uint32 i = 0; i < 64; ++i) client.Send(id, EPacketChannel::Unreliable, MakeNumbered(i));
        network.Pump();
        std::vector<uint32> received;
        for (const FTransportEvent& event : Drain(server)) received.push_back(ReadNumber(event.Data));
        return received;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(LoopbackTransportTest, CloseReasonReachesTheOtherSideAfterEarlierPackets)
{
    struct FCase
    {
        uint32 Code;
        const char* Text;
        const char* Expected;
    };
    const FCase cases[] = {
        {ETransportCloseReason::Kicked, "Kicked for idling", "Kicked for idling"},
        {ETransportCloseReason::Kicked, "", "Kicked"},
        {1234, "", "Connection closed (reason 1234)"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Expected);
        FLoopbackTransport client(m_network);
        const FTransportConnectionId id = ConnectClient(client);
        m_network.SetDelay(0.05);
        ASSERT_TRUE(m_server.Send(m_serverSide, EPacketChannel::Reliable, FromText("last words")));
        m_server.CloseConnection(m_serverSide, c.Code, c.Text);
        EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::None);
        EXPECT_FALSE(m_server.Send(m_serverSide, EPacketChannel::Reliable, FromText("too late")));
        EXPECT_EQ(client.GetConnectionState(id), ETransportConnectionState::Connected);
        m_network.AdvanceTime(0.05);
        m_network.SetDelay(0.0);

        std::vector<FTransportEvent> events = Drain(client);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].Type, ETransportEventType::Packet);
        EXPECT_EQ(events[1].Type, ETransportEventType::Disconnected);
        EXPECT_EQ(events[1].ConnectionId, id);
        EXPECT_EQ(events[1].ReasonCode, c.Code);
        EXPECT_EQ(events[1].ReasonText, FString(c.Expected));
        EXPECT_EQ(client.GetConnectionState(id), ETransportConnectionState::None);
        EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    }
}

TEST_F(LoopbackTransportTest, ShutdownTellsEveryClient)
{
    FLoopbackTransport second(m_network);
    const FTransportConnectionId first = ConnectClient(m_client);
    const FTransportConnectionId other = ConnectClient(second);
    m_server.Shutdown();
    EXPECT_FALSE(m_server.IsListening());
    m_network.Pump();
    for (auto [transport, id] : {std::pair{&m_client, first}, std::pair{&second, other}})
    {
        std::vector<FTransportEvent> events = Drain(*transport);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Type, ETransportEventType::Disconnected);
        EXPECT_EQ(events[0].ConnectionId, id);
        EXPECT_EQ(events[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::Shutdown));
        EXPECT_EQ(events[0].ReasonText, FString("Host shut down"));
    }
}

TEST_F(LoopbackTransportTest, SilentPeerTimesOutOnTheManualClock)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    // A live peer keeps the connection up however far the clock moves.
    m_network.AdvanceTime(100.0);
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::Connected);

    const int32 clientPort = m_client.GetLocalPort();
    ASSERT_TRUE(m_network.SetReachable(m_client.GetLocalAddress().Left(m_client.GetLocalAddress().Find(":")), clientPort, false));
    m_network.AdvanceTime(29.9);
    EXPECT_EQ(m_client.GetNumPendingEvents(), 0);
    EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    m_network.AdvanceTime(0.1);

    for (auto [transport, connection] : {std::pair<IPacketTransport*, FTransportConnectionId>{&m_client, id}, {&m_server, m_serverSide}})
    {
        std::vector<FTransportEvent> events = Drain(*transport);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Type, ETransportEventType::Disconnected);
        EXPECT_EQ(events[0].ConnectionId, connection);
        EXPECT_EQ(events[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::TimedOut));
        EXPECT_EQ(events[0].ReasonText, FString("Connection timed out"));
    }
}

TEST_F(LoopbackTransportTest, UnreachableSpellShorterThanTheTimeoutDeliversHeldPackets)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    m_server.SetConnectionTimeout(5.0f);
    m_client.SetConnectionTimeout(5.0f);
    ASSERT_TRUE(m_network.SetReachable("server", ServerPort, false));
    ASSERT_TRUE(m_client.Send(id, EPacketChannel::Reliable, FromText("held")));
    m_network.AdvanceTime(4.0);
    EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    ASSERT_TRUE(m_network.SetReachable("server", ServerPort, true));
    m_network.AdvanceTime(4.0);
    std::vector<FTransportEvent> events = Packets(m_server);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Data, FromText("held"));
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::Connected);
}

TEST_F(LoopbackTransportTest, ConnectToNobodyTimesOutAfterTheInitialConnectTimeout)
{
    m_client.SetInitialConnectTimeout(5.0f);
    const FTransportConnectionId id = m_client.Connect("nobody", 9);
    m_network.AdvanceTime(4.9);
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::Connecting);
    m_network.AdvanceTime(0.1);
    std::vector<FTransportEvent> events = Drain(m_client);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Type, ETransportEventType::Disconnected);
    EXPECT_EQ(events[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::ConnectTimedOut));
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::None);
}

TEST_F(LoopbackTransportTest, DefaultsAreTheEngines)
{
    EXPECT_FLOAT_EQ(m_client.GetSettings().InitialConnectTimeout, 30.0f);
    EXPECT_FLOAT_EQ(m_client.GetSettings().ConnectionTimeout, 30.0f);
    const FTransportConnectionId id = m_client.Connect("nobody", 9);
    m_network.AdvanceTime(29.5);
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::Connecting);
    m_network.AdvanceTime(0.5);
    EXPECT_EQ(m_client.GetConnectionState(id), ETransportConnectionState::None);
}

TEST_F(LoopbackTransportTest, FullServerRefusesWithServerFull)
{
    m_server.SetMaxConnections(1);
    ConnectClient(m_client);
    FLoopbackTransport second(m_network);
    const FTransportConnectionId id = second.Connect("server", ServerPort);
    m_network.Pump();
    std::vector<FTransportEvent> events = Drain(second);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Type, ETransportEventType::Disconnected);
    EXPECT_EQ(events[0].ConnectionId, id);
    EXPECT_EQ(events[0].ReasonCode, static_cast<uint32>(ETransportCloseReason::ServerFull));
    EXPECT_EQ(m_server.GetNumConnections(), 1);
}

TEST_F(LoopbackTransportTest, ClientGivingUpBeforeTheAcceptFreesTheServerSide)
{
    m_network.SetDelay(1.0);
    const FTransportConnectionId id = m_client.Connect("server", ServerPort);
    m_network.AdvanceTime(1.0);
    EXPECT_EQ(m_server.GetNumConnections(), 1);
    m_client.CloseConnection(id, ETransportCloseReason::Closed, "changed my mind");
    // The accept takes a second back, the client's answer another.
    m_network.AdvanceTime(1.0);
    EXPECT_EQ(m_server.GetNumConnections(), 1);
    m_network.AdvanceTime(1.0);
    EXPECT_EQ(m_server.GetNumConnections(), 0);
    std::vector<FTransportEvent> events = Drain(m_server);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].Type, ETransportEventType::Disconnected);
    EXPECT_EQ(m_client.GetNumPendingEvents(), 0);
}

TEST_F(LoopbackTransportTest, OversizePacketIsDroppedWithALogLine)
{
    const FTransportConnectionId id = ConnectClient(m_client);
    m_client.SetMaxPacketSize(16);
    FLogCapture capture;
    EXPECT_TRUE(m_client.Send(id, EPacketChannel::Reliable, MakeNumbered(1, 16)));
    EXPECT_FALSE(m_client.Send(id, EPacketChannel::Reliable, MakeNumbered(2, 17)));
    EXPECT_TRUE(capture.Contains("dropped a packet of 17 bytes", "LogNetTransport", ELogVerbosity::Warning));

    // The receiving side refuses what is above its own maximum.
    m_server.SetMaxPacketSize(8);
    m_network.Pump();
    EXPECT_EQ(m_server.GetNumPendingEvents(), 0);
    EXPECT_TRUE(capture.Contains("refused a packet of 16 bytes", "LogNetTransport", ELogVerbosity::Warning));
    EXPECT_EQ(m_server.GetConnectionState(m_serverSide), ETransportConnectionState::Connected);
}

TEST_F(LoopbackTransportTest, TransportOutlivingItsNetworkIsHarmless)
{
    auto network = std::make_unique<FLoopbackNetwork>();
    FLoopbackTransport server(*network), client(*network);
    ASSERT_TRUE(server.Listen("s", 1));
    const FTransportConnectionId id = client.Connect("s", 1);
    network->Pump();
    network.reset();
    EXPECT_FALSE(client.Send(id, EPacketChannel::Reliable, FromText("x")));
    client.CloseConnection(id, ETransportCloseReason::Closed, "");
    EXPECT_EQ(client.Connect("s", 1), INVALID_TRANSPORT_CONNECTION);
    EXPECT_FALSE(server.Listen("s", 2));
}

TEST_F(LoopbackTransportTest, BadArgumentsFailCleanly)
{
    FLogCapture capture;
    EXPECT_EQ(m_client.Connect("", ServerPort), INVALID_TRANSPORT_CONNECTION);
    EXPECT_EQ(m_client.Connect("server", 0), INVALID_TRANSPORT_CONNECTION);
    EXPECT_EQ(m_client.Connect("server", 70000), INVALID_TRANSPORT_CONNECTION);
    EXPECT_FALSE(m_client.Send(42, EPacketChannel::Reliable, FromText("x")));
    m_client.CloseConnection(42, ETransportCloseReason::Closed, "");
    EXPECT_EQ(m_client.GetRemoteAddress(42), FString());
    EXPECT_EQ(capture.Count("cannot connect", "LogNetTransport", ELogVerbosity::Warning), 3);
}
