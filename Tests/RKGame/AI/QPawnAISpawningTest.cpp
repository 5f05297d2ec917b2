// The AI pawn's spawn life cycle on a server with the game's mode, game state, actor pool and AI world:
// pooled pawns and their controllers are taken, spawned, activated, killed or despawned and taken
// again with nothing of the old life left behind; runtime pawns are destroyed with their controllers;
// the spawn steps' data, the movement gating and the client-only movement record.
#include "Actor/QActorPoolManager.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIPoolComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventory.h"
#include "Online/QGameSession.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/QStatistics.h"
#include "Trait/QTrait.h"
#include "Physics/CollisionProfile.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

// A trait that keeps running until it is finished.
class UQTestSpawningLongTrait : public UQTrait
{
    DECLARE_CLASS(UQTestSpawningLongTrait, UQTrait)
public:
    explicit UQTestSpawningLongTrait(const FObjectInitializer& init) : Super(init)
    {
        // AReleaseWithoutControllerStillEndsTheLife looks the trait up by this name, so the two
        // have to change together.
        m_name = FName("TestSpawningLong");
        m_shouldReplicate = false;
    }
    // Reports the trait as activated and never finishes it, so it stays running until something
    // else ends it. The release test depends on that: a trait that ended on its own would make the
    // check that the release stops it meaningless.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};
IMPLEMENT_CLASS(UQTestSpawningLongTrait, "/Script/RKGameTests", CLASS_None)

// An AI pawn with the long trait that counts the script's release events.
class AQTestSpawningAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestSpawningAI, AQPawnAI)
public:
    // The trait class is added in the constructor, so a pawn has it whether it comes from the pool
    // or from a direct spawn.
    explicit AQTestSpawningAI(const FObjectInitializer& init) : Super(init) { m_traitBlueprints.Add(UQTestSpawningLongTrait::StaticClass()); }
    // Nothing here sets the count back, so it runs on through all the lives of a pooled pawn.
    // Tests either compare it with an earlier reading or know the total number of lives.
    void OnActorReleasedToPool() override { ++m_releases; }
    int32 m_releases = 0;
};
IMPLEMENT_CLASS(AQTestSpawningAI, "/Script/RKGameTests", CLASS_None)

namespace
{
class QPawnAISpawningTest : public FGameFrameworkNetTest
{
protected:
    // Has to run before the helpers below, which use the pool and game state pointers it fills in.
    // Whatever shapes the server, such as m_populateServer in the floor test, must be set before
    // this call.
    void Start()
    {
        // Set ahead of StartServer, since the game mode, and through it the game state with the
        // pool, comes up with the server.
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        StartServer(0);
        // deaths count only in a running match; without players it has not started on its own
        ASSERT_NE(GameMode(), nullptr);
        if (!GameMode()->HasMatchStarted()) GameMode()->StartMatch();
        ASSERT_TRUE(GameMode()->HasMatchStarted());
        m_gameState = ServerGameState();
        ASSERT_NE(m_gameState, nullptr);
        m_pool = m_gameState->m_actorPoolManager;
        ASSERT_NE(m_pool, nullptr);
        m_aiWorld = AQAIWorld::GetInstance(m_gameState);
        ASSERT_NE(m_aiWorld, nullptr);
    }

    // What the AI world's spawn steps do with a pooled pawn, up to the activation.
    AQTestSpawningAI* SpawnFromPool(const FVector& location = FVector(0.0f, 0.0f, 100.0f))
    {
        const FTransform transform(location);
        AQTestSpawningAI* pawn = Cast<AQTestSpawningAI>(m_pool->GetActor(AQTestSpawningAI::StaticClass(), transform, false));
        if (!pawn) return nullptr;
        // This mark decides how the life ends: FromPool sends pawn and controller back to the
        // pool, Runtime does not. A pawn returned to the pool reads NotDecided again, so it has to
        // be set anew for each life.
        pawn->m_spawningState = QE_DecidedSpawningState::FromPool;
        pawn->SetThreatRating(3.0f);
        AQAIController* controller = Cast<AQAIController>(m_pool->GetActor(AQAIController::StaticClass(), transform, false));
        if (!controller) return nullptr;
        // the character row's step: a new life starts at full health
        pawn->ResetHealth();
        // Possessing gives the pawn its movement replication ID as well as its controller; the ID
        // is valid from here on, before the activation.
        controller->Possess(pawn);
        pawn->CreatePawnAIData(nullptr);
        // Comes last because it sets m_finishedSpawning and opens the movement gathering; by now
        // the controller, health and data object are in place.
        pawn->SetIsActive();
        return pawn;
    }

