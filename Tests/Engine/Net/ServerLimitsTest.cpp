// What one client can make the server do, bounded: logins that never finish, many connections from
// one address, a unique id someone else holds, calls full of unknown ids, names and paths, calls the
// server refuses again and again. Clients that break the rules are written by hand (raw packets on a
// loopback transport, or on a joined client's own transport); the honest clients beside them keep
// playing.
#include "TestUtilities/NetTestFixture.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Engine/Net/RawPacketHelpers.h"
#include "Engine/Net/TransportTestHelpers.h"
#include "Net/NetTransportFactory.h"
#include "Net/PackageMapClient.h"
#include "Net/RefusalWindowsForTests.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/Transport/LoopbackTransport.h"
#include "TestUtilities/EngineConfigScope.h"

#include <vector>

// A replicated actor with a call that takes object references.
class ALimitsTestActor : public AActor
{
    DECLARE_CLASS(ALimitsTestActor, AActor)

public:
    // Replication is on from construction, so a spawned instance can get the network id that
    // hand-written calls are addressed to.
    explicit ALimitsTestActor(const FObjectInitializer& init) : Super(init) { bReplicates = true; }
    // NoValidation leaves no validate step between decoding and the implementation, so whatever
    // the server decoded, nulls included, shows up in m_calls.
    DECLARE_SERVER_RPC(ServerTakeObjects, Reliable, NoValidation, TArray<UObject*>, objects)
    TArray<TArray<UObject*>> m_calls;
};

void ALimitsTestActor::ServerTakeObjects_Implementation(TArray<UObject*> objects)
{
    // Each call adds its own list, so a test can tell how many calls ran from how many references
    // one call carried.
    m_calls.Add(objects);
}

IMPLEMENT_CLASS(ALimitsTestActor, "/Script/EngineTests", CLASS_None)

namespace
{
using namespace TransportTest;

// A client of its own on the loopback network that sends only what the test writes. Every
// connection it makes comes from the same address.
struct FRawClient
{
    explicit FRawClient(FLoopbackNetwork& network) : Transport(network) {}
    FTransportConnectionId Connect(const char* host, int32 port) { return Transport.Connect(host, port); }
    // Nothing is added to or checked in the packet here. The reliable channel keeps a lost or
    // reordered packet from being mistaken for a refusal.
    void Send(FTransportConnectionId id, const TArray<uint8>& packet) { Transport.Send(id, EPacketChannel::Reliable, packet); }
    // what arrived since the last call
    std::vector<FTransportEvent> Collect() { return Drain(Transport); }

    // The transport lives as long as the raw client. A test that declares the client inside its
    // loop therefore gets a new one, with an empty event queue, for each case.
    FLoopbackTransport Transport;
};

// Codes of the connection-ending events among events.
TArray<uint32> CloseCodes(const std::vector<FTransportEvent>& events)
{
    // Keeps the order in which the events arrived. The list is empty when nothing was closed, so
    // comparing it with a one-element list also proves that there was exactly one close.
    TArray<uint32> codes;
    for (const FTransportEvent& event : events)
    {
        if (event.Type == ETransportEventType::Disconnected) codes.Add(event.ReasonCode);
    }
    return codes;
}

// The server's login, able to stop answering Hello.
class FLimitsServerNotify : public FServerNetworkNotify
{
public:
    using FServerNetworkNotify::FServerNetworkNotify;
    // With the flag set, a Hello is reported as handled without reaching the base class, so the
    // login stalls there while the connection itself stays up. Other message types pass through
    // unchanged.
    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override
    {
        if (m_bIgnoreHello && type == ENetControlMessage::Hello) return true;
        return FServerNetworkNotify::NotifyControlMessage(connection, type, bunch);
    }
    bool m_bIgnoreHello = false;
};

// Fixture for the limit tests. It puts a streamed sublevel in both the server's and the clients'
// worlds, installs the login that can go silent, and builds packets by hand that go out over a
// joined client's real connection, so the server attributes them to that player.
class ServerLimitsTest : public FNetTestFixture
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override { AddSubLevel(world, bServer); }
    std::unique_ptr<FServerNetworkNotify> MakeServerNotify(UWorld* world) override
    {
        auto notify = std::make_unique<FLimitsServerNotify>(world);
        // The pointer is borrowed: ownership goes to the caller with the return. It is null until
        // the server's login has been made, so a test may use it only after StartServer.
        m_notify = notify.get();
        return notify;
    }
    FLimitsServerNotify* m_notify = nullptr;

