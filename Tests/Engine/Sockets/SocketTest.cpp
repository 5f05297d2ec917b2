#include "Sockets/InternetAddr.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"
#include "Sockets/TcpSocketBuilder.h"
#include "Sockets/UdpSocketBuilder.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/Sockets/SocketTestHelpers.h"

#include <gtest/gtest.h>

using namespace SocketTest;

TEST(InternetAddrTest, ParsesDottedTextWithOptionalPort)
{
    struct FCase
    {
        const char* Text;
        bool bValid;
        uint32 Ip;
        int32 Port;
    };
    const FCase cases[] = {
        {"127.0.0.1", true, 0x7F000001u, 9},
        {"10.20.30.40:3075", true, 0x0A141E28u, 3075},
        {"255.255.255.255:65535", true, 0xFFFFFFFFu, 65535},
        {"0.0.0.0", true, 0u, 9},
        {"256.1.1.1", false, 0x01020304u, 9},
        {"1.2.3", false, 0x01020304u, 9},
        {"1.2.3.4:", false, 0x01020304u, 9},
        {"1.2.3.4:65536", false, 0x01020304u, 9},
        {"1.2.3.4:12a", false, 0x01020304u, 9},
        {"::1", false, 0x01020304u, 9},
        {"localhost", false, 0x01020304u, 9},
        {"", false, 0x01020304u, 9},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Text);
        FInternetAddr address(0x01020304u, 9);
        bool bValid = !c.bValid;
        address.SetIp(c.Text, bValid);
        EXPECT_EQ(bValid, c.bValid);
        EXPECT_EQ(address.GetIp(), c.Ip);
        EXPECT_EQ(address.GetPort(), c.Port);
    }
}

TEST(InternetAddrTest, PrintsComparesAndKnowsTheSpecialAddresses)
{
    FInternetAddr address;
    EXPECT_FALSE(address.IsValid());
    address.SetLoopbackAddress();
    address.SetPort(7777);
    EXPECT_TRUE(address.IsValid());
    EXPECT_EQ(address.ToString(true), FString("127.0.0.1:7777"));
    EXPECT_EQ(address.ToString(false), FString("127.0.0.1"));
    uint32 ip = 0;
    address.GetIp(ip);
    EXPECT_EQ(ip, 0x7F000001u);

    FInternetAddr same(0x7F000001u, 7777);
    EXPECT_TRUE(address == same);
    EXPECT_EQ(GetTypeHash(address), GetTypeHash(same));
    same.SetPort(7778);
    EXPECT_TRUE(address != same);

    address.SetAnyAddress();
    EXPECT_EQ(address.ToString(false), FString("0.0.0.0"));
    EXPECT_FALSE(address.IsValid());
    address.SetBroadcastAddress();
    EXPECT_EQ(address.ToString(false), FString("255.255.255.255"));
    address.SetPort(-5);
    EXPECT_EQ(address.GetPort(), 0);
    address.SetPort(70000);
    EXPECT_EQ(address.GetPort(), 65535);

    TSharedRef<FInternetAddr> copy = address.Clone();
    EXPECT_TRUE(*copy == address);
}

TEST(SocketSubsystemTest, AnswersToThePlatformNames)
{
    ISocketSubsystem* platform = ISocketSubsystem::Get();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM), platform);
    EXPECT_EQ(ISocketSubsystem::Get(FName("Linux")), platform);
    FLogCapture capture;
    EXPECT_EQ(ISocketSubsystem::Get(FName("STEAM")), nullptr);
    EXPECT_TRUE(capture.Contains("No socket subsystem named STEAM", "LogSockets", ELogVerbosity::Warning));
    EXPECT_EQ(platform->CreateSocket(FName("Raw"), "bad type"), nullptr);
    EXPECT_TRUE(capture.Contains("unknown socket type Raw", "LogSockets", ELogVerbosity::Warning));
}

