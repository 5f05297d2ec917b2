// The sample map's spawning as the dedicated server runs it: a player's noise wakes the nest near it,
// the director's budgeted checks send the nest's requests, the AI world walks each request through its
// states and places a pawn from the AI pool at the nest, up to the nest's limits. The map's spawn positions
// near walking players spawn walkers out of their sight.
#include "Actor/QActorPoolManager.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "AI/Spawning/QAISpawnPosition.h"
#include "AI/World/QAIWorld.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGameModule.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRule.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

#include <memory>

constexpr const char* SampleWalkerMesh = "/Game/Meshes/Pawns/SK_SampleZombie.SK_SampleZombie";

// The walkers' look: the map's zombie mesh.
class UQSampleMapSpawnRule : public UQSpawnRule
{
    DECLARE_CLASS(UQSampleMapSpawnRule, UQSpawnRule)
public:
    using Super::Super;
    void EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& out) const override { out.m_baseSkeletalMeshRecord.Asset = SampleWalkerMesh; }
};
IMPLEMENT_CLASS(UQSampleMapSpawnRule, "/Script/RKGameTests", CLASS_None)

namespace
{
UQSpawnRule* s_sampleMapSpawnRule = nullptr;
}

class AQSampleMapSpawnWalker : public AQPawnAI
{
    DECLARE_CLASS(AQSampleMapSpawnWalker, AQPawnAI)
public:
    explicit AQSampleMapSpawnWalker(const FObjectInitializer& init) : Super(init) { m_defaultAssetVDSpawnRule = s_sampleMapSpawnRule; }
};
IMPLEMENT_CLASS(AQSampleMapSpawnWalker, "/Script/RKGameTests", CLASS_None)

