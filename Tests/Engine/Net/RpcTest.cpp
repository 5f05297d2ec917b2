// Remote calls: where each kind runs, validation, ownership checks, parameters, ordering.
#include "TestUtilities/NetTestFixture.h"

namespace
{
class RpcTest : public FNetTestFixture
{
protected:
    // An actor owned by client 0, on both clients.
    ANetTestActor* SpawnOwnedByClient0()
    {
        // The returned pointer is the server's actor. The server must already be started with at
        // least one client. The owner is set before the tick so that spawn and ownership reach the
        // clients together, and the clearing comes last so that tests compare event lists holding
        // only their own calls.
        ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
        actor->SetOwner(ServerControllerOf(0));
        Tick();
        ClearClientEvents(actor);
        return actor;
    }
};
}

// Each row gives bits that must all be set and bits of which none may be set.
// ServerUnreliableCount, for instance, needs Net and NetServer, and fails if it carries either
// NetReliable or NetValidate.
TEST_F(RpcTest, DeclaredCallsAreReflectedFunctionsWithTheirNetFlags)
{
    struct FCase
    {
        const char* name;
        EFunctionFlags expected;
        EFunctionFlags absent;
    };
    const FCase cases[] = {
        {"ServerSetHealth", FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_NetValidate, FUNC_NetClient | FUNC_NetMulticast},
        {"ServerUnreliableCount", FUNC_Net | FUNC_NetServer, FUNC_NetReliable | FUNC_NetValidate},
        {"ClientMessage", FUNC_Net | FUNC_NetClient | FUNC_NetReliable, FUNC_NetServer | FUNC_NetMulticast},
        {"MulticastPing", FUNC_Net | FUNC_NetMulticast | FUNC_NetReliable, FUNC_NetServer | FUNC_NetClient},
        {"ServerUpdateLevelVisibility", FUNC_Net | FUNC_NetServer | FUNC_NetReliable, FUNC_NetClient},
    };
    for (const FCase& c : cases)
    {
        // The last row is looked up on the player controller class, the others on the test actor.
        UClass* cls = FString(c.name) == "ServerUpdateLevelVisibility" ? APlayerController::StaticClass() : ANetTestActor::StaticClass();
        UFunction* function = cls->FindFunctionByName(FName(c.name));
        ASSERT_NE(function, nullptr) << c.name;
        // Comparing with the whole mask matters: a plain non-zero test would pass with just one of
        // the expected bits set.
        EXPECT_TRUE((function->GetFunctionFlags() & c.expected) == c.expected) << c.name;
        EXPECT_FALSE(function->HasAnyFunctionFlags(c.absent)) << c.name;
    }
    // a subclass sees its parent's calls
    EXPECT_NE(ANetTestComponentActor::StaticClass()->FindFunctionByName(FName("MulticastPing")), nullptr);
}

TEST_F(RpcTest, ServerCallFromTheOwningClientRunsOnTheServerWithItsParameters)
{
    StartServer(2);
    ANetTestActor* actor = SpawnOwnedByClient0();
    FindClientCopy(0, actor)->ServerSetHealth(33, FVector(1, 2, 3));
    // Leaves time for the call to go up to the server and for the changed health to come back
    // down.
    TickFrames(2);
    EXPECT_EQ(actor->m_events, TArray<FString>({FString("ServerSetHealth 33")}));
    EXPECT_EQ(actor->m_serverSetHealthLocations, TArray<FVector>({FVector(1, 2, 3)}));
    // the new value replicates back to both
    EXPECT_EQ(FindClientCopy(0, actor)->m_health, 33);
    EXPECT_EQ(FindClientCopy(1, actor)->m_health, 33);
    // The caller's own copy logs nothing, so the call was sent rather than also run locally.
    EXPECT_EQ(FindClientCopy(0, actor)->CountEvents("ServerSetHealth"), 0);
}

