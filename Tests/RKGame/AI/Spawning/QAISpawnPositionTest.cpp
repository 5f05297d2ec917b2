// Spawn positions, scripted spawn positions and group composition on a dedicated server with the
// game's mode, its AI world, world zone and spawn director: a position evaluates once a player is close
// (threat, sight, room for the capsule), leaves its reason in its texts and waits for a reset; its
// group distribution queue; a scripted position spawns its queue one per delay, taking turns over its
// offsets, and tells the scripts; an influence spreads its group over the positions inside it.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "RKGame/AI/Spawning/QAISpawnRequestTestSupport.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnPosition.h"
#include "AI/Spawning/QAISpawnPositionScripted.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/Spawning/QSpawnGroupDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Actor/QLevelScriptActor.h"
#include "AnalyticsGDS.h"
#include "TestUtilities/AnalyticsRequests.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Level.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

#include <type_traits>

// A director whose script permits every enemy, answers a corpse pose for corpse positions and a fat
// attribute for runners.
class AQTestPositionDirector : public AQTestPermittingSpawnDirector
{
    DECLARE_CLASS(AQTestPositionDirector, AQTestPermittingSpawnDirector)

public:
    using Super::Super;
    // The two answers differ, so a test can see from a request alone whether the position's corpse
    // option went through the director's script.
    EQCorpseSpawnVariation GetCorpseSpawnVaration(EQCorpseSpawnOption option) override
    {
        return option == QCSO_SpawnAsCorpse ? QCSV_SittingOnGround : QCSV_None;
    }
    // Only runners get an attribute, which lets a test tell a request's own attribute from one the
    // script filled in: a runner queued by a scripted position with none arrives as fat.
    QE_CharacterAttribute GetCharacterAttribute(QE_EnemyType enemyType) override { return enemyType == QET_Runner ? QCA_Fat : QCA_None; }
};
IMPLEMENT_CLASS(AQTestPositionDirector, "/Script/RKGameTests", CLASS_None)

// A level script that keeps what spawn positions tell it.
class AQTestPositionLevelScript : public AQLevelScriptActor
{
    DECLARE_CLASS(AQTestPositionLevelScript, AQLevelScriptActor)

public:
    using Super::Super;
    void OnQAISpawn(AQPawnAI* spawnedPawn, AQAIController* spawnedAIController, AQAISpawnPosition* spawnPosition) override
    {
        // Keeps the three arguments together, so a test can check that pawn, controller and
        // position belong to the same spawn. The raw pointers are only compared later.
        m_spawns.Add({spawnedPawn, spawnedAIController, spawnPosition});
    }
    struct FSpawn
    {
        AQPawnAI* m_pawn;
        AQAIController* m_controller;
        AQAISpawnPosition* m_position;
    };
    TArray<FSpawn> m_spawns;
};
IMPLEMENT_CLASS(AQTestPositionLevelScript, "/Script/RKGameTests", CLASS_None)

// A scripted position that counts its script event.
class AQTestCountingScriptedPosition : public AQAISpawnPositionScripted
{
    DECLARE_CLASS(AQTestCountingScriptedPosition, AQAISpawnPositionScripted)

public:
    using Super::Super;
    // Filled by the position's own script event, next to the OnQPawnSpawned delegate that the
    // listener hears. The two records should agree in content and order.
    void OnQAIPawnSpawned(AQPawnAI* spawnedAIPawn) override { m_spawnedEvents.Add(spawnedAIPawn); }
    TArray<AQPawnAI*> m_spawnedEvents;
};
IMPLEMENT_CLASS(AQTestCountingScriptedPosition, "/Script/RKGameTests", CLASS_None)

// What a level script binds to the positions' events.
class UQTestSpawnPositionListener : public UObject
{
    DECLARE_CLASS(UQTestSpawnPositionListener, UObject)

public:
    using Super::Super;
    // The handlers write into one list with a prefix for each kind, so the order between different
    // events can be checked and not just their number.
    void OnAtPosition(AQPawnAI* pawn, AQAIController* controller, AQAISpawnPosition* position) { m_events.Add("at:" + position->GetName()); }
    void OnSpawned(AQPawnAI* pawn) { m_events.Add("spawned:" + pawn->GetName()); }
    void OnDied(AQPawnAI* pawn) { m_events.Add("died:" + pawn->GetName()); }
    void OnFinished() { m_events.Add("finished"); }
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(UQTestSpawnPositionListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// What the director's spawn phase hands every spawn point.
constexpr float PositionTestDefaultRadius = 1500.0f;
// A player within this radius but outside a position's range plays a special part: he cannot
// trigger a spawn, yet he is near enough for the position to be looked at and reset. Tests place
// him at 5000 for that.
constexpr float PositionTestMaxSpawnRadius = 10000.0f;
// Counted from the position's last evaluation: one made at 200 has 30 seconds left when checked at
// 230.
constexpr float PositionTestResetDuration = 60.0f;
// A walker's spawn location over a position at the origin: its capsule's half height plus 32.
const FVector PositionTestWalkerSpot(0.0f, 0.0f, 122.0f);

// Fixture in which the tests play the director's turn and the AI world's answer by hand. Check and
// Finish set the world clock themselves, and ClearScene lets one test run many cases in the same
// world.
class QAISpawnPositionTest : public ::testing::Test
{
protected:
    // The director has to hang on the game mode before a spawn point is initialised, and the table
    // and navigation must exist before a request is made.
    void SetUp() override
    {
        UWorld* world = World();
        m_settings = SpawnTestWorldSettings(*world, AQTestGameInfo::StaticClass());
        ASSERT_NE(m_settings, nullptr);
        m_director = Spawn<AQTestPositionDirector>(FVector::ZeroVector);
        m_director->m_world = world;
        m_director->m_AIWorld = AIWorld();
        // Different on purpose from the 1500 that Check hands over: a request's respawn radius
        // then shows whether it came through Check or through the director itself.
        m_director->m_defaultSpawnVisibilityRadius = 2500.0f;
        // Walkers and runners form the standard category. Other enemies, such as the thug, count
        // as special, and this decides which list of an influence a position joins and which group
        // rows it may spawn.
        m_director->m_enemyTypesUsingSpawnCategoryStandard = {QET_Walker, QET_Runner};
        m_nav.m_gameMode->m_spawnDirector = m_director;
        AIWorld()->SetAIWorldZone(Spawn<AQAIWorldZone>(FVector::ZeroVector));
        // where requests need the spawning table and the navigation, they find both
        ASSERT_TRUE(BuildMainNavigationForSpawnRequests(World(), m_nav.m_navMesh, QAINavTest::MakeFloorInput()));
        m_spawningTable = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("PositionTestSpawning"));
        // The row type must be known before AddRow can store rows.
        m_spawningTable->SetRowStruct(FQS_SpawningDataTableRow::StaticStruct());
        // The rows hold default values. What matters is that a row bearing the enemy's name exists
        // for the types these tests request.
        for (const char* enemy : {"QET_Walker", "QET_Runner", "QET_Thug", "QET_Shambler"}) m_spawningTable->AddRow(FName(enemy), FQS_SpawningDataTableRow());
        m_settings->m_aiSpawningDataTablePtr = m_spawningTable;
        world->TimeSeconds = 100.0f;
    }
    // The spawning mode is a global, so a test that set the automation mode would otherwise pass
    // it on to the tests after it.
    void TearDown() override { GQAISpawningMode = QAISpawningMode_Normal; }

    UWorld* World() const { return m_nav.GetWorld(); }
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }
    const TArray<FQS_AISpawnData>& Requests() const { return AIWorld()->m_spawnRequests; }
    template <class T>
    T* Spawn(const FVector& location, const FRotator& rotation = FRotator::ZeroRotator)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return World()->SpawnActor<T>(T::StaticClass(), location, rotation, params);
    }
    // A placed spawn point, initialised as the director's next tick does.
    template <class T = AQAISpawnPosition>
    T* SpawnPoint(const FVector& location = FVector::ZeroVector, QE_EnemyType enemyType = QET_Walker)
    {
        T* point = Spawn<T>(location);
        // The enemy type is set before the initialisation below, because an influence sorts the
        // position into a list by that type as it joins. The constexpr test drops the line for
        // spawn points that do not derive from AQAISpawnPosition.
        if constexpr (std::is_base_of_v<AQAISpawnPosition, T>) point->m_spawnEnemyType = enemyType;
        // Registers the point and caches its volumes, so an influence meant to hold it must have
        // been spawned before.
        AIWorld()->InitializeSpawnActors();
        return point;
    }
    AQAISpawnInfluence* SpawnInfluence(const FVector& centre, float halfSize)
    {
        AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(centre);
        // The box reaches halfSize to each side of its middle. Tests keep this in mind when they
        // place a player just inside or outside.
        influence->SetBrushBounds(FBox(FVector(-halfSize), FVector(halfSize)));
        return influence;
    }
    // A player standing at feet looking along yaw; nothing moves him.
    AQPawnPlayer* SpawnPlayer(const FVector& feet, float yaw)
    {
        AQPawnPlayer* player = m_nav.SpawnPlayer(feet, FRotator(0.0f, yaw, 0.0f));
        player->GetCharacterMovement()->SetComponentTickEnabled(false);
        // Remembered so that ClearScene can remove the player with his controller before the next
        // case.
        m_players.Add(player);
        return player;
    }
    // 1000 units west of the origin, looking further west.
    AQPawnPlayer* SpawnPlayerNearLookingAway() { return SpawnPlayer(FVector(-1000.0f, 0.0f, 0.0f), 180.0f); }
    // A registered zombie of that threat rating whose feet stand at feet.
    AQPawnAI* SpawnZombie(float threatRating, const FVector& feet)
    {
        // The pawn is created in a far corner, 200 units from the one before it, and moved to its
        // place once it is set up.
        AQAIController* controller = m_nav.SpawnAgent(FVector(3000.0f, 3000.0f + 200.0f * m_agents++, 0.0f));
        AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        pawn->SetTeamIndex(QTI_TeamZombies);
        // The position adds up these ratings and compares the sum with the threat it wants, so two
        // zombies of 30 make 60.
        pawn->m_threatRating = threatRating;
        // A pawn's location is the middle of its capsule, 90 above its feet.
        pawn->SetActorLocation(feet + FVector(0.0f, 0.0f, 90.0f));
        m_zombies.Add(pawn);
        return pawn;
    }
    // The AI world's answer to a spawner's request: a pawn with a data object, far off.
    AQPawnAI* Finish(AQAISpawn* spawner, float time)
    {
        // The notification carries no time, so the spawner reads the end of the spawn from this
        // clock.
        World()->TimeSeconds = time;
        // This corner is at negative x and y, away from the zombies placed by SpawnZombie,
        // although both use the same counter to keep their pawns apart.
        AQAIController* controller = m_nav.SpawnAgent(FVector(-3000.0f, -3000.0f + 200.0f * m_agents++, 0.0f));
        AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        // Positions remember the data object rather than the pawn: a plain position waits for it
        // to go before it resets, and the death event of a scripted position finds its way back
        // through it.
        pawn->CreatePawnAIData(nullptr);
        spawner->NotifyQAISpawnFinished(pawn, controller);
        return pawn;
    }
    void Check(AQAISpawn* point, float time)
    {
        // Set as well as passed on, because a refused request makes the spawner take the time from
        // the world.
        World()->TimeSeconds = time;
        point->SpawnCheck(time, PositionTestDefaultRadius, PositionTestMaxSpawnRadius, PositionTestResetDuration);
    }
    // Players and zombies of the last case leave with their controllers; geometry and requests go.
    void ClearScene()
    {
        for (APawn* pawn : m_players)
        {
            // Fetched before the pawn goes, since a destroyed pawn no longer leads to its
            // controller.
            AController* controller = pawn->GetController();
            pawn->Destroy();
            if (controller) controller->Destroy();
        }
        for (APawn* pawn : m_zombies)
        {
            AController* controller = pawn->GetController();
            pawn->Destroy();
            if (controller) controller->Destroy();
        }
        m_players.Empty();
        m_zombies.Empty();
        World()->PersistentLevel->StaticGeometry.Empty();
        AIWorld()->m_spawnRequests.Empty();
        // These switches are turned by single cases. Setting them back here means a case states
        // just what differs from the defaults and does not depend on the one before it.
        AIWorld()->m_ignoreSpawnRequests = false;
        m_settings->m_enableSpawnInvisiblyForSpawnPosition = false;
        m_settings->m_enableSpawnInvisiblyForSpawnPositionScripted = false;
        GQAISpawningMode = QAISpawningMode_Normal;
    }
    // A spawn-group table of rows {group, enemy, count, crawler chance}, named name (or a name made
    // from it while one of that name lives). A crawler chance above 1 makes every entry a crawler.
    UQDataTable* GroupTable(const char* name, std::initializer_list<FQSpawnGroupDataTableRow> rows)
    {
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName(name));
        // The row type comes before the rows, as AddRow stores them by it.
        table->SetRowStruct(FQSpawnGroupDataTableRow::StaticStruct());
        int32 index = 0;
        // The running number gives each row a name of its own, so rows of the same group and enemy
        // do not replace each other.
        for (const FQSpawnGroupDataTableRow& row : rows) table->AddRow(FName(*FString::Printf("Row%i", index++)), row);
        return table;
    }
    // Builds a row with no crawlers unless a chance is given. A chance of 2 is above any roll, so
    // the tests can rely on it without fixing a random seed.
    static FQSpawnGroupDataTableRow GroupRow(const char* group, const char* enemy, float count, float crawlerChance = 0.0f)
    {
        FQSpawnGroupDataTableRow row;
        row.m_group = FName(group);
        row.m_enemyType = FName(enemy);
        row.m_count = count;
        row.m_chanceSpawnAsCrawler = crawlerChance;
        return row;
    }

    FQAINavTestWorld m_nav;
    AQWorldSettings* m_settings = nullptr;
    AQTestPositionDirector* m_director = nullptr;
    UQDataTable* m_spawningTable = nullptr;
    TArray<APawn*> m_players;
    TArray<APawn*> m_zombies;
    int32 m_agents = 0;
};