// The native part of a walker's spawn info: its script event makes the generic behaviour.
class UQSampleMapSpawnInfo : public UQAISpawnInfo
{
    DECLARE_CLASS(UQSampleMapSpawnInfo, UQAISpawnInfo)
public:
    using Super::Super;
    void CreateGenericBehavior() override { m_genericBehavior = NewObject<UQAIGenericBehavior>(this, UQAIGenericBehavior::StaticClass()); }
};
IMPLEMENT_CLASS(UQSampleMapSpawnInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
constexpr float SampleSpawnFrame = 0.1f;

// The walkers the map's spawners make in these tests: the spawning row QET_Walker with its character
// row and spawn info, and the rule that dresses them in the map's zombie mesh. The classes are set up
// before any world; Install puts the tables on the server's world and the game singleton. Undone when
// it goes.
class FSampleMapWalkers
{
public:
    FSampleMapWalkers()
    {
        m_rule = NewObject<UQSampleMapSpawnRule>(GetTransientPackage(), UQSampleMapSpawnRule::StaticClass(), FName("SR_SampleMapWalker"));
        m_rule->AddToRoot();
        s_sampleMapSpawnRule = m_rule;
        UQSampleMapSpawnInfo* info = Info();
        info->m_pawnClass = AQSampleMapSpawnWalker::StaticClass();
        info->m_ctrlClass = AQAIController::StaticClass();
        info->m_enemyType = QET_Walker;
        info->m_useAiPooling = true;
    }
    ~FSampleMapWalkers()
    {
        s_sampleMapSpawnRule = nullptr;
        Info()->m_defaultSkeletalMesh = nullptr;
        Info()->m_genericBehavior = nullptr;
        for (UObject* rooted : {static_cast<UObject*>(m_rule), static_cast<UObject*>(m_mesh), static_cast<UObject*>(m_characters),
                                static_cast<UObject*>(m_spawning)})
            if (rooted) rooted->RemoveFromRoot();
    }
    FSampleMapWalkers(const FSampleMapWalkers&) = delete;
    FSampleMapWalkers& operator=(const FSampleMapWalkers&) = delete;

    // The mesh (loaded as the walkers' spawn info keeps it), the character table on the game singleton
    // and the spawning table on the world's settings.
    void Install(UWorld& world)
    {
        m_mesh = Cast<USkeletalMesh>(FStringAssetReference(SampleWalkerMesh).TryLoad());
        ASSERT_NE(m_mesh, nullptr);
        m_mesh->AddToRoot();
        Info()->m_defaultSkeletalMesh = m_mesh;
        m_characters = NewObject<UQDataTable>();
        m_characters->AddToRoot();
        ASSERT_TRUE(m_characters->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Walker_Default]\nm_maxHealth=100\n", "samplemap_characters.tablesrc"));
        UQRKGameSingleton* singleton = Cast<UQRKGameSingleton>(GEngine->GameSingleton);
        ASSERT_NE(singleton, nullptr);
        singleton->SetCharacterDataTable(m_characters);
        m_spawning = NewObject<UQDataTable>();
        m_spawning->AddToRoot();
        ASSERT_TRUE(m_spawning->ReadFromText("RowStruct=QS_SpawningDataTableRow\n[QET_Walker]\nm_characterDataName=Walker_Default\n"
                                             "m_spawnInfoBlueprint=/Script/RKGameTests.QSampleMapSpawnInfo\n",
                                             "samplemap_spawning.tablesrc"));
        AQWorldSettings* settings = Cast<AQWorldSettings>(world.GetWorldSettings(false, false));
        ASSERT_NE(settings, nullptr);
        settings->m_aiSpawningDataTablePtr = m_spawning;
    }

    // The walkers of the world that finished spawning and are alive under their controller.
    static TArray<AQSampleMapSpawnWalker*> Alive(UWorld* world)
    {
        TArray<AQSampleMapSpawnWalker*> all;
        if (world) world->GetActorsOfClass(all);
        TArray<AQSampleMapSpawnWalker*> active;
        for (AQSampleMapSpawnWalker* walker : all)
            if (walker->m_finishedSpawning && !walker->IsPendingKill() && walker->GetAIController()) active.Add(walker);
        return active;
    }

private:
    static UQSampleMapSpawnInfo* Info() { return Cast<UQSampleMapSpawnInfo>(UQSampleMapSpawnInfo::StaticClass()->GetDefaultObject()); }
    UQSampleMapSpawnRule* m_rule = nullptr;
    USkeletalMesh* m_mesh = nullptr;
    UQDataTable* m_characters = nullptr;
    UQDataTable* m_spawning = nullptr;
};

class QAISampleMapSpawningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogQAISpawn.SetVerbosity(ELogVerbosity::Log);  // the request's state lines are Log
        m_walkers = std::make_unique<FSampleMapWalkers>();
        m_map = std::make_unique<FSampleMapWorld>(true);
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
        ASSERT_NO_FATAL_FAILURE(m_walkers->Install(*m_world));

        m_aiWorld = AQAIWorld::GetInstance(m_world);
        ASSERT_NE(m_aiWorld, nullptr);
        m_director = AQAISpawnDirector::GetInstance(m_world);
        ASSERT_NE(m_director, nullptr);
        m_director->m_maxSpawnRadius = 10000.0f;  // the map's director defaults: players within a map's reach
        m_director->m_despawnRadiusCheckBonus = 10000.0f;  // ... keep the walkers they made come
        m_east = m_map->FindActor<AQAISpawnNest>("SpawnNest_East");
        m_west = m_map->FindActor<AQAISpawnNest>("SpawnNest_West");
        ASSERT_NE(m_east, nullptr);
        ASSERT_NE(m_west, nullptr);
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(m_world->GetGameState());
        ASSERT_NE(gameState, nullptr);
        m_pool = gameState->m_actorPoolManager;
        ASSERT_NE(m_pool, nullptr);
    }

    void TearDown() override
    {
        m_map.reset();
        LogQAISpawn.ResetVerbosity();
        m_walkers.reset();
    }

    // Seconds of play with the player making noise, as its footsteps do.
    void Play(AActor* noiseMaker, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += SampleSpawnFrame)
        {
            if (noiseMaker) m_aiWorld->MakeNoiseForAI(noiseMaker, 3000.0f, QTI_TeamPlayers);
            m_world->Tick(LEVELTICK_All, SampleSpawnFrame);
        }
    }

    TArray<AQSampleMapSpawnWalker*> Walkers() const { return FSampleMapWalkers::Alive(m_world); }

    int32 PoolSlotsInUse() const
    {
        const FQActorPoolDefinition* pool = m_pool->GetActorPool(AQSampleMapSpawnWalker::StaticClass());
        if (!pool) return 0;
        int32 used = 0;
        for (const FQPooledActorMetadata& slot : pool->m_actorPool) used += slot.IsInUse() ? 1 : 0;
        return used;
    }

    std::unique_ptr<FSampleMapWorld> m_map;
    FProjectConfigScope m_config;
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    AQAISpawnDirector* m_director = nullptr;
    AQAISpawnNest* m_east = nullptr;
    AQAISpawnNest* m_west = nullptr;
    UQActorPoolManager* m_pool = nullptr;
    std::unique_ptr<FSampleMapWalkers> m_walkers;
};
}

