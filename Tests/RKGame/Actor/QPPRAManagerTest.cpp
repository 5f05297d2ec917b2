// The placed pooled relevant actors: placements of the loaded levels come and go with the viewer
// through the actor pool, in a standalone world (and not at all on a dedicated server).
#include "Actor/QInterface_PPRA.h"
#include "Actor/QInterface_PooledActor.h"
#include "Actor/QPPRAManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Stats/StatsRegistry.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GameFramework/DefaultPawn.h"
#include "PlayerController/QPlayerController.h"

#include <gtest/gtest.h>

namespace
{
// A poolable actor that counts the calls made when the manager hands it out (InitFromPPRAData) and
// takes it back (WritePPRAData), and keeps what the last init call was given.
class AQPPRATestActor : public AActor, public IQInterface_PooledActor, public IQInterface_PPRA
{
    DECLARE_CLASS(AQPPRATestActor, AActor)
public:
    explicit AQPPRATestActor(const FObjectInitializer& init) : Super(init)
    {
        // The actor's transform lives in its root component. Without one, the position, rotation
        // and scale checks would have nothing to read.
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    }
    void WritePPRAData(FQPPRAInitData& initData, bool bSkip) override
    {
        ++m_writeCalls;
        // A byte is added just when the data is wanted, so an empty array after a write shows that
        // the skip flag was set.
        if (!bSkip) initData.m_byteInitData.Add(7);
    }
    void InitFromPPRAData(const FQPPRAInitData& initData, int32 dataVersion) override
    {
        ++m_initCalls;
        m_lastDataVersion = dataVersion;
        m_lastByteCount = initData.m_byteInitData.Num();
    }
    int32 m_writeCalls = 0;
    int32 m_initCalls = 0;
    // Neither an array count nor the version 3 used below can be -1, so this value means that
    // InitFromPPRAData has not run.
    int32 m_lastDataVersion = -1;
    int32 m_lastByteCount = -1;
};
}  // namespace

IMPLEMENT_CLASS(AQPPRATestActor, "/Script/RKGameTests", CLASS_None)

class QPPRAManagerTest : public ::testing::Test
{
protected:
    static constexpr float Frame = 1.0f / 30.0f;
    static constexpr float SpawnRadius = 1000.0f;
    // The despawn radius is larger than the spawn radius. Between 1000 and 1200 a placement keeps
    // the state it had, which stops actors from flickering at the edge.
    static constexpr float DespawnRadius = 1200.0f;

    void TearDown() override
    {
        // The world is destroyed before the collection, so that its actors can be collected and do
        // not linger into the next test.
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
    }

    // A world of that net mode with the game state, a controller whose pawn stands at the origin and a
    // PPRA manager on it. The persistent level's records are set up before the manager starts.
    void StartWorld(ENetMode netMode, const std::function<void(ULevel*)>& placeRecords = {})
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PPRAMap", AQWorldSettings::StaticClass());
        // The net mode has to be set before play begins and the manager registers, since a
        // dedicated server must get no runners at all.
        m_world->SetNetMode(netMode);
        if (placeRecords) placeRecords(m_world->PersistentLevel);
        FURL url(nullptr, "/Game/Tests/PPRAMap", TRAVEL_Absolute);
        m_world->InitializeActorsForPlay(url);
        m_world->BeginPlay();
        // The game state comes first because it owns the actor pool manager that the tests
        // inspect.
        m_gameState = m_world->SpawnActor<AQGameReplicationInfo>();
        ASSERT_NE(m_gameState, nullptr);
        m_pool = m_gameState->m_actorPoolManager;
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        m_pawn = m_world->SpawnActor<ADefaultPawn>(ADefaultPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        ASSERT_NE(m_pawn, nullptr);
        // The pawn is possessed before the manager exists, so the manager has a viewer position
        // from its first tick.
        m_controller->Possess(m_pawn);
        m_manager = NewObject<UQPPRAManager>(m_controller, UQPPRAManager::StaticClass(), FName("PPRAManager"));
        // The world is already playing, so registering the component is what starts the manager,
        // with the records and the pawn ready for it.
        m_manager->RegisterComponent();
    }