    // The same for a pawn spawned for the request, with a controller of its own.
    AQTestSpawningAI* SpawnAtRuntime(const FVector& location = FVector(0.0f, 0.0f, 100.0f))
    {
        FActorSpawnParameters params;
        // With bNoFail an occupied spot does not make the spawn fail, so the results are used
        // without a null check. That matters when a table test spawns at the default location
        // again while the body of a killed runtime pawn still lies there.
        params.bNoFail = true;
        AQTestSpawningAI* pawn = ServerWorld()->SpawnActor<AQTestSpawningAI>(AQTestSpawningAI::StaticClass(), location, FRotator::ZeroRotator, params);
        pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), location, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        pawn->CreatePawnAIData(nullptr);
        pawn->SetIsActive();
        return pawn;
    }

    // Goes straight to Die without dealing damage first, and names no killer, so no player is
    // credited with the death. When it returns, a pooled pawn is already back in its pool.
    static void Kill(AQPawnAI* pawn)
    {
        // what the health component does when a hit takes the health to 0
        const FDamageEvent blow(UQTestBluntDamageType::StaticClass());
        Cast<IQInterface_PawnHealth>(pawn)->Die(pawn->GetMaxHealth(), blow, nullptr, nullptr);
    }

    // Walks every live object of the process, not just those of this world. The number means
    // something only as a comparison between two moments, each taken right after a garbage
    // collection.
    static int32 LiveObjects()
    {
        int32 count = 0;
        for (FObjectIterator it; it; ++it) ++count;
        return count;
    }

    // The list holds non-const pointers; the cast only lets Contains compare the address, and the
    // pawn is not changed.
    bool IsListed(const AQPawn* pawn) const { return m_gameState->GetRegisteredPawns().Contains(const_cast<AQPawn*>(pawn)); }

    // What a life may leave behind, taken while the pawn is in the pool.
    struct FFootprint
    {
        int32 Objects = 0;
        int32 Timers = 0;
        int32 ListedPawns = 0;
        int32 Agents = 0;
        // Counts the IDs still free, so a life that kept its ID would show up as a lower number,
        // not a higher one.
        int32 FreeMovementIds = 0;
        int32 PawnSlots = 0;
        int32 ControllerSlots = 0;
        int32 PawnComponents = 0;
        int32 ControllerComponents = 0;
        bool operator==(const FFootprint& o) const
        {
            return Objects == o.Objects && Timers == o.Timers && ListedPawns == o.ListedPawns && Agents == o.Agents &&
                   FreeMovementIds == o.FreeMovementIds && PawnSlots == o.PawnSlots && ControllerSlots == o.ControllerSlots &&
                   PawnComponents == o.PawnComponents && ControllerComponents == o.ControllerComponents;
        }
    };
    // Pawn and controller must both still exist, because their component counts are read after the
    // garbage collection. Pooled actors meet that between lives; a destroyed runtime pawn would
    // not.
    FFootprint Measure(const AQPawnAI* pawn, const AQAIController* controller)
    {
        // Collected first, so that objects nobody refers to any more are not counted as left
        // behind.
        CollectGarbage();
        FFootprint f;
        f.Objects = LiveObjects();
        const FTimerManager& timers = ServerWorld()->GetTimerManager();
        f.Timers = timers.GetNumTimers();
        // the server's game session keeps timers on its own schedule (its registration ends after 5 s)
        if (const AQGameSession* session = GameMode() ? Cast<AQGameSession>(GameMode()->GameSession) : nullptr)
        {
            // A session timer missing from this list would be counted as the pawn's, and the
            // result would then depend on how much time the ticks had taken.
            for (const FTimerHandle* handle : {&session->m_registrationTimerHandle, &session->m_snapshotTimerHandle, &session->m_restartTimerHandle,
                                               &session->m_terminationTimerHandle, &session->m_logFlushTimerHandle, &session->m_metricsTimerHandle})
            {
                // Only timers that exist right now are taken off. With 6 timers in the world and 2
                // of these handles active the result is 4; a handle that has run out or was never
                // set changes nothing.
                if (timers.TimerExists(*handle)) --f.Timers;
            }
        }
        f.ListedPawns = m_gameState->GetRegisteredPawns().Num();
        f.Agents = m_aiWorld->GetAIControllerCount();
        f.FreeMovementIds = m_gameState->GetSpawnReplicationIds().NumFree();
        const FQActorPoolDefinition* pawnPool = m_pool->GetActorPool(AQTestSpawningAI::StaticClass());
        const FQActorPoolDefinition* controllerPool = m_pool->GetActorPool(AQAIController::StaticClass());
        // A pool that was never made gives -1, which keeps it apart from a pool that exists but
        // has 0 slots.
        f.PawnSlots = pawnPool ? pawnPool->m_actorPool.Num() : -1;
        f.ControllerSlots = controllerPool ? controllerPool->m_actorPool.Num() : -1;
        f.PawnComponents = pawn->GetComponents().Num();
        f.ControllerComponents = controller->GetComponents().Num();
        return f;
    }