// ---------------------------------------------------------------------------------------------
// a spawn position's evaluation

TEST_F(QAISpawnPositionTest, APositionStartsUnevaluatedAndAvoidsSightOnlyWhereTheMapAsks)
{
    AQAISpawnPosition* position = SpawnPoint();
    EXPECT_FALSE(position->m_forceSpawn);
    EXPECT_TRUE(position->IsResetAllowed());
    EXPECT_EQ(position->m_zombieLimbDestructionOnSpawn, QZLDS_None);
    EXPECT_EQ(position->m_characterAttribute, QCA_None);
    EXPECT_EQ(position->m_corpseSpawnOption, QCSO_DontSpawnAsCorpse);
    EXPECT_EQ(position->m_spawningPriority, EQSpawningPriority::Generic);
    // The lowest float stands for a position not evaluated yet. A successful reset returns to it,
    // and the tests read it as free to evaluate.
    EXPECT_EQ(position->m_lastEvaluationTime, -MAX_flt);
    // Both values of -1 mean unset. For the spawn range this makes the position use the default
    // radius it is handed at the check.
    EXPECT_EQ(position->m_roamingRadius, -1.0f);
    EXPECT_EQ(position->m_spawnRange, -1.0f);
    EXPECT_EQ(position->m_lastEvaluationResult, "No Eval happened yet. ");
    EXPECT_TRUE(position->m_resetStatusMessage.IsEmpty());
    EXPECT_TRUE(position->m_enableSpawnInvisibly);
    EXPECT_TRUE(position->GetSpawnLocation().Equals(PositionTestWalkerSpot, 1e-3f));
    float radius = 0.0f;
    float halfHeight = 0.0f;
    // The capsule follows the enemy type at the moment of asking, so a later change counts: a thug
    // is wider, 45 instead of 30, but equally tall.
    position->m_spawnEnemyType = QET_Thug;
    position->GetSpawnCollisionCapsule(radius, halfHeight);
    EXPECT_EQ(radius, 45.0f);
    EXPECT_EQ(halfHeight, 90.0f);

    EXPECT_FALSE(position->CanSpawnInvisibly()) << "the map's switch is off";
    m_settings->m_enableSpawnInvisiblyForSpawnPosition = true;
    // Two switches must agree, the map's and the position's own. The position's is on by default,
    // so the map's decides until a designer opts a position out.
    EXPECT_TRUE(position->CanSpawnInvisibly());
    position->m_enableSpawnInvisibly = false;
    EXPECT_FALSE(position->CanSpawnInvisibly());
}

