// A remote call whose header only forward-declares its parameter's class: the class is complete here,
// where the actor's reflection is registered and the calls are made; over the loopback fixture the
// call brings the right objects.
#include "RemoteCallForwardActor.h"

#include "TestUtilities/NetTestFixture.h"

class ARemoteCallForwardTarget : public AActor
{
    DECLARE_CLASS(ARemoteCallForwardTarget, AActor)

public:
    explicit ARemoteCallForwardTarget(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        bReplicates = true;
    }
};

IMPLEMENT_CLASS(ARemoteCallForwardActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ARemoteCallForwardTarget, "/Script/EngineTests", CLASS_None)

namespace
{
class RemoteCallForwardTest : public FNetTestFixture
{
};
}

TEST_F(RemoteCallForwardTest, CallsAreReflectedWithTheirParameterClass)
{
    UFunction* server = ARemoteCallForwardActor::StaticClass()->FindFunctionByName(FName("ServerTakeTarget"));
    ASSERT_NE(server, nullptr);
    const EFunctionFlags expected = FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_NetValidate;
    EXPECT_EQ(server->GetFunctionFlags() & expected, expected);
    ASSERT_NE(server->GetParam(0), nullptr);
    EXPECT_EQ(server->GetParam(0)->GetOps().GetPropertyClass(), ARemoteCallForwardTarget::StaticClass());
    UFunction* client = ARemoteCallForwardActor::StaticClass()->FindFunctionByName(FName("ClientTakeTargets"));
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->HasAnyFunctionFlags(FUNC_NetClient));
    EXPECT_EQ(GetRemoteCallForwardActorCallNames(), TArray<FString>({FString("ClientTakeTargets"), FString("ServerTakeTarget")}));
    EXPECT_EQ(UE::Net::GetRemoteFunctionIndex(ARemoteCallForwardActor::StaticClass(), ARemoteCallForwardActor::DAV_RpcFunction_ServerTakeTarget()), 1);
}

TEST_F(RemoteCallForwardTest, ServerCallFromTheOwningClientArrivesWithTheTargetItNamed)
{
    StartServer(1);
    ARemoteCallForwardActor* actor = SpawnReplicated<ARemoteCallForwardActor>();
    actor->SetOwner(ServerControllerOf(0));
    ARemoteCallForwardTarget* first = SpawnReplicated<ARemoteCallForwardTarget>();
    ARemoteCallForwardTarget* second = SpawnReplicated<ARemoteCallForwardTarget>();
    TickFrames(2);
    ARemoteCallForwardActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(FindClientCopy(0, second), nullptr);

    copy->ServerTakeTarget(FindClientCopy(0, second), 7);
    copy->ServerTakeTarget(nullptr, 8);
    TickFrames(2);
    EXPECT_EQ(actor->m_received, TArray<ARemoteCallForwardTarget*>({second, nullptr}));
    EXPECT_EQ(actor->m_receivedTags, TArray<int32>({7, 8}));

    actor->ClientTakeTargets({first, second});
    TickFrames(2);
    EXPECT_EQ(copy->m_received, TArray<ARemoteCallForwardTarget*>({FindClientCopy(0, first), FindClientCopy(0, second)}));
    EXPECT_EQ(actor->m_received.Num(), 2);  // a client call does not run on the server
}

TEST_F(RemoteCallForwardTest, ServerCallRefusedOnValidationDoesNotRun)
{
    StartServer(1);
    ARemoteCallForwardActor* actor = SpawnReplicated<ARemoteCallForwardActor>();
    ARemoteCallForwardTarget* target = SpawnReplicated<ARemoteCallForwardTarget>();
    actor->ServerTakeTarget(target, -1);
    EXPECT_TRUE(actor->m_received.IsEmpty());
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerTakeTarget on", "LogNetRPC", ELogVerbosity::Warning));

    actor->SetOwner(ServerControllerOf(0));
    TickFrames(2);
    FindClientCopy(0, actor)->ServerTakeTarget(FindClientCopy(0, target), -2);
    TickFrames(3);
    EXPECT_TRUE(actor->m_received.IsEmpty());
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerTakeTarget from", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}