TEST_F(RpcTest, ServerCallOnTheServerOrStandaloneRunsAtOnceThroughValidation)
{
    StartServer(0);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    // No tick separates these calls from the checks, so they pass only if the calls run
    // synchronously. The second value, -1, fails validation and must leave no event behind.
    actor->ServerSetHealth(5, FVector::ZeroVector);
    actor->ServerSetHealth(-1, FVector::ZeroVector);
    EXPECT_EQ(actor->m_events, TArray<FString>({FString("ServerSetHealth 5")}));
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerSetHealth on", "LogNetRPC", ELogVerbosity::Warning));

    // This world is created apart from the fixture's server, so the test has to destroy it itself.
    // All three kinds of call run in place here, and the null actor argument is logged as None.
    UWorld* standalone = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/Standalone");
    ANetTestActor* local = standalone->SpawnActor<ANetTestActor>();
    local->ServerSetHealth(8, FVector::ZeroVector);
    local->ClientMessage("hi");
    local->MulticastPing(1, nullptr);
    EXPECT_EQ(local->m_events, TArray<FString>({FString("ServerSetHealth 8"), FString("ClientMessage hi"), FString("MulticastPing 1 None")}));
    standalone->DestroyWorld();
}

TEST_F(RpcTest, ServerCallFromAClientThatDoesNotOwnTheActorIsDropped)
{
    StartServer(2);
    ANetTestActor* actor = SpawnOwnedByClient0();
    ANetTestActor* copy1 = FindClientCopy(1, actor);
    // an honest client does not send it
    copy1->ServerSetHealth(1, FVector::ZeroVector);
    TickFrames(2);
    EXPECT_TRUE(m_log.Contains("No owning connection for actor", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_TRUE(actor->m_events.IsEmpty());

    // one that claims the actor locally gets it refused on the server, and keeps its connection
    copy1->Owner = ClientController(1);
    copy1->ServerSetHealth(2, FVector::ZeroVector);
    TickFrames(2);
    EXPECT_TRUE(actor->m_events.IsEmpty());
    // Health is still 100, so neither the 1 nor the 2 was applied.
    EXPECT_EQ(actor->m_health, 100);
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerSetHealth on", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("the connection does not own it", "LogNetRPC", ELogVerbosity::Warning));
    ASSERT_NE(ServerConnectionOf(1), nullptr);
    EXPECT_TRUE(ServerConnectionOf(1)->IsOpen());
}

TEST_F(RpcTest, FailedValidationClosesOnlyThatClientsConnection)
{
    StartServer(2);
    ANetTestActor* actor = SpawnOwnedByClient0();
    // Fetched up front, because connection 0 is expected to be gone by the time the controller is
    // checked.
    APlayerController* controller0 = ServerControllerOf(0);
    // an honest client validates nothing itself: the server does
    FindClientCopy(0, actor)->ServerSetHealth(-5, FVector::ZeroVector);
    TickFrames(3);
    EXPECT_TRUE(actor->m_events.IsEmpty());
    // The log wording separates the cases: "from" for a remote call that fails validation, "on"
    // for one rejected locally or refused over ownership.
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerSetHealth from", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("validation failed", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
    EXPECT_TRUE(ClientDriver(0)->ServerConnection->IsClosed());
    EXPECT_TRUE(Client(0)->HasFailed());
    EXPECT_TRUE(controller0->IsPendingKillPending());

    // the other client goes on
    actor->m_health = 44;
    Tick();
    ASSERT_NE(ServerConnectionOf(1), nullptr);
    EXPECT_TRUE(ServerConnectionOf(1)->IsOpen());
    EXPECT_EQ(FindClientCopy(1, actor)->m_health, 44);
}

TEST_F(RpcTest, MulticastRunsOnTheServerAndEveryClientTheActorIsRelevantTo)
{
    StartServer(2);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    ANetTestActor* source = SpawnReplicated<ANetTestActor>();
    // Both actors need client copies before the ping, since source travels as an object reference
    // that each client must resolve.
    Tick();
    ClearClientEvents(actor);
    actor->MulticastPing(9, source);
    Tick();
    EXPECT_EQ(actor->m_events, TArray<FString>({"MulticastPing 9 " + source->GetName()}));
    for (int32 client = 0; client < 2; ++client)
    {
        ANetTestActor* copy = FindClientCopy(client, actor);
        ASSERT_NE(copy, nullptr);
        // The expected name is read from this client's own copy of source, so the parameter must
        // arrive as the local object.
        EXPECT_EQ(copy->m_events, TArray<FString>({"MulticastPing 9 " + FindClientCopy(client, source)->GetName()})) << client;
    }
    // made on a client it stays there
    FindClientCopy(1, actor)->MulticastPing(10, nullptr);
    // Gives a wrongly sent call time to show up before the absence checks.
    TickFrames(2);
    EXPECT_EQ(FindClientCopy(1, actor)->CountEvents("MulticastPing 10"), 1);
    EXPECT_EQ(FindClientCopy(0, actor)->CountEvents("MulticastPing 10"), 0);
    EXPECT_EQ(actor->CountEvents("MulticastPing 10"), 0);
}

TEST_F(RpcTest, MulticastOpensTheChannelOfAnActorNotSentYet)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    // Called before any tick has sent the actor, so the client has no copy yet and the call must
    // not be lost for that reason.
    actor->MulticastPing(3, nullptr);
    Tick();
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CountEvents("MulticastPing 3"), 1);
}

