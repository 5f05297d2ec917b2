// The actor pool manager on a dedicated server: pools made on demand and filled by the tick, taking
// and releasing, pending return across garbage collections, the pooling modes and the refusals.
#include "RKGame/Actor/QActorPoolTestFixture.h"

#include "Actor/QActorPoolSetup.h"
#include "Components/BoxComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "GameFramework/DamageType.h"

namespace
{
class QActorPoolManagerTest : public FQActorPoolTestBase
{
};

// The state of an actor waiting in its slot, both after filling and right after a release. The
// hiding place is compared exactly, so an actor that drifts away from it fails here.
void ExpectSwitchedOff(const AQPoolTestActor* actor)
{
    EXPECT_TRUE(actor->IsHidden());
    EXPECT_FALSE(actor->GetActorEnableCollision());
    EXPECT_FALSE(actor->IsActorTickEnabled());
    EXPECT_EQ(actor->GetActorLocation(), UQActorPoolManager::HidingLocation);
    EXPECT_FALSE(actor->m_box->IsActive());
    EXPECT_FALSE(actor->m_stayOff->IsActive());
}

// The counterpart for an actor in use. It leaves the location out, since that depends on the
// request; the tests compare it themselves.
void ExpectSwitchedOn(const AQPoolTestActor* actor)
{
    EXPECT_FALSE(actor->IsHidden());
    EXPECT_TRUE(actor->GetActorEnableCollision());
    EXPECT_TRUE(actor->IsActorTickEnabled());
    EXPECT_TRUE(actor->m_box->IsActive());
    EXPECT_FALSE(actor->m_stayOff->IsActive());  // not flagged for activation from the pool
}

TEST_F(QActorPoolManagerTest, GetInstanceFindsTheManagerOfTheWorldsGameState)
{
    StartWorld();
    EXPECT_EQ(UQActorPoolManager::GetInstance(m_world), m_manager);
    AQPoolTestHolder* holder = m_world->SpawnActor<AQPoolTestHolder>();
    EXPECT_EQ(UQActorPoolManager::GetInstance(holder), m_manager);
    // This world has no game state and so no manager. The static take and release have to answer
    // with null and false in that case.
    UWorld* other = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PoolMapWithoutGameState");
    EXPECT_EQ(UQActorPoolManager::GetInstance(other), nullptr);
    EXPECT_EQ(UQActorPoolManager::GetPooledActor(other, AQPoolTestActor::StaticClass(), FTransform()), nullptr);
    EXPECT_FALSE(UQActorPoolManager::ReleasePooledActor(other, holder));
    other->DestroyWorld();
}

TEST_F(QActorPoolManagerTest, RequestWithoutPoolMakesDynamicPoolAndHandsOutActorAtTransform)
{
    StartWorld();
    // Rotation, location and scale all differ from the defaults, so dropping any one of them on
    // the way to the actor would show up below.
    const FTransform where(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 200.0f, 300.0f), FVector(2.0f));
    AQPoolTestActor* actor = Cast<AQPoolTestActor>(UQActorPoolManager::GetPooledActor(m_gameState, AQPoolTestActor::StaticClass(), where));
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(m_log.Contains("Static pool is all used"));
    const FQActorPoolDefinition* pool = PoolOf(AQPoolTestActor::StaticClass());
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->m_dynamicPool);
    // The pool did not exist before the request: it is created for it and grows from nothing to a
    // single slot, which is in use straight away.
    EXPECT_EQ(pool->m_poolSize, 1);
    ASSERT_EQ(pool->m_actorPool.Num(), 1);
    EXPECT_TRUE(pool->m_actorPool[0].m_isInUse);
    EXPECT_EQ(actor->GetActorLocation(), FVector(100.0f, 200.0f, 300.0f));
    EXPECT_NEAR(actor->GetActorRotation().Yaw, 90.0f, 0.01f);
    EXPECT_EQ(actor->GetActorScale3D(), FVector(2.0f));
    EXPECT_EQ(actor->GetOwner(), m_gameState);
    EXPECT_EQ(actor->m_takenCount, 1);
    ExpectSwitchedOn(actor);
    // Leaving the world must not destroy a pooled actor;
    // ActorFallingOutOfTheWorldIsReleasedNotDestroyed checks what happens instead.
    EXPECT_FALSE(actor->m_destroyWhenOutOfWorld);
}

