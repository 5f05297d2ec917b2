// The driver and the login: join, refusal, leaving, malformed packets, references on the wire, timeouts.
#include "TestUtilities/NetTestFixture.h"
#include "Engine/Net/RawPacketHelpers.h"

#include "Core/Misc/CommandLine.h"

#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/PlayerState.h"

#include "Core/Serialization/NetBitReader.h"
#include "Net/NetGUIDCache.h"
#include "Net/NetTransportFactory.h"
#include "Net/PackageMapClient.h"
#include "Net/QGenericBlob.h"

namespace
{
// Refuses players named "Mallory"; records what the login steps saw, then does what they do.
class FRecordingServerNotify : public FServerNetworkNotify
{
public:
    using FServerNetworkNotify::FServerNetworkNotify;
    // Filled in call order and not cleared during a test, so it holds the steps of every client
    // that tried to join. Entries are matched as whole strings.
    TArray<FString> m_steps;
    // takes connections but never answers their Hello
    bool m_bSilent = false;

    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override
    {
        // Returning true without calling the base swallows the Hello. The client then gets no
        // Welcome, and its own initial time-out has to end the attempt.
        if (m_bSilent && type == ENetControlMessage::Hello) return true;
        return FServerNetworkNotify::NotifyControlMessage(connection, type, bunch);
    }

protected:
    // A non-empty result refuses the player. The step is noted before the name is checked, so a
    // refused player still leaves a "PreLogin" entry but no "Login" entry.
    FString PreLogin(const FString& options, const FString& address, const FUniqueNetIdRepl& uniqueId) override
    {
        m_steps.Add("PreLogin " + options + " " + uniqueId.ToString());
        if (options.Contains("Name=Mallory")) return FString("Server full");
        return FServerNetworkNotify::PreLogin(options, address, uniqueId);
    }
    // The base is not called here. The step is expected even for a client that brought no blob,
    // and is then noted as "cleared".
    void ReceiveJoinProfileBlob(const FUniqueNetIdRepl& uniqueId, const FQGenericBlob& blob) override
    {
        m_steps.Add(FString::Printf("ReceiveJoinProfileBlob %s %s", *uniqueId.ToString(), blob.IsValid() ? "valid" : "cleared"));
    }
    APlayerController* Login(UNetConnection* connection, const FString& options, const FUniqueNetIdRepl& uniqueId, FString& outError) override
    {
        m_steps.Add("Login " + uniqueId.ToString());
        return FServerNetworkNotify::Login(connection, options, uniqueId, outError);
    }
    void PostLogin(APlayerController* controller) override
    {
        m_steps.Add("PostLogin");
        FServerNetworkNotify::PostLogin(controller);
    }
    // The base is not called, so the controller's destruction that the tests check has to come
    // from outside FServerNetworkNotify::Logout.
    void Logout(APlayerController* controller) override { m_steps.Add("Logout"); }
};

class NetDriverTest : public FNetTestFixture
{
protected:
    std::unique_ptr<FServerNetworkNotify> MakeServerNotify(UWorld* world) override
    {
        auto notify = std::make_unique<FRecordingServerNotify>(world);
        // The raw pointer is taken before ownership passes to the caller. It is valid only as long
        // as the returned object lives.
        m_notify = notify.get();
        return notify;
    }
    // Raw bytes from a client's transport to the server, on the reliable channel.
    void SendRaw(int32 client, const TArray<uint8>& bytes, EPacketChannel channel = EPacketChannel::Reliable)
    {
        // Goes around the connection's own bunch writing and hands the bytes straight to the
        // transport, so the server has to parse exactly what the test made.
        UNetDriver* driver = ClientDriver(client);
        driver->GetTransport()->Send(driver->ServerConnection->TransportId, channel, bytes);
    }
    // Not owned. It stays null until MakeServerNotify has run, so tests use it after StartServer.
    FRecordingServerNotify* m_notify = nullptr;
};
}