TEST_F(QAISpawnPositionTest, AnEvaluationLeavesItsOutcomeInTheResultText)
{
    // BeyondRange means 3000 units: outside the default radius of 1500, but within the largest
    // radius of 10000, so the position is looked at and then finds nobody close enough.
    enum class EPlayer
    {
        None,
        NearLookingAway,
        NearLookingAtIt,
        BeyondRange,  // within the director's largest radius, outside the spawn range
    };
    struct Case
    {
        const char* name;
        QE_EnemyType enemyType;
        EPlayer player;
        int32 zombies;  // of threat 30 each beside the position: the wanted solo threat is 60
        bool forceSpawn;
        bool automationMode;
        bool mapAvoidsSight;
        bool crate;
        bool dontSpawnInfluence;
        bool directorRefuses;
        const char* result;
        const char* resetStatus;
        bool evaluated;
    };
    // The cases show how far a check gets. Without an enemy type, under a DontSpawn influence or
    // without a close player the evaluation time stays unset and the position may try again at
    // once. From the threat test onwards a failure counts as an evaluation and the position waits
    // for a reset.
    const Case cases[] = {
        {"no enemy type", QET_Invalid, EPlayer::NearLookingAway, 0, false, false, false, false, false, false,
         "Fail: Cannot determine spawn Request.", "", false},
        {"the influence says don't spawn", QET_Walker, EPlayer::NearLookingAway, 0, false, false, false, false, true, false,
         "Fail: Spawn Influnece is set to DontSpawn.", "", false},
        {"no player anywhere near", QET_Walker, EPlayer::None, 0, false, false, false, false, false, false, "No Eval happened yet. ", "", false},
        {"the player is too far", QET_Walker, EPlayer::BeyondRange, 0, false, false, false, false, false, false, "Fail: No Player close enough",
         "Can be evaluated.", false},
        {"threat already as high as wanted", QET_Walker, EPlayer::NearLookingAway, 2, false, false, false, false, false, false,
         "Fail: Wanted Threat not high enough. Currrent: 60.000000 vs Wanted: 60.000000", "Can be evaluated.", true},
        {"threat above wanted", QET_Walker, EPlayer::NearLookingAway, 3, false, false, false, false, false, false,
         "Fail: Wanted Threat not high enough. Currrent: 90.000000 vs Wanted: 60.000000", "Can be evaluated.", true},
        {"threat below wanted", QET_Walker, EPlayer::NearLookingAway, 1, false, false, false, false, false, false, "Success.", "Can be evaluated.",
         true},
        {"forced whatever the threat", QET_Walker, EPlayer::NearLookingAway, 3, true, false, false, false, false, false, "Success.",
         "Can be evaluated.", true},
        {"the automation mode skips the threat", QET_Walker, EPlayer::NearLookingAway, 3, false, true, false, false, false, false, "Success.",
         "Can be evaluated.", true},
        {"visible where the map avoids sight", QET_Walker, EPlayer::NearLookingAtIt, 0, false, false, true, false, false, false, "Fail: Visible.",
         "Can be evaluated.", true},
        {"seen but the map does not mind", QET_Walker, EPlayer::NearLookingAtIt, 0, false, false, false, false, false, false, "Success.",
         "Can be evaluated.", true},
        {"not seen where the map avoids sight", QET_Walker, EPlayer::NearLookingAway, 0, false, false, true, false, false, false, "Success.",
         "Can be evaluated.", true},
        {"the capsule is blocked", QET_Walker, EPlayer::NearLookingAway, 0, false, false, false, true, false, false, "Fail: Blocked by Collision.",
         "Can be evaluated.", true},
        {"the director refuses", QET_Walker, EPlayer::NearLookingAway, 0, false, false, false, false, false, true,
         "Request denied by spawn director.", "Can be evaluated.", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Also empties the request queue and puts the switches back, so a case starts from the
        // defaults.
        ClearScene();
        AQAISpawnInfluence* influence = nullptr;
        if (c.dontSpawnInfluence)
        {
            // Spawned before the position, which looks for its influence while it is initialised.
            influence = SpawnInfluence(FVector::ZeroVector, 500.0f);
            influence->m_threatLevelInfluence = QTLI_DontSpawn;
        }
        AQAISpawnPosition* position = SpawnPoint(FVector::ZeroVector, c.enemyType);
        ASSERT_EQ(position->m_spawnInfluenceVolume, influence);
        position->m_forceSpawn = c.forceSpawn;
        switch (c.player)
        {
        case EPlayer::None: break;
        case EPlayer::NearLookingAway: SpawnPlayerNearLookingAway(); break;
        case EPlayer::NearLookingAtIt: SpawnPlayer(FVector(-1000.0f, 0.0f, 0.0f), 0.0f); break;
        case EPlayer::BeyondRange: SpawnPlayer(FVector(-3000.0f, 0.0f, 0.0f), 180.0f); break;
        }
        // Each zombie adds 30 to the threat against a wanted 60. One leaves room, 30 below 60; two
        // reach it and already fail, because the threat must be below what is wanted.
        for (int32 i = 0; i < c.zombies; ++i) SpawnZombie(30.0f, FVector(200.0f * i, 600.0f, 0.0f));
        GQAISpawningMode = c.automationMode ? QAISpawningMode_Automation : QAISpawningMode_Normal;
        m_settings->m_enableSpawnInvisiblyForSpawnPosition = c.mapAvoidsSight;
        // The crate sits where the walker's capsule would stand, so it is the room for the capsule
        // that fails and not the view.
        if (c.crate) World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(PositionTestWalkerSpot, FVector(50.0f)));
        // The AI world then takes no requests, which the position sees as a refusal by the
        // director.
        AIWorld()->m_ignoreSpawnRequests = c.directorRefuses;
        const int32 requestsBefore = Requests().Num();

        Check(position, 200.0f);
        // With no player near at all, the check leaves both texts alone: the result still has its
        // initial wording and the reset status is empty.
        EXPECT_EQ(position->m_lastEvaluationResult, c.result);
        EXPECT_EQ(position->m_resetStatusMessage, c.resetStatus);
        // Tells a position that used up its evaluation from one that stopped earlier and kept its
        // chance.
        EXPECT_EQ(position->m_lastEvaluationTime, c.evaluated ? 200.0f : -MAX_flt);
        const bool success = FString(c.result) == "Success.";
        // Only a success may leave a request behind, so a text and a queue that disagree show up
        // here.
        EXPECT_EQ(Requests().Num() - requestsBefore, success ? 1 : 0);
        position->Destroy();
        if (influence) influence->Destroy();
    }
}

TEST_F(QAISpawnPositionTest, ASuccessfulEvaluationRequestsThePositionsEnemyWithItsSettings)
{
    SpawnPlayerNearLookingAway();
    // A runner has the walker's half height of 90, so the walker's spot applies to it as well.
    AQAISpawnPosition* position = SpawnPoint(FVector::ZeroVector, QET_Runner);
    position->SetActorRotation(FRotator(0.0f, 45.0f, 0.0f));
    // The settings differ from the position's defaults, so a value that was not carried over into
    // the request would be noticed.
    position->m_characterAttribute = QCA_Fat;
    position->m_zombieLimbDestructionOnSpawn = QZLDS_LegsAreDamaged;
    position->m_spawningPriority = EQSpawningPriority::Test1;
    position->m_corpseSpawnOption = QCSO_SpawnAsCorpse;
    position->m_roamingRadius = 700.0f;
    Check(position, 200.0f);
    ASSERT_EQ(position->m_lastEvaluationResult, "Success.");
    ASSERT_EQ(Requests().Num(), 1);
    const FQS_AISpawnData& request = Requests()[0];
    EXPECT_TRUE(request.m_spawnLocation.Equals(PositionTestWalkerSpot, 1e-3f)) << *request.m_spawnLocation.ToString();
    EXPECT_NEAR(request.m_spawnRotation.Yaw, 45.0f, 1e-3f);
    EXPECT_EQ(request.m_roamingRadius, 700.0f);
    EXPECT_EQ(request.m_respawnRadius, PositionTestDefaultRadius) << "no spawn range of its own: the director's default";
    EXPECT_EQ(request.m_spawner.Get(), position);
    EXPECT_EQ(request.m_enemyType, QET_Runner);
    EXPECT_EQ(request.m_characterAttribute, QCA_Fat);
    EXPECT_EQ(request.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Test1));
    // The position holds just the wish to spawn as a corpse. The pose comes from the director's
    // script while the request is built.
    EXPECT_EQ(request.m_corpseSpawnVariation, QCSV_SittingOnGround) << "the director's script chose the pose";
    EXPECT_EQ(request.m_pawnAIData, nullptr);
    EXPECT_TRUE(request.m_requestText.IsEmpty());
    EXPECT_FALSE(request.m_spawnWithoutMovement);
    EXPECT_FALSE(request.m_spawnWithoutCollision);
}