// At 250 actors a second each one costs 0.004 s, and a default test frame pays for four. A pool of
// 15 therefore stands at 4, 8 and 12 slots after the first three frames, and the fourth adds only
// the 3 still wanted.
TEST_F(QActorPoolManagerTest, TickFillsAtTwoHundredFiftyActorsASecond)
{
    StartWorld();
    // Lets messages of Log level through, so the initialising line can be found in the captured
    // log.
    LogQActorPool.SetVerbosity(ELogVerbosity::Log);
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 15);
    EXPECT_TRUE(m_log.Contains("Initializing actor pool QPoolTestActor to 15"));
    const int32 expected[] = {4, 8, 12, 15};
    for (int32 slots : expected)
    {
        TickFrames(1);
        EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), slots);
    }
    EXPECT_TRUE(m_manager->DoPoolsNeedFilling());  // cleared by the first frame that finds every pool full
    TickFrames(1);
    EXPECT_FALSE(m_manager->DoPoolsNeedFilling());
    // Once every pool is full the saved time is dropped, so a later fill does not start with time
    // left over from this one.
    EXPECT_EQ(m_manager->GetFillTimeCarry(), 0.0f);
    for (const FQPooledActorMetadata& slot : PoolOf(AQPoolTestActor::StaticClass())->m_actorPool)
    {
        EXPECT_FALSE(slot.m_isInUse);
        ExpectSwitchedOff(Cast<AQPoolTestActor>(slot.m_pooledActor));
    }
}

TEST_F(QActorPoolManagerTest, ShortFramesCarryTheirTimeUntilOneActorIsDue)
{
    StartWorld();
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 3);
    // 0.002 s is half of what one actor costs, so nothing is spawned and the time is kept. The
    // next short frame brings the sum to 0.004 s, enough for exactly one.
    TickFrames(1, 0.002f);
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 0);
    EXPECT_NEAR(m_manager->GetFillTimeCarry(), 0.002f, 1e-6f);
    TickFrames(1, 0.002f);  // 0.004 s: one actor; the carry stays as it was
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 1);
    EXPECT_NEAR(m_manager->GetFillTimeCarry(), 0.002f, 1e-6f);
}

// The largest size asked for wins: after 5, a request for 3 changes nothing. With 2 more actors of
// the other class there are 7 to spawn, which takes two frames, and a third clears the flag.
TEST_F(QActorPoolManagerTest, DynamicPoolSizeOnlyGrows)
{
    StartWorld();
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 5);
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 3);
    EXPECT_EQ(PoolOf(AQPoolTestActor::StaticClass())->m_poolSize, 5);
    m_manager->SetDynamicPoolSize(AQPoolTestOtherActor::StaticClass(), 2);
    TickFrames(3);  // 4, then 3 actors, then the frame that finds every pool full
    EXPECT_EQ(SlotsOf(AQPoolTestOtherActor::StaticClass()), 2);
    EXPECT_FALSE(m_manager->DoPoolsNeedFilling());
    // The pools were full and the flag was down; raising one by a single slot has to set it again,
    // or the tick would never add the third actor.
    m_manager->SetDynamicPoolSize(AQPoolTestOtherActor::StaticClass(), 3);
    EXPECT_TRUE(m_manager->DoPoolsNeedFilling());
    TickFrames(1);
    EXPECT_EQ(SlotsOf(AQPoolTestOtherActor::StaticClass()), 3);
    // Repeated requests for a class resize its pool and do not add another, so four calls for two
    // classes leave two pools.
    EXPECT_EQ(m_manager->GetActorPools().Num(), 2);
}