TEST_F(NetDriverTest, LoginRunsTheGameSteps)
{
    // Starting with no clients makes Alice the first one, which is why her id in the expected
    // steps is "id-0".
    StartServer(0);
    const int32 client = AddClient("Name=Alice?Team=2");
    ASSERT_TRUE(Client(client)->HasJoined());
    EXPECT_TRUE(m_log.Contains("Join succeeded: Alice", "LogNet"));
    // The whole array is compared, so a missing, repeated or reordered step fails. The options
    // arrive with a leading "?" in front of the first key.
    const TArray<FString> expected = {"PreLogin ?Name=Alice?Team=2 id-0", "ReceiveJoinProfileBlob id-0 cleared", "Login id-0", "PostLogin"};
    EXPECT_EQ(m_notify->m_steps, expected);
    UNetConnection* connection = ServerConnectionOf(client);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(FString(connection->RequestURL.GetOption("Team=", "")), "2");
    EXPECT_EQ(connection->PlayerId.ToString(), "id-0");
    // Connection and controller have to point at each other; the lookup by owner below has to lead
    // back to the same connection.
    EXPECT_EQ(connection->PlayerController->Player, connection);
    EXPECT_TRUE(connection->IsOpen());
    EXPECT_EQ(ServerDriver()->GetOwningConnection(connection->PlayerController), connection);
}

TEST_F(NetDriverTest, TheGameModeLogsPlayersInAndOut)
{
    // Has to be set before StartServer, because the world's game mode is fetched right after that
    // call.
    m_useGameMode = true;
    StartServer(0);
    AGameMode* gameMode = ServerWorld()->GetAuthGameMode();
    ASSERT_NE(gameMode, nullptr);
    const int32 client = AddClient("Name=Alice");
    ASSERT_TRUE(Client(client)->HasJoined());
    APlayerController* controller = ServerControllerOf(client);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Player, ServerConnectionOf(client));
    ASSERT_NE(controller->PlayerState, nullptr);
    EXPECT_EQ(controller->PlayerState->PlayerName, "Alice");
    EXPECT_TRUE(m_log.Contains("Join succeeded: Alice", "LogNet"));
    // The sum counts the player once whether the game mode holds him as a player or as a
    // spectator, so the test does not depend on which it is.
    EXPECT_EQ(gameMode->GetNumPlayers() + gameMode->GetNumSpectators(), 1);
    TickFrames(2);
    // the game state and the player's own state reach the client
    ASSERT_NE(ServerWorld()->GetGameState(), nullptr);
    EXPECT_NE(FindClientCopy(client, ServerWorld()->GetGameState()), nullptr);
    APlayerState* stateCopy = FindClientCopy(client, controller->PlayerState);
    ASSERT_NE(stateCopy, nullptr);
    EXPECT_EQ(stateCopy->PlayerName, "Alice");
    // The controller's reference has to resolve to the very copy found above, not to a second
    // object with the same name in it.
    EXPECT_EQ(ClientController(client)->PlayerState, stateCopy);

    DisconnectClient(client);
    TickFrames(2);
    EXPECT_EQ(gameMode->GetNumPlayers() + gameMode->GetNumSpectators(), 0);
    // The pointer was taken while the client was connected. Leaving marks the controller for
    // destruction, and that mark is what is read here.
    EXPECT_TRUE(controller->IsPendingKillPending());
}