TEST_F(QAISpawnPositionTest, TheSpawnRangeOrTheVisibilityVolumeDecidesWhetherAPlayerIsClose)
{
    struct Case
    {
        const char* name;
        float spawnRange;
        float playerDistance;
        bool visibilityVolume;  // the influence serves as one, its brush 500 round the position
        bool close;
    };
    // A range of 0 counts as unset and gives 1500, so a player at 1400 is close and one at 1600 is
    // not. A visibility volume takes the place of the range altogether: with a range of 5000 the
    // player at 1000 is refused for being outside the box, and with a range of 10 the one at 400
    // is accepted.
    const Case cases[] = {
        {"range 0 uses the default radius: inside", 0.0f, 1400.0f, false, true},
        {"range 0 uses the default radius: outside", 0.0f, 1600.0f, false, false},
        {"its own range: inside", 2000.0f, 1900.0f, false, true},
        {"its own range: outside", 500.0f, 1000.0f, false, false},
        {"the volume, the player outside it however near", 5000.0f, 1000.0f, true, false},
        {"the volume, the player inside it", 10.0f, 400.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        AQAISpawnInfluence* influence = nullptr;
        if (c.visibilityVolume)
        {
            influence = SpawnInfluence(FVector::ZeroVector, 500.0f);
            influence->m_useSelfAsSpawnVisibilityVolume = true;
            // Gives the influence a wanted threat that an empty scene stays below, so the threat
            // test does not hide the outcome of the distance test.
            influence->m_threatLevelInfluence = QTLI_LargeGroupThreat;
        }
        AQAISpawnPosition* position = SpawnPoint();
        ASSERT_EQ(position->m_spawnVisibilityVolume, influence);
        position->m_spawnRange = c.spawnRange;
        SpawnPlayer(FVector(-c.playerDistance, 0.0f, 0.0f), 180.0f);
        Check(position, 200.0f);
        EXPECT_EQ(position->m_lastEvaluationResult, c.close ? "Success." : "Fail: No Player close enough");
        if (c.close)
        {
            ASSERT_EQ(Requests().Num(), 1);
            // The request takes over the position's own range when it is above zero, even the tiny
            // 10 of the last case, although there the volume decided who was close.
            EXPECT_EQ(Requests()[0].m_respawnRadius, c.spawnRange > 0.0f ? c.spawnRange : PositionTestDefaultRadius);
            EXPECT_EQ(Requests()[0].m_spawnVisibilityVolume, influence);
        }
        // The position goes before its influence, so it can still take itself off the influence's
        // list.
        position->Destroy();
        if (influence) influence->Destroy();
    }
}

TEST_F(QAISpawnPositionTest, AfterItsSpawnAPositionWaitsForItsAIThenForTheResetDurationAndNoPlayerClose)
{
    AQTestPositionLevelScript* script = Spawn<AQTestPositionLevelScript>(FVector::ZeroVector);
    // The position tells the script it finds on the persistent level, so the test's own script is
    // put there by hand.
    World()->PersistentLevel->LevelScriptActor = script;
    UQTestSpawnPositionListener* listener = NewObject<UQTestSpawnPositionListener>();
    AQPawnPlayer* player = SpawnPlayerNearLookingAway();
    AQAISpawnPosition* position = SpawnPoint();
    position->OnQAISpawnAtPosition.AddDynamic(listener, &UQTestSpawnPositionListener::OnAtPosition);
    Check(position, 200.0f);
    ASSERT_EQ(position->m_lastEvaluationResult, "Success.");
    ASSERT_EQ(Requests().Num(), 1);

    // the request is still on its way: evaluated, too early to reset
    Check(position, 230.0f);
    EXPECT_EQ(position->m_resetStatusMessage, "Fail: Recently evaluated. Not reset yet. Time Left: 30.0");
    EXPECT_EQ(Requests().Num(), 1);

    AQPawnAI* pawn = Finish(position, 240.0f);
    ASSERT_EQ(script->m_spawns.Num(), 1);
    EXPECT_EQ(script->m_spawns[0].m_pawn, pawn);
    EXPECT_EQ(script->m_spawns[0].m_controller, pawn->GetController());
    EXPECT_EQ(script->m_spawns[0].m_position, position);
    // The level script and the delegate are told separately, and each must hear of the spawn once.
    EXPECT_EQ(listener->m_events, TArray<FString>{"at:" + position->GetName()});
    EXPECT_EQ(position->m_lastSpawnedAIData.Get(), pawn->m_pawnAIData);

    // Emptied so that the text read next must come from the following check and not from an
    // earlier one.
    position->m_lastEvaluationResult.Empty();
    // At 400 the reset duration, over at 260, no longer matters. The living AI's data object is
    // now the one thing in the way.
    Check(position, 400.0f);
    EXPECT_EQ(position->m_lastEvaluationResult, "Fail: Last spawned AI is valid (maybe currently despawned).");

    // The position holds the data object by a weak pointer, which stops resolving once the object
    // is marked. The pawn itself stays in the world.
    pawn->m_pawnAIData->MarkPendingKill();  // its AI is gone for good
    Check(position, 400.0f);
    // The player at 1000 is within the range of 1500, so a reset would let a new enemy appear
    // right in front of him.
    EXPECT_EQ(position->m_resetStatusMessage, "Fail: Cant reset, player too close.");
    EXPECT_EQ(position->m_lastEvaluationTime, 200.0f);

    player->SetActorLocation(FVector(-5000.0f, 0.0f, 90.0f));  // out of range, still near enough to count
    // The check that resets does nothing else. A new evaluation needs another check, with a player
    // back in range.
    Check(position, 401.0f);
    EXPECT_EQ(position->m_lastEvaluationTime, -MAX_flt) << "reset";
    EXPECT_EQ(Requests().Num(), 1) << "a reset check spawns nothing";

    player->SetActorLocation(FVector(-1000.0f, 0.0f, 90.0f));
    Check(position, 402.0f);
    EXPECT_EQ(position->m_lastEvaluationResult, "Success.");
    // The position has gone through its whole round and stands at the start of the next, evaluated
    // at 402 with its second request queued.
    EXPECT_EQ(position->m_lastEvaluationTime, 402.0f);
    EXPECT_EQ(Requests().Num(), 2);
}

TEST_F(QAISpawnPositionTest, ADeniedPositionStaysEvaluatedAndOnlyAnOutsideResetLetsItTryAgain)
{
    SpawnPlayerNearLookingAway();
    AQAISpawnPosition* position = SpawnPoint();
    // The director's refusal comes after all the position's own tests have passed, so this
    // evaluation is already stamped with its time.
    AIWorld()->m_ignoreSpawnRequests = true;
    Check(position, 200.0f);
    ASSERT_EQ(position->m_lastEvaluationResult, "Request denied by spawn director.");
    AIWorld()->m_ignoreSpawnRequests = false;
    // The AI world would accept a request again, but the position does not even ask: it was
    // evaluated one second ago.
    Check(position, 201.0f);
    EXPECT_TRUE(Requests().IsEmpty());
    // The rest of the text is the time left, so just its beginning is compared.
    EXPECT_TRUE(position->m_resetStatusMessage.StartsWith("Fail: Recently evaluated.")) << *position->m_resetStatusMessage;

    position->ResetSpawning();  // as the director's region clearing does
    // This reset works at once, one second after the evaluation and with a player close by.
    // Neither the duration nor the distance is asked.
    EXPECT_EQ(position->m_lastEvaluationTime, -MAX_flt);
    Check(position, 202.0f);
    EXPECT_EQ(position->m_lastEvaluationResult, "Success.");
    EXPECT_EQ(Requests().Num(), 1);
}

TEST_F(QAISpawnPositionTest, AVisiblePlaceIsReportedToTelemetry)
{
    // Copied into a string of its own, because the command line is shared by the whole process and
    // the next line overwrites it.
    const FString previousCommandLine = FCommandLine::Get();
    FCommandLine::Set("-QAnalytics");
    // Reset after the switch is set and again at the end, so events of other tests and of this one
    // do not mix.
    FAnalyticsGDS::ResetForTests();
    m_settings->m_enableSpawnInvisiblyForSpawnPosition = true;
    SpawnPlayer(FVector(-1000.0f, 0.0f, 0.0f), 0.0f);
    AQAISpawnPosition* position = SpawnPoint();
    Check(position, 200.0f);
    // The events are copied out before the reset below wipes them.
    const TArray<FQAnalyticsRecordedEvent> events = AnalyticsRecordedEvents();
    // Put back before the expectations: an ASSERT that fails leaves the test at once, and the
    // changed command line would then reach the tests after it.
    FCommandLine::Set(*previousCommandLine);
    FAnalyticsGDS::ResetForTests();

    EXPECT_EQ(position->m_lastEvaluationResult, "Fail: Visible.");
    ASSERT_EQ(events.Num(), 1);
    EXPECT_EQ(events[0].m_kind, FQAnalyticsRecordedEvent::EKind::AISpawn);
    // The session id is written as plain hexadecimal digits without separators, which makes 32
    // characters.
    EXPECT_EQ(events[0].m_serverId, FApp::GetSessionId().ToString(EGuidFormats::Digits));
    EXPECT_EQ(events[0].m_serverId.Len(), 32);
    EXPECT_EQ(events[0].m_actorName, position->GetName());
    EXPECT_EQ(events[0].m_count, 1);
}

TEST_F(QAISpawnPositionTest, IsBlockedByStaticCollisionTestsTheCapsuleAtTheSpawnLocation)
{
    // The capsule is tested at the raised spawn location. Its middle is at 122, so it reaches from
    // 32 to 212, and the beam at 200 meets its upper end.
    AQAISpawnPosition* position = SpawnPoint();
    EXPECT_FALSE(position->IsBlockedByStaticCollision());
    // a beam at a walker's head height
    World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, 200.0f), FVector(100.0f, 100.0f, 20.0f)));
    EXPECT_TRUE(position->IsBlockedByStaticCollision());
    // The same position is tested again from its new place, so the location is worked out at each
    // call and not remembered.
    position->SetActorLocation(FVector(500.0f, 0.0f, 0.0f));
    EXPECT_FALSE(position->IsBlockedByStaticCollision());
}

TEST_F(QAISpawnPositionTest, TheDirectorsSpawnPhaseDrivesBothKindsOfPositionWithItsSettings)
{
    m_director->m_maxSpawnRadius = 10000.0f;
    SpawnPlayerNearLookingAway();
    AQAISpawnPosition* position = SpawnPoint(FVector::ZeroVector, QET_Walker);
    AQAISpawnPositionScripted* scripted = SpawnPoint<AQAISpawnPositionScripted>(FVector(0.0f, 800.0f, 0.0f));
    // A scripted position has nothing to spawn until a script gives it something, so it gets one
    // request before the director's turn.
    scripted->StartSpawningSpecific(QET_Thug, 1, QCA_None, EQSpawningPriority::Generic);
    World()->TimeSeconds = 200.0f;
    // One call brings the director round to both points, and it hands them its own radii instead
    // of the constants used by Check.
    m_director->AdvanceSpawnTask();
    EXPECT_EQ(position->m_lastEvaluationResult, "Success.");
    EXPECT_EQ(position->m_lastEvaluationTime, 200.0f);
    ASSERT_EQ(Requests().Num(), 2);
    // The requests arrive in the order in which the points were placed.
    EXPECT_EQ(Requests()[0].m_spawner.Get(), position);
    EXPECT_EQ(Requests()[0].m_respawnRadius, 2500.0f) << "the director's default spawn visibility radius";
    EXPECT_EQ(Requests()[1].m_spawner.Get(), scripted);
    EXPECT_EQ(Requests()[1].m_respawnRadius, 2500.0f);
}

// ---------------------------------------------------------------------------------------------
// group distribution