TEST_F(QActorPoolManagerTest, ClassesWithoutTheInterfaceGetNoPool)
{
    StartWorld();
    m_manager->SetDynamicPoolSize(AQPoolTestPlainActor::StaticClass(), 4);
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::SetDynamicPoolSize: actor class QPoolTestPlainActor doesn't implement QInterface_PooledActor: no pool will be created",
                               "LogQActorPool", ELogVerbosity::Error));
    EXPECT_EQ(PoolOf(AQPoolTestPlainActor::StaticClass()), nullptr);
    // Cleared so that the count below covers only the errors of the request, not the one from the
    // direct call above.
    m_log.Clear();
    EXPECT_EQ(Take<AQPoolTestPlainActor>(), nullptr);
    const TArray<FString> errors = m_log.Texts("LogQActorPool", ELogVerbosity::Error);
    // A request for a class without a pool first tries to create one. The refusal of that step
    // logs the first error, and GetActor then logs its own.
    ASSERT_EQ(errors.Num(), 2);
    EXPECT_TRUE(errors[0].Contains("SetDynamicPoolSize: actor class QPoolTestPlainActor"));
    EXPECT_EQ(errors[1], FString("UQActorPoolManager::GetActor: unable to initialize pool for QPoolTestPlainActor"));
    EXPECT_TRUE(m_manager->GetActorPools().IsEmpty());
}

TEST_F(QActorPoolManagerTest, RequestsForMissingOrNonActorClassesFailWithoutAPool)
{
    StartWorld();
    EXPECT_EQ(m_manager->GetActor(nullptr, FTransform(), true), nullptr);
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::GetActor: unable to initialize pool for None"));
    // A valid class, but not an actor class. It is refused like the null class, and neither leaves
    // an empty pool behind.
    EXPECT_EQ(m_manager->GetActor(UQActorPoolSetup::StaticClass(), FTransform(), true), nullptr);
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::GetActor: unable to initialize pool for QActorPoolSetup"));
    EXPECT_TRUE(m_manager->GetActorPools().IsEmpty());
}

// A release has two stages. At once the actor is switched off, its slot is marked free and
// RF_PoolPendingReturn is set. The next garbage collection clears the references gameplay still
// holds and takes the flag away, and only then does a default Take hand the actor out again.
// Without that wait an old holder would still point at an actor already in use elsewhere.
TEST_F(QActorPoolManagerTest, ReleaseSwitchesOffAndMarksPendingUntilTheNextCollection)
{
    StartWorld();
    AQPoolTestActor* actor = Take<AQPoolTestActor>(FVector(10.0f, 0.0f, 0.0f));
    ASSERT_NE(actor, nullptr);
    AQPoolTestHolder* holder = m_world->SpawnActor<AQPoolTestHolder>();
    holder->m_held = actor;
    // Simulation has to stop on release as well; a body still simulating could move away from the
    // hiding place.
    actor->m_box->SetSimulatePhysics(true);

    EXPECT_TRUE(UQActorPoolManager::ReleasePooledActor(m_gameState, actor));
    EXPECT_EQ(actor->m_releasedCount, 1);
    EXPECT_TRUE(actor->HasAnyFlags(RF_PoolPendingReturn));
    EXPECT_FALSE(PoolOf(AQPoolTestActor::StaticClass())->m_actorPool[0].m_isInUse);
    ExpectSwitchedOff(actor);
    EXPECT_FALSE(actor->m_box->IsSimulatingPhysics());
    // The manager and its game state carry the keeper flag by now. Further down, the slot's
    // pointer survives the same collection that clears the holder's.
    EXPECT_TRUE(m_manager->HasAnyFlags(RF_PoolKeeper));
    EXPECT_TRUE(m_gameState->HasAnyFlags(RF_PoolKeeper));

    // A weak pointer does not keep the actor alive, so it can tell whether the collection spared
    // it before the actor is used again.
    TWeakObjectPtr<AQPoolTestActor> weak(actor);
    CollectGarbage();
    ASSERT_TRUE(weak.IsValid());                       // the level and the pool keep it
    EXPECT_EQ(holder->m_held, nullptr);                // gameplay's reference is gone
    EXPECT_FALSE(actor->HasAnyFlags(RF_PoolPendingReturn));
    EXPECT_EQ(PoolOf(AQPoolTestActor::StaticClass())->m_actorPool[0].m_pooledActor, actor);
    EXPECT_EQ(actor->m_box, actor->GetRootComponent());  // its own references stay
    EXPECT_EQ(Take<AQPoolTestActor>(), actor);           // free again
    // Still one slot: the request was met by the returned actor, not by growing the pool.
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 1);
}