TEST_F(NetDriverTest, ShippingTimeoutsShortenTheConnectUntilWelcome)
{
    // The command line is shared by the whole process. This copy is put back at the end so that
    // later tests do not run with the switch.
    const FString savedCommandLine = FCommandLine::Get();
    StartServer(0);
    struct FCase
    {
        const char* commandLine;
        bool bShipping;
    };
    const FCase cases[] = {{"-QShippingTimeouts", true}, {"", false}};
    for (const FCase& c : cases)
    {
        // Set before AddClient, since the new client's transport is asked for its time-out right
        // after that call.
        FCommandLine::Set(c.commandLine);
        // The first case writes the "Relaxing timeouts" line and the second must not, so lines
        // from the case before have to go.
        m_log.Clear();
        // With false the client is handed back before it has joined. The time-out can then be read
        // before the Welcome arrives during the ten frames below.
        const int32 index = AddClient(FString::Printf("Name=P%d", NumClients()), false);
        IPacketTransport* transport = Client(index)->NetDriver->GetTransport();
        ASSERT_NE(transport, nullptr);
        const float beforeWelcome = transport->GetSettings().InitialConnectTimeout;
        if (c.bShipping)
        {
            EXPECT_FLOAT_EQ(beforeWelcome, 15.0f);
        }
        TickFrames(10);
        ASSERT_TRUE(Client(index)->HasJoined()) << c.commandLine;
        EXPECT_EQ(m_log.Contains("Relaxing timeouts after receiving Welcome from server", "LogNet"), c.bShipping) << c.commandLine;
        // with the switch the initial time-out becomes the connection time-out; without it nothing changes
        const float afterWelcome = transport->GetSettings().InitialConnectTimeout;
        // ConnectionTimeout is read from the transport rather than written as a number, so the
        // check holds for any configured value.
        EXPECT_FLOAT_EQ(afterWelcome, c.bShipping ? transport->GetSettings().ConnectionTimeout : beforeWelcome) << c.commandLine;

        // a repeated Welcome sets the connection time-out again, and changes nothing else
        transport->SetInitialConnectTimeout(99.0f);
        // Cleared a second time, so that a "Relaxing timeouts" line found below can only come from
        // the repeated Welcome.
        m_log.Clear();
        UNetConnection* serverSide = ServerConnectionOf(index);
        ASSERT_NE(serverSide, nullptr);
        FNetBitWriter welcome(serverSide->PackageMap, 0, true);
        // Writing and reading share operator<<, which takes a reference it may change, so the map
        // name is copied into a local first.
        FString map = MapName;
        welcome << map;
        serverSide->SendControlMessage(ENetControlMessage::Welcome, welcome);
        TickFrames(2);
        // 99 is a marker. With the switch the second Welcome replaces it with the connection
        // time-out; without the switch it has to be still there.
        EXPECT_FLOAT_EQ(transport->GetSettings().InitialConnectTimeout, c.bShipping ? transport->GetSettings().ConnectionTimeout : 99.0f)
            << c.commandLine;
        EXPECT_EQ(m_log.Contains("Relaxing timeouts after receiving Welcome from server", "LogNet"), c.bShipping) << c.commandLine;
        EXPECT_TRUE(Client(index)->NetDriver->ServerConnection->IsOpen()) << c.commandLine;
        EXPECT_EQ(ClientWorld(index), Client(index)->ClientWorld) << c.commandLine;
    }
    FCommandLine::Set(*savedCommandLine);
}

TEST_F(NetDriverTest, AServerThatNeverWelcomesIsGivenUpOnAfterTheInitialTimeout)
{
    const FString savedCommandLine = FCommandLine::Get();
    struct FCase
    {
        const char* commandLine;
        float timeout;  // 0: the configured initial connect time-out
    };
    // The 0 in the second case is replaced in the loop by the client transport's own value, which
    // can be read only once the client exists.
    const FCase cases[] = {{"-QShippingTimeouts", 15.0f}, {"", 0.0f}};
    StartServer(0);
    // Comes after StartServer, which creates the notify object, and before the first AddClient,
    // whose Hello must already go unanswered.
    m_notify->m_bSilent = true;
    // a server that neither welcomes nor gives up on the login itself (ours closes it at its own
    // initial time-out, which would race the client's)
    ServerDriver()->GetTransport()->SetInitialConnectTimeout(1000.0f);
    for (const FCase& c : cases)
    {
        FCommandLine::Set(c.commandLine);
        m_log.Clear();
        const int32 index = AddClient(FString::Printf("Name=S%d", NumClients()), false);
        const float timeout = c.timeout > 0.0f ? c.timeout : Client(index)->NetDriver->GetTransport()->GetSettings().InitialConnectTimeout;
        // Checks both sides of the limit. With 15 seconds the client must still be trying at 14
        // and must have given up at 15.5.
        AdvanceSeconds(timeout - 1.0f);
        EXPECT_FALSE(Client(index)->HasFailed()) << c.commandLine;
        AdvanceSeconds(1.5f);
        EXPECT_TRUE(Client(index)->HasFailed()) << c.commandLine;
        // The message has one decimal, so the first case looks for "no Welcome within 15.0
        // seconds". It also proves that the limit used was the expected one.
        EXPECT_TRUE(m_log.Contains(FString::Printf("no Welcome within %.1f seconds", static_cast<double>(timeout)), "LogNet", ELogVerbosity::Warning))
            << c.commandLine;
        EXPECT_TRUE(Client(index)->NetDriver->ServerConnection->IsClosed()) << c.commandLine;
    }
    FCommandLine::Set(*savedCommandLine);
}