    // Raw bytes from a joined client's own transport.
    void SendFromClient(int32 client, const TArray<uint8>& packet)
    {
        UNetDriver* driver = ClientDriver(client);
        // Goes straight to the transport, past the client's own call path, so nothing on the
        // client can reject or reshape the bytes. Using the id of the existing server connection
        // makes them arrive as that player's traffic.
        driver->GetTransport()->Send(driver->ServerConnection->TransportId, EPacketChannel::Reliable, packet);
    }
    // Looks the id up in the server's cache, because the server is the one that must resolve it
    // when the packet arrives.
    FNetworkGUID ServerGuid(const UObject* object) const { return ServerDriver()->GuidCache->GetNetGUID(object); }
    // A call of ServerTakeObjects whose references fill writes (the count first).
    TArray<uint8> TakeObjectsCall(const ALimitsTestActor* actor, int32 count, const std::function<void(FNetBitWriter&, int32)>& writeOne)
    {
        // Writes the array as the count followed by that many elements. writeOne must write
        // exactly one reference each time, or the reader would take the rest of the packet from
        // the wrong bit.
        return RawPacket::Call(ServerGuid(actor), ALimitsTestActor::StaticClass(), "ServerTakeObjects", [&](FNetBitWriter& w) {
            int32 num = count;
            UE::Net::SerializeNetCount(w, num);
            for (int32 i = 0; i < count; ++i) writeOne(w, i);
        });
    }
    // A reference that travels by path alone.
    static void WritePathReference(FNetBitWriter& w, const FString& path)
    {
        // The order is the wire format: the id, one bit saying that an export follows, the kind of
        // export, then the path text. The PathOnly id names no object by itself, so the server has
        // only the text to go by.
        FNetworkGUID guid = FNetworkGUID::PathOnly();
        w << guid;
        uint8 bHasExport = 1;
        w.SerializeBits(&bHasExport, 1);
        uint32 kind = static_cast<uint32>(ENetGuidExportKind::Path);
        w.SerializeInt(kind, static_cast<uint32>(ENetGuidExportKind::Max));
        FString text = path;
        w << text;
    }
    ALimitsTestActor* SpawnOwnedBy(int32 client)
    {
        ALimitsTestActor* actor = SpawnReplicated<ALimitsTestActor>();
        // The owner decides whose calls the server accepts on this actor. It is set before the
        // ticks, so the test can send as soon as this returns.
        actor->SetOwner(ServerControllerOf(client));
        TickFrames(2);
        return actor;
    }
};
}

// ---------------------------------------------------------------------------------------------
// logins