    FLogCapture m_log;
    // a server without players: the director would despawn every calm pawn these lives are about
    FScopedAISpawningMode m_spawningMode{QAISpawningMode_Automation};
    // These three are null until Start has filled them in; the world owns the objects, the fixture
    // only points at them.
    AQGameReplicationInfo* m_gameState = nullptr;
    UQActorPoolManager* m_pool = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
};
}

// Runs one pawn and one controller through 1001 lives, ending even-numbered lives by death and
// odd-numbered ones by despawn. The marks of a life are checked after each one, and the costly
// footprint once per hundred, where even a small leak would have added up.
TEST_F(QPawnAISpawningTest, AThousandPooledLivesEndingInDeathOrDespawnLeaveNothingBehind)
{
    Start();
    // The pools are made on demand by the first GetActor for a class, which is why the baseline
    // can only be taken after a whole first life.
    const FQActorPoolDefinition* noPoolYet = m_pool->GetActorPool(AQTestSpawningAI::StaticClass());
    ASSERT_EQ(noPoolYet, nullptr);

    // the first life makes the pools; what is left after it is the measure for the rest
    AQTestSpawningAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    AQAIController* controller = pawn->GetAIController();
    ASSERT_NE(controller, nullptr);
    TickFrames(2);
    pawn->Despawn();
    TickFrames(1);
    const FFootprint baseline = Measure(pawn, controller);
    // One slot each means the pool has nothing else to hand out, so the loop below can insist on
    // the very same pointers.
    EXPECT_EQ(baseline.PawnSlots, 1);
    EXPECT_EQ(baseline.ControllerSlots, 1);
    EXPECT_EQ(baseline.ListedPawns, 0);
    EXPECT_EQ(baseline.Agents, 0);

    // The counter covers the whole process and may already be above 0 from other tests, so only
    // its change is checked.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    for (int32 life = 0; life < 1000; ++life)
    {
        // X runs from 0 to 600 in steps of 100 and starts over, so life 6 stands at 600 and life 7
        // at 0 again. Two lives in a row never share a place.
        AQTestSpawningAI* reused = SpawnFromPool(FVector(100.0f * (life % 7), 0.0f, 100.0f));
        ASSERT_EQ(reused, pawn) << "life " << life << ": the pool hands the same pawn out again";
        ASSERT_EQ(pawn->GetAIController(), controller) << "life " << life << ": and its controller";
        ASSERT_TRUE(pawn->m_finishedSpawning);
        ASSERT_FALSE(pawn->IsDead()) << "life " << life << ": the last death's marks are gone";
        // Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT stands for having no ID, so any valid ID is below
        // it.
        ASSERT_LT(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
        ASSERT_TRUE(IsListed(pawn));
        TickFrames(1);
        if (life % 2 == 0) Kill(pawn);
        else pawn->Despawn();
        // Checked without a tick in between: both endings must have finished the release by the
        // time the call returns.
        ASSERT_EQ(pawn->m_spawningState, QE_DecidedSpawningState::NotDecided) << "life " << life;
        ASSERT_FALSE(pawn->m_finishedSpawning);
        ASSERT_EQ(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
        ASSERT_EQ(pawn->GetAIController(), nullptr);
        ASSERT_FALSE(IsListed(pawn));
        // True for lives 99, 199 and so on up to 999, which gives 10 measurements. These are odd
        // lives, so like the baseline each is taken after a despawn, with 50 deaths in every
        // hundred before it.
        if (life % 100 == 99)
        {
            const FFootprint now = Measure(pawn, controller);
            EXPECT_EQ(now.Objects, baseline.Objects) << "after " << life + 1 << " lives";
            EXPECT_EQ(now.Timers, baseline.Timers);
            EXPECT_EQ(now.ListedPawns, baseline.ListedPawns);
            EXPECT_EQ(now.Agents, baseline.Agents);
            EXPECT_EQ(now.FreeMovementIds, baseline.FreeMovementIds);
            EXPECT_EQ(now.PawnSlots, baseline.PawnSlots);
            EXPECT_EQ(now.ControllerSlots, baseline.ControllerSlots);
            EXPECT_EQ(now.PawnComponents, baseline.PawnComponents);
            EXPECT_EQ(now.ControllerComponents, baseline.ControllerComponents);
        }
    }
    // The baseline life plus the 1000 of the loop: each ending must raise the release event
    // exactly once.
    EXPECT_EQ(pawn->m_releases, 1001);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore);
    EXPECT_FALSE(m_log.Contains("destroyed manually"));
}

// Crosses the two origins with the two endings. The origin is chosen only by the spawn helper, and
// the expected outcome of each combination stands in the table.
TEST_F(QPawnAISpawningTest, HowALifeEndsDependsOnWhereThePawnCameFrom)
{
    Start();
    struct FCase
    {
        const char* Name;
        bool Pooled;
        bool ByDeath;
        bool PawnStays;        // still in the world, not pending destruction
        bool ControllerStays;
        bool BackInPool;
    };
    const FCase cases[] = {
        {"pooled, despawned", true, false, true, true, true},
        {"pooled, killed", true, true, true, true, true},
        {"runtime, despawned", false, false, false, false, false},
        {"runtime, killed", false, true, true, false, false},  // the death's own handling lets the controller go
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestSpawningAI* pawn = c.Pooled ? SpawnFromPool() : SpawnAtRuntime();
        ASSERT_NE(pawn, nullptr);
        AQAIController* controller = pawn->GetAIController();
        ASSERT_NE(controller, nullptr);
        // A runtime controller may be gone after the ending. The weak pointer is asked first, so
        // the raw pointer is not followed when the object no longer exists.
        TWeakObjectPtr<AQAIController> weakController(controller);
        // The second pooled row may get the pawn of the first, whose count already stands at 1, so
        // the releases are compared as a difference.
        const int32 releasesBefore = pawn->m_releases;
        TickFrames(1);
        if (c.ByDeath) Kill(pawn);
        else pawn->Despawn();
        // A destroyed actor is only marked as pending kill and stays in memory until the next
        // garbage collection, so the pawn can still be read here as long as no frame has run.
        ASSERT_EQ(pawn->IsDead(), c.ByDeath);
        EXPECT_EQ(!pawn->IsPendingKill(), c.PawnStays);
        EXPECT_EQ(weakController.IsValid() && !controller->IsPendingKill(), c.ControllerStays);
        EXPECT_EQ(pawn->m_spawningState == QE_DecidedSpawningState::NotDecided, c.BackInPool);
        EXPECT_EQ(pawn->m_releases - releasesBefore, c.BackInPool ? 1 : 0);
        if (c.BackInPool)
        {
            EXPECT_TRUE(pawn->IsHidden()) << "the pool switched it off";
        }
        // Only the killed runtime pawn gets here: it is dead, yet stays in the world instead of
        // going to a pool.
        if (c.ByDeath && c.PawnStays && !c.BackInPool)
        {
            EXPECT_EQ(pawn->GetCapsuleComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << "a body left in the world blocks nobody";
        }
        TickFrames(1);
    }
}

TEST_F(QPawnAISpawningTest, DestroyingAPooledPawnLeavesItsControllerAliveAndARuntimePawnTakesItsController)
{
    Start();
    AQTestSpawningAI* runtime = SpawnAtRuntime();
    TWeakObjectPtr<AQAIController> runtimeController(runtime->GetAIController());
    ASSERT_TRUE(runtimeController.IsValid());
    runtime->Destroy();
    // Both outcomes count as destroyed: the weak pointer has already let go, or the object is
    // still there with its mark.
    EXPECT_TRUE(!runtimeController.IsValid() || runtimeController->IsPendingKill());

    // the pool objects to its actors being destroyed: take the pawn out of its slot's care first
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestSpawningAI* pooled = ServerWorld()->SpawnActor<AQTestSpawningAI>(AQTestSpawningAI::StaticClass(), FVector(0, 0, 100), FRotator::ZeroRotator, params);
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    controller->Possess(pooled);
    // Both actors were spawned directly, so this mark alone makes the pawn count as pooled when
    // Destroy decides about the controller.
    pooled->m_spawningState = QE_DecidedSpawningState::FromPool;
    pooled->Destroy();
    EXPECT_FALSE(controller->IsPendingKill()) << "the controller is reused with the pool";
}

TEST_F(QPawnAISpawningTest, AReleaseWithoutControllerStillEndsTheLife)
{
    Start();
    AQTestSpawningAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    AQAIController* controller = pawn->GetAIController();
    UQTrait* trait = pawn->GetTraitByName(FName("TestSpawningLong"));
    ASSERT_NE(trait, nullptr);
    FQS_TraitExecutionData data;
    // Something has to be running before the release, otherwise the check that the trait was
    // stopped would pass by itself.
    ASSERT_TRUE(trait->ActivateTrait(data));
    ASSERT_TRUE(trait->IsTraitRunning());
    FActorSpawnParameters params;
    params.bNoFail = true;
    pawn->m_inventory = ServerWorld()->SpawnActor<AQInventory>(AQInventory::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // Kept in a local because the release clears the pawn's own pointer, and the test still has to
    // see that the inventory actor was destroyed.
    AQInventory* inventory = pawn->m_inventory;
    ASSERT_NE(inventory, nullptr);
    pawn->m_enemyName = FText::FromString("Walker");

    // the controller is gone before the release (its own return, a level change)
    controller->UnPossess();
    // Cleared by hand so that the release finds no controller, whatever UnPossess leaves in the
    // field.
    pawn->m_aiCtrl = nullptr;
    m_log.Clear();
    // Handed to the pool directly and not through Despawn, so all of the clean-up checked below
    // has to hang on the release itself.
    ASSERT_TRUE(m_pool->ReleaseActor(pawn));
    EXPECT_TRUE(m_log.Contains("Releasing AI Pawn"));
    EXPECT_TRUE(m_log.Contains("back to pool without having a AI Controller (m_aiCtrl). Pawn Location: X="));
    EXPECT_FALSE(trait->IsTraitRunning());
    EXPECT_EQ(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_EQ(pawn->m_spawningState, QE_DecidedSpawningState::NotDecided);
    EXPECT_FALSE(pawn->m_finishedSpawning);
    EXPECT_EQ(pawn->m_inventory, nullptr);
    EXPECT_TRUE(inventory->IsPendingKill());
    EXPECT_TRUE(pawn->m_enemyName.IsEmpty());
    EXPECT_TRUE(pawn->GetReplicatedMovementData().IsUnset());
    EXPECT_EQ(pawn->m_releases, 1);
}

// Covers two ways a threat rating reaches the data object: the setter writes it through at once,
// while a value put straight into the field arrives only with the next level update.
TEST_F(QPawnAISpawningTest, TheSpawnStepsDataGoesIntoThePawnAndItsDataObject)
{
    Start();
    AQTestSpawningAI* pawn = SpawnAtRuntime();
    UQPawnAIData* data = pawn->m_pawnAIData;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_pawn.Get(), pawn);
    // The data object has the transient package as its outer, not the pawn, so the outer chain
    // does not lead back to the pawn; m_pawn is the link for that.
    EXPECT_EQ(data->GetOuter(), GetTransientPackage());
    pawn->SetThreatRating(7.5f);
    EXPECT_FLOAT_EQ(data->m_threatRating, 7.5f);
    pawn->m_threatRating = 9.0f;
    pawn->UpdateActorLevel(0, 1, 3);
    EXPECT_FLOAT_EQ(data->m_threatRating, 9.0f) << "the level update mirrors the threat rating";

    m_log.Clear();
    pawn->SetPawnAIData(nullptr);
    EXPECT_TRUE(m_log.Contains("AQPawnAI::SetPawnAIData - Tried to set pawnAIData to NULL"));
    // A null is refused, and the data object already in place stays.
    EXPECT_EQ(pawn->m_pawnAIData, data);

    pawn->SetCorpseSpawnVariation(static_cast<EQCorpseSpawnVariation>(3));
    EXPECT_EQ(pawn->m_corpseSpawnVariation, static_cast<EQCorpseSpawnVariation>(3));
}

TEST_F(QPawnAISpawningTest, NoMovementIsGatheredBeforeTheActivation)
{
    Start();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestSpawningAI* pawn = ServerWorld()->SpawnActor<AQTestSpawningAI>(AQTestSpawningAI::StaticClass(), FVector(0, 0, 100), FRotator::ZeroRotator, params);
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
    controller->Possess(pawn);
    // The ID is there already, so a missing one can not be the reason that nothing is gathered
    // below; only the activation is still to come.
    ASSERT_LT(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // Moves the pawn away from where it was spawned, so there is a change that a gather could pick
    // up.
    pawn->SetActorLocation(FVector(500.0f, 200.0f, 100.0f));
    pawn->GatherCurrentMovement();
    EXPECT_TRUE(pawn->GetReplicatedMovementData().IsUnset()) << "placed, not yet active";
    EXPECT_FALSE(pawn->CanPlayVoiceLines());
    pawn->SetIsActive();
    // The same call as before, with nothing but the activation in between, now fills the record.
    pawn->GatherCurrentMovement();
    EXPECT_FALSE(pawn->GetReplicatedMovementData().IsUnset());
    EXPECT_TRUE(pawn->CanPlayVoiceLines());
}

TEST_F(QPawnAISpawningTest, AServerRefusesToWriteTheClientsMovementRecordAndAClientStoresTheYawAsItsByte)
{
    Start();
    AQTestSpawningAI* pawn = SpawnAtRuntime();
    m_log.Clear();
    pawn->SetClientReplicatedMovementProperties(FVector(1, 2, 3), FRotator(0, 90, 0), FVector(4, 5, 6));
    EXPECT_TRUE(m_log.Contains("AQPawnAI::SetClientReplicatedMovementProperties. Tried changing the replicated values on server"));
    // The server may have gathered a record of its own by now, so the record need not be unset; it
    // just must not hold the refused location.
    EXPECT_TRUE(pawn->GetReplicatedMovementData().IsUnset() || pawn->GetReplicatedMovementData().m_location != FVector(1, 2, 3));

    // the client's view of the same pawn
    pawn->Role = ROLE_SimulatedProxy;
    struct FCase
    {
        float Yaw;
        uint8 Byte;
    };
    // A byte splits the circle into 256 steps of 1.40625 degrees. 90 / 1.40625 is 64; 1 degree is
    // 0.71 steps and rounds to 1; 359.5 degrees is 255.6 steps, rounds to 256 and wraps to 0; -90
    // degrees is -64 and wraps to 192.
    const FCase cases[] = {{359.5f, 0}, {1.0f, 1}, {90.0f, 64}, {0.703125f, 1} /* half a step rounds up */, {-90.0f, 192}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Yaw);
        pawn->SetClientReplicatedMovementProperties(FVector(10, 20, 30), FRotator(0, c.Yaw, 0), FVector(1, 0, 0));
        EXPECT_EQ(pawn->GetReplicatedMovementData().m_yaw, c.Byte);
        EXPECT_EQ(FVector(pawn->GetReplicatedMovementData().m_location), FVector(10, 20, 30));
        EXPECT_EQ(FVector(pawn->GetReplicatedMovementData().m_velocity), FVector(1, 0, 0));
    }
    pawn->ResetReplicatedMovementData();
    EXPECT_TRUE(pawn->GetReplicatedMovementData().IsUnset());
    // The pawn belongs to the server's world, so it gets its authority back before that world is
    // taken down.
    pawn->Role = ROLE_Authority;
}

TEST_F(QPawnAISpawningTest, AProxyStandsTheEnginesMovementRecordAndACheapRootMotionRecordOnTheFloor)
{
    m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };  // its top at -100
    Start();
    AQTestSpawningAI* pawn = SpawnAtRuntime(FVector(0.0f, 0.0f, 0.0f));
    const float halfHeight = pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // the client's view of the pawn, placed by the engine's own movement record
    pawn->Role = ROLE_SimulatedProxy;
    pawn->SetReplicateMovement(true);
    // Far above the floor, so a height that was kept can not be mistaken for one that was set
    // down.
    const FVector hovering(300.0f, 200.0f, 400.0f);

    pawn->ReplicatedMovement.Location = hovering;
    pawn->ReplicatedMovement.Rotation = FRotator(0, 90, 0);
    pawn->PostNetReceiveLocationAndRotation();
    EXPECT_EQ(pawn->GetActorLocation().X, hovering.X);
    EXPECT_EQ(pawn->GetActorLocation().Y, hovering.Y);
    // The actor's location is the centre of its capsule, so standing on the floor means half a
    // capsule above its top: with a half height of 90 that would be Z = -10. The tolerance allows
    // for a small gap between capsule and floor.
    EXPECT_NEAR(pawn->GetActorLocation().Z, -100.0f + halfHeight, 5.0f) << "stood on the floor";
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, 1e-3f);

    // a root-motion record floors only when it comes from the cheap movement
    const struct
    {
        bool cheap;
        float z;
    } cases[] = {{true, -100.0f + halfHeight}, {false, hovering.Z}};
    // The order helps: the first row leaves the pawn on the floor, so in the second the height of
    // 400 can only come from the new record.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cheap);
        FRepRootMotionMontage record;
        // X moves from 300 to 350, which shows that the record was applied and the pawn did not
        // just stay where it was.
        record.Location = hovering + FVector(50.0f, 0.0f, 0.0f);
        record.Rotation = FRotator(0, 180, 0);
        record.LinearVelocity = FVector(300.0f, 0.0f, 0.0f);
        record.m_useCheapMovement = c.cheap;
        pawn->ReceiveReplicatedRootMotion(record);
        EXPECT_NEAR(pawn->GetActorLocation().Z, c.z, 5.0f);
        EXPECT_EQ(pawn->GetActorLocation().X, hovering.X + 50.0f);
        EXPECT_NEAR(pawn->GetReplicatedMovementData().m_location.Z, c.z, 5.0f);
        // 180 degrees is 180 / 1.40625 = 128 steps.
        EXPECT_EQ(pawn->GetReplicatedMovementData().m_yaw, 128);
        // The record came in with a speed of 300 along X, but the pawn's own movement record must
        // hold none, in both rows.
        EXPECT_EQ(FVector(pawn->GetReplicatedMovementData().m_velocity), FVector::ZeroVector);
    }
    pawn->Role = ROLE_Authority;
}