    // The returned reference points into the level's array, and adding another record may move
    // that array. Fill a record with placements before adding the next one.
    static FQPlacedPooledRelevantActorType& AddRecord(ULevel* level, UClass* cls, float spawnRadius = SpawnRadius, float despawnRadius = DespawnRadius)
    {
        FQPlacedPooledRelevantActorType& record = level->m_placedPooledRelevantActors.Emplace_GetRef();
        record.m_actorClass = cls;
        // Radii are passed as lengths but stored squared, so 1000 becomes 1000000. Distances can
        // then be compared without a square root.
        record.m_spawnRadiusSq = spawnRadius * spawnRadius;
        record.m_despawnRadiusSq = despawnRadius * despawnRadius;
        return record;
    }
    static FQPlacedPooledRelevantActor& AddPlacement(FQPlacedPooledRelevantActorType& record, const FVector& location,
                                                     const FRotator& rotation = FRotator::ZeroRotator, const FVector& scale = FVector::OneVector)
    {
        FQPlacedPooledRelevantActor& placement = record.m_actorList.Emplace_GetRef();
        placement.m_spawnLocation = location;
        placement.m_spawnRotation = rotation;
        placement.m_spawnScale = scale;
        return placement;
    }

    // A visible streamed level (its own package) with records of its own.
    ULevel* AddStreamedLevel(const char* packageName, const std::function<void(ULevel*)>& placeRecords)
    {
        UPackage* package = CreatePackage(nullptr, packageName);
        ULevel* level = NewObject<ULevel>(package);
        level->OwningWorld = m_world;
        // The records must be filled before AddToWorld: the manager takes up the level during that
        // call, not on a later tick.
        placeRecords(level);
        m_world->AddToWorld(level);
        return level;
    }