TEST_F(ServerLimitsTest, AConnectionThatHasNotJoinedWithinTheInitialTimeoutIsClosed)
{
    StartServer(1);
    // Read from the running transport instead of being written here, so the waits below follow the
    // configured value.
    const float timeout = ServerDriver()->GetTransport()->GetSettings().InitialConnectTimeout;
    struct FCase
    {
        const char* name;
        bool bHello;
        bool bLogin;
    };
    // Each case stops one step further into the login. They all have to end the same way, which
    // shows that sending a valid Hello or Login does not buy a connection more time.
    const FCase cases[] = {{"silent", false, false}, {"stops after its Hello", true, false}, {"logs in, never joins", true, true}};
    for (const FCase& c : cases)
    {
        m_log.Clear();
        FRawClient raw(Network());
        const FTransportConnectionId id = raw.Connect(ServerHost, ServerPort);
        TickFrames(2);
        if (c.bHello) raw.Send(id, RawPacket::Hello());
        TickFrames(2);
        if (c.bLogin) raw.Send(id, RawPacket::TwoTexts(ENetControlMessage::Login, "?Name=Staller", "staller-id"));
        TickFrames(2);
        // Two connections are the player who joined at the start and the raw client. Checking this
        // first proves that the raw connection was really there before its removal is tested.
        ASSERT_EQ(ServerDriver()->ClientConnections.Num(), 2) << c.name;

        // Brackets the limit. The connection must still be there about a second before the timeout
        // and gone about a second after it; the few frames ticked above use up a little of the
        // first margin.
        AdvanceSeconds(timeout - 1.0f);
        EXPECT_EQ(ServerDriver()->ClientConnections.Num(), 2) << c.name;
        AdvanceSeconds(2.0f);
        EXPECT_EQ(ServerDriver()->ClientConnections.Num(), 1) << c.name;
        // Exactly one close, with the login code: a second close event or another reason would
        // make the lists differ.
        EXPECT_EQ(CloseCodes(raw.Collect()), TArray<uint32>({UE::Net::CloseReasonLoginTimedOut})) << c.name;
        EXPECT_TRUE(m_log.Contains(FString::Printf("has not joined within %.1f seconds", static_cast<double>(timeout)), "LogNet")) << c.name;
        // the player who joined long ago is not touched
        ASSERT_NE(ServerConnectionOf(0), nullptr) << c.name;
        EXPECT_TRUE(ServerConnectionOf(0)->IsOpen()) << c.name;
    }
}

// The client here follows the protocol and the server is the silent side, so this checks that the
// reason for the close reaches the client as readable text.
TEST_F(ServerLimitsTest, AnHonestClientWhoseLoginRunsOutHearsWhy)
{
    StartServer(0);
    // the server waits less than the client would
    ServerDriver()->GetTransport()->SetInitialConnectTimeout(5.0f);
    // Has to come after StartServer, which makes the notify object, and before AddClient, whose
    // Hello it must swallow.
    m_notify->m_bIgnoreHello = true;
    const int32 client = AddClient("Name=Late", false);
    // Six seconds is past the five set on the server and, as the client would wait longer, the
    // server's close is what ends the attempt.
    AdvanceSeconds(6.0f);
    EXPECT_TRUE(Client(client)->HasFailed());
    EXPECT_EQ(Client(client)->GetConnectionError(), "Login timed out");
    EXPECT_TRUE(ServerDriver()->ClientConnections.IsEmpty());
}

TEST_F(ServerLimitsTest, ConnectionsFromOneAddressPastTheLimitAreRefusedAndLoggedAFewAtATime)
{
    StartServer(0);
    constexpr int32 Limit = 3;
    constexpr int32 Attempts = 20;
    ServerDriver()->GetTransport()->SetMaxConnectionsPerAddress(Limit);
    FRawClient raw(Network());
    // All attempts are made before the first tick, so the server meets them as one burst. With 20
    // attempts and a limit of 3, 3 stay and 17 are refused.
    for (int32 i = 0; i < Attempts; ++i) raw.Connect(ServerHost, ServerPort);
    TickFrames(2);

    EXPECT_EQ(ServerDriver()->ClientConnections.Num(), Limit);
    const TArray<uint32> codes = CloseCodes(raw.Collect());
    EXPECT_EQ(codes.Num(), Attempts - Limit);
    for (uint32 code : codes) EXPECT_EQ(code, static_cast<uint32>(ETransportCloseReason::Refused));
    const int32 lines = m_log.Count("refused a connection from", "LogNet");
    EXPECT_GE(lines, 1);
    // The refusals share one log quota: 17 of them must leave at least one line, but no more than
    // the limiter allows in an interval.
    EXPECT_LE(lines, FNetLogLimiter::DefaultLinesPerInterval);

    // another address still gets in
    const int32 other = AddClient("Name=Other");
    EXPECT_TRUE(Client(other)->HasJoined());
}