TEST_F(QAISpawnPositionTest, GroupDistributionQueuesTheRowsOfItsCategoryAndSpawnsThemOneAfterTheOther)
{
    SpawnPlayerNearLookingAway();
    AQAISpawnPosition* position = SpawnPoint();
    position->m_spawningPriority = EQSpawningPriority::Horde;
    position->m_groupDistributionDataTable =
        GroupTable("PositionTestTrios", {GroupRow("Trio", "QET_Runner", 3.0f, 2.0f), GroupRow("Trio", "QET_Thug", 2.0f), GroupRow("Other", "QET_Walker", 4.0f)});
    position->m_groupDistributionName = FName("Trio");

    FQSpawnGroupRequest request;
    // The first call fills the queue and hands out its head without removing it.
    ASSERT_TRUE(position->CreateSpawnRequest(request));
    ASSERT_EQ(position->m_spawnRequests.Num(), 3) << "only the runners share the walker's standard category";
    for (const FQSpawnGroupRequest& queued : position->m_spawnRequests)
    {
        EXPECT_EQ(queued.m_enemyType, QET_Runner);
        // A crawler is expressed as a zombie whose legs are damaged; the request has no separate
        // mark for it.
        EXPECT_EQ(queued.m_limbDestruction, QZLDS_LegsAreDamaged);
        EXPECT_EQ(queued.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Horde));
    }
    EXPECT_EQ(request.m_enemyType, QET_Runner) << "the queue's head";

    // The queue still holds entries from the call above, so this check uses them and does not add
    // the group a second time.
    Check(position, 200.0f);
    ASSERT_EQ(position->m_lastEvaluationResult, "Success.");
    ASSERT_EQ(Requests().Num(), 1);
    EXPECT_EQ(Requests()[0].m_enemyType, QET_Runner);
    // The director's script would answer fat for a runner, but a plain position sends its queued
    // attribute as it is. A scripted position does ask the script.
    EXPECT_EQ(Requests()[0].m_characterAttribute, QCA_None);
    EXPECT_EQ(position->m_spawnRequests.Num(), 3) << "queued until its spawn ends";
    Finish(position, 201.0f);
    // An entry leaves the queue when its spawn ends and not when it is requested.
    EXPECT_EQ(position->m_spawnRequests.Num(), 2);
    // A spawn that ended without a pawn has to take its entry along as well, or the queue would
    // stand still at that entry.
    position->NotifyQAISpawnFinished(nullptr, nullptr);
    EXPECT_EQ(position->m_spawnRequests.Num(), 1) << "a spawn without pawn still ends its request";
}

TEST_F(QAISpawnPositionTest, WithoutRowsOfItsGroupAPositionFallsBackToItsOwnEnemy)
{
    struct Case
    {
        const char* name;
        QE_EnemyType enemyType;
        const char* group;
        bool result;
        QE_EnemyType expected;
    };
    // The group is a wish and the position's own enemy is what remains: a missing or unnamed group
    // still gives a walker. Without either there is nothing to spawn and the call returns false.
    const Case cases[] = {
        {"a group not in the table", QET_Walker, "Missing", true, QET_Walker},
        {"no group named", QET_Walker, nullptr, true, QET_Walker},
        {"no group and no enemy", QET_Invalid, nullptr, false, QET_Invalid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQAISpawnPosition* position = SpawnPoint(FVector::ZeroVector, c.enemyType);
        position->m_groupDistributionDataTable = GroupTable("PositionTestFew", {GroupRow("Trio", "QET_Runner", 3.0f)});
        // FName cannot be built from a null string here, so a case without a group uses the empty
        // name.
        position->m_groupDistributionName = c.group ? FName(c.group) : FName();
        FQSpawnGroupRequest request;
        EXPECT_EQ(position->CreateSpawnRequest(request), c.result);
        EXPECT_EQ(request.m_enemyType, c.expected);
        // The fallback is handed out directly and does not go through the queue.
        EXPECT_TRUE(position->m_spawnRequests.IsEmpty());
        position->Destroy();
    }
}

TEST_F(QAISpawnPositionTest, TheDebugTextTellsThePositionsState)
{
    AQAISpawnPosition* position = SpawnPoint();
    FString text;
    position->GetDebugString(text);
    // Unset pointers and names have wordings of their own, and the evaluation time prints as the
    // lowest float. FString::Printf is used for it so that test and code format the number alike.
    EXPECT_EQ(text, position->GetName() +
                        "\n No Cached Spawn Influence\n No Cached Threat Influence\n Group Composition:\n    Num Spawn Request Qeue: 0"
                        "\n    Group Name: None\n    No Group Table\n m_lastEvaluationTime: " +
                        FString::Printf("%f", -MAX_flt) +
                        "\n m_roamingRadius: -1.000000\n m_spawnRange: -1.000000\n m_forceSpawn: false \n Has valid last spawned AI: false "
                        "\n Reset Status Msg:  \n Last Eval Result: No Eval happened yet.  ");

    position->Destroy();
    AQAISpawnInfluence* influence = SpawnInfluence(FVector::ZeroVector, 500.0f);
    // The influence's threat level appears in the text by its name, so it is set to a known one.
    influence->m_threatLevelInfluence = QTLI_SoloThreat;
    position = SpawnPoint();
    position->m_groupDistributionDataTable = GroupTable("PositionTestTrios", {GroupRow("Trio", "QET_Walker", 2.0f)});
    position->m_groupDistributionName = FName("Trio");
    position->m_forceSpawn = true;
    SpawnPlayerNearLookingAway();
    // The evaluation fills the group queue, which is why the text below tells of two requests, and
    // it sets the time and both messages.
    Check(position, 200.0f);
    position->GetDebugString(text);
    EXPECT_TRUE(text.StartsWith(position->GetName() + "\n Cached Spawn Influence: " + influence->GetName() +
                                "\n    Spawn Influence: m_threatLevel: QTLI_SoloThreat\n No Cached Threat Influence\n Group Composition:"
                                "\n    Num Spawn Request Qeue: 2\n    Group Name: Trio\n    Group Table: " +
                                position->m_groupDistributionDataTable->GetPathName() + "\n m_lastEvaluationTime: 200.000000"))
        << *text;
    // Beginning and end are compared separately, which leaves out the ranges in the middle,
    // already covered by the first text.
    EXPECT_TRUE(text.EndsWith("\n m_forceSpawn: true \n Has valid last spawned AI: false \n Reset Status Msg: Can be evaluated. \n Last Eval Result: Success. "))
        << *text;
}

// ---------------------------------------------------------------------------------------------
// an influence's positions and its group composition

TEST_F(QAISpawnPositionTest, PositionsJoinTheirInfluenceByCategoryAndLeaveItWhenTheyGo)
{
    AQAISpawnInfluence* influence = SpawnInfluence(FVector::ZeroVector, 1000.0f);
    // The walker belongs to the standard category and the thug to the special one, so the two
    // positions end up in different lists of the same influence.
    AQAISpawnPosition* walker = SpawnPoint(FVector(100.0f, 0.0f, 0.0f), QET_Walker);
    AQAISpawnPosition* thug = SpawnPoint(FVector(-100.0f, 0.0f, 0.0f), QET_Thug);
    AQAISpawnPosition* outside = SpawnPoint(FVector(5000.0f, 0.0f, 0.0f), QET_Walker);
    EXPECT_EQ(influence->m_encapsulatedStandardSpawnPositions, TArray<AQAISpawnPosition*>{walker});
    EXPECT_EQ(influence->m_encapsulatedSpecialSpawnPositions, TArray<AQAISpawnPosition*>{thug});
    EXPECT_EQ(outside->m_spawnInfluenceVolume, nullptr);

    // its volumes cached again: still listed once
    walker->UpdateCachedVolumes();
    EXPECT_EQ(influence->m_encapsulatedStandardSpawnPositions.Num(), 1);
    // the category it joined under, whatever its enemy became
    walker->m_spawnEnemyType = QET_Thug;
    // The walker's position now names a thug. Removing it by its present type would search the
    // special list and leave a dangling pointer in the standard one, so the position must remember
    // the category it joined with.
    walker->Destroy();
    thug->Destroy();
    EXPECT_TRUE(influence->m_encapsulatedStandardSpawnPositions.IsEmpty());
    EXPECT_TRUE(influence->m_encapsulatedSpecialSpawnPositions.IsEmpty());

    // the influence's own operations: duplicates allowed, removal takes them all
    influence->AddSpawnPosition(outside, 2);
    influence->AddSpawnPosition(outside, 2);
    // A category of 7 also lands in the special list, and a later removal under 2 takes this entry
    // with the others.
    influence->AddSpawnPosition(outside, 7);
    EXPECT_EQ(influence->m_encapsulatedSpecialSpawnPositions.Num(), 3);
    // Category 1 is the standard list, which does not hold this position, so nothing happens.
    influence->RemoveSpawnPosition(outside, 1);
    EXPECT_EQ(influence->m_encapsulatedSpecialSpawnPositions.Num(), 3) << "another category's list";
    influence->RemoveSpawnPosition(outside, 2);
    EXPECT_TRUE(influence->m_encapsulatedSpecialSpawnPositions.IsEmpty());

    // a position outliving its influence leaves nothing behind
    AQAISpawnPosition* inside = SpawnPoint(FVector(200.0f, 0.0f, 0.0f), QET_Walker);
    ASSERT_EQ(influence->m_encapsulatedStandardSpawnPositions.Num(), 1);
    // The influence goes first and the position after it. The position must then not reach into a
    // list that is gone.
    influence->Destroy();
    inside->Destroy();
}

TEST_F(QAISpawnPositionTest, AGroupSpawnShufflesAnInfluencesPositionsAndMarksThemAllUsed)
{
    AQAISpawnInfluence* influence = SpawnInfluence(FVector::ZeroVector, 2000.0f);
    TArray<AQAISpawnPosition*> placed;
    for (int32 i = 0; i < 4; ++i) placed.Add(SpawnPoint(FVector(300.0f * i, 0.0f, 0.0f), QET_Walker));
    // A null entry is planted by hand to see that the rest of the list is still handled.
    influence->m_encapsulatedStandardSpawnPositions.Add(nullptr);
    m_nav.m_logs.Clear();
    // Category 1 asks for the standard positions, and 321 is the time they are stamped with as
    // evaluated.
    const TArray<AQAISpawnPosition*>& used = influence->GetSpawnPositionsForGroup(1, 321.0f);
    EXPECT_EQ(&used, &influence->m_encapsulatedStandardSpawnPositions) << "shuffled in place";
    ASSERT_EQ(used.Num(), 5);
    // The null entry is reported but stays in the list, so a caller going through it has to skip
    // it.
    EXPECT_TRUE(used.Contains(nullptr));
    for (AQAISpawnPosition* position : placed)
    {
        EXPECT_TRUE(used.Contains(position));
        EXPECT_EQ(position->m_lastEvaluationTime, 321.0f);
        // A group spawn forbids the positions their own reset, on top of marking them as
        // evaluated. They stay closed until ResetSpawning is called from outside.
        EXPECT_FALSE(position->IsResetAllowed());
    }
    EXPECT_TRUE(m_nav.m_logs.Contains("QAISpawn Influence Volume: " + influence->GetName() +
                                          " Can not proceed with group spawning. A cached SpawnPosition is nullptr. ",
                                      "LogQAI", ELogVerbosity::Error));
    // The planted entry is taken out again before the world is torn down and the positions leave
    // the list.
    influence->m_encapsulatedStandardSpawnPositions.Remove(nullptr);
}

TEST_F(QAISpawnPositionTest, GroupCompositionSpreadsTheGroupOverThePositionsAndWarnsWhenTooFew)
{
    AQAISpawnInfluence* influence = SpawnInfluence(FVector::ZeroVector, 2000.0f);
    influence->m_spawningPriority = EQSpawningPriority::Test2;
    influence->m_useSelfAsSpawnVisibilityVolume = true;
    // The group asks for five walkers and one thug, while there will be three standard positions
    // and one special. Three walkers and the thug fit, and two walkers do not.
    influence->m_groupCompositionDataTable =
        GroupTable("PositionTestPacks", {GroupRow("Pack", "QET_Walker", 5.0f), GroupRow("Pack", "QET_Thug", 1.0f), GroupRow("Other", "QET_Thug", 3.0f)});
    influence->m_groupCompositionGroupName = FName("Pack");
    TArray<AQAISpawnPosition*> standard;
    for (int32 i = 0; i < 3; ++i) standard.Add(SpawnPoint(FVector(300.0f * i, 0.0f, 0.0f), QET_Walker));
    // Single positions get settings of their own, so the loop below can see that a request carries
    // the values of the position it was given to and not those of a neighbour.
    standard[1]->m_corpseSpawnOption = QCSO_SpawnAsCorpse;
    standard[2]->m_roamingRadius = 900.0f;
    AQAISpawnPosition* special = SpawnPoint(FVector(0.0f, 300.0f, 0.0f), QET_Thug);
    special->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));
    m_nav.m_logs.Clear();

    // Called on the director directly, so no player is needed and no position is evaluated on the
    // way.
    m_director->StartGroupCompositionSpawning(influence, 250.0f);
    ASSERT_EQ(Requests().Num(), 4) << "three walkers and the thug";
    TArray<AQAISpawn*> spawners;
    int32 walkers = 0;
    for (const FQS_AISpawnData& request : Requests())
    {
        AQAISpawnPosition* position = Cast<AQAISpawnPosition>(request.m_spawner.Get());
        ASSERT_NE(position, nullptr);
        spawners.AddUnique(position);
        // The shuffle decides which walker gets which standard position, so the loop compares each
        // request with its own spawner and does not rely on an order.
        EXPECT_EQ(request.m_enemyType == QET_Thug, position == special) << "each enemy on a position of its category";
        walkers += request.m_enemyType == QET_Walker ? 1 : 0;
        EXPECT_TRUE(request.m_spawnLocation.Equals(position->GetSpawnLocation(), 1e-3f));
        EXPECT_NEAR(request.m_spawnRotation.Yaw, position->GetActorRotation().Yaw, 1e-3f);
        EXPECT_EQ(request.m_roamingRadius, position->m_roamingRadius);
        EXPECT_EQ(request.m_respawnRadius, 2500.0f) << "the director's default spawn visibility radius";
        // Visibility volume and priority come from the influence and are the same for the whole
        // group, while roaming radius and corpse pose belong to the position.
        EXPECT_EQ(request.m_spawnVisibilityVolume, influence);
        EXPECT_EQ(request.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Test2));
        EXPECT_EQ(request.m_corpseSpawnVariation, position->m_corpseSpawnOption == QCSO_SpawnAsCorpse ? QCSV_SittingOnGround : QCSV_None);
    }
    EXPECT_EQ(walkers, 3);
    EXPECT_EQ(spawners.Num(), 4) << "one request per position";
    const FString tooFew = "Too few spawn positions available. Group named Pack can not be spawned completely. Datatable: " +
                           influence->m_groupCompositionDataTable->GetName() + ". Volume: " + influence->GetName();
    // One warning is logged for each enemy left over: five walkers on three positions leave two.
    EXPECT_EQ(m_nav.m_logs.Count(tooFew, "LogQAISpawn", ELogVerbosity::Warning), 2);
    for (AQAISpawnPosition* position : standard)
    {
        EXPECT_EQ(position->m_lastEvaluationTime, 250.0f);
        EXPECT_FALSE(position->IsResetAllowed());
    }
    // The special position was used as well. The group marks the positions of both categories.
    EXPECT_FALSE(special->IsResetAllowed());
}

