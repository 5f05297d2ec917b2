// Allocation beacons on a dedicated server world with the game's mode, a requester in a world of its
// own (not joined to the game) on the same loopback network, all on the test's clock. The loopback
// network names every link's end anew ("clientN"), so the back-off, which follows one address over
// several links, is driven through the host object's decision with a fixed address here and over
// real links from one address in AllocationBeaconProcessTest.
#include "Core/Misc/CommandLine.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/QGameSession.h"
#include "Online/QServerAllocationBeaconClient.h"
#include "Online/QServerAllocationBeaconHost.h"
#include "Online/QServerAllocationBeaconHostObject.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGameModule.h"

#include <functional>

namespace
{
constexpr int32 AllocationPort = 15000;

struct FAnswer
{
    const FOnlineSessionSearchResult* host = nullptr;
    bool bWasSuccessful = false;
};

FOnlineSessionSearchResult MakeSearchResult(const FString& address, int32 beaconPort, bool bWithPort = true)
{
    FOnlineSessionSearchResult result;
    if (!address.IsEmpty()) result.Session.SessionSettings.Set(FName("ADDRESS"), address, EOnlineDataAdvertisementType::ViaOnlineService);
    if (bWithPort) result.Session.SessionSettings.Set(FName("BEACONPORT"), beaconPort, EOnlineDataAdvertisementType::ViaOnlineService);
    return result;
}

class QServerAllocationBeaconTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        LogQOnline.SetVerbosity(ELogVerbosity::Log);
        StartServer(0);
        // stands in for the game session's RegisterServer, whose listener has no host name to take on
        // the loopback network: the same host and host object, listening at the server's name
        m_host = ServerWorld()->SpawnActor<AQServerAllocationBeaconHost>();
        ASSERT_NE(m_host, nullptr);
        m_host->ListenAddress = ServerHost;
        m_host->ListenPort = AllocationPort;
        ASSERT_TRUE(m_host->InitHost());
        m_hostObject = ServerWorld()->SpawnActor<AQServerAllocationBeaconHostObject>();
        ASSERT_TRUE(m_host->RegisterHost(m_hostObject));
        m_requesterWorld = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/Requester");
        FURL url;
        url.Map = "/Game/Maps/Requester";
        m_requesterWorld->InitializeActorsForPlay(url);
        m_requesterWorld->BeginPlay();
        m_server = MakeSearchResult("server:7777", AllocationPort);
    }
    void TearDown() override
    {
        if (m_host) m_host->DestroyBeacon();
        if (m_requesterWorld) m_requesterWorld->DestroyWorld();
        m_requesterWorld = nullptr;
        LogQOnline.ResetVerbosity();
        FGameFrameworkNetTest::TearDown();
    }

    // The fixture's worlds and the requester's, frame by frame.
    void Step(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            Tick();
            m_requesterWorld->Tick(LEVELTICK_All, FrameSeconds);
            Network().Pump();
        }
    }
    void StepSeconds(float seconds) { Step(static_cast<int32>(seconds / FrameSeconds + 0.999f)); }

    // A new beacon (a new link) that records its answers.
    AQServerAllocationBeaconClient* NewRequester()
    {
        AQServerAllocationBeaconClient* beacon = m_requesterWorld->SpawnActor<AQServerAllocationBeaconClient>();
        beacon->m_onServerAllocationRequestComplete.BindLambda([this](const FOnlineSessionSearchResult* host, bool bWasSuccessful) {
            m_answers.Add({host, bWasSuccessful});
        });
        return beacon;
    }
    // Asks on a new link and steps until the answer came; the answer (or a failure to arrive).
    FAnswer Ask()
    {
        const int32 before = m_answers.Num();
        NewRequester()->RequestReservation(m_server);
        for (int32 frame = 0; frame < 60 && m_answers.Num() == before; ++frame) Step();
        EXPECT_EQ(m_answers.Num(), before + 1) << "one answer per request";
        return m_answers.Num() > before ? m_answers.Last() : FAnswer{nullptr, false};
    }
    int32 Logged(const char* text) const { return m_log.Count(text, "LogQOnline"); }

    AQServerAllocationBeaconHost* m_host = nullptr;
    AQServerAllocationBeaconHostObject* m_hostObject = nullptr;
    UWorld* m_requesterWorld = nullptr;
    FOnlineSessionSearchResult m_server;
    TArray<FAnswer> m_answers;
};
}