// The newcomer is the one turned away, so claiming a player's id cannot push that player off the
// server. The id is held only while its connection lives.
TEST_F(ServerLimitsTest, ASecondLiveConnectionWithTheSameUniqueIdIsRefused)
{
    StartServer(1);
    const FString firstAddress = ServerConnectionOf(0)->RemoteAddress;
    // Passing false returns before the login has finished, so the id set on the next line is still
    // the one the client logs in with.
    const int32 twin = AddClient("Name=Twin", false);
    Client(twin)->SetUniqueId("id-0");
    TickFrames(10);
    EXPECT_TRUE(Client(twin)->HasFailed());
    EXPECT_EQ(Client(twin)->GetConnectionError(), "Your unique id is already in use on this server");
    EXPECT_FALSE(m_log.Contains("Join succeeded: Twin"));
    // both ends of the clash are in the line
    const TArray<FCapturedLogLine> lines = m_log.Lines("LogNet", ELogVerbosity::Warning);
    // The id, the first player's address and the newcomer's name must be in the same line.
    // Separate searches of the log would also pass if they were spread over unrelated lines.
    bool bLogged = false;
    for (const FCapturedLogLine& line : lines)
    {
        if (line.Text.Contains("unique id id-0 is in use by") && line.Text.Contains(firstAddress) && line.Text.Contains("Twin")) bLogged = true;
    }
    EXPECT_TRUE(bLogged) << *FString::Join(m_log.Texts("LogNet"), "\n");
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());

    // once the first has gone the id is free again
    DisconnectClient(0);
    TickFrames(2);
    const int32 again = AddClient("Name=Again", false);
    Client(again)->SetUniqueId("id-0");
    TickFrames(10);
    EXPECT_TRUE(Client(again)->HasJoined());
}

// The order matters: the good values are set before the server starts, the bad ones only
// afterwards. The checks on the configured driver thus also show that it keeps what it read when
// it was made.
TEST_F(ServerLimitsTest, TheLimitsComeFromTheNetDriverSection)
{
    FEngineConfigScope configScope("ServerLimitsTestEngine.ini");
    FConfigCacheIni& config = configScope.Config();
    const char* section = "/Script/Engine.NetDriver";
    config.SetInt(section, "MaxConnectionsPerAddress", 5, GEngineIni);
    config.SetInt(section, "MaxHandshakes", 7, GEngineIni);
    config.SetFloat(section, "HandshakeTimeout", 2.5f, GEngineIni);
    config.SetInt(section, "MaxRefusedCalls", 9, GEngineIni);
    config.SetFloat(section, "RefusedCallWindow", 3.5f, GEngineIni);
    StartServer(0);
    UNetDriver* configured = ServerDriver();
    // nonsense falls back to the defaults
    config.SetInt(section, "MaxConnectionsPerAddress", 0, GEngineIni);
    config.SetInt(section, "MaxRefusedCalls", -3, GEngineIni);
    config.SetFloat(section, "HandshakeTimeout", -1.0f, GEngineIni);
    // Made while the bad values are in force, and MaxRefusedCalls is read below for the same
    // reason. Both must come before Restore puts the old configuration back.
    std::unique_ptr<IPacketTransport> fallback = FNetTransportFactory::Create();
    const int32 fallbackRefusedCalls = FNetTransportFactory::ReadPositiveInt("MaxRefusedCalls", UNetDriver::DefaultMaxRefusedCalls);
    configScope.Restore();

    const FPacketTransportSettings& settings = configured->GetTransport()->GetSettings();
    EXPECT_EQ(settings.MaxConnectionsPerAddress, 5);
    EXPECT_EQ(settings.MaxHandshakes, 7);
    EXPECT_FLOAT_EQ(settings.HandshakeTimeout, 2.5f);
    EXPECT_EQ(configured->MaxRefusedCalls, 9);
    EXPECT_FLOAT_EQ(configured->RefusedCallWindow, 3.5f);
    // The zero and the negative values are not taken as "no limit" or clamped to the smallest one;
    // the default stands in for each.
    EXPECT_EQ(fallback->GetSettings().MaxConnectionsPerAddress, FPacketTransportSettings::DefaultMaxConnectionsPerAddress);
    EXPECT_FLOAT_EQ(fallback->GetSettings().HandshakeTimeout, FPacketTransportSettings::DefaultHandshakeTimeout);
    EXPECT_EQ(fallbackRefusedCalls, UNetDriver::DefaultMaxRefusedCalls);
}

// ---------------------------------------------------------------------------------------------
// what a call may carry