    void TickFrames(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    // Enough frames for the pool to fill after a change of levels, and one pass.
    void Settle() { TickFrames(20); }
    // One tick after the move gives the manager the chance for a pass. Small steps do not cause
    // one: the tests below use 40 units as too short, and 51 or 60 as enough.
    void MovePawnTo(const FVector& location)
    {
        m_pawn->SetActorLocation(location);
        TickFrames(1);
    }
    // Reads the actor from the level's own placement data, where it is null as long as the
    // placement has no actor.
    static AActor* SpawnedOf(ULevel* level, int32 record, int32 placement)
    {
        return level->m_placedPooledRelevantActors[record].m_actorList[placement].m_spawnedActor;
    }
    int32 InUseOf(UClass* cls) const
    {
        const FQActorPoolDefinition* pool = m_pool->GetActorPool(cls);
        int32 inUse = 0;
        // A class that has no pool counts as having nothing in use, so callers need not check for
        // one.
        if (pool)
        {
            for (const FQPooledActorMetadata& slot : pool->m_actorPool) inUse += slot.m_isInUse ? 1 : 0;
        }
        return inUse;
    }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQGameReplicationInfo* m_gameState = nullptr;
    UQActorPoolManager* m_pool = nullptr;
    AQPlayerController* m_controller = nullptr;
    ADefaultPawn* m_pawn = nullptr;
    UQPPRAManager* m_manager = nullptr;
};

// Wherever a viewer exists: a client, a listen server and a standalone game.
class QPPRAManagerViewerTest : public QPPRAManagerTest, public ::testing::WithParamInterface<ENetMode>
{
};

TEST_P(QPPRAManagerViewerTest, PlacementsAppearWithinTheirRadiusAndVanishBehindIt)
{
    StartWorld(GetParam(), [](ULevel* level) {
        // This version is stored on the level and should reach the actor through InitFromPPRAData.
        level->m_PPRADataVersion = 3;
        FQPlacedPooledRelevantActorType& record = AddRecord(level, AQPPRATestActor::StaticClass());
        AddPlacement(record, FVector(500.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f), FVector(2.0f, 2.0f, 2.0f));  // near
        AddPlacement(record, FVector(5000.0f, 0.0f, 0.0f));                                                        // far
        // The spawn limit is inclusive. The squared distance and the stored squared radius are
        // both 1000000, which a float holds exactly, so rounding cannot tip the result.
        AddPlacement(record, FVector(SpawnRadius, 0.0f, 0.0f));                                                    // exactly at the spawn radius
        AddRecord(level, AQPPRATestActor::StaticClass());  // no placements
    });
    Settle();
    ULevel* level = m_world->PersistentLevel;
    ASSERT_EQ(m_manager->GetTaskRunners().Num(), 1);  // the record without placements has none
    AQPPRATestActor* near = Cast<AQPPRATestActor>(SpawnedOf(level, 0, 0));
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(SpawnedOf(level, 0, 1), nullptr);
    EXPECT_NE(SpawnedOf(level, 0, 2), nullptr);
    // The placements at 500 and 1000 have actors, while the one at 5000 has none.
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 2);
    EXPECT_EQ(near->m_initCalls, 1);
    EXPECT_EQ(near->m_lastDataVersion, 3);
    EXPECT_TRUE(near->GetActorLocation().Equals(FVector(500.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(near->GetActorScale3D().Equals(FVector(2.0f, 2.0f, 2.0f)));
    EXPECT_NEAR(near->GetActorRotation().Yaw, 90.0f, 1e-3f);

    // The near actor was moved by gameplay; a 40-unit step tests nothing, even across the despawn
    // radius of the placement at the spawn radius.
    near->SetActorLocation(FVector(600.0f, 0.0f, 0.0f));
    // Position and yaw now both differ from the placement's own values, so the return further down
    // can show which of the two was kept.
    near->SetActorRotation(FRotator(0.0f, 45.0f, 0.0f));
    MovePawnTo(FVector(-40.0f, 0.0f, 0.0f));
    // Seen from -40, the placement at 1000 is 1040 away, which is still less than the despawn
    // radius of 1200.
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 2);

    // Far away: both vanish back into the pool.
    MovePawnTo(FVector(-4000.0f, 0.0f, 0.0f));
    EXPECT_EQ(SpawnedOf(level, 0, 0), nullptr);
    EXPECT_EQ(SpawnedOf(level, 0, 2), nullptr);
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 0);
    EXPECT_EQ(InUseOf(AQPPRATestActor::StaticClass()), 0);
    // The actor was returned to the pool and not destroyed, so the old pointer can still be read.
    // Its one write call belongs to that return.
    EXPECT_EQ(near->m_writeCalls, 1);
    EXPECT_EQ(level->m_placedPooledRelevantActors[0].m_actorList[0].m_initData.m_byteInitData.Num(), 0);  // written with the skip flag

    // Back again: the placement reappears where its actor was left, with the placement's scale.
    MovePawnTo(FVector::ZeroVector);
    // The pool may hand out a different object than before, so the checks use the placement's
    // current actor and not the earlier pointer.
    AActor* again = SpawnedOf(level, 0, 0);
    ASSERT_NE(again, nullptr);
    // The location 600 and yaw 45 come from the actor as it was when it left, not from the
    // placement's original 500 and 90.
    EXPECT_TRUE(again->GetActorLocation().Equals(FVector(600.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(again->GetActorRotation().Yaw, 45.0f, 1e-3f);
    EXPECT_TRUE(again->GetActorScale3D().Equals(FVector(2.0f, 2.0f, 2.0f)));
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 2);
}

// The dedicated server is left out here because it has no viewer. Its own test below expects that
// nothing runs.
INSTANTIATE_TEST_SUITE_P(NetModes, QPPRAManagerViewerTest, ::testing::Values(NM_Standalone, NM_ListenServer, NM_Client));

TEST_F(QPPRAManagerTest, BetweenTheRadiiAPlacementKeepsItsState)
{
    StartWorld(NM_Standalone, [](ULevel* level) {
        FQPlacedPooledRelevantActorType& record = AddRecord(level, AQPPRATestActor::StaticClass());
        AddPlacement(record, FVector(1100.0f, 0.0f, 0.0f));  // between the radii: not spawned from outside
        AddPlacement(record, FVector(900.0f, 0.0f, 0.0f));   // inside: spawned
    });
    Settle();
    ULevel* level = m_world->PersistentLevel;
    EXPECT_EQ(SpawnedOf(level, 0, 0), nullptr);
    ASSERT_NE(SpawnedOf(level, 0, 1), nullptr);

    // Step back 300: the inner one is now 1200 away, exactly at its despawn radius, and stays.
    MovePawnTo(FVector(-300.0f, 0.0f, 0.0f));
    // 900 + 300 is exactly 1200. The despawn limit itself still counts as inside.
    EXPECT_NE(SpawnedOf(level, 0, 1), nullptr);
    // This one is now 1400 away and had no actor to begin with.
    EXPECT_EQ(SpawnedOf(level, 0, 0), nullptr);
    // One unit further (as part of a 51-unit move) it goes.
    MovePawnTo(FVector(-351.0f, 0.0f, 0.0f));
    // 900 + 351 is 1251, which is past the despawn radius.
    EXPECT_EQ(SpawnedOf(level, 0, 1), nullptr);
}

TEST_F(QPPRAManagerTest, AStreamedLevelsActorsComeAndAreReturnedWhenItLeaves)
{
    StartWorld(NM_Standalone, [](ULevel* level) {
        AddPlacement(AddRecord(level, AQPPRATestActor::StaticClass()), FVector(100.0f, 0.0f, 0.0f));
    });
    Settle();
    ASSERT_EQ(UQPPRAManager::GetSpawnedActorCount(), 1);

    ULevel* streamed = AddStreamedLevel("/Game/Tests/PPRAMap_Streamed", [](ULevel* level) {
        FQPlacedPooledRelevantActorType& record = AddRecord(level, AQPPRATestActor::StaticClass());
        AddPlacement(record, FVector(200.0f, 0.0f, 0.0f));
        AddPlacement(record, FVector(300.0f, 0.0f, 0.0f));
    });
    // No tick has run since the level was added, so the manager must have learned of it within
    // AddToWorld.
    EXPECT_EQ(m_manager->GetKnownLevels().Num(), 2);
    EXPECT_EQ(m_manager->GetTaskRunners().Num(), 2);
    // The flag stays set until the pool sizes have been worked out again. The pool size test below
    // sees it cleared after Settle.
    EXPECT_TRUE(m_manager->HaveLevelsChanged());
    // The new level's placements wait for the next pass, after a move.
    Settle();
    // Ticking alone does not bring the new actors, as the viewer has to move far enough for a
    // pass. From 60 the three placements are 40, 140 and 240 away, all well inside the spawn
    // radius.
    MovePawnTo(FVector(60.0f, 0.0f, 0.0f));
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 3);
    EXPECT_EQ(InUseOf(AQPPRATestActor::StaticClass()), 3);
    AActor* streamedActor = SpawnedOf(streamed, 0, 0);
    ASSERT_NE(streamedActor, nullptr);

    // The level leaves: its runners go, and its two actors go back to the pool.
    m_world->RemoveFromWorld(streamed);
    // Again no tick has run, so the runners and actors of the level are given up during
    // RemoveFromWorld itself.
    EXPECT_EQ(m_manager->GetKnownLevels().Num(), 1);
    EXPECT_EQ(m_manager->GetTaskRunners().Num(), 1);
    EXPECT_EQ(SpawnedOf(streamed, 0, 0), nullptr);
    EXPECT_EQ(SpawnedOf(streamed, 0, 1), nullptr);
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 1);
    EXPECT_EQ(InUseOf(AQPPRATestActor::StaticClass()), 1);
    EXPECT_EQ(Cast<AQPPRATestActor>(streamedActor)->m_writeCalls, 1);
    // A returned actor waits hidden in the pool, and the write call shows that it went back by the
    // usual route.
    EXPECT_TRUE(streamedActor->IsHidden());
}

TEST_F(QPPRAManagerTest, PoolSizeCountsNearbyPlacementsOfAllLevels)
{
    StartWorld(NM_Standalone, [](ULevel* level) {
        // Both radii are 100, so two placements up to 200 apart can be needed together by one
        // viewer.
        FQPlacedPooledRelevantActorType& record = AddRecord(level, AQPPRATestActor::StaticClass(), 100.0f, 100.0f);
        AddPlacement(record, FVector(0.0f, 0.0f, 0.0f));
        AddPlacement(record, FVector(150.0f, 0.0f, 0.0f));    // within twice the despawn radius of the first
        AddPlacement(record, FVector(10000.0f, 0.0f, 0.0f));  // alone
    });
    Settle();
    const FQActorPoolDefinition* pool = m_pool->GetActorPool(AQPPRATestActor::StaticClass());
    ASSERT_NE(pool, nullptr);
    // The size is that of the largest group of neighbours, not the number of placements. Those at
    // 0 and 150 are 150 apart and count as two, while the one at 10000 has only itself.
    EXPECT_EQ(pool->m_poolSize, 2);
    EXPECT_FALSE(m_manager->HaveLevelsChanged());

    AddStreamedLevel("/Game/Tests/PPRAMap_Near", [](ULevel* level) {
        FQPlacedPooledRelevantActorType& record = AddRecord(level, AQPPRATestActor::StaticClass(), 100.0f, 100.0f);
        // This point is about 112 from the placement at 0 and about 71 from the one at 150. Both
        // are within 200, so the group grows to three even though it spans two levels.
        AddPlacement(record, FVector(100.0f, 50.0f, 0.0f));
    });
    Settle();
    // The definition is looked up again, since the pointer taken earlier dates from before the
    // level joined.
    EXPECT_EQ(m_pool->GetActorPool(AQPPRATestActor::StaticClass())->m_poolSize, 3);
}

TEST_F(QPPRAManagerTest, AnEmptyPoolLeavesThePlacementRelevantUntilItComesBack)
{
    StartWorld(NM_Standalone, [](ULevel* level) {
        // A record without a class makes the spawn fail reliably, and its log line lets the test
        // count the attempts.
        FQPlacedPooledRelevantActorType& record = AddRecord(level, nullptr);
        AddPlacement(record, FVector(100.0f, 0.0f, 0.0f));
    });
    Settle();
    // Settle ran twenty frames and the message appeared once, so a failed spawn is not retried on
    // each tick.
    EXPECT_EQ(m_log.Count("UQPPRARelevancyTaskRunner::SpawnActor: no actor class", "LogQActorPool", ELogVerbosity::Error), 1);
    // The placement is marked relevant although it got no actor. That mark is what keeps it from
    // asking again.
    EXPECT_TRUE(m_manager->GetTaskRunners()[0].m_instances[0].m_isRelevant);
    // Moves within the radius do not ask again.
    MovePawnTo(FVector(60.0f, 0.0f, 0.0f));
    // A 60 unit move is long enough for a pass, but the placement was already relevant and is now
    // 40 away, so nothing changes.
    EXPECT_EQ(m_log.Count("UQPPRARelevancyTaskRunner::SpawnActor: no actor class", "LogQActorPool", ELogVerbosity::Error), 1);
    // Out and back in: asked once more.
    MovePawnTo(FVector(-5000.0f, 0.0f, 0.0f));
    MovePawnTo(FVector::ZeroVector);
    // Leaving clears the mark at 5100 units, and coming back sets it again with one new attempt.
    EXPECT_EQ(m_log.Count("UQPPRARelevancyTaskRunner::SpawnActor: no actor class", "LogQActorPool", ELogVerbosity::Error), 2);
}

TEST_F(QPPRAManagerTest, OnADedicatedServerNothingRuns)
{
    StartWorld(NM_DedicatedServer, [](ULevel* level) {
        AddPlacement(AddRecord(level, AQPPRATestActor::StaticClass()), FVector(100.0f, 0.0f, 0.0f));
    });
    Settle();
    EXPECT_FALSE(m_manager->IsActive());
    EXPECT_FALSE(m_manager->IsComponentTickEnabled());
    EXPECT_TRUE(m_manager->GetTaskRunners().IsEmpty());
    EXPECT_EQ(SpawnedOf(m_world->PersistentLevel, 0, 0), nullptr);
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 0);
    // Not even a pool was made for the class, so the server spends no actors on placements.
    EXPECT_EQ(m_pool->GetActorPool(AQPPRATestActor::StaticClass()), nullptr);
}