// By default Take accepts only actors that a collection has returned. With the first one pending,
// the second request grows the pool to 2 slots; passing false as the last argument accepts the
// pending actor and takes it back.
TEST_F(QActorPoolManagerTest, PendingActorIsTakenOnlyWhenNotReturnedOnly)
{
    StartWorld();
    AQPoolTestActor* first = Take<AQPoolTestActor>();
    ASSERT_TRUE(m_manager->ReleaseActor(first));
    AQPoolTestActor* second = Take<AQPoolTestActor>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);  // the pending one is not handed out
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 2);
    EXPECT_FALSE(m_log.Contains("Static pool is all used"));  // a dynamic pool grows silently

    AQPoolTestActor* reclaimed = Take<AQPoolTestActor>(FVector::ZeroVector, false);
    EXPECT_EQ(reclaimed, first);
    // Taking it back must also remove the mark. If it stayed, the collection below would clear the
    // holder's reference to an actor that is in use.
    EXPECT_FALSE(first->HasAnyFlags(RF_PoolPendingReturn));
    AQPoolTestHolder* holder = m_world->SpawnActor<AQPoolTestHolder>();
    holder->m_held = first;
    CollectGarbage();
    EXPECT_EQ(holder->m_held, first);  // back in use: the collection leaves references to it alone
}

TEST_F(QActorPoolManagerTest, FreeActorsGoOutLowestSlotFirstAfterACollectionAndAnActorReleasedTwiceGoesOutOnce)
{
    StartWorld();
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 4);
    // Far more frames than four actors need, so the test does not depend on the fill rate.
    TickFrames(60);
    ASSERT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 4);
    // A reference, not a copy: the loop at the end also covers the slot that the pool adds later.
    const TArray<FQPooledActorMetadata>& slots = PoolOf(AQPoolTestActor::StaticClass())->m_actorPool;
    // a filled pool hands its actors out in the order it spawned them
    TArray<AQPoolTestActor*> taken;
    for (int32 i = 0; i < 4; ++i) taken.Add(Take<AQPoolTestActor>());
    for (int32 i = 0; i < 4; ++i) EXPECT_EQ(taken[i], slots[i].m_pooledActor) << i;

    // released out of order and one of them twice: after the collection the lowest slot goes first
    for (const int32 i : {3, 1, 2, 1}) m_manager->ReleaseActor(taken[i]);
    // Until this runs the released actors are pending and a default Take would pass them over.
    // They came back in the order 3, 1, 2, 1 and go out as 1, 2, 3; slot 0 was not released and
    // stays in use.
    CollectGarbage();
    EXPECT_EQ(Take<AQPoolTestActor>(), taken[1]);
    EXPECT_EQ(Take<AQPoolTestActor>(), taken[2]);
    EXPECT_EQ(Take<AQPoolTestActor>(), taken[3]);
    // none is left: the twice released actor is not handed out again, the pool grows instead
    AQPoolTestActor* extra = Take<AQPoolTestActor>();
    ASSERT_NE(extra, nullptr);
    for (AQPoolTestActor* actor : taken) EXPECT_NE(extra, actor);
    // The four original slots and the one added for the extra actor. Had the second release of
    // actor 1 counted, it would have gone out twice and the pool would still have 4.
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 5);
    for (const FQPooledActorMetadata& slot : slots) EXPECT_TRUE(slot.m_isInUse);
}