TEST_F(ServerLimitsTest, UnknownIdsInACallAreNotKeptOnTheServer)
{
    StartServer(1);
    ALimitsTestActor* actor = SpawnOwnedBy(0);
    constexpr int32 Count = 3000;
    const TArray<uint8> call = TakeObjectsCall(actor, Count, [](FNetBitWriter& w, int32 i) {
        // Made-up ids from 500000 to 502999, all different, so a server that remembered unknown
        // ids would be left with thousands of entries. The export bit is 0, so no path follows
        // that could resolve them.
        FNetworkGUID guid = FNetworkGUID::MakeDynamic(500000 + static_cast<uint32>(i));
        w << guid;
        uint8 bHasExport = 0;
        w.SerializeBits(&bHasExport, 1);
    });
    // Sent twice to show that ids which failed to resolve the first time do not stop or change a
    // second identical call.
    SendFromClient(0, call);
    SendFromClient(0, call);
    TickFrames(2);
    ASSERT_EQ(actor->m_calls.Num(), 2);
    EXPECT_EQ(actor->m_calls[0].Num(), Count);
    // Index 0 means that the very first reference arrived as null. The unknown ids keep their
    // places in the array instead of being dropped, which is why its length is still Count.
    EXPECT_EQ(actor->m_calls[0].Find(nullptr), 0);
    // a call runs once: nothing waits for those ids to turn up
    EXPECT_TRUE(ServerConnectionOf(0)->PackageMap->GetTrackedUnmapped().IsEmpty());
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());
}

// A path sent by a client may only look things up. If it could start a load or add names, a client
// could make the server do disk work or grow its name table by inventing paths.
TEST_F(ServerLimitsTest, APathFindsOnlyWhatTheServerHasLoadedAndTeachesItNoNames)
{
    StartServer(1);
    ALimitsTestActor* actor = SpawnOwnedBy(0);
    const FObjectLoader savedLoader = GetObjectLoader();
    int32 loads = 0;
    // Replaces the engine-wide loader with one that counts the requests and finds nothing, so a
    // single attempt to load shows up in loads. The earlier loader is put back near the end.
    SetObjectLoader([&loads](const FString& path, UClass* cls) -> UObject* {
        ++loads;
        return nullptr;
    });
    struct FCase
    {
        const char* name;
        FString path;
        UObject* expected;
    };
    const FCase cases[] = {
        {"a loaded class", ANetTestActor::StaticClass()->GetPathName(), ANetTestActor::StaticClass()},
        {"an asset nothing loaded", "/Game/Never/LoadedAnywhereXq.LoadedAnywhereXq", nullptr},
        {"an unknown object in a known package", "/Script/Engine.NoSuchThingXq", nullptr},
        {"a short package name", "Engine.Actor", nullptr},
    };
    for (const FCase& c : cases)
    {
        actor->m_calls.Reset();
        SendFromClient(0, TakeObjectsCall(actor, 1, [&](FNetBitWriter& w, int32) { WritePathReference(w, c.path); }));
        TickFrames(2);
        // The call still runs when its path finds nothing; the reference is simply null. Only the
        // loaded class comes through as an object.
        ASSERT_EQ(actor->m_calls.Num(), 1) << c.name;
        EXPECT_EQ(actor->m_calls[0][0], c.expected) << c.name;
    }
    EXPECT_EQ(loads, 0);
    for (const char* part : {"LoadedAnywhereXq", "/Game/Never/LoadedAnywhereXq", "NoSuchThingXq", "/Script/Engine.Actor"})
    {
        // FNAME_Find looks a name up without adding it, so the check does not create what it tests
        // for. None means that the text never entered the name table.
        EXPECT_TRUE(FName(part, FNAME_Find).IsNone()) << part;
    }

    // the same refusal many times: a few lines, and the connection is still there
    m_log.Clear();
    for (int32 i = 0; i < 30; ++i)
    {
        SendFromClient(0, TakeObjectsCall(actor, 1, [](FNetBitWriter& w, int32) { WritePathReference(w, "/Game/Never/LoadedAnywhereXq.Thing"); }));
    }
    TickFrames(2);
    SetObjectLoader(savedLoader);
    EXPECT_EQ(loads, 0);
    EXPECT_LE(m_log.Count("which is not loaded here", "LogNet"), FNetLogLimiter::DefaultLinesPerInterval);
    EXPECT_FALSE(m_log.Contains("Failed to find object"));
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());
}