TEST_F(QPawnAISpawningTest, FallingOutOfTheWorldIsLoggedWithTheSpawnState)
{
    Start();
    AQTestSpawningAI* pawn = SpawnAtRuntime(FVector(10.0f, 20.0f, 30.0f));
    m_log.Clear();
    // Called directly, so the pawn does not really have to fall; the class default object serves
    // as the damage type.
    pawn->FellOutOfWorld(*UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
    EXPECT_TRUE(m_log.Contains("AI pawn falling out of world, " + pawn->GetName() + " at Location: X="));
    // Depends on SpawnAtRuntime having activated the pawn, which is what sets m_finishedSpawning.
    EXPECT_TRUE(m_log.Contains("Finished Spawning: true."));
}

// Without the game's game state the pawn can not go back to a pool: it stays as it is.
TEST(QPawnAISpawningNoGameStateTest, AReleaseWithoutTheGamesGameStateIsLoggedAndKeepsThePawn)
{
    FLogCapture log;
    // This world is set up without the fixture, whose Start would bring in the game state that has
    // to be absent here.
    FQAIBehaviorTestWorld world("/Game/Tests/SpawningMap");
    AQAIController* controller = world.SpawnAgent();
    AQPawnAI* pawn = controller->GetPawnAI();
    ASSERT_NE(pawn, nullptr);
    // Makes Despawn take the way back to the pool; a runtime pawn would not need the game state
    // for that.
    pawn->m_spawningState = QE_DecidedSpawningState::FromPool;
    pawn->SetIsActive();
    ASSERT_TRUE(pawn->m_finishedSpawning) << "the activation skips the pawn list";
    pawn->Despawn();
    EXPECT_TRUE(log.Contains("AQPawnAI::DestroyOrReleaseBackToPool Can not retrieve replication Info to release pooled pawn."));
    // The release stops before it changes anything: the pawn still counts as pooled, active and
    // alive, not half released.
    EXPECT_EQ(pawn->m_spawningState, QE_DecidedSpawningState::FromPool);
    EXPECT_TRUE(pawn->m_finishedSpawning);
    EXPECT_FALSE(pawn->IsPendingKill());
}

TEST_F(QPawnAISpawningTest, TakingAPawnFromThePoolUndoesWhatItsLastDeathLeftOnIt)
{
    // the game's collision profiles, as the engine reads them from its config
    std::ifstream file("Config/DefaultEngine.ini");
    // The path is relative to the working directory, so the test only works from the project root.
    ASSERT_TRUE(file.good()) << "run from the project root";
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_TRUE(UCollisionProfile::Get()->LoadConfigText(FString(text.str().c_str()), FString("DefaultEngine.ini")));
    struct FProfilesBack
    {
        // The profiles are shared by the whole process. Resetting them in a destructor also covers
        // an early return from a failed ASSERT, so later tests do not run with this configuration.
        ~FProfilesBack() { UCollisionProfile::Reset(); }
    } profilesBack;
    ASSERT_NE(UCollisionProfile::Get()->FindProfile(FName("QAIMeshCollision")), nullptr);
    ASSERT_NE(UCollisionProfile::Get()->FindProfile(FName("QAICapsuleCollision")), nullptr);
    Start();
    AQTestSpawningAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    Kill(pawn);
    ASSERT_EQ(pawn->m_spawningState, QE_DecidedSpawningState::NotDecided);
    // what a ragdoll and a slowed death leave behind
    USkeletalMeshComponent* mesh = pawn->GetMesh();
    UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    ASSERT_TRUE(mesh && capsule);
    // Each of the following settings differs from what is expected after the next spawn, so a
    // value that is not restored shows up in its own check.
    mesh->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    mesh->SetCollisionProfileName(FName("Ragdoll"));
    mesh->bPauseAnims = true;
    mesh->SetVisibility(false, false);
    mesh->SetRelativeLocationAndRotation(FVector(300.0f, 0.0f, 0.0f), FRotator(0.0f, 45.0f, 0.0f));
    capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    pawn->CustomTimeDilation = 0.25f;
    // Both death marks are still set while the pawn lies in the pool, so clearing them is part of
    // the next spawn and not of the release.
    ASSERT_TRUE(pawn->m_pawnHealth && pawn->m_pawnHealth->m_isDying);
    ASSERT_TRUE(pawn->m_hasPlayedDeath);

    AQTestSpawningAI* again = SpawnFromPool();
    ASSERT_EQ(again, pawn);
    EXPECT_EQ(mesh->GetAttachParent(), capsule);
    EXPECT_EQ(mesh->GetCollisionProfileName(), FName("QAIMeshCollision"));
    EXPECT_FALSE(mesh->bPauseAnims);
    EXPECT_TRUE(mesh->IsVisible());
    // The mesh was moved to X = 300 and turned by 45 degrees; attaching it again is not enough,
    // its offset and rotation inside the capsule must come back as well.
    EXPECT_EQ(mesh->RelativeLocation, pawn->BaseTranslationOffset);
    EXPECT_EQ(mesh->RelativeRotation, FRotator::ZeroRotator);
    EXPECT_EQ(capsule->GetCollisionProfileName(), FName("QAICapsuleCollision"));
    EXPECT_EQ(capsule->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_GameTraceChannel2) << "the AI pawn channel";
    EXPECT_EQ(pawn->GetCharacterMovement()->UpdatedComponent, capsule);
    EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 1.0f);
    EXPECT_FALSE(pawn->m_pawnHealth->m_isDying);
    EXPECT_FALSE(pawn->IsDead());
}