TEST_F(QAISpawnPositionTest, GroupCompositionNeedsAnInfluenceWithATableAndAGroupItHolds)
{
    struct Case
    {
        const char* name;
        bool influence;
        bool table;
        const char* group;
        const char* warning;  // the table's and the influence's names follow where it says so
        bool namesTable;
        bool namesInfluence;
    };
    // Each case breaks one condition more than the one before it has passed: first the influence,
    // then the table, then the group's name, and last a name that the table does not hold.
    const Case cases[] = {
        {"no influence", false, true, "Pack", "Can not start group composition spawning. No Group Spawn Volume provided.", false, false},
        {"no table", true, false, "Pack", "Can not start group composition spawning. No Group Spawn Data Table provided for Volume ", false, true},
        {"no group", true, true, nullptr, "Can not start group composition spawning. No Group Spawn Group Name for Volume ", false, true},
        {"a group the table lacks", true, true, "Horde", "Can not start group composition spawning. Group named Horde can not be found in datatable ",
         true, true},
    };
    UQDataTable* table = GroupTable("PositionTestPacks", {GroupRow("Pack", "QET_Walker", 2.0f)});
    AQAISpawnInfluence* influence = SpawnInfluence(FVector::ZeroVector, 2000.0f);
    AQAISpawnPosition* position = SpawnPoint();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The logs are cleared for each case, so a warning of the case before cannot satisfy this
        // one.
        m_nav.m_logs.Clear();
        influence->m_groupCompositionDataTable = c.table ? table : nullptr;
        influence->m_groupCompositionGroupName = c.group ? FName(c.group) : FName();
        m_director->StartGroupCompositionSpawning(c.influence ? influence : nullptr, 250.0f);
        // The expected text is put together from the parts the case names, because the table's and
        // the influence's names are given out at run time.
        FString warning = c.warning;
        if (c.namesTable) warning += table->GetName() + ". Volume: ";
        if (c.namesInfluence) warning += influence->GetName();
        EXPECT_TRUE(m_nav.m_logs.Contains(warning, "LogQAISpawn", ELogVerbosity::Warning)) << *warning;
        EXPECT_TRUE(Requests().IsEmpty());
        // The conditions are tested before any position is marked. A mistake in the setup
        // therefore does not close the positions.
        EXPECT_TRUE(position->IsResetAllowed()) << "no position used";
    }
}

TEST_F(QAISpawnPositionTest, APositionInAGroupInfluenceStartsTheGroupOnceAndThenWaitsForAScriptedReset)
{
    AQAISpawnInfluence* influence = SpawnInfluence(FVector::ZeroVector, 2000.0f);
    influence->m_groupCompositionDataTable = GroupTable("PositionTestPacks", {GroupRow("Pack", "QET_Walker", 2.0f)});
    influence->m_groupCompositionGroupName = FName("Pack");
    influence->m_threatLevelInfluence = QTLI_Invalid;  // group composition compares no threat
    // Both positions lie in the same influence, so either of them could start the group. The test
    // lets the first one do it.
    AQAISpawnPosition* trigger = SpawnPoint(FVector(0.0f, 0.0f, 0.0f), QET_Walker);
    AQAISpawnPosition* other = SpawnPoint(FVector(300.0f, 0.0f, 0.0f), QET_Walker);
    AQPawnPlayer* player = SpawnPlayerNearLookingAway();

    Check(trigger, 200.0f);
    EXPECT_EQ(trigger->m_lastEvaluationResult, "Group Composition spawning used.");
    // One check of one position sends the whole group, a request for each of the two.
    EXPECT_EQ(Requests().Num(), 2);
    // The second position was marked as evaluated by the group at the same time. Without that, its
    // own check would start the group again.
    Check(other, 200.0f);
    EXPECT_EQ(other->m_resetStatusMessage, "Fail: Reset not allowed. Need manual/ scripted reset");
    // long after, with the player out of range: still no reset of its own
    player->SetActorLocation(FVector(-5000.0f, 0.0f, 90.0f));
    // By now 800 seconds have passed since the evaluation and the player is out of range, which
    // would let an ordinary position reset.
    Check(trigger, 1000.0f);
    EXPECT_EQ(trigger->m_resetStatusMessage, "Fail: Reset not allowed. Need manual/ scripted reset");
    EXPECT_EQ(trigger->m_lastEvaluationTime, 200.0f);
    EXPECT_EQ(Requests().Num(), 2);

    trigger->ResetSpawning();
    // Both positions are reset, since the group had closed both of them.
    other->ResetSpawning();
    player->SetActorLocation(FVector(-1000.0f, 0.0f, 90.0f));
    Check(trigger, 1001.0f);
    EXPECT_EQ(trigger->m_lastEvaluationResult, "Group Composition spawning used.");
    EXPECT_EQ(Requests().Num(), 4);
}