// The frame's in-use and free stats come from counts kept as slots change; at every step they match
// what the slots say.
TEST_F(QActorPoolManagerTest, SlotCountsFollowFillingTakingReleasingAndCollection)
{
    StartWorld();
    // Recounts the slots one by one and compares the result with the counts the manager keeps. It
    // returns the number in use so that a step can also check the figure itself, since two equal
    // counts could both be wrong.
    const auto expectCounts = [&](const char* step) {
        int32 inUse = 0;
        int32 free = 0;
        for (const FQActorPoolDefinition& pool : m_manager->GetActorPools())
        {
            // The conditional yields one of the two variables itself, so the addition raises the
            // counter that matches the slot.
            for (const FQPooledActorMetadata& slot : pool.m_actorPool) (slot.m_isInUse ? inUse : free) += 1;
        }
        EXPECT_EQ(m_manager->GetSlotsInUse(), inUse) << step;
        EXPECT_EQ(m_manager->GetFreeSlots(), free) << step;
        return inUse;
    };
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 3);
    TickFrames(60);
    expectCounts("filled");
    EXPECT_EQ(m_manager->GetFreeSlots(), 3);
    TArray<AQPoolTestActor*> taken;
    for (int32 i = 0; i < 4; ++i) taken.Add(Take<AQPoolTestActor>());  // the fourth grows the pool
    EXPECT_EQ(expectCounts("taken, one grown"), 4);
    m_manager->ReleaseActor(taken[0]);
    m_manager->ReleaseActor(taken[0]);  // a second release of a free slot changes nothing
    // Four were in use and one actor was released twice: 3 in use and 1 free. Counting both
    // releases would give 2. A pending actor's slot already counts as free.
    EXPECT_EQ(expectCounts("released"), 3);
    // The false argument accepts the pending actor, so its slot goes from free to in use without a
    // collection in between.
    EXPECT_EQ(Take<AQPoolTestActor>(FVector::ZeroVector, false), taken[0]);  // reclaimed while pending
    EXPECT_EQ(expectCounts("reclaimed"), 4);
    m_manager->ReleaseActor(taken[1]);
    m_manager->ReleaseActor(taken[2]);
    CollectGarbage();
    // Two of the four were released, which leaves 2 in use and 2 free. The collection makes them
    // available but must not count them as free a second time.
    EXPECT_EQ(expectCounts("after a collection"), 2);
    TickFrames(1);
    expectCounts("after a frame");
}