TEST_F(QPPRAManagerTest, AnActorDestroyedBehindThePoolsBackIsForgottenWhenItsPlacementLeaves)
{
    StartWorld(NM_Standalone, [](ULevel* level) {
        AddPlacement(AddRecord(level, AQPPRATestActor::StaticClass()), FVector(100.0f, 0.0f, 0.0f));
    });
    Settle();
    AActor* actor = SpawnedOf(m_world->PersistentLevel, 0, 0);
    ASSERT_NE(actor, nullptr);
    // Destroying the actor directly bypasses the pool, so the placement and the pool are not told
    // through the usual return.
    actor->Destroy();
    MovePawnTo(FVector(-5000.0f, 0.0f, 0.0f));
    EXPECT_EQ(SpawnedOf(m_world->PersistentLevel, 0, 0), nullptr);
    // The spawned count drops as well, although there was no living actor to hand back.
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 0);
    // Collecting now frees the destroyed actor before the placement is wanted again, so the next
    // spawn has to work without the old object.
    CollectGarbage();
    MovePawnTo(FVector::ZeroVector);
    EXPECT_NE(SpawnedOf(m_world->PersistentLevel, 0, 0), nullptr);
    EXPECT_EQ(UQPPRAManager::GetSpawnedActorCount(), 1);
}