// ---------------------------------------------------------------------------------------------
// scripted spawn positions

TEST_F(QAISpawnPositionTest, AScriptedPositionSpawnsItsQueueOnePerDelayHeadFirstThenTheLast)
{
    AQTestCountingScriptedPosition* scripted = SpawnPoint<AQTestCountingScriptedPosition>(FVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(scripted->m_spawnDelay, 2.0f);
    // With this start value the first check at 100 lies far beyond the delay, so the first spawn
    // does not wait.
    EXPECT_EQ(scripted->m_timestampLastSpawn, -1000.0f);
    UQTestSpawnPositionListener* listener = NewObject<UQTestSpawnPositionListener>();
    scripted->OnQPawnSpawned.AddDynamic(listener, &UQTestSpawnPositionListener::OnSpawned);
    scripted->OnQFinishedSpawningAllRequests.AddDynamic(listener, &UQTestSpawnPositionListener::OnFinished);
    // a, b, c, d
    scripted->StartSpawningSpecific(QET_Walker, 1, QCA_None, EQSpawningPriority::Generic);
    scripted->StartSpawningSpecific(QET_Runner, 1, QCA_None, EQSpawningPriority::Horde);
    scripted->StartSpawningSpecific(QET_Thug, 1, QCA_Fat, EQSpawningPriority::Generic);
    scripted->StartSpawningSpecific(QET_Shambler, 1, QCA_None, EQSpawningPriority::Generic);
    ASSERT_EQ(scripted->m_spawnRequests.Num(), 4);

    Check(scripted, 100.0f);  // no player needed
    ASSERT_EQ(Requests().Num(), 1);
    EXPECT_TRUE(scripted->m_blockSpawnUntilLastRequestHasFinished);
    // Fifty seconds are many times the delay of 2, so it is the unanswered request that holds the
    // queue back.
    Check(scripted, 150.0f);
    EXPECT_EQ(Requests().Num(), 1) << "one request in flight at a time";

    TArray<AQPawnAI*> pawns;
    pawns.Add(Finish(scripted, 151.0f));
    EXPECT_EQ(scripted->m_timestampLastSpawn, 151.0f);
    // The delay counts from the end at 151 and must be exceeded: 153 is not enough and 153.5 is. A
    // nest differs here, as it spawns on the delay itself.
    Check(scripted, 153.0f);
    EXPECT_EQ(Requests().Num(), 1) << "exactly the delay is not more than the delay";
    Check(scripted, 153.5f);
    ASSERT_EQ(Requests().Num(), 2);
    pawns.Add(Finish(scripted, 154.0f));
    Check(scripted, 156.5f);
    pawns.Add(Finish(scripted, 157.0f));
    Check(scripted, 159.5f);
    ASSERT_EQ(Requests().Num(), 4);
    EXPECT_FALSE(listener->m_events.Contains("finished")) << "requests were left at each end";
    // The last entry leaves the queue with this answer, and just then the event for all requests
    // being finished fires.
    pawns.Add(Finish(scripted, 160.0f));

    // When the head ends, the last entry takes its place instead of the others moving up. From
    // walker, runner, thug, shambler the walker goes and the shambler becomes the head, then the
    // thug, and the runner comes last.
    const QE_EnemyType expected[] = {QET_Walker, QET_Shambler, QET_Thug, QET_Runner};
    for (int32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Requests()[i].m_enemyType, expected[i]);
        EXPECT_EQ(Requests()[i].m_spawner.Get(), scripted);
        EXPECT_EQ(Requests()[i].m_spawnVisibilityVolume, nullptr);
        EXPECT_EQ(Requests()[i].m_corpseSpawnVariation, QCSV_None);
        EXPECT_EQ(Requests()[i].m_respawnRadius, PositionTestDefaultRadius);
        EXPECT_EQ(Requests()[i].m_roamingRadius, -1.0f);
    }
    EXPECT_EQ(Requests()[2].m_characterAttribute, QCA_Fat) << "the request's own attribute";
    // The runner was queued without an attribute, so the director's script was asked when its
    // request was built.
    EXPECT_EQ(Requests()[3].m_characterAttribute, QCA_Fat) << "none of its own: the director's script chose";
    EXPECT_EQ(Requests()[3].m_spawningPriority, static_cast<int32>(EQSpawningPriority::Horde));
    EXPECT_EQ(scripted->m_spawnedEvents, pawns);
    TArray<FString> events;
    for (AQPawnAI* pawn : pawns) events.Add("spawned:" + pawn->GetName());
    events.Add("finished");
    // The finished event comes after the fourth pawn's own event, so a listener knows the last
    // pawn before it hears that the work is over.
    EXPECT_EQ(listener->m_events, events);
    // The link back to the position sits in the pawn's data object, and the death event depends on
    // it.
    for (AQPawnAI* pawn : pawns) EXPECT_EQ(pawn->m_pawnAIData->m_spawnPositionScripted.Get(), scripted);
}

TEST_F(QAISpawnPositionTest, AScriptedPositionUsesItsRadiiAndAFailedRequestIsNotQueuedAgain)
{
    AQAISpawnPositionScripted* scripted = SpawnPoint<AQAISpawnPositionScripted>();
    scripted->m_despawnRadius = 3300.0f;
    scripted->m_roamingRadius = 450.0f;
    scripted->m_spawnDelay = 0.5f;
    scripted->StartSpawningSpecific(QET_Walker, 2, QCA_None, EQSpawningPriority::Generic);
    AIWorld()->m_ignoreSpawnRequests = true;
    // The refusal arrives during the check itself, so the position has already let go of the
    // request and taken the time from the clock when the call returns.
    Check(scripted, 200.0f);
    EXPECT_TRUE(Requests().IsEmpty());
    EXPECT_FALSE(scripted->m_blockSpawnUntilLastRequestHasFinished) << "the refusal ended it";
    EXPECT_EQ(scripted->m_timestampLastSpawn, 200.0f);
    // Of the two walkers the refused one is dropped. It is not tried again, so a group can end up
    // smaller than asked for.
    EXPECT_EQ(scripted->m_spawnRequests.Num(), 1) << "the failed request is gone";

    AIWorld()->m_ignoreSpawnRequests = false;
    // Exactly half a second after the failure is still too early, as the delay has to be exceeded.
    Check(scripted, 200.5f);
    EXPECT_TRUE(Requests().IsEmpty()) << "the delay counts from the failure";
    Check(scripted, 200.6f);
    ASSERT_EQ(Requests().Num(), 1);
    // The despawn radius of the position becomes the request's respawn radius. When it is not set,
    // the default radius is used instead.
    EXPECT_EQ(Requests()[0].m_respawnRadius, 3300.0f);
    EXPECT_EQ(Requests()[0].m_roamingRadius, 450.0f);
    // A failure reported from outside is treated like the refusal above: it lifts the block and
    // removes the entry.
    scripted->OnSpawnRequestFailed();  // as the AI world reports a later failure
    EXPECT_FALSE(scripted->m_blockSpawnUntilLastRequestHasFinished);
    EXPECT_TRUE(scripted->m_spawnRequests.IsEmpty());
}