TEST_F(RpcTest, ClientCallGoesToTheOwningConnectionOnlyOrRunsOnTheServerWithoutOne)
{
    StartServer(2);
    ANetTestActor* owned = SpawnOwnedByClient0();
    ANetTestActor* unowned = SpawnReplicated<ANetTestActor>();
    Tick();
    ClearClientEvents(owned);
    ClearClientEvents(unowned);
    owned->ClientMessage("to owner");
    unowned->ClientMessage("nobody");
    Tick();
    EXPECT_EQ(FindClientCopy(0, owned)->m_events, TArray<FString>({FString("ClientMessage to owner")}));
    EXPECT_TRUE(FindClientCopy(1, owned)->m_events.IsEmpty());
    EXPECT_TRUE(owned->m_events.IsEmpty());
    EXPECT_EQ(unowned->m_events, TArray<FString>({FString("ClientMessage nobody")}));
    EXPECT_TRUE(FindClientCopy(0, unowned)->m_events.IsEmpty());
    // made on a client it runs there
    FindClientCopy(1, owned)->ClientMessage("local");
    // Checked without a tick, so the call has to run inside the statement above.
    EXPECT_EQ(FindClientCopy(1, owned)->m_events, TArray<FString>({FString("ClientMessage local")}));
}

TEST_F(RpcTest, ReliableCallsKeepTheirOrderThroughLossDelayAndReordering)
{
    StartServer(1);
    ANetTestActor* actor = SpawnOwnedByClient0();
    // The bad network starts only after the helper has delivered the actor over a clean one;
    // otherwise the client copy used below might not exist yet.
    Network().SetLossPercent(50.0f);
    Network().SetReorderPercent(50.0f);
    Network().SetDelay(0.05, 0.1);
    ANetTestActor* copy = FindClientCopy(0, actor);
    TArray<FString> expected;
    for (int32 i = 0; i < 20; ++i)
    {
        copy->ServerSetHealth(i, FVector::ZeroVector);
        copy->ServerUnreliableCount(i);
        expected.Add(FString::Printf("ServerSetHealth %d", i));
        Tick();
    }
    // Gives lost reliable calls time to be resent and delayed packets time to arrive.
    AdvanceSeconds(1.0f);
    // Both kinds of call log into the same list, so the reliable ones are picked out first.
    // Equality with the expected list then rules out gaps, duplicates and swaps at once.
    TArray<FString> reliable = actor->m_events.FilterByPredicate([](const FString& e) { return e.StartsWith("ServerSetHealth"); });
    EXPECT_EQ(reliable, expected);
    const int32 unreliable = actor->CountEvents("ServerUnreliableCount");
    EXPECT_GT(unreliable, 0);
    // Of 20 unreliable calls some must arrive and some must not, which shows that they are not
    // resent like the reliable ones.
    EXPECT_LT(unreliable, 20);
    // Guards against a pass in which the simulated loss never took effect.
    EXPECT_GT(Network().GetNumPacketsLost(), 0);
}