// Checks the name a client reports against the world's streamed levels. A name that fails is
// dropped with a warning, but the connection survives it.
TEST_F(ServerLimitsTest, LevelVisibilityTakesOnlyTheWorldsStreamedLevelsAndKeepsNoNewName)
{
    StartServer(1);
    APlayerController* controller = ServerControllerOf(0);
    UNetConnection* connection = ServerConnectionOf(0);
    // 914 characters, long enough to be a nuisance in a log line, with a prefix that nothing else
    // uses so that the name table check at the end means something.
    const FString unknown = "NoSuchLevelXq_" + FString::ChrN(900, 'q');
    const FString huge = FString::ChrN(16000, 'z');
    struct FCase
    {
        const char* name;
        FString text;
        bool bKept;
    };
    const FCase cases[] = {
        {"a name nobody has", unknown, false},
        {"a name of 16 KB", huge, false},
        {"a known name that is no level", "/Script/Engine", false},
        {"a streamed level of the world", SubLevelName, true},
    };
    for (const FCase& c : cases)
    {
        m_log.Clear();
        // Emptied for each case, so the count below is 0 or 1 for this call alone.
        connection->ClientVisibleLevelNames.Reset();
        SendFromClient(0, RawPacket::Call(ServerGuid(controller), controller->GetClass(), "ServerUpdateLevelVisibility", [&](FNetBitWriter& w) {
            RawPacket::WriteNameText(w, c.text);
            bool bVisible = true;
            UE::Net::SerializeNetValue(w, bVisible);
        }));
        TickFrames(2);
        EXPECT_EQ(connection->ClientVisibleLevelNames.Num(), c.bKept ? 1 : 0) << c.name;
        // Keeping the name and warning about it exclude each other: the streamed level must bring
        // no warning, and the other cases must bring one.
        EXPECT_EQ(m_log.Contains("is not a streamed level of this world", "LogNetRPC", ELogVerbosity::Warning), !c.bKept) << c.name;
        EXPECT_TRUE(connection->IsOpen()) << c.name;
        // No line may reach 512 characters even though names of 914 and 16000 were sent, so the
        // log must shorten what it quotes from a client.
        for (const FCapturedLogLine& line : m_log.Lines()) EXPECT_LT(line.Text.Len(), 512) << c.name;
    }
    EXPECT_TRUE(FName(*unknown, FNAME_Find).IsNone());
    EXPECT_FALSE(m_log.Contains("refusing a name"));
}

// ---------------------------------------------------------------------------------------------
// refused calls