TEST_F(QAISpawnPositionTest, ScriptsQueueAGroupOnlyWhenNothingIsLeftAndSpecificRequestsAlways)
{
    AQAISpawnPositionScripted* scripted = SpawnPoint<AQAISpawnPositionScripted>();
    UQDataTable* table = GroupTable("PositionTestWaves", {GroupRow("Wave", "QET_Walker", 2.0f), GroupRow("Wave", "QET_Thug", 1.0f, 2.0f)});

    // An amount of zero or below queues nothing and leaves the position free to start a group
    // afterwards.
    scripted->StartSpawningSpecific(QET_Walker, 0, QCA_None, EQSpawningPriority::Generic);
    EXPECT_TRUE(scripted->m_spawnRequests.IsEmpty()) << "amount 0";
    scripted->StartSpawningSpecific(QET_Walker, -3, QCA_None, EQSpawningPriority::Generic);
    EXPECT_TRUE(scripted->m_spawnRequests.IsEmpty()) << "a negative amount";

    // A scripted position has no enemy of its own to compare with, so the walkers and the thug are
    // queued together, unlike at a plain position.
    scripted->StartSpawningGroup(table, FName("Wave"), EQSpawningPriority::Test0);
    ASSERT_EQ(scripted->m_spawnRequests.Num(), 3) << "every category";
    int32 thugs = 0;
    for (const FQSpawnGroupRequest& request : scripted->m_spawnRequests)
    {
        EXPECT_EQ(request.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Test0));
        if (request.m_enemyType == QET_Thug)
        {
            ++thugs;
            EXPECT_EQ(request.m_limbDestruction, QZLDS_LegsAreDamaged);
        }
    }
    EXPECT_EQ(thugs, 1);

    m_nav.m_logs.Clear();
    // The three entries of the first call are still waiting, so the second is refused as a whole
    // and the queue keeps its size.
    scripted->StartSpawningGroup(table, FName("Wave"), EQSpawningPriority::Generic);
    EXPECT_TRUE(m_nav.m_logs.Contains(
        "AQAISpawnPositionScripted::StartSpawningGroup - Can not spawn. There are still Ais left to spawn from previously triggered start.",
        "LogQAISpawn", ELogVerbosity::Error));
    EXPECT_EQ(scripted->m_spawnRequests.Num(), 3);

    // Specific requests are added behind what is waiting, and the amount of 2 makes two separate
    // entries.
    scripted->StartSpawningSpecific(QET_Runner, 2, QCA_Fat, EQSpawningPriority::Horde);
    ASSERT_EQ(scripted->m_spawnRequests.Num(), 5) << "appended to what is pending";
    EXPECT_EQ(scripted->m_spawnRequests[4].m_enemyType, QET_Runner);
    EXPECT_EQ(scripted->m_spawnRequests[4].m_characterAttribute, QCA_Fat);
    EXPECT_EQ(scripted->m_spawnRequests[4].m_limbDestruction, QZLDS_None);

    // Stopping clears the queue, which is also the condition for starting a group again.
    scripted->StopSpawning();
    EXPECT_TRUE(scripted->m_spawnRequests.IsEmpty());
    // Without a bound this amount would try to store two billion entries. The warning names both
    // the amount asked for and the 1000 that were queued.
    scripted->StartSpawningSpecific(QET_Walker, 2000000000, QCA_None, EQSpawningPriority::Generic);
    EXPECT_EQ(scripted->m_spawnRequests.Num(), 1000) << "a script's absurd amount is bounded";
    EXPECT_TRUE(m_nav.m_logs.Contains("amount 2000000000 is more than 1000; 1000 queued", "LogQAISpawn", ELogVerbosity::Warning));
    scripted->StopSpawning();
    scripted->StartSpawningGroup(table, FName("Wave"), EQSpawningPriority::Generic);
    EXPECT_EQ(scripted->m_spawnRequests.Num(), 3) << "stopped, it may start again";
}

TEST_F(QAISpawnPositionTest, AScriptedPositionTakesTurnsOverItsOffsetsAvoidingThoseAPlayerSees)
{
    struct Case
    {
        const char* name;
        bool mapAvoidsSight;
        float playerYaw;  // the player stands at the origin; offset 0 lies ahead of yaw 0, offset 1 behind
        TArray<int32> expected;  // offsets of three spawns in a row
    };
    // Avoiding sight changes which offset is taken but not how the turn moves. With offset 0 in
    // view the choices start at 0, 1 and 0 and still end at offset 1 each time.
    const Case cases[] = {
        {"the map does not mind: plain turns", false, 0.0f, {0, 1, 0}},
        {"offset 0 seen: offset 1 each time", true, 0.0f, {1, 1, 1}},
        {"offset 1 seen: offset 0 each time", true, 180.0f, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the player of the last case. He stood at the same place and could have seen the
        // offset meant to be hidden.
        ClearScene();
        m_settings->m_enableSpawnInvisiblyForSpawnPositionScripted = c.mapAvoidsSight;
        SpawnPlayer(FVector(0.0f, 0.0f, 0.0f), c.playerYaw);
        AQAISpawnPositionScripted* scripted = SpawnPoint<AQAISpawnPositionScripted>(FVector(0.0f, 0.0f, 0.0f));
        scripted->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));
        // rotated with the actor: offset (0, -1000) lands at x 1000, (0, 1000) at x -1000
        scripted->m_spawnLocations = {FVector(0.0f, -1000.0f, 0.0f), FVector(0.0f, 1000.0f, 0.0f)};
        // The offset is turned by the actor's yaw of 90 and raised by 122, the same lift as for a
        // walker's spot at a plain position.
        ASSERT_TRUE(scripted->GetSpawnLocationForIndex(0).Equals(FVector(1000.0f, 0.0f, 122.0f), 1e-2f))
            << *scripted->GetSpawnLocationForIndex(0).ToString();
        scripted->StartSpawningSpecific(QET_Thug, 3, QCA_None, EQSpawningPriority::Generic);
        for (int32 i = 0; i < 3; ++i)
        {
            // The rounds are ten seconds apart and each ends one second in, which leaves nine
            // seconds against a delay of 2.
            Check(scripted, 200.0f + 10.0f * i);
            ASSERT_EQ(Requests().Num(), i + 1);
            // The request lies another 90 above the offset's location, the half height of the
            // thug, which makes z 212.
            EXPECT_TRUE(Requests()[i].m_spawnLocation.Equals(scripted->GetSpawnLocationForIndex(c.expected[i]) + FVector(0.0f, 0.0f, 90.0f), 1e-2f))
                << i << ": " << *Requests()[i].m_spawnLocation.ToString();
            Finish(scripted, 201.0f + 10.0f * i);
        }
        // Three choices from 0 give 1 in all the cases, since the index steps once for a choice
        // however many offsets were looked at.
        EXPECT_EQ(scripted->m_nextSpawnLocationIndexToUse, 1) << "one step per choice, kept within the offsets";
        scripted->Destroy();
    }
}

TEST_F(QAISpawnPositionTest, AScriptedPositionWithoutOffsetsOrWithAllSeenFallsBackAsItShould)
{
    m_settings->m_enableSpawnInvisiblyForSpawnPositionScripted = true;
    AQAISpawnPositionScripted* scripted = SpawnPoint<AQAISpawnPositionScripted>(FVector(400.0f, 0.0f, 0.0f));
    EXPECT_TRUE(scripted->ChooseSpawnLocation(30.0f, 90.0f).Equals(FVector(400.0f, 0.0f, 0.0f), 1e-3f)) << "no offsets: its own place";
    // Without offsets there is no turn to take, so the index stays where it is.
    EXPECT_EQ(scripted->m_nextSpawnLocationIndexToUse, 0);
    scripted->StartSpawningSpecific(QET_Thug, 1, QCA_None, EQSpawningPriority::Generic);
    Check(scripted, 200.0f);
    ASSERT_EQ(Requests().Num(), 1);
    // The actor's own place is not raised by the 122 that an offset gets. Only the half height is
    // added when the request is made.
    EXPECT_TRUE(Requests()[0].m_spawnLocation.Equals(FVector(400.0f, 0.0f, 90.0f), 1e-3f)) << "raised by the thug's half height";

    // a player far to the south looking north sees both offsets
    SpawnPlayer(FVector(400.0f, -3000.0f, 0.0f), 90.0f);
    scripted->m_spawnLocations = {FVector(500.0f, 0.0f, 0.0f), FVector(-500.0f, 0.0f, 0.0f)};
    // An index beyond the offsets is brought into range when the next choice begins, so 7 starts
    // the search at offset 1.
    scripted->m_nextSpawnLocationIndexToUse = 7;
    // When no offset is hidden the position falls back to the first one, whereas a nest in the
    // same situation keeps the last it tried.
    EXPECT_TRUE(scripted->ChooseSpawnLocation(30.0f, 90.0f).Equals(scripted->GetSpawnLocationForIndex(0), 1e-3f)) << "all seen: the first";
    // The step is added after the index was brought into range, so 1 becomes 2 and is wrapped by
    // the choice after this one.
    EXPECT_EQ(scripted->m_nextSpawnLocationIndexToUse, 2) << "7 mod 2, one step on";
}

TEST_F(QAISpawnPositionTest, AnAISpawnedByAScriptedPositionTellsItWhenItDies)
{
    // Needed because a pawn refuses to die before the match has started, and the two Die calls
    // below would then fail.
    if (!m_nav.m_gameMode->HasMatchStarted()) m_nav.m_gameMode->StartMatch();
    ASSERT_TRUE(m_nav.m_gameMode->HasMatchStarted()) << "a pawn dies only in a started match";
    AQAISpawnPositionScripted* scripted = SpawnPoint<AQAISpawnPositionScripted>();
    UQTestSpawnPositionListener* listener = NewObject<UQTestSpawnPositionListener>();
    scripted->OnQPawnDied.AddDynamic(listener, &UQTestSpawnPositionListener::OnDied);
    // No request is queued here. The finish alone ties the pawn to the position through its data
    // object.
    AQPawnAI* pawn = Finish(scripted, 200.0f);
    AQAISpawnPosition* plain = SpawnPoint();
    AQPawnAI* other = Finish(plain, 201.0f);
    const FDamageEvent blow(UQTestBluntDamageType::StaticClass());
    // This pawn came from a plain position, so its data object names no scripted one and the
    // listener must stay silent.
    ASSERT_TRUE(Cast<IQInterface_PawnHealth>(other)->Die(other->GetMaxHealth(), blow, nullptr, nullptr));
    EXPECT_TRUE(listener->m_events.IsEmpty()) << "not the scripted position's AI";
    // The same blow on the scripted position's own pawn now brings exactly one event, which names
    // that pawn.
    ASSERT_TRUE(Cast<IQInterface_PawnHealth>(pawn)->Die(pawn->GetMaxHealth(), blow, nullptr, nullptr));
    EXPECT_EQ(listener->m_events, TArray<FString>{"died:" + pawn->GetName()});
}
}  // namespace