TEST_F(RpcTest, CallsOnComponentsTargetTheComponent)
{
    StartServer(1);
    ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
    actor->SetOwner(ServerControllerOf(0));
    Tick();
    ANetTestComponentActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    // Only the actor was given an owner, so the component's call has to go by the ownership of its
    // actor.
    copy->m_component->ServerComponentPing(12);
    TickFrames(2);
    EXPECT_EQ(actor->m_component->m_pings, TArray<int32>({12}));
}

namespace
{
class AQuantizedActor : public ANetTestActor
{
    DECLARE_CLASS(AQuantizedActor, ANetTestActor)

public:
    using ANetTestActor::ANetTestActor;
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_aim", &AQuantizedActor::m_aim); }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        // Keeps the parent's replicated properties; without this call only m_aim would be listed.
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(AQuantizedActor, m_aim);
    }
    DECLARE_MULTICAST_RPC(MulticastShot, Reliable, FVector_NetQuantize100, at, TArray<FVector_NetQuantize>, hits)

    FVector_NetQuantize100 m_aim;
    // This field and the hit list are not registered for replication, so on a client they can only
    // be filled by MulticastShot.
    FVector m_lastShot = FVector::ZeroVector;
    TArray<FVector> m_lastHits;
};

void AQuantizedActor::MulticastShot_Implementation(FVector_NetQuantize100 at, TArray<FVector_NetQuantize> hits)
{
    m_lastShot = at;
    // Leaves only the hits of the latest call, which the count check in the test relies on.
    m_lastHits.Reset();
    for (const FVector& hit : hits) m_lastHits.Add(hit);
}
}

IMPLEMENT_CLASS(AQuantizedActor, "/Script/EngineTests", CLASS_None)

TEST_F(RpcTest, StructsWithNetSerializeTravelThroughIt)
{
    StartServer(1);
    AQuantizedActor* actor = SpawnReplicated<AQuantizedActor>();
    // With two decimals kept, 1.23456 becomes 123.456, rounds to 123 and arrives as 1.23. The
    // unquantized value would be about 0.0046 off, far outside the 1e-4 tolerance.
    actor->m_aim = FVector_NetQuantize100(1.23456f, -2.0f, 3.0f);
    Tick();
    // The shot keeps two decimals, so 10.004 arrives as 10.00. The hits keep whole units: 1.4
    // becomes 1 and 2.6 becomes 3, where truncation would give 2.
    actor->MulticastShot(FVector_NetQuantize100(10.004f, 0.0f, 0.0f), {FVector_NetQuantize(1.4f, 2.6f, 0.0f)});
    Tick();
    AQuantizedActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    // the property and the parameters come through their types' NetSerialize, quantized
    EXPECT_NEAR(copy->m_aim.X, 1.23f, 1e-4f);
    EXPECT_NEAR(copy->m_aim.Y, -2.0f, 1e-4f);
    EXPECT_NEAR(copy->m_lastShot.X, 10.0f, 1e-4f);
    ASSERT_EQ(copy->m_lastHits.Num(), 1);
    EXPECT_NEAR(copy->m_lastHits[0].X, 1.0f, 1e-4f);
    EXPECT_NEAR(copy->m_lastHits[0].Y, 3.0f, 1e-4f);
}