TEST_F(QServerAllocationBeaconTest, AGrantHoldsTheServerForTheTimeoutThenTheNextRequestIsGranted)
{
    m_hostObject->m_allocationBackOffTime = 0.0f;
    const FAnswer first = Ask();
    EXPECT_TRUE(first.bWasSuccessful);
    EXPECT_EQ(first.host, &m_server);
    EXPECT_EQ(Logged("ServerAllocationBeaconClient: Connection established, sending server allocation request"), 1);
    EXPECT_EQ(Logged("ServerAllocationBeaconClient: Received server allocation request"), 1);
    EXPECT_EQ(Logged("Allocation result = 1"), 1);
    EXPECT_EQ(Logged("ServerAllocationBeaconClient: Received server allocation response: bWasSuccessful=1"), 1);
    const float grantedAt = m_hostObject->m_lastAllocationTime;
    EXPECT_GT(grantedAt, 0.0f);

    // within the 10 s of the grant: refused, on a link of its own
    StepSeconds(5.0f);
    const FAnswer second = Ask();
    EXPECT_FALSE(second.bWasSuccessful);
    EXPECT_EQ(second.host, &m_server);
    EXPECT_EQ(Logged("Server is allocated because allocation timeout wasn't expired"), 1);
    EXPECT_EQ(Logged("Allocation result = 0"), 1);
    EXPECT_EQ(m_hostObject->m_lastAllocationTime, grantedAt);

    // at 10 s or later, nobody having joined: granted again
    StepSeconds(grantedAt + 10.0f - ServerWorld()->GetTimeSeconds());
    const FAnswer third = Ask();
    EXPECT_TRUE(third.bWasSuccessful);
    EXPECT_EQ(Logged("AQServerAllocationBeaconHost: Server was allocated, but client did not initiate connection for 10.000000 seconds"), 1);
    EXPECT_GT(m_hostObject->m_lastAllocationTime, grantedAt);
}

TEST_F(QServerAllocationBeaconTest, WhileAGameClientIsConnectedEveryRequestIsRefused)
{
    AddClient();
    ASSERT_TRUE(Client(0)->HasJoined());
    EXPECT_FALSE(Ask().bWasSuccessful);
    StepSeconds(30.0f);
    EXPECT_FALSE(Ask().bWasSuccessful);
    EXPECT_EQ(Logged("Server is allocated because of active client connections. ConnectionNum=1"), 2);
    EXPECT_LE(m_hostObject->m_lastAllocationTime, 0.0f) << "no grant was made";
    // the joiner of an allocating group is refused too while the other plays
    const int32 allocating = AddClient("Name=Late?bAllocate");
    EXPECT_TRUE(Client(allocating)->HasFailed());
    EXPECT_EQ(Client(allocating)->GetConnectionError(), "AlreadyAllocated");
}

TEST_F(QServerAllocationBeaconTest, OneRequestPerLinkARepeatIsRefusedAndUnanswered)
{
    AQServerAllocationBeaconClient* beacon = NewRequester();
    beacon->RequestReservation(m_server);
    for (int32 frame = 0; frame < 60 && m_answers.IsEmpty(); ++frame) Step();
    ASSERT_EQ(m_answers.Num(), 1);
    ASSERT_TRUE(m_answers[0].bWasSuccessful);
    // a client that asks again on the same link, as a bot keeping the server would
    beacon->ServerAllocationRequest();
    Step(5);
    EXPECT_EQ(CountRefusals("LogQOnline", "ServerAllocationRequest", "a second allocation request on one beacon link"), 1);
    EXPECT_EQ(m_answers.Num(), 1);
    EXPECT_EQ(Logged("ServerAllocationBeaconClient: Received server allocation request"), 2);
    EXPECT_EQ(Logged("Allocation result ="), 1);
}