TEST_F(NetDriverTest, RefusedLoginSendsTheReasonAndCloses)
{
    // One client is already in, so Mallory becomes "id-1", and a count of one connection at the
    // end means that only the first client is left.
    StartServer(1);
    const int32 refused = AddClient("Name=Mallory");
    EXPECT_FALSE(Client(refused)->HasJoined());
    EXPECT_TRUE(Client(refused)->HasFailed());
    EXPECT_EQ(Client(refused)->GetConnectionError(), "Server full");
    EXPECT_TRUE(m_log.Contains("failed: Server full", "LogNet", ELogVerbosity::Warning));
    // Looks for a whole entry equal to "Login id-1". The "PreLogin" entry with the same id does
    // not match it.
    EXPECT_FALSE(m_notify->m_steps.Contains(FString("Login id-1")));
    EXPECT_EQ(ServerDriver()->ClientConnections.Num(), 1);
    EXPECT_FALSE(m_log.Contains("Join succeeded: Mallory"));
}

TEST_F(NetDriverTest, LeavingLogsOutAndDestroysTheController)
{
    StartServer(2);
    // Fetched while the client is still connected, as the test needs the pointer afterwards to see
    // what became of the controller.
    APlayerController* controller = ServerControllerOf(0);
    ASSERT_NE(controller, nullptr);
    DisconnectClient(0);
    TickFrames(2);
    EXPECT_TRUE(m_notify->m_steps.Contains(FString("Logout")));
    EXPECT_TRUE(controller->IsPendingKillPending());
    EXPECT_EQ(ServerDriver()->ClientConnections.Num(), 1);
    EXPECT_TRUE(ServerConnectionOf(1)->IsOpen());
}