TEST(SocketSubsystemTest, ResolvesTextWithoutLookupAndNamesFromTheHostsFile)
{
    ISocketSubsystem* sockets = ISocketSubsystem::Get();
    FInternetAddr address(0, 3075);
    EXPECT_EQ(sockets->GetHostByName("10.0.0.7", address), SE_NO_ERROR);
    EXPECT_EQ(address.ToString(true), FString("10.0.0.7:3075"));
    EXPECT_EQ(sockets->GetHostByName("localhost", address), SE_NO_ERROR);
    EXPECT_EQ(address.ToString(true), FString("127.0.0.1:3075"));
    EXPECT_EQ(sockets->GetHostByName("", address), SE_HOST_NOT_FOUND);
    EXPECT_EQ(sockets->GetHostByName(nullptr, address), SE_HOST_NOT_FOUND);

    FString hostName;
    EXPECT_TRUE(sockets->GetHostName(hostName));
    EXPECT_FALSE(hostName.IsEmpty());
}

TEST(SocketSubsystemTest, ErrorCodesHaveTheirNames)
{
    ISocketSubsystem* sockets = ISocketSubsystem::Get();
    EXPECT_EQ(sockets->TranslateErrorCode(ECONNREFUSED), SE_ECONNREFUSED);
    EXPECT_EQ(sockets->TranslateErrorCode(EWOULDBLOCK), SE_EWOULDBLOCK);
    EXPECT_EQ(sockets->TranslateErrorCode(0), SE_NO_ERROR);
    EXPECT_STREQ(sockets->GetSocketError(SE_ECONNREFUSED), "SE_ECONNREFUSED");
    EXPECT_STREQ(sockets->GetSocketError(SE_HOST_NOT_FOUND), "SE_HOST_NOT_FOUND");
    errno = ETIMEDOUT;
    EXPECT_EQ(sockets->GetLastErrorCode(), SE_ETIMEDOUT);
}

namespace
{
class LocalAddressTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = FCommandLine::Get(); }
    void TearDown() override { FCommandLine::Set(*m_saved); }
    FString m_saved;
};
}

TEST_F(LocalAddressTest, BindAddressIsAnyUnlessMultihomed)
{
    ISocketSubsystem* sockets = ISocketSubsystem::Get();
    FCommandLine::Set("-log");
    EXPECT_EQ(sockets->GetLocalBindAddr(*GLog)->ToString(true), FString("0.0.0.0:0"));
    bool bCanBindAll = false;
    TSharedRef<FInternetAddr> host = sockets->GetLocalHostAddr(*GLog, bCanBindAll);
    EXPECT_TRUE(host->IsValid());
    EXPECT_TRUE(bCanBindAll);

    FCommandLine::Set("-log -multihome=10.1.2.3");
    EXPECT_EQ(sockets->GetLocalBindAddr(*GLog)->ToString(false), FString("10.1.2.3"));
    host = sockets->GetLocalHostAddr(*GLog, bCanBindAll);
    EXPECT_EQ(host->ToString(false), FString("10.1.2.3"));
    EXPECT_FALSE(bCanBindAll);

    FLogCapture capture;
    FCommandLine::Set("-multihome=somewhere");
    EXPECT_EQ(sockets->GetLocalBindAddr(*GLog)->ToString(false), FString("0.0.0.0"));
    EXPECT_TRUE(capture.Contains("Ignoring -multihome=somewhere", "LogSockets", ELogVerbosity::Warning));
}

TEST(SocketTest, UdpRoundTripCarriesDataAndSender)
{
    std::unique_ptr<FSocket> server = MakeBound(NAME_DGram, "udp server");
    std::unique_ptr<FSocket> client = MakeBound(NAME_DGram, "udp client");
    ASSERT_TRUE(server && client);
    EXPECT_EQ(server->GetSocketType(), SOCKTYPE_Datagram);
    const int32 serverPort = server->GetPortNo();
    ASSERT_GT(serverPort, 0);

    const TArray<uint8> ping = Bytes("\xFF\xFFping");
    int32 sent = 0;
    ASSERT_TRUE(client->SendTo(ping.GetData(), ping.Num(), sent, Loopback(serverPort)));
    EXPECT_EQ(sent, ping.Num());
    ASSERT_TRUE(server->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(WaitLimitSeconds)));
    uint32 pending = 0;
    EXPECT_TRUE(server->HasPendingData(pending));
    EXPECT_EQ(pending, static_cast<uint32>(ping.Num()));

    uint8 buffer[64] = {};
    int32 read = 0;
    FInternetAddr sender;
    ASSERT_TRUE(server->RecvFrom(buffer, sizeof(buffer), read, sender));
    EXPECT_EQ(TArray<uint8>(buffer, read), ping);
    EXPECT_EQ(sender, Loopback(client->GetPortNo()));

    // Echo back, read into a buffer shorter than the datagram: the rest is cut.
    ASSERT_TRUE(server->SendTo(buffer, read, sent, sender));
    ASSERT_TRUE(client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(WaitLimitSeconds)));
    uint8 small[3] = {};
    ASSERT_TRUE(client->RecvFrom(small, sizeof(small), read, sender));
    EXPECT_EQ(read, 3);
    EXPECT_EQ(TArray<uint8>(small, read), TArray<uint8>(ping.GetData(), 3));
    EXPECT_FALSE(client->HasPendingData(pending));
}