TEST_F(QServerAllocationBeaconTest, TheAnswersHandlerMayAskAgainOnTheSameBeacon)
{
    AQServerAllocationBeaconClient* beacon = m_requesterWorld->SpawnActor<AQServerAllocationBeaconClient>();
    int32 answers = 0;
    TArray<int32> results;
    beacon->m_onServerAllocationRequestComplete.BindLambda([&](const FOnlineSessionSearchResult* host, bool bWasSuccessful) {
        results.Add(bWasSuccessful ? 1 : 0);
        EXPECT_EQ(beacon->m_desiredHost, nullptr) << "cleared before the handler runs";
        if (++answers == 1) beacon->RequestReservation(m_server);
    });
    beacon->RequestReservation(m_server);
    for (int32 frame = 0; frame < 120 && answers < 2; ++frame) Step();
    ASSERT_EQ(results.Num(), 2);
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 0) << "the first grant still holds";
    EXPECT_EQ(CountRefusals("LogQOnline", "ServerAllocationRequest", ""), 0) << "the second request came on a link of its own";
}

TEST_F(QServerAllocationBeaconTest, UnusableAddressesAnswerAtOnceWithoutALink)
{
    struct FCase
    {
        const char* name;
        FOnlineSessionSearchResult result;
    };
    const FCase cases[] = {
        {"beacon port 0", MakeSearchResult("server:7777", 0)},
        {"no beacon port", MakeSearchResult("server:7777", 0, false)},
        {"no address", MakeSearchResult("", AllocationPort)},
        {"an option in the address", MakeSearchResult("server?Name=x", AllocationPort)},
        {"a map in the address", MakeSearchResult("server/Game/Maps/X", AllocationPort)},
        {"a blank in the address", MakeSearchResult("ser ver", AllocationPort)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_answers.Empty();
        AQServerAllocationBeaconClient* beacon = NewRequester();
        beacon->RequestReservation(c.result);
        ASSERT_EQ(m_answers.Num(), 1) << "answered inside RequestReservation";
        EXPECT_EQ(m_answers[0].host, &c.result);
        EXPECT_FALSE(m_answers[0].bWasSuccessful);
        EXPECT_EQ(beacon->NetDriver, nullptr) << "no link was opened";
        EXPECT_EQ(beacon->m_desiredHost, nullptr);
    }
    EXPECT_EQ(Logged("ServerAllocationBeaconClient: Received server allocation request"), 0);
}

TEST_F(QServerAllocationBeaconTest, TheBeaconAddressIsTheHostOfAddressAndTheBeaconPort)
{
    struct FCase
    {
        const char* address;
        int32 beaconPort;
        const char* expected;  // nullptr: refused
    };
    const FCase cases[] = {
        {"127.0.0.1:7777", 15000, "127.0.0.1:15000"},
        {"gameserver.example", 15000, "gameserver.example:15000"},
        {"10.1.2.3:7777", 65535, "10.1.2.3:65535"},
        {"10.1.2.3:", 15000, nullptr},
        {":7777", 15000, nullptr},
        {"10.1.2.3:77a", 15000, nullptr},
        {"10.1.2.3:70000", 15000, nullptr},
        {"10.1.2.3:7777:1", 15000, nullptr},
        {"10.1.2.3\t", 15000, nullptr},
        {"10.1.2.3", 65536, nullptr},
        {"10.1.2.3", -1, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.address);
        FString address;
        FString why;
        const bool bUsable = AQServerAllocationBeaconClient::MakeBeaconAddress(MakeSearchResult(c.address, c.beaconPort), address, why);
        EXPECT_EQ(bUsable, c.expected != nullptr) << *why;
        if (c.expected)
        {
            EXPECT_EQ(address, FString(c.expected));
        }
    }
}

TEST_F(QServerAllocationBeaconTest, ALinkThatNeverOpensAnswersWithNobodyAndFalse)
{
    AQServerAllocationBeaconClient* beacon = NewRequester();
    const FOnlineSessionSearchResult nobody = MakeSearchResult("server:7777", AllocationPort + 1);
    beacon->RequestReservation(nobody);
    EXPECT_EQ(beacon->m_desiredHost, &nobody);
    StepSeconds(beacon->BeaconConnectionInitialTimeout + 1.0f);
    ASSERT_EQ(m_answers.Num(), 1);
    EXPECT_EQ(m_answers[0].host, nullptr);
    EXPECT_FALSE(m_answers[0].bWasSuccessful);
    EXPECT_EQ(Logged("ServerAllocationBeaconClient: Connection failure"), 1);
    EXPECT_EQ(beacon->m_desiredHost, nullptr);
}

TEST_F(QServerAllocationBeaconTest, AnAddressWhoseGrantRanOutUnusedIsRefusedForTheBackOff)
{
    // stands in for requests on several links from one machine at 10.0.0.9
    const FString machine = "10.0.0.9";
    // a grant at world time 0 would be none
    Step(2);
    ASSERT_TRUE(m_hostObject->DecideAllocation(machine));
    EXPECT_FALSE(m_hostObject->DecideAllocation("10.0.0.10")) << "held by the grant";
    StepSeconds(10.5f);
    EXPECT_EQ(Logged("AQServerAllocationBeaconHost: 10.0.0.9 was granted the server and did not join within 10.000000 seconds; its requests are "
                     "refused for 60.000000 seconds"),
              1)
        << "logged when the grant runs out, not only at the next request";
    EXPECT_TRUE(m_hostObject->IsBackedOff(machine));
    EXPECT_FALSE(m_hostObject->DecideAllocation(machine));
    EXPECT_EQ(Logged("Allocation refused: 10.0.0.9 was granted the server and did not join"), 1);
    // another machine is not held back by it
    EXPECT_TRUE(m_hostObject->DecideAllocation("10.0.0.10"));
    StepSeconds(60.0f);
    EXPECT_FALSE(m_hostObject->IsBackedOff(machine));
    EXPECT_TRUE(m_hostObject->DecideAllocation(machine)) << "the back-off ends 60 s after the grant ran out";
}

TEST_F(QServerAllocationBeaconTest, AGrantStampedAtWorldTimeZeroIsNoGrant)
{
    UWorld* fresh = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/Fresh");
    fresh->SetNetMode(NM_DedicatedServer);
    AQServerAllocationBeaconHostObject* hostObject = fresh->SpawnActor<AQServerAllocationBeaconHostObject>();
    ASSERT_EQ(fresh->GetTimeSeconds(), 0.0f);
    EXPECT_TRUE(hostObject->DecideAllocation("10.0.0.1"));
    EXPECT_EQ(hostObject->m_lastAllocationTime, 0.0f);
    EXPECT_FALSE(hostObject->IsServerAllocated());
    EXPECT_TRUE(hostObject->DecideAllocation("10.0.0.2"));
    fresh->DestroyWorld();
}

TEST_F(QServerAllocationBeaconTest, ARequestOnABeaconNoHostObjectOwnsIsRefusedNotACrash)
{
    // stands in for a request arriving on a server copy whose host object is gone
    AQServerAllocationBeaconClient* orphan = ServerWorld()->SpawnActor<AQServerAllocationBeaconClient>();
    ASSERT_EQ(orphan->GetBeaconOwner(), nullptr);
    orphan->ServerAllocationRequest_Implementation();
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerAllocationRequest", "LogQOnline", ELogVerbosity::Warning));
    EXPECT_LE(m_hostObject->m_lastAllocationTime, 0.0f);
}

TEST_F(QServerAllocationBeaconTest, TheGameSessionOpensTheHostOnceAndDropsItWhenTheSessionEnds)
{
    AQGameSession* session = Cast<AQGameSession>(GameMode()->GameSession);
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->m_allocationBeaconHost, nullptr);
    // the loopback listener needs a host name, which the game session's host does not name: it stays
    // without a host object, as a server whose beacon port is taken
    EXPECT_EQ(session->m_allocationBeaconHostObject, nullptr);
    AQServerAllocationBeaconHost* host = session->m_allocationBeaconHost;
    session->RegisterServer();
    EXPECT_EQ(session->m_allocationBeaconHost, host) << "a repeated registration keeps the host";
    FWorldDelegates::OnWorldCleanup.Broadcast(m_requesterWorld, true, true);
    EXPECT_EQ(session->m_allocationBeaconHost, host) << "another world's end is not ours";
    FWorldDelegates::OnWorldCleanup.Broadcast(ServerWorld(), true, true);
    EXPECT_EQ(session->m_allocationBeaconHost, nullptr);
}

TEST_F(QServerAllocationBeaconTest, AnAnswerNobodyAskedForReachesNoHandler)
{
    // stands in for a server that answers a link on which no request runs
    AQServerAllocationBeaconClient* idle = NewRequester();
    idle->ClientAllocationResponse_Implementation(true);
    EXPECT_TRUE(m_answers.IsEmpty());
    EXPECT_TRUE(m_log.Contains("an allocation response with no request running; ignored", "LogQOnline", ELogVerbosity::Warning));
}