TEST_F(QAISampleMapSpawningTest, APlayersNoiseFillsTheNearNestWithPooledWalkersUpToItsLimits)
{
    // between the two nests' reach: 1500 from the east nest, far outside the west nest's radius
    AQPawnPlayer* player = QAINavTest::SpawnControlledPlayer(m_world, FVector(3000.0f, 500.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
    ASSERT_NE(player, nullptr);
    // two places side by side: a walker that stays where it came blocks its place for the next
    m_east->m_spawnLocations = {FTransform(FRotator::ZeroRotator, FVector(0.0f, -200.0f, 0.0f)), FTransform(FRotator::ZeroRotator, FVector(0.0f, 200.0f, 0.0f))};
    Play(nullptr, 1.0f);
    EXPECT_TRUE(Walkers().IsEmpty()) << "no noise, no spawn";
    EXPECT_EQ(m_east->m_numAIsSpawned, 0);

    // two alive at most: the first at once, the second after the nest's delay
    Play(player, 12.0f);
    TArray<AQSampleMapSpawnWalker*> walkers = Walkers();
    ASSERT_EQ(walkers.Num(), m_east->m_maxAIsAlive) << m_east->m_numAIsSpawned << " sent";
    EXPECT_EQ(m_east->m_numAIsSpawned, 2);
    EXPECT_EQ(m_east->GetNumAIsAlive(), 2);
    EXPECT_EQ(m_west->m_numAIsSpawned, 0);
    EXPECT_EQ(PoolSlotsInUse(), 2);
    for (AQSampleMapSpawnWalker* walker : walkers)
    {
        SCOPED_TRACE(*walker->GetName());
        EXPECT_TRUE(walker->IsSpawnedFromPool());
        EXPECT_LT(FVector::Dist2D(walker->GetActorLocation(), m_east->GetActorLocation()), 300.0f);
        EXPECT_EQ(walker->GetEnemyType(), QET_Walker);
        EXPECT_EQ(walker->GetCharacterDataName(), FName("Walker_Default"));
        EXPECT_NE(walker->GetAIController()->GetSpawnInfo(), nullptr);
    }
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 2);

    // the first request's states, in order, then its success
    const TArray<FString> expected = {"AQAIWorld::TickSpawningStateSpawnInfo",      "AQAIWorld::TickSpawningStatePawn",
                                      "AQAIWorld::TickSpawningStateMixAndMatch",    "AQAIWorld::TickSpawningStateController",
                                      "AQAIWorld::TickSpawningStateInventory",      "AQAIWorld::TickSpawningStateBehavior"};
    TArray<FString> states;
    FString firstSuccess;
    for (const FString& text : m_log.Texts("LogQAISpawn", ELogVerbosity::Log))
    {
        if (text.StartsWith("AQAIWorld:TickActor() : successful spawn via spawn director. pawn name : "))
        {
            firstSuccess = text;
            break;
        }
        if (text.StartsWith("AQAIWorld::TickSpawningState") && !states.Contains(text)) states.Add(text);
    }
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(firstSuccess.EndsWith(walkers[0]->GetName()) || firstSuccess.EndsWith(walkers[1]->GetName())) << *firstSuccess;
    // the director names the spawning row's character in each request: nothing for the AI world to report
    TArray<FString> errors = m_log.Texts("LogQAISpawn", ELogVerbosity::Error);
    EXPECT_EQ(errors, TArray<FString>());
}

TEST_F(QAISampleMapSpawningTest, AKilledWalkerGoesBackToThePoolAndTheNestsLastSpawnReusesIt)
{
    // deaths count once the match runs, as it does once players are in
    AGameMode* gameMode = m_world->GetAuthGameMode();
    ASSERT_NE(gameMode, nullptr);
    if (!gameMode->HasMatchStarted()) gameMode->StartMatch();
    ASSERT_TRUE(gameMode->HasMatchStarted());
    AQPawnPlayer* player = QAINavTest::SpawnControlledPlayer(m_world, FVector(3000.0f, 500.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
    ASSERT_NE(player, nullptr);
    m_east->m_spawnLocations = {FTransform(FRotator::ZeroRotator, FVector(0.0f, -200.0f, 0.0f)), FTransform(FRotator::ZeroRotator, FVector(0.0f, 200.0f, 0.0f))};
    Play(player, 12.0f);
    TArray<AQSampleMapSpawnWalker*> walkers = Walkers();
    ASSERT_EQ(walkers.Num(), 2);
    // one killed goes back to the pool; the nest's third and last walker is that same pawn again
    AQSampleMapSpawnWalker* gone = walkers[0];
    ASSERT_TRUE(gone->Die(1000.0f, FDamageEvent(), nullptr, nullptr));
    CollectGarbage();  // the server's periodic collection: returned actors become free for reuse then
    EXPECT_EQ(PoolSlotsInUse(), 1);
    EXPECT_EQ(m_east->GetNumAIsAlive(), 1);
    Play(player, 12.0f);
    EXPECT_EQ(m_east->GetNumAIsAlive(), 2) << "the reused pawn counts once";
    EXPECT_EQ(m_east->m_numAIsSpawned, 3);
    EXPECT_EQ(PoolSlotsInUse(), 2);
    TArray<AQSampleMapSpawnWalker*> after = Walkers();
    EXPECT_EQ(after.Num(), 2);
    EXPECT_TRUE(after.Contains(gone)) << "the pooled pawn is reused";
    const FQActorPoolDefinition* pool = m_pool->GetActorPool(AQSampleMapSpawnWalker::StaticClass());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->m_actorPool.Num(), 2) << "no third pawn was made";

    // the nest's total is spent: a free place and more noise bring no fourth
    ASSERT_TRUE(after[0]->Die(1000.0f, FDamageEvent(), nullptr, nullptr));
    CollectGarbage();
    Play(player, 12.0f);
    EXPECT_EQ(m_east->m_numAIsSpawned, 3);
    EXPECT_EQ(Walkers().Num(), 1);
    EXPECT_EQ(m_west->m_numAIsSpawned, 0);
}

namespace
{
// The map's spawn positions as two players walk west past them into the southern combat area, and
// what becomes of each: spawned when out of both players' sight, refused when seen, left alone when
// never close enough. A position that spawned holds its walker and says so at its later checks.
constexpr const char* SampleMapPositionHolds = "Fail: Last spawned AI is valid (maybe currently despawned).";
struct FSampleMapPositionCase
{
    const char* m_position;
    bool m_spawns;
    const char* m_result;
};
const FSampleMapPositionCase SampleMapPositionCases[] = {
    {"SpawnPosition_SouthRoad", true, SampleMapPositionHolds},      // behind both at the start
    {"SpawnPosition_BehindBackWall", true, SampleMapPositionHolds}, // ahead, but the wall hides it
    {"SpawnPosition_CombatOpen", false, "Fail: Visible."},       // ahead in the open
    {"SpawnPosition_ShedField", false, "Fail: No Player close enough"},  // too far from the path
};
// Their ways west, side by side.
const FVector SampleMapWalkStartA(-3000.0f, -6400.0f, 0.0f), SampleMapWalkEndA(-6000.0f, -6400.0f, 0.0f);
const FVector SampleMapWalkStartB(-3200.0f, -6200.0f, 0.0f), SampleMapWalkEndB(-5400.0f, -6200.0f, 0.0f);
constexpr int32 SampleMapWalkSteps = 80;

// After the walk: each position as its case says; at each that spawned a walker on the navigation
// mesh, at a spawn location none of the players sees; no other walkers.
void ExpectWalkersOnlyWhereTheCasesSpawn(UWorld* world, const TMap<FString, AQAISpawnPosition*>& positions, const AQAISpawnDirector& director,
                                         std::initializer_list<const APlayerController*> players)
{
    const TArray<AQSampleMapSpawnWalker*> walkers = FSampleMapWalkers::Alive(world);
    int32 expectedWalkers = 0;
    for (const FSampleMapPositionCase& c : SampleMapPositionCases)
    {
        SCOPED_TRACE(c.m_position);
        const AQAISpawnPosition* position = positions[c.m_position];
        EXPECT_EQ(position->m_lastEvaluationResult, FString(c.m_result));
        EXPECT_EQ(position->m_lastSpawnedAIData.IsValid(), c.m_spawns);
        if (!c.m_spawns) continue;
        ++expectedWalkers;
        const AQSampleMapSpawnWalker* near = nullptr;
        for (AQSampleMapSpawnWalker* walker : walkers)
            if (FVector::Dist2D(walker->GetActorLocation(), position->GetActorLocation()) < 300.0f) near = walker;
        ASSERT_NE(near, nullptr) << "no walker at the position";
        FVector projected;
        EXPECT_TRUE(AQAIController::CanProjectToNavMesh(world, near->GetActorLocation() - FVector(0.0f, 0.0f, 90.0f), projected))
            << "the walker stands on the navigation mesh";
        int32 player = 0;
        for (const APlayerController* controller : players)
            EXPECT_FALSE(director.IsVisibleToPlayer(controller, position->GetSpawnLocation(), 90.0f)) << "player " << player++;
    }
    EXPECT_EQ(walkers.Num(), expectedWalkers);
}
}

TEST_F(QAISampleMapSpawningTest, WalkingPlayersGetWalkersOnlyAtTheNearPositionsNeitherOfThemSees)
{
    AQWorldSettings* settings = Cast<AQWorldSettings>(m_world->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    settings->m_enableSpawnInvisiblyForSpawnPosition = true;
    m_director->m_defaultSpawnVisibilityRadius = 1500.0f;
    TMap<FString, AQAISpawnPosition*> positions;
    for (const FSampleMapPositionCase& c : SampleMapPositionCases)
    {
        AQAISpawnPosition* position = m_map->FindActor<AQAISpawnPosition>(c.m_position);
        ASSERT_NE(position, nullptr) << c.m_position;
        positions.Add(c.m_position, position);
    }
    // both look west along their way, side by side
    const FVector startA = SampleMapWalkStartA, endA = SampleMapWalkEndA;
    const FVector startB = SampleMapWalkStartB, endB = SampleMapWalkEndB;
    AQPawnPlayer* a = QAINavTest::SpawnControlledPlayer(m_world, startA, FRotator(0.0f, 180.0f, 0.0f));
    AQPawnPlayer* b = QAINavTest::SpawnControlledPlayer(m_world, startB, FRotator(0.0f, 180.0f, 0.0f));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (AQPawnPlayer* player : {a, b})
    {
        player->GetCharacterMovement()->SetComponentTickEnabled(false);
        player->GetController()->SetControlRotation(FRotator(0.0f, 180.0f, 0.0f));
    }
    constexpr int32 steps = SampleMapWalkSteps;
    for (int32 i = 0; i <= steps; ++i)
    {
        const float alpha = static_cast<float>(i) / steps;
        a->SetActorLocation(FMath::Lerp(startA, endA, alpha) + FVector(0.0f, 0.0f, 90.0f));
        b->SetActorLocation(FMath::Lerp(startB, endB, alpha) + FVector(0.0f, 0.0f, 90.0f));
        m_world->Tick(LEVELTICK_All, SampleSpawnFrame);
    }
    Play(nullptr, 3.0f);  // the AI world finishes the requests

    ExpectWalkersOnlyWhereTheCasesSpawn(m_world, positions, *m_director,
                                        {Cast<APlayerController>(a->GetController()), Cast<APlayerController>(b->GetController())});
}

namespace
{
// The same walkers with the players on their own machines, joined to the server over the loopback
// network: the director weighs the clients' pawns and views as the server holds them.
class QAISampleMapSpawningNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        LogQAISpawn.SetVerbosity(ELogVerbosity::Log);
        m_walkers = std::make_unique<FSampleMapWalkers>();
        FSampleMapNetTest::SetUp();
    }
    void TearDown() override
    {
        FSampleMapNetTest::TearDown();
        LogQAISpawn.ResetVerbosity();
        m_walkers.reset();
    }
    std::unique_ptr<FSampleMapWalkers> m_walkers;
};
}

TEST_F(QAISampleMapSpawningNetTest, TwoPlayersWalkingOnTheirMachinesGetWalkersOnlyAtPositionsNeitherSeesOnTheNavMesh)
{
    StartPlayers(2);
    UWorld* world = ServerWorld();
    ASSERT_NO_FATAL_FAILURE(m_walkers->Install(*world));
    AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    settings->m_enableSpawnInvisiblyForSpawnPosition = true;
    AQAISpawnDirector* director = AQAISpawnDirector::GetInstance(world);
    ASSERT_NE(director, nullptr);
    director->m_maxSpawnRadius = 10000.0f;
    director->m_despawnRadiusCheckBonus = 10000.0f;
    director->m_defaultSpawnVisibilityRadius = 1500.0f;
    TMap<FString, AQAISpawnPosition*> positions;
    for (const FSampleMapPositionCase& c : SampleMapPositionCases)
    {
        AQAISpawnPosition* position = FindActorNamed<AQAISpawnPosition>(world, c.m_position);
        ASSERT_NE(position, nullptr) << c.m_position;
        positions.Add(c.m_position, position);
    }

    // both walk west, looking along their way: the test puts each pawn, on the server and on its
    // machine, at its step of the way (no movement input in between)
    const FRotator west(0.0f, 180.0f, 0.0f);
    for (int32 client = 0; client < 2; ++client)
    {
        for (AQPawn* pawn : {ServerPawn(client), OwnPawn(client)})
        {
            ASSERT_NE(pawn, nullptr) << client;
            pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        }
    }
    for (int32 i = 0; i <= SampleMapWalkSteps; ++i)
    {
        const float alpha = static_cast<float>(i) / SampleMapWalkSteps;
        MovePlayer(0, FMath::Lerp(SampleMapWalkStartA, SampleMapWalkEndA, alpha), west);
        MovePlayer(1, FMath::Lerp(SampleMapWalkStartB, SampleMapWalkEndB, alpha), west);
        TickFrames(3);
    }
    AdvanceSeconds(3.0f);  // the AI world finishes the requests

    ExpectWalkersOnlyWhereTheCasesSpawn(world, positions, *director, {ServerPlayer(0), ServerPlayer(1)});
}