// Three refusals, each with its own message: no actor, an actor whose class has no pool, and an
// actor of a pooled class that no slot holds. In the last two cases the actor has to stay as it
// was.
TEST_F(QActorPoolManagerTest, ReleaseRefusesActorsOutsideThePools)
{
    StartWorld();
    EXPECT_FALSE(m_manager->ReleaseActor(nullptr));
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::ReleaseActor: Called with a NULL actor!", "LogQActorPool", ELogVerbosity::Error));

    AQPoolTestOtherActor* unpooled = m_world->SpawnActor<AQPoolTestOtherActor>();
    EXPECT_FALSE(m_manager->ReleaseActor(unpooled));
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::ReleaseActor: no pool found for class QPoolTestOtherActor", "LogQActorPool", ELogVerbosity::Error));
    EXPECT_FALSE(unpooled->IsHidden());
    EXPECT_TRUE(unpooled->GetActorEnableCollision());
    EXPECT_FALSE(unpooled->IsPendingKillPending());

    // a pooled class, but an actor no slot holds: left alone, and its references survive collections
    ASSERT_NE(Take<AQPoolTestActor>(), nullptr);
    // Placed away from the origin, so being moved to the hiding place by mistake would be noticed.
    AQPoolTestActor* stray = m_world->SpawnActor<AQPoolTestActor>(AQPoolTestActor::StaticClass(), FVector(5.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    AQPoolTestHolder* holder = m_world->SpawnActor<AQPoolTestHolder>();
    holder->m_held = stray;
    EXPECT_FALSE(m_manager->ReleaseActor(stray));
    EXPECT_TRUE(m_log.Contains("is in no slot of its pool", "LogQActorPool", ELogVerbosity::Warning));
    EXPECT_FALSE(stray->HasAnyFlags(RF_PoolPendingReturn));
    EXPECT_EQ(stray->m_releasedCount, 0);
    EXPECT_FALSE(stray->IsHidden());
    EXPECT_EQ(stray->GetActorLocation(), FVector(5.0f, 0.0f, 0.0f));
    // If the refused release had left the pending mark on the actor, a collection would clear the
    // holder's reference, as it does for released actors.
    CollectGarbage();
    CollectGarbage();
    EXPECT_EQ(holder->m_held, stray);
}

// An actor can decline to be switched on when taken. It is still marked as taken, told so and
// moved to the requested place, but stays hidden until SetPooledActorEnabled is called for it.
TEST_F(QActorPoolManagerTest, ActorThatDeclinesIsNotSwitchedOnWhenTaken)
{
    StartWorld();
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 1);
    TickFrames(1);
    AQPoolTestActor* actor = Cast<AQPoolTestActor>(PoolOf(AQPoolTestActor::StaticClass())->m_actorPool[0].m_pooledActor);
    // Set while the actor still waits in its slot, because the pool asks for the answer during the
    // take. The pool has one slot, so the request below must get this actor.
    actor->m_enableWhenTaken = false;
    ASSERT_EQ(Take<AQPoolTestActor>(FVector(1.0f, 2.0f, 3.0f)), actor);
    EXPECT_EQ(actor->m_takenCount, 1);
    EXPECT_TRUE(actor->IsHidden());
    EXPECT_EQ(actor->GetActorLocation(), FVector(1.0f, 2.0f, 3.0f));
    UQActorPoolManager::SetPooledActorEnabled(actor, true);
    ExpectSwitchedOn(actor);

    UQActorPoolManager::TrySetActorEnabledToTrueOnUse(nullptr);
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::TrySetActorEnabledToTrueOnUse: pooledActor is nullptr.", "LogQActorPool", ELogVerbosity::Error));
}

TEST_F(QActorPoolManagerTest, ActorFallingOutOfTheWorldIsReleasedNotDestroyed)
{
    StartWorld();
    AQPoolTestActor* actor = Take<AQPoolTestActor>();
    ASSERT_NE(actor, nullptr);
    // Calls the engine's handler directly instead of letting the actor drop; the class default
    // object serves as the damage type it requires.
    actor->FellOutOfWorld(*UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
    EXPECT_FALSE(actor->IsPendingKillPending());
    EXPECT_FALSE(PoolOf(AQPoolTestActor::StaticClass())->m_actorPool[0].m_isInUse);
    EXPECT_TRUE(actor->HasAnyFlags(RF_PoolPendingReturn));
    // Exactly one release notice, so the fall goes through the normal release and does so once.
    EXPECT_EQ(actor->m_releasedCount, 1);
}

TEST_F(QActorPoolManagerTest, DestroyingAPooledActorByHandIsReported)
{
    StartWorld();
    AQPoolTestActor* actor = Take<AQPoolTestActor>();
    // The counter covers the whole process, so the test compares the difference and not the total.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    actor->Destroy();
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
}

TEST_F(QActorPoolManagerTest, UnspawnableClassDoesNotStarveTheOtherPools)
{
    StartWorld();
    // Requested first, so its failing spawns come up while the other pool still needs actors.
    m_manager->SetDynamicPoolSize(AQPoolTestUnspawnableActor::StaticClass(), 5);
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 15);
    // Four frames pay for 16 spawns and the other pool wants 15, so failed attempts may use up no
    // more than one turn. Retrying the abstract class for each of its 5 slots would leave the pool
    // short.
    TickFrames(4);
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 15);
    EXPECT_EQ(SlotsOf(AQPoolTestUnspawnableActor::StaticClass()), 0);
    const FString spawnError = "UQActorPoolManager::SpawnActorForPool: failed to spawn actor for pool QPoolTestUnspawnableActor";
    EXPECT_EQ(m_log.Count(spawnError, "LogQActorPool", ELogVerbosity::Error), 1);
    TickFrames(10);
    EXPECT_EQ(m_log.Count(spawnError), 1);  // the tick gave up on it

    // a request still tries, and says why it failed
    EXPECT_EQ(Take<AQPoolTestUnspawnableActor>(), nullptr);
    EXPECT_EQ(m_log.Count(spawnError), 2);
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::GetActor: Unable to get actor of class QPoolTestUnspawnableActor", "LogQActorPool",
                               ELogVerbosity::Warning));
}