TEST(SocketTest, TcpConnectSendReceiveAndPeerClose)
{
    std::unique_ptr<FSocket> listener = MakeListener();
    ASSERT_TRUE(listener);
    std::unique_ptr<FSocket> client(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, "tcp client"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->GetConnectionState(), SCS_NotConnected);
    ASSERT_TRUE(client->Connect(Loopback(listener->GetPortNo())));
    EXPECT_EQ(client->GetConnectionState(), SCS_Connected);

    bool bPending = false;
    ASSERT_TRUE(listener->WaitForPendingConnection(bPending, FTimespan::FromSeconds(WaitLimitSeconds)));
    ASSERT_TRUE(bPending);
    FInternetAddr peer;
    std::unique_ptr<FSocket> accepted(listener->Accept(peer, "accepted"));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(peer.GetPort(), client->GetPortNo());
    EXPECT_EQ(accepted->GetDescription(), FString("accepted"));

    const TArray<uint8> message = Bytes("register\nabc\n");
    int32 sent = 0;
    ASSERT_TRUE(client->Send(message.GetData(), message.Num(), sent));
    EXPECT_EQ(sent, message.Num());
    uint8 buffer[64] = {};
    int32 read = 0;
    ASSERT_TRUE(accepted->Recv(buffer, message.Num(), read, ESocketReceiveFlags::WaitAll));
    EXPECT_EQ(TArray<uint8>(buffer, read), message);

    // Nothing waiting on a non-blocking stream is not a failure.
    ASSERT_TRUE(accepted->SetNonBlocking(true));
    EXPECT_TRUE(accepted->Recv(buffer, sizeof(buffer), read));
    EXPECT_EQ(read, 0);
    EXPECT_EQ(ISocketSubsystem::Get()->GetLastErrorCode(), SE_EWOULDBLOCK);

    // The peer's close: a failed Recv and a state, not a crash; sending afterwards fails.
    client->Close();
    ASSERT_TRUE(accepted->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(WaitLimitSeconds)));
    EXPECT_EQ(accepted->GetConnectionState(), SCS_NotConnected);
    EXPECT_FALSE(accepted->Recv(buffer, sizeof(buffer), read));
    EXPECT_EQ(read, 0);
    EXPECT_FALSE(client->Send(message.GetData(), message.Num(), sent));
    EXPECT_EQ(ISocketSubsystem::Get()->GetLastErrorCode(), SE_EBADF);
}

TEST(SocketTest, ConnectToAClosedPortFails)
{
    const int32 closedPort = FindClosedPort();
    // Blocking: the call itself reports the refusal.
    std::unique_ptr<FSocket> blocking(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, "blocking"));
    EXPECT_FALSE(blocking->Connect(Loopback(closedPort)));
    EXPECT_EQ(ISocketSubsystem::Get()->GetLastErrorCode(), SE_ECONNREFUSED);

    // Non-blocking: under way at first, then a connection error.
    std::unique_ptr<FSocket> nonBlocking(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, "non-blocking"));
    ASSERT_TRUE(nonBlocking->SetNonBlocking(true));
    EXPECT_TRUE(nonBlocking->Connect(Loopback(closedPort)));
    ASSERT_TRUE(nonBlocking->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::FromSeconds(WaitLimitSeconds)));
    EXPECT_EQ(nonBlocking->GetConnectionState(), SCS_ConnectionError);
    EXPECT_EQ(ISocketSubsystem::Get()->GetLastErrorCode(), SE_ECONNREFUSED);
}