TEST_F(NetDriverTest, MalformedPacketsCloseOnlyTheirConnection)
{
    StartServer(0);
    // Serves two ends: it is the target of the remote call cases, and its health shows that the
    // well-behaved client still gets updates.
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    struct FCase
    {
        const char* name;
        // A function rather than ready bytes, because some cases ask for the actor's network id,
        // which is looked up only when the packet is sent.
        std::function<TArray<uint8>()> make;
        EPacketChannel channel;
    };
    const FCase cases[] = {
        {"garbage", []() { return TArray<uint8>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); }, EPacketChannel::Reliable},
        {"length past the end", [this]() {
             TArray<uint8> packet = RawPacket::Bunch(ENetBunchType::Control, [](FNetBitWriter& w) { uint32 v = 0; w << v; });
             packet.SetNum(1);
             // Keeps the low three bits as Bunch wrote them and sets the five above. The bunch now
             // claims more data than the one remaining byte can hold.
             packet[0] = static_cast<uint8>(packet[0] | 0xF8);
             return packet;
         }, EPacketChannel::Reliable},
        {"unknown control message", [this]() {
             return RawPacket::Bunch(ENetBunchType::Control, [](FNetBitWriter& w) { uint8 message = 7; w << message; });
         }, EPacketChannel::Reliable},
        {"actor bunch to the server", [this]() {
             // Opening actors is the server's part, so it has to turn this bunch away when it
             // comes from a client.
             return RawPacket::Bunch(ENetBunchType::ActorOpen, [](FNetBitWriter& w) { FNetworkGUID g(2); w << g; });
         }, EPacketChannel::Reliable},
        {"control on the unreliable channel", [this]() {
             return RawPacket::Bunch(ENetBunchType::Control, [](FNetBitWriter& w) { uint8 message = 0; w << message; });
         }, EPacketChannel::Unreliable},
        {"remote call index out of range", [this, actor]() {
             FNetworkGUID guid = ServerDriver()->GuidCache->GetNetGUID(actor);
             return RawPacket::Bunch(ENetBunchType::RemoteCall, [guid](FNetBitWriter& w) {
                 // Captures are const inside the lambda and operator<< needs something it may
                 // change, hence the local copy.
                 FNetworkGUID g = guid;
                 w << g;
                 uint32 index = 0xFFFF;
                 // Written as sixteen raw bits. SerializeInt is bounded by the table's size, as in
                 // the next case, and could not carry an index past it.
                 w.SerializeBits(&index, 16);
             });
         }, EPacketChannel::Reliable},
        {"remote call with truncated parameters", [this, actor]() {
             FNetworkGUID guid = ServerDriver()->GuidCache->GetNetGUID(actor);
             const int32 index = UE::Net::GetRemoteFunctionIndex(ANetTestActor::StaticClass(), ANetTestActor::DAV_RpcFunction_ServerSetHealth());
             const int32 num = UE::Net::GetRemoteFunctionTable(ANetTestActor::StaticClass()).Num();
             return RawPacket::Bunch(ENetBunchType::RemoteCall, [guid, index, num](FNetBitWriter& w) {
                 FNetworkGUID g = guid;
                 w << g;
                 uint32 i = static_cast<uint32>(index);
                 // The index is valid and encoded against the table's size, so reading gets as far
                 // as the parameters, where a single byte follows and the function needs more.
                 w.SerializeInt(i, static_cast<uint32>(num));
                 uint8 half = 1;
                 w << half;
             });
         }, EPacketChannel::Reliable},
    };
    for (const FCase& c : cases)
    {
        // Two new clients per case, because the bad one's connection does not outlive its packet.
        const int32 bad = AddClient();
        const int32 good = AddClient();
        // Server functions are run for the client that owns the actor. Without this the two remote
        // call cases might be turned away before their contents are looked at.
        actor->SetOwner(ServerControllerOf(bad));
        Tick();
        m_log.Clear();
        SendRaw(bad, c.make(), c.channel);
        // Changed while the bad packet is on its way. The value grows from case to case, so the
        // good client's copy is compared with the actor and not with a constant.
        actor->m_health += 1;
        TickFrames(2);
        EXPECT_TRUE(m_log.Contains("Malformed", "LogNet", ELogVerbosity::Warning)) << c.name;
        EXPECT_EQ(ServerConnectionOf(bad), nullptr) << c.name;
        EXPECT_TRUE(ClientDriver(bad)->ServerConnection->IsClosed()) << c.name;
        ASSERT_NE(ServerConnectionOf(good), nullptr) << c.name;
        EXPECT_TRUE(ServerConnectionOf(good)->IsOpen()) << c.name;
        EXPECT_EQ(FindClientCopy(good, actor)->m_health, actor->m_health) << c.name;
        DisconnectClient(bad);
        DisconnectClient(good);
        TickFrames(2);
    }
}