TEST_F(QActorPoolManagerTest, ReplicatingActorsGetConsecutiveIndicesAndInactiveItems)
{
    StartWorld();
    // Reads the next index without using it up, since the first item below gets this very number.
    // Checking relative to it keeps the test independent of where the counter stands.
    const uint32 first = UQActorPoolManager::GetNextPoolReplicationIndex();
    m_manager->SetDynamicPoolSize(AQPoolTestDefaultReplicatedActor::StaticClass(), 3);
    TickFrames(1);
    // A reference to the live list, so the item added for the second class further down appears in
    // it too.
    const TArray<FQReplicatedPooledActor>& items = m_manager->GetReplicatedActors().Items;
    ASSERT_EQ(items.Num(), 3);
    for (int32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i].m_actorIndex, first + i);
        EXPECT_FALSE(items[i].m_active);
    }
    EXPECT_EQ(UQActorPoolManager::GetNextPoolReplicationIndex(), first + 3);
    AActor* actor = Take<AQPoolTestDefaultReplicatedActor>();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->bAlwaysRelevant);
    for (const FQReplicatedPooledActor& item : items) EXPECT_FALSE(item.m_active);  // it reports -1

    // a class that stores its index: its item follows the slot
    m_manager->SetDynamicPoolSize(AQPoolTestReplicatedActor::StaticClass(), 1);
    TickFrames(1);
    AQPoolTestReplicatedActor* stored = Take<AQPoolTestReplicatedActor>();
    ASSERT_NE(stored, nullptr);
    const int32 position = m_manager->FindReplicatedItem(stored->m_poolReplicationIndex);
    // Items 0 to 2 belong to the first class, so this actor's item comes fourth, at position 3.
    ASSERT_EQ(position, 3);
    EXPECT_TRUE(items[position].m_active);
    m_manager->ReleaseActor(stored);
    EXPECT_FALSE(items[position].m_active);
    // -1 is what an actor without an index reports, so it must not match any item.
    EXPECT_EQ(m_manager->FindReplicatedItem(-1), INDEX_NONE);
}

// One command line and the pooling mode the manager must choose for it.
struct FPoolModeCase
{
    const char* commandLine;
    EQPoolingMode expected;
};

class QActorPoolModeTest : public FQActorPoolTestBase, public ::testing::WithParamInterface<FPoolModeCase>
{
};

TEST_P(QActorPoolModeTest, SwitchValueChoosesTheMode)
{
    StartWorld(GetParam().commandLine);
    EXPECT_EQ(m_manager->GetPoolingMode(), GetParam().expected);
}