TEST_F(QPawnAISpawningTest, APlayersKillCountsAsABeheadingOnlyWithAHeadCuttingBlowThatTookTheHead)
{
    Start();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* player = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    AQAIController* otherAI = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_TRUE(player && otherAI);
    // the controller has no player state, so no unique name to ask for: all beheadings are counted
    const auto Beheadings = [](const AQPlayerController*) {
        QStatisticsQuery query;
        query.m_eventType = EQStatisticsEventType::ZombiesBeheaded;
        return UQStatistics::Execute(query);
    };
    struct FCase
    {
        const char* Name;
        // The common base type lets a row name a player's controller, an AI's or none at all.
        AController* Killer;
        TSubclassOf<UDamageType> Type;
        bool HeadGone;
        bool Counted;
    };
    // A beheading needs three things at once: a player as killer, a damage type that cuts heads
    // and a head that is gone. The first row has all three, and each later row lacks exactly one.
    const FCase cases[] = {
        {"a player's head cut that took the head", player, UQTestHeadCutDamageType::StaticClass(), true, true},
        {"the head stayed on", player, UQTestHeadCutDamageType::StaticClass(), false, false},
        {"a blow that cuts nothing", player, UQTestBluntDamageType::StaticClass(), true, false},
        {"an AI's blow", otherAI, UQTestHeadCutDamageType::StaticClass(), true, false},
        {"no killer", nullptr, UQTestHeadCutDamageType::StaticClass(), true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestSpawningAI* pawn = SpawnAtRuntime();
        ASSERT_NE(pawn, nullptr);
        FQS_BodyPartLocalData head;
        head.m_hitZone = FName("Head");
        head.m_isBodyPartDismembered = c.HeadGone;
        // Replaces the whole list with a single entry for the head, so IsHeadRemoved depends on
        // this row's flag alone.
        pawn->m_bodyPartsLocalData = {head};
        ASSERT_EQ(pawn->IsHeadRemoved(), c.HeadGone);
        const int32 before = Beheadings(player);
        const FDamageEvent blow(c.Type);
        // The death must be accepted in every row; otherwise an unchanged count could simply mean
        // that the pawn did not die.
        ASSERT_TRUE(Cast<IQInterface_PawnHealth>(pawn)->Die(pawn->GetMaxHealth(), blow, c.Killer, nullptr));
        EXPECT_EQ(Beheadings(player) - before, c.Counted ? 1 : 0);
    }
}