TEST_F(NetDriverTest, MalformedPacketFromTheServerClosesTheClientsConnection)
{
    StartServer(1);
    UNetConnection* connection = ServerConnectionOf(0);
    // an open bunch that stops after the actor's id
    const TArray<uint8> garbage = RawPacket::Bunch(ENetBunchType::ActorOpen, [](FNetBitWriter& w) {
        FNetworkGUID guid(1000);
        w << guid;
    });
    // Sent past the server's own channels. The client has to log the fault and close its side
    // itself.
    ServerDriver()->GetTransport()->Send(connection->TransportId, EPacketChannel::Reliable, garbage);
    TickFrames(2);
    EXPECT_TRUE(ClientDriver(0)->ServerConnection->IsClosed());
    EXPECT_TRUE(m_log.Contains("Malformed actor open bunch", "LogNet", ELogVerbosity::Warning));
    // an update for an id the client does not know is stale, not malformed
    EXPECT_FALSE(m_log.Contains("Malformed actor update"));
}

TEST_F(NetDriverTest, ObjectReferencesTravelAsIdsWithTheirPathOnce)
{
    StartServer(1);
    UNetConnection* connection = ServerConnectionOf(0);
    UObject* cls = ANetTestActor::StaticClass();
    // The connection's package map remembers what the client has been told, so order matters: the
    // first write carries id and path, the second the id alone.
    FNetBitWriter first(connection->PackageMap, 0, true);
    first << cls;
    FNetBitWriter second(connection->PackageMap, 0, true);
    second << cls;
    EXPECT_GT(first.GetNumBits(), second.GetNumBits());
    EXPECT_LE(second.GetNumBits(), 16);

    UPackageMapClient* clientMap = ClientDriver(0)->ServerConnection->PackageMap;
    // Read in the order written. The first reader teaches the client's map which object the id
    // means, and without that the second could not be resolved.
    FNetBitReader readFirst(clientMap, first.GetData(), first.GetNumBits());
    FNetBitReader readSecond(clientMap, second.GetData(), second.GetNumBits());
    UObject* a = nullptr;
    UObject* b = nullptr;
    readFirst << a;
    readSecond << b;
    // Server and client share one process, so the path has to lead to the same class object and
    // the pointers can be compared.
    EXPECT_EQ(a, cls);
    EXPECT_EQ(b, cls);
    EXPECT_TRUE(ServerDriver()->GuidCache->GetNetGUID(cls).IsStatic());
}

TEST_F(NetDriverTest, TheTransportsTimeoutsRunOnTheDriversClock)
{
    StartServer(1);
    // a frame's delta moves it, however long the frame took
    const double before = ServerDriver()->ElapsedTime;
    // Far more time than really passes. Both sides of the check below move by exactly 7.5, so a
    // transport reading the real clock would fail.
    ServerDriver()->TickDispatch(7.5f);
    EXPECT_DOUBLE_EQ(ServerDriver()->GetTransport()->Now(), before + 7.5);
    // The client's driver was not ticked here, so its transport is held against its own elapsed
    // time and not the server's.
    EXPECT_DOUBLE_EQ(ClientDriver(0)->GetTransport()->Now(), ClientDriver(0)->ElapsedTime);
}

TEST_F(NetDriverTest, TransportTimeoutsComeFromTheConfiguration)
{
    StartServer(1);
    const FPacketTransportSettings& settings = ServerDriver()->GetTransport()->GetSettings();
    EXPECT_EQ(settings.ConnectionTimeout, FNetTransportFactory::GetConnectionTimeout());
    EXPECT_EQ(settings.InitialConnectTimeout, FNetTransportFactory::GetInitialConnectTimeout());
    // a client that stops answering times out on the network's clock and is logged out
    const FString address = ServerConnectionOf(0)->RemoteAddress;
    int32 colon = INDEX_NONE;
    // Splits at the last colon, so colons within the host part would stay there. "host:7777" gives
    // colon 4, "host" on the left and 7777 from position 5.
    ASSERT_TRUE(address.FindLastChar(':', colon));
    // Cuts the client off without a goodbye, so silence is all the server has to go by.
    ASSERT_TRUE(Network().SetReachable(address.Left(colon), FCString::Atoi(*address.Mid(colon + 1)), false));
    AdvanceSeconds(settings.ConnectionTimeout + 1.0f);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
    EXPECT_TRUE(m_notify->m_steps.Contains(FString("Logout")));
}