TEST(SocketTest, NonBlockingConnectCompletes)
{
    std::unique_ptr<FSocket> listener = MakeListener();
    std::unique_ptr<FSocket> client(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, "client"));
    ASSERT_TRUE(listener && client);
    ASSERT_TRUE(client->SetNonBlocking(true));
    ASSERT_TRUE(client->Connect(Loopback(listener->GetPortNo())));
    ASSERT_TRUE(client->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::FromSeconds(WaitLimitSeconds)));
    EXPECT_EQ(client->GetConnectionState(), SCS_Connected);
    FInternetAddr peer;
    ASSERT_TRUE(client->GetPeerAddress(peer));
    EXPECT_EQ(peer, Loopback(listener->GetPortNo()));
}

TEST(SocketTest, UdpBuilderDefaultsToNonBlockingAndBindsWhenAsked)
{
    std::unique_ptr<FSocket> unbound(FUdpSocketBuilder("QOS").Build());
    ASSERT_TRUE(unbound);
    EXPECT_EQ(unbound->GetPortNo(), 0);
    uint8 buffer[8];
    int32 read = 0;
    FInternetAddr sender;
    EXPECT_FALSE(unbound->RecvFrom(buffer, sizeof(buffer), read, sender));
    EXPECT_EQ(ISocketSubsystem::Get()->GetLastErrorCode(), SE_EWOULDBLOCK);

    std::unique_ptr<FSocket> bound(FUdpSocketBuilder("bound").BoundToAddress(Loopback(0)).BoundToPort(0).WithReceiveBufferSize(65536).Build());
    ASSERT_TRUE(bound);
    EXPECT_GT(bound->GetPortNo(), 0);

    FLogCapture capture;
    EXPECT_EQ(FUdpSocketBuilder("taken").BoundToEndpoint(Loopback(bound->GetPortNo())).Build(), nullptr);
    EXPECT_TRUE(capture.Contains("FUdpSocketBuilder: Failed to create the socket taken as configured", "LogSockets", ELogVerbosity::Warning));
}

TEST(SocketTest, TcpBuilderMakesListenersAndBlockingClients)
{
    std::unique_ptr<FSocket> listener(FTcpSocketBuilder("listener").AsReusable().BoundToEndpoint(Loopback(0)).Listening(4).Build());
    ASSERT_TRUE(listener);
    std::unique_ptr<FSocket> client(FTcpSocketBuilder("QNimbrelAgentClient").Build());
    ASSERT_TRUE(client);
    // Blocking by default: connect returns with the outcome.
    ASSERT_TRUE(client->Connect(Loopback(listener->GetPortNo())));
    EXPECT_EQ(client->GetConnectionState(), SCS_Connected);

    FLogCapture capture;
    EXPECT_EQ(FTcpSocketBuilder("second").BoundToEndpoint(Loopback(listener->GetPortNo())).Listening(4).Build(), nullptr);
    EXPECT_TRUE(capture.Contains("FTcpSocketBuilder: Failed to create the socket second as configured", "LogSockets", ELogVerbosity::Warning));
}

TEST(SocketTest, ClosedSocketFailsEveryCallCleanly)
{
    std::unique_ptr<FSocket> socket = MakeBound(NAME_DGram, "closed");
    ASSERT_TRUE(socket->Close());
    EXPECT_FALSE(socket->Close());
    uint8 buffer[4] = {};
    int32 count = 0;
    FInternetAddr address;
    EXPECT_FALSE(socket->SendTo(buffer, 4, count, Loopback(9)));
    EXPECT_FALSE(socket->RecvFrom(buffer, 4, count, address));
    EXPECT_FALSE(socket->Bind(Loopback(0)));
    EXPECT_EQ(socket->GetPortNo(), 0);
    EXPECT_EQ(socket->GetConnectionState(), SCS_NotConnected);
    EXPECT_FALSE(socket->SendTo(nullptr, 4, count, Loopback(9)));
}