TEST_F(ServerLimitsTest, AConnectionThatKeepsSendingRefusedCallsIsClosedPastTheBound)
{
    StartServer(2);
    constexpr int32 Bound = 5;
    ServerDriver()->MaxRefusedCalls = Bound;
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    // Client 0 owns the actor and the intruders added below do not, so their calls on it are
    // refused even though the target and the function are real.
    actor->SetOwner(ServerControllerOf(0));
    TickFrames(2);
    struct FCase
    {
        const char* name;
        bool bUnknownTarget;  // else client 0's actor
        int32 first;
        float pause;  // seconds between the two bursts
        int32 second;
        bool bClosed;
    };
    // With a bound of 5: five refusals leave the connection open and the sixth closes it. Five, an
    // 11 second pause and five more stay open, because the 10 second window has run out in
    // between. Six calls on an id nobody has count just like calls on someone else's actor.
    const FCase cases[] = {
        {"up to the bound", false, Bound, 0.0f, 0, false},
        {"one past it", false, Bound, 0.0f, 1, true},
        {"the bound in each window", false, Bound, 11.0f, Bound, false},
        {"calls on nothing, past the bound", true, Bound + 1, 0.0f, 0, true},
    };
    for (const FCase& c : cases)
    {
        // A new client for each case, so refusals counted in an earlier case cannot tip this one
        // over the bound.
        const int32 intruder = AddClient();
        m_log.Clear();
        const FNetworkGUID target = c.bUnknownTarget ? FNetworkGUID::MakeDynamic(777777) : ServerGuid(actor);
        const TArray<uint8> call = RawPacket::Call(target, ANetTestActor::StaticClass(), "ServerUnreliableCount", [](FNetBitWriter& w) {
            int32 value = 1;
            w << value;
        });
        for (int32 i = 0; i < c.first; ++i) SendFromClient(intruder, call);
        TickFrames(2);
        if (c.pause > 0.0f) AdvanceSeconds(c.pause);
        for (int32 i = 0; i < c.second; ++i) SendFromClient(intruder, call);
        TickFrames(2);

        // Not one of the refused calls may have run, whether or not the connection was closed for
        // them.
        EXPECT_TRUE(actor->m_events.IsEmpty()) << c.name;
        UNetConnection* connection = ServerConnectionOf(intruder);
        EXPECT_EQ(connection == nullptr, c.bClosed) << c.name;
        EXPECT_EQ(m_log.Contains("refused calls within 10 seconds; closing the connection", "LogNet", ELogVerbosity::Warning), c.bClosed) << c.name;
        // logged with the player and the reason, a few at a time
        const int32 lines = m_log.Count("Rejected RPC", "LogNetRPC", ELogVerbosity::Warning);
        EXPECT_GE(lines, 1) << c.name;
        // Twice the quota, because the case with the pause spans two log intervals and may fill
        // both.
        EXPECT_LE(lines, 2 * FNetLogLimiter::DefaultLinesPerInterval) << c.name;
        EXPECT_TRUE(m_log.Contains(FString::Printf("Player%d", intruder), "LogNetRPC")) << c.name;
        ASSERT_NE(ServerConnectionOf(0), nullptr) << c.name;
        EXPECT_TRUE(ServerConnectionOf(0)->IsOpen()) << c.name;
        DisconnectClient(intruder);
        TickFrames(2);
    }
}

// Tests stand in for the refusal interval passing with a fresh window; it must act as the interval
// would: the next refusal is logged (naming what was held back) and counted anew, the bound still holds
// within the new window, and other connections keep theirs.
TEST_F(ServerLimitsTest, AFreshRefusalWindowActsAsTheIntervalPassingForThatConnectionOnly)
{
    StartServer(1);
    constexpr int32 Bound = 5;
    constexpr int32 Lines = FNetLogLimiter::DefaultLinesPerInterval;
    // With no more refusals than the quota, nothing would be held back and the "more like it held
    // back" text checked below would have nothing to report.
    static_assert(Bound > Lines, "the burst holds lines back");
    ServerDriver()->MaxRefusedCalls = Bound;
    for (const bool bOpen : {false, true})
    {
        SCOPED_TRACE(bOpen ? "a fresh window" : "the same window");
        const int32 intruder = AddClient();
        UNetConnection* connection = ServerConnectionOf(intruder);
        UNetConnection* other = ServerConnectionOf(0);
        ASSERT_NE(connection, nullptr);
        ASSERT_NE(other, nullptr);
        m_log.Clear();
        // Refusals up to and including the bound return false; true means that this one went past
        // it and the connection is being closed.
        for (int32 i = 0; i < Bound; ++i) EXPECT_FALSE(connection->NoteRefusedCall("ServerProbe", "in the burst"));
        // Uses up the other connection's log quota, so that a line from it later on would reveal
        // that its window had been reset too.
        for (int32 i = 0; i < Lines; ++i) other->NoteRefusedCall("ServerProbe", "beside the burst", nullptr, false);
        EXPECT_EQ(CountRefusals("LogNetRPC", "ServerProbe", "in the burst"), Lines);
        if (bOpen) UE::Net::OpenFreshRefusalWindows(connection);

        // The sixth refusal. In the same window it closes the connection and is not logged; in a
        // fresh one it is the first, is logged, and carries the count of Bound - Lines held back
        // from the burst.
        const bool bClosed = connection->NoteRefusedCall("ServerProbe", "after the burst");
        other->NoteRefusedCall("ServerProbe", "beside it after", nullptr, false);
        EXPECT_EQ(bClosed, !bOpen) << "one past the bound in a window closes";
        EXPECT_EQ(CountRefusals("LogNetRPC", "ServerProbe", "after the burst"), bOpen ? 1 : 0);
        EXPECT_EQ(m_log.Contains(FString::Printf("after the burst (%d more like it held back)", Bound - Lines), "LogNetRPC"), bOpen);
        EXPECT_EQ(CountRefusals("LogNetRPC", "ServerProbe", "beside it after"), 0) << "the other connection's window is full still";
        if (bOpen)
        {
            // the new window has the whole bound, and no more
            for (int32 i = 1; i < Bound; ++i) EXPECT_FALSE(connection->NoteRefusedCall("ServerProbe", "in the new window"));
            EXPECT_TRUE(connection->NoteRefusedCall("ServerProbe", "past the new window's bound"));
        }
        EXPECT_TRUE(connection->IsClosed());
        DisconnectClient(intruder);
        TickFrames(2);
    }
}