// The value is compared without regard to case and ends at a comma, so "nopooling,x" still counts.
// It has to match as a whole: "NoPoolingX", "No" and an empty value all fall back to the default
// mode, as does a missing switch.
INSTANTIATE_TEST_SUITE_P(All, QActorPoolModeTest,
                         ::testing::Values(FPoolModeCase{"", EQPoolingMode::Default},
                                           FPoolModeCase{"-QPoolMode=NoPooling", EQPoolingMode::NoPooling},
                                           FPoolModeCase{"-QPoolMode=noPOOLING", EQPoolingMode::NoPooling},
                                           FPoolModeCase{"-log -QPoolMode=nopooling,x -other", EQPoolingMode::NoPooling},
                                           FPoolModeCase{"-QPoolMode=NoActors", EQPoolingMode::NoActors},
                                           FPoolModeCase{"-QPoolMode=NOACTORS", EQPoolingMode::NoActors},
                                           FPoolModeCase{"-QPoolMode=NoPoolingX", EQPoolingMode::Default},
                                           FPoolModeCase{"-QPoolMode=No", EQPoolingMode::Default},
                                           FPoolModeCase{"-QPoolMode=", EQPoolingMode::Default}));

// In this mode each request spawns a new actor and a release destroys it. The transform and the
// owner are applied as with pooling, but no pool is made and the actor gets neither the taken nor
// the released call.
TEST_F(QActorPoolManagerTest, NoPoolingSpawnsFreshActorsAndDestroysOnRelease)
{
    StartWorld("-QPoolMode=noPOOLING");
    const FTransform where(FRotator::ZeroRotator, FVector(7.0f, 8.0f, 9.0f), FVector(3.0f));
    AQPoolTestActor* a = Cast<AQPoolTestActor>(m_manager->GetActor(AQPoolTestActor::StaticClass(), where, true));
    AQPoolTestActor* b = Cast<AQPoolTestActor>(m_manager->GetActor(AQPoolTestActor::StaticClass(), where, true));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetActorLocation(), FVector(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(a->GetActorScale3D(), FVector(3.0f));
    EXPECT_EQ(a->GetOwner(), m_gameState);
    EXPECT_EQ(a->m_takenCount, 0);  // no pool, no interface calls
    EXPECT_TRUE(m_manager->GetActorPools().IsEmpty());
    EXPECT_TRUE(m_manager->ReleaseActor(a));
    EXPECT_TRUE(a->IsPendingKillPending());
    EXPECT_EQ(a->m_releasedCount, 0);
    // Differs from the pooled mode, where releasing null fails with an error.
    EXPECT_TRUE(m_manager->ReleaseActor(nullptr));
    TickFrames(1);
    EXPECT_FALSE(m_manager->DoPoolsNeedFilling());
}

TEST_F(QActorPoolManagerTest, NoActorsHandsOutNothing)
{
    StartWorld("-QPoolMode=NoActors");
    EXPECT_EQ(Take<AQPoolTestActor>(), nullptr);
    // Spawned through the world because the manager hands out nothing here. Releasing such an
    // actor still succeeds and destroys it.
    AQPoolTestActor* placed = m_world->SpawnActor<AQPoolTestActor>();
    EXPECT_TRUE(m_manager->ReleaseActor(placed));
    EXPECT_TRUE(placed->IsPendingKillPending());
    EXPECT_FALSE(m_manager->ArePoolsGenerated());  // nothing to load in this mode
}

// The counterpart of destroying a pooled actor by hand: when the manager itself goes, its actors
// go too and no ensure may fire.
TEST_F(QActorPoolManagerTest, DestroyedManagerTakesItsPooledActorsWithIt)
{
    StartWorld();
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 2);
    TickFrames(1);
    TWeakObjectPtr<AActor> pooled(PoolOf(AQPoolTestActor::StaticClass())->m_actorPool[0].m_pooledActor);
    TWeakObjectPtr<UQActorPoolManager> manager(m_manager);
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    m_gameState->Destroy();
    // The collection below frees both objects, so the fixture's pointers are cleared first and
    // nothing can reach them afterwards.
    m_gameState = nullptr;
    m_manager = nullptr;
    CollectGarbage();
    EXPECT_FALSE(manager.IsValid());
    EXPECT_FALSE(pooled.IsValid());
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore);  // not reported as destroyed by hand
    CollectGarbage();  // no hook of the dead manager runs
}
}
