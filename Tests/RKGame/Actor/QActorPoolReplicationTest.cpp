// Pooled actors seen from a client over the loopback network: the replicated in-use list switches the
// client's replicas on and off, whichever of the item and the actor's index arrives first.
#include "Actor/QActorPoolManager.h"
#include "RKGame/Actor/PoolTestClasses.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

namespace
{
class QActorPoolReplicationTest : public FGameFrameworkNetTest
{
protected:
    void TearDown() override
    {
        // The flag is static and outlives a test, so it is set back here. Otherwise later tests in
        // the same process would run with client copies that do not register themselves.
        AQPoolTestReplicatedActor::s_registerOnRep = true;
        FGameFrameworkNetTest::TearDown();
    }

    UQActorPoolManager* ServerManager() const { return ServerGameState()->m_actorPoolManager; }
    UQActorPoolManager* ClientManager() const { return ClientGameState(0)->m_actorPoolManager; }

    // The server fills a pool of replicated actors and the client learns of them.
    TArray<AQPoolTestReplicatedActor*> FillServerPool(int32 size)
    {
        // This call sets the size; the actors appear during later ticks. Three frames cover both
        // the spawning on the server and the replication to the client.
        ServerManager()->SetDynamicPoolSize(AQPoolTestReplicatedActor::StaticClass(), size);
        TickFrames(3);
        TArray<AQPoolTestReplicatedActor*> actors;
        // The array keeps slot order, and the tests rely on it: the first request to the pool is
        // expected to hand out actors[0].
        for (const FQPooledActorMetadata& slot : ServerManager()->GetActorPool(AQPoolTestReplicatedActor::StaticClass())->m_actorPool)
        {
            actors.Add(Cast<AQPoolTestReplicatedActor>(slot.m_pooledActor));
        }
        return actors;
    }
};

TEST_F(QActorPoolReplicationTest, ClientSeesPooledActorsSwitchOnAndOff)
{
    StartServer(1);
    ASSERT_NE(ClientGameState(0), nullptr);
    EXPECT_EQ(ClientManager()->GetPoolingMode(), EQPoolingMode::Default);
    TArray<AQPoolTestReplicatedActor*> actors = FillServerPool(2);
    ASSERT_EQ(actors.Num(), 2);
    AQPoolTestReplicatedActor* copy = FindClientCopy(0, actors[0]);
    ASSERT_NE(copy, nullptr);
    // The index ties a client's copy to its item in the replicated list, so both sides must hold
    // the same number.
    EXPECT_EQ(copy->m_poolReplicationIndex, actors[0]->m_poolReplicationIndex);
    EXPECT_EQ(ClientManager()->GetReplicatedActors().Items.Num(), 2);
    EXPECT_TRUE(copy->IsHidden());

    AActor* taken = ServerManager()->GetActor(AQPoolTestReplicatedActor::StaticClass(), FTransform(FVector(50.0f, 0.0f, 0.0f)), true);
    ASSERT_EQ(taken, actors[0]);
    TickFrames(2);
    EXPECT_FALSE(copy->IsHidden());
    EXPECT_TRUE(copy->GetActorEnableCollision());
    EXPECT_EQ(copy->m_takenCount, 1);
    EXPECT_TRUE(FindClientCopy(0, actors[1])->IsHidden());

    ASSERT_TRUE(ServerManager()->ReleaseActor(taken));
    TickFrames(2);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_FALSE(copy->GetActorEnableCollision());
    // Going back to the pool does not count as a take, so the count stays at 1.
    EXPECT_EQ(copy->m_takenCount, 1);
}

TEST_F(QActorPoolReplicationTest, RegistrationAfterTheItemAppliesItsStateAtOnce)
{
    StartServer(1);
    // Must be cleared before the pool is filled, because a copy would otherwise register itself on
    // arrival. The in-use item then reaches a client that has no actor for its index.
    AQPoolTestReplicatedActor::s_registerOnRep = false;
    TArray<AQPoolTestReplicatedActor*> actors = FillServerPool(1);
    ServerManager()->GetActor(AQPoolTestReplicatedActor::StaticClass(), FTransform(), true);
    TickFrames(2);
    AQPoolTestReplicatedActor* copy = FindClientCopy(0, actors[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_takenCount, 0);  // nobody knows the index yet

    ClientManager()->RegisterReplicatedActor(copy->m_poolReplicationIndex, copy);
    // No tick lies between the registration and these checks, so the state must be applied inside
    // the call.
    EXPECT_EQ(copy->m_takenCount, 1);
    EXPECT_FALSE(copy->IsHidden());

    // a second registration of the index keeps the first actor
    AQPoolTestReplicatedActor* impostor = ClientWorld(0)->SpawnActor<AQPoolTestReplicatedActor>();
    ClientManager()->RegisterReplicatedActor(copy->m_poolReplicationIndex, impostor);
    EXPECT_EQ(impostor->m_takenCount, 0);
    // The release shows which actor the index still leads to: the first one is hidden and the
    // latecomer is left as it was.
    ServerManager()->ReleaseActor(actors[0]);
    TickFrames(2);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_FALSE(impostor->IsHidden());
}

TEST_F(QActorPoolReplicationTest, IndicesContinueAcrossManagers)
{
    StartServer(0);
    // The counter is shared by the whole process, so the test compares with its present value. If
    // it stands at 7, the two items get 7 and 8 and the counter ends at 9.
    const uint32 before = UQActorPoolManager::GetNextPoolReplicationIndex();
    FillServerPool(2);
    EXPECT_EQ(UQActorPoolManager::GetNextPoolReplicationIndex(), before + 2);
    const TArray<FQReplicatedPooledActor>& items = ServerManager()->GetReplicatedActors().Items;
    ASSERT_EQ(items.Num(), 2);
    EXPECT_EQ(items[0].m_actorIndex, before);
    EXPECT_EQ(items[1].m_actorIndex, before + 1);
}
}