// The server reports a caller's round trip from its own transport, not from anything the client
// claims. Without an owning connection the answer is zero.
TEST_F(ServerLimitsTest, ACallersRoundTripIsTheTransportsMeasureOfItsConnection)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->SetOwner(ServerControllerOf(0));
    ANetTestActor* unowned = SpawnReplicated<ANetTestActor>();
    Network().SetDelay(0.05);
    // traffic both ways after the delay came in, so the smoothed measure settles on it
    for (int32 frame = 0; frame < 120; ++frame)
    {
        // The copy is null until the actor has reached the client, so the first frames may only
        // tick.
        if (ANetTestActor* copy = FindClientCopy(0, actor)) copy->ServerUnreliableCount(frame);
        Tick();
    }
    const double roundTrip = ServerConnectionOf(0)->GetRoundTripSeconds();
    // twice the delay, to the frame that pumps the network
    EXPECT_GE(roundTrip, 0.1 - 1e-6);
    // A delay of 0.05 each way makes 0.1 seconds. Packets are only seen when a frame runs, which
    // can add up to one frame in each direction, hence the two frames of slack.
    EXPECT_LE(roundTrip, 0.1 + 2.0 * FrameSeconds);
    EXPECT_DOUBLE_EQ(UE::Net::GetCallerRoundTripSeconds(actor), roundTrip);
    // nobody's actor, and a client's own view, know no caller
    EXPECT_DOUBLE_EQ(UE::Net::GetCallerRoundTripSeconds(unowned), 0.0);
    EXPECT_DOUBLE_EQ(UE::Net::GetCallerRoundTripSeconds(FindClientCopy(0, actor)), 0.0);
    EXPECT_DOUBLE_EQ(UE::Net::GetCallerRoundTripSeconds(nullptr), 0.0);
}

// The limit counts the bytes kept from the client's text; the three dots come on top, so a cut
// text is three longer than the limit. Text of exactly the limit is returned whole, without dots.
TEST(ClientTextForLogTest, LongTextIsCutWithoutSplittingACharacter)
{
    const FString shortText = "10.0.0.5:15000";
    EXPECT_EQ(UE::Net::CutClientTextForLog(shortText), shortText);
    const FString exact = FString::ChrN(UE::Net::MaxLoggedClientTextChars, 'a');
    EXPECT_EQ(UE::Net::CutClientTextForLog(exact), exact);
    const FString cut = UE::Net::CutClientTextForLog(FString::ChrN(60000, 'a'));
    EXPECT_EQ(cut, FString::ChrN(UE::Net::MaxLoggedClientTextChars, 'a') + "...");
    // a two-byte character across the cut is left out whole
    const FString straddling = FString::ChrN(UE::Net::MaxLoggedClientTextChars - 1, 'a') + "\xC3\xA9" + "tail";
    // The filler leaves room for one more byte, but the character needs two, so the cut moves back
    // to one byte under the limit. Keeping only the first byte would leave invalid UTF-8 in the
    // log.
    EXPECT_EQ(UE::Net::CutClientTextForLog(straddling), FString::ChrN(UE::Net::MaxLoggedClientTextChars - 1, 'a') + "...");
}
