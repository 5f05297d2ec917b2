// Despawning, respawning and region reset through the spawn director on a dedicated server with the
// game's mode and its AI world: which AI leave when no player is near, the record an AI leaves behind
// and its capacity, the records that return as spawn requests when a player comes back, and the
// reset of a region and the volume queries scripts use.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Spawning/QAIDespawnInfoCompact.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Spawning/QAISpawnVisibilityVolume.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QWorldSettings.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGame/AI/Spawning/QAIDirectorTestWorld.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"
#include "SpawnRule/QSpawnRule.h"

#include <gtest/gtest.h>

#include <functional>

// A spawn actor that counts its resets and checks nothing.
class AQTestDespawnResetSpawn : public AQAISpawn
{
    DECLARE_CLASS(AQTestDespawnResetSpawn, AQAISpawn)
public:
    using Super::Super;
    void SpawnCheck(float, float, float, float) override {}
    void UpdateCachedVolumes() override {}
    // Super is not called, so a reset leaves nothing behind but the count. The region test
    // compares these counts to see which spawn actors were reached.
    void ResetSpawning() override { ++m_resets; }
    int32 m_resets = 0;
};
IMPLEMENT_CLASS(AQTestDespawnResetSpawn, "/Script/RKGameTests", CLASS_None)

namespace
{
// The base point of the tests. Its height of 100 is shared by Along, so distances between places
// built from it run along X alone.
const FVector DespawnTestPlace(0.0f, 0.0f, 100.0f);

// Each test gets its own world, AI world and director. The tests mostly call single steps of the
// director directly, and set the clock and the actor locations by hand, so that one call gives one
// predictable result.
class QAISpawnDespawnTest : public ::testing::Test
{
public:  // the case tables arrange through a reference to the fixture
    void SetUp() override
    {
        // This comes first because it supplies the settings and the director that everything after
        // it uses.
        const FQAIDirectorTestWorld set = SetUpDirectorTestWorld(m_nav);
        m_settings = set.m_settings;
        m_director = set.m_director;
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_director
        // without a null check.
        ASSERT_NE(m_director, nullptr);
        // The time of the last warning is static and outlives the director of one test. Without
        // the reset here and in TearDown, the warning counts would depend on which tests ran
        // before.
        AQAISpawnDirector::s_lastDespawnLimitWarningTime = 0.0f;
    }
    void TearDown() override { AQAISpawnDirector::s_lastDespawnLimitWarningTime = 0.0f; }

    UWorld* World() const { return m_nav.GetWorld(); }
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }
    // Writes the world's clock directly without ticking anything. Time can therefore also go
    // backwards, which the warning test and the roaming test both use.
    void SetTime(float seconds) { World()->TimeSeconds = seconds; }
    template <class T>
    T* Spawn(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return World()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // A registered, activated AI whose root stands at location; nothing moves it.
    AQAIController* SpawnAI(const FVector& location)
    {
        // The agent is created at a fixed spot on the ground and only then moved to the wanted
        // location, after its movement component has stopped ticking. It then stays exactly there,
        // even 100 units up, so the distances in the tests hold.
        AQAIController* controller = m_nav.SpawnAgent(FVector(3000.0f, 3000.0f, 0.0f));
        AQPawnAI* pawn = controller->GetPawnAI();
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        pawn->SetActorLocation(location);
        // Set by hand to make the AI count as activated. Without it ShouldDespawnAI refuses the
        // AI, as the case "not activated yet" shows.
        pawn->m_finishedSpawning = true;
        return controller;
    }
    // Works like SpawnAI: movement stops first, then the pawn is placed. Earlier players stay in
    // the world, so a test that loops over cases has to move them away itself.
    AQPawnPlayer* SpawnPlayer(const FVector& location)
    {
        AQPawnPlayer* player = m_nav.SpawnPlayer(FVector::ZeroVector);
        player->GetCharacterMovement()->SetComponentTickEnabled(false);
        player->SetActorLocation(location);
        return player;
    }
    AQAISpawnVisibilityVolume* Volume(const FVector& center, float halfSize)
    {
        AQAISpawnVisibilityVolume* volume = Spawn<AQAISpawnVisibilityVolume>(center);
        // The bounds are relative to the volume's centre. A volume at Along(20000) with half size
        // 500 covers X from 19500 to 20500.
        volume->SetBrushBounds(FBox(FVector(-halfSize), FVector(halfSize)));
        return volume;
    }
    // Builds a despawn record by hand, without an AI. The despawn time goes into m_creationTime,
    // the field by which the earliest record is found when the list is full. The fields not set
    // here keep their defaults.
    FQS_AISpawnData Record(QE_EnemyType enemyType, const FVector& location, float respawnRadius, float despawnTime = 50.0f)
    {
        FQS_AISpawnData record;
        record.m_enemyType = enemyType;
        record.m_spawnLocation = location;
        record.m_respawnRadius = respawnRadius;
        record.m_creationTime = despawnTime;
        return record;
    }
    // The offset is on X only, so the distance from DespawnTestPlace is the absolute value of the
    // argument, and the distance between two such places is the difference of their arguments.
    static FVector Along(float distance) { return DespawnTestPlace + FVector(distance, 0.0f, 0.0f); }
    // Returns the AI world's live list and not a copy, so a reference taken to one of its entries
    // must not be used after the list changes.
    const TArray<FQS_AISpawnData>& Requests() const { return AIWorld()->m_spawnRequests; }

    FQAINavTestWorld m_nav;
    // Normal mode holds for the whole test, because in automation mode the despawn step does
    // nothing. A test may put another scoped mode inside a block, and normal mode is back when the
    // block ends.
    FScopedAISpawningMode m_normalSpawning{QAISpawningMode_Normal};
    AQWorldSettings* m_settings = nullptr;
    AQAISpawnDirector* m_director = nullptr;
};
}

// ---- who is despawned -----------------------------------------------------------------------------

TEST_F(QAISpawnDespawnTest, OnlyAnActivatedLivingCalmAIWithNoPlayerNearIsDespawned)
{
    m_director->m_defaultSpawnVisibilityRadius = 3000.0f;
    // Together with the default radius this gives a limit of 3000 + 500 = 3500. The cases put the
    // player at 3400, which keeps the AI, and at 3600, which lets it go.
    m_director->m_despawnRadiusCheckBonus = 500.0f;
    struct FCase
    {
        const char* name;
        // Each case changes only what it is about, starting from an AI that would be despawned.
        // The first case changes nothing and proves that starting point.
        std::function<void(QAISpawnDespawnTest&, AQAIController&, AQPawnAI&)> arrange;
        bool despawned;
    };
    const FCase cases[] = {
        {"calm and alone", [](QAISpawnDespawnTest&, AQAIController&, AQPawnAI&) {}, true},
        {"not activated yet", [](QAISpawnDespawnTest&, AQAIController&, AQPawnAI& p) { p.m_finishedSpawning = false; }, false},
        {"dead", [](QAISpawnDespawnTest&, AQAIController&, AQPawnAI& p) { p.m_pawnHealth->SetHealth(0.0f); }, false},
        {"searching", [](QAISpawnDespawnTest&, AQAIController&, AQPawnAI& p) { p.m_stance = QAIS_Searching; }, false},
        {"in combat", [](QAISpawnDespawnTest&, AQAIController&, AQPawnAI& p) { p.m_stance = QAIS_InCombat; }, false},
        {"player within default radius and bonus", [](QAISpawnDespawnTest& t, AQAIController&, AQPawnAI&) { t.SpawnPlayer(Along(3400.0f)); }, false},
        {"player beyond them", [](QAISpawnDespawnTest& t, AQAIController&, AQPawnAI&) { t.SpawnPlayer(Along(3600.0f)); }, true},
        {"own radius 4000 and the bonus",
         [](QAISpawnDespawnTest& t, AQAIController& c, AQPawnAI&) {
             // The AI's own radius replaces the default and the bonus still applies: 4000 + 500 =
             // 4500, so a player at 4400 keeps the AI and one at 4600 does not.
             c.m_respawnRadius = 4000.0f;
             t.SpawnPlayer(Along(4400.0f));
         },
         false},
        {"own radius 4000, player beyond the bonus",
         [](QAISpawnDespawnTest& t, AQAIController& c, AQPawnAI&) {
             c.m_respawnRadius = 4000.0f;
             t.SpawnPlayer(Along(4600.0f));
         },
         true},
        {"a radius of 1 falls back to the default",
         [](QAISpawnDespawnTest& t, AQAIController& c, AQPawnAI&) {
             // Taken literally, 1 + 500 = 501 would leave the player at 3400 out of range and the
             // AI would go. It stays because the default radius is used instead, with its limit of
             // 3500.
             c.m_respawnRadius = 1.0f;
             t.SpawnPlayer(Along(3400.0f));
         },
         false},
        {"player inside the respawn volume, far away",
         [](QAISpawnDespawnTest& t, AQAIController& c, AQPawnAI&) {
             // The player is 20000 from the AI, far past the limit of 3500, but stands in the
             // volume. With a volume set, being inside it is what counts.
             c.m_respawnVisibilityVolume = t.Volume(Along(20000.0f), 500.0f);
             t.SpawnPlayer(Along(20000.0f));
         },
         false},
        {"player near but outside the respawn volume",
         [](QAISpawnDespawnTest& t, AQAIController& c, AQPawnAI&) {
             // The reverse of the case before: the player is only 100 from the AI, yet the AI may
             // go because nobody is in its volume. Distance is not a second way to keep it.
             c.m_respawnVisibilityVolume = t.Volume(Along(20000.0f), 500.0f);
             t.SpawnPlayer(Along(100.0f));
         },
         true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQAIController* controller = SpawnAI(DespawnTestPlace);
        AQPawnAI* pawn = controller->GetPawnAI();
        c.arrange(*this, *controller, *pawn);
        // ShouldDespawnAI only answers the question. The AI is still there afterwards and no
        // record is written, which is why the loop has to remove the pawn itself.
        EXPECT_EQ(m_director->ShouldDespawnAI(controller), c.despawned);
        // clean up for the next case: the players and the AI
        for (APlayerController* player : World()->GetPlayerControllers())
            if (player && player->GetPawn()) player->GetPawn()->SetActorLocation(Along(1.0e6f));
        // Every case spawns its AI at the same place, so the old one has to go. The players are
        // only moved, to a distance of a million units that no radius in the table reaches.
        pawn->Destroy();
    }
    EXPECT_FALSE(m_director->ShouldDespawnAI(nullptr));
    EXPECT_FALSE(m_director->ShouldDespawnAI(Spawn<AQAIController>(DespawnTestPlace))) << "no pawn";
}

TEST_F(QAISpawnDespawnTest, TheDespawnStepWalksTheListByIndexSoTheAIMovedIntoAGapWaitsForTheNextTick)
{
    AQAIController* first = SpawnAI(DespawnTestPlace);
    SpawnAI(Along(100.0f));
    AQAIController* third = SpawnAI(Along(200.0f));
    // This AI is 100 from the player at 20100 and stays. The other three are at least 19900 away,
    // against a default radius of 1000.
    AQAIController* nearPlayer = SpawnAI(Along(20000.0f));
    SpawnPlayer(Along(20100.0f));
    m_director->m_defaultSpawnVisibilityRadius = 1000.0f;
    // The indices traced below depend on the controllers being listed in the order they were
    // spawned, so the start of the list is checked first.
    ASSERT_EQ(AIWorld()->GetAIControllerCount(), 4);
    ASSERT_EQ(AIWorld()->GetAIController(0), first);

    {
        // The block limits the scoped mode. Once it closes, normal spawning applies again, and the
        // same four AI are then open to the despawn step.
        FScopedAISpawningMode automation(QAISpawningMode_Automation);
        m_director->RunDespawnCheck();
        EXPECT_EQ(AIWorld()->GetAIControllerCount(), 4) << "automation mode despawns nothing";
    }

    // [first, second, third, near]: the first goes and the last moves into index 0, then the second
    // and the third go; the one moved to 0 waits
    m_director->RunDespawnCheck();
    // Index 0 removes the first AI and the last one takes its place: near, second, third. Index 1
    // removes the second and the third takes its place: near, third. Index 2 is past the end, so
    // the third AI was never looked at in this pass.
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 2);
    ASSERT_EQ(AIWorld()->GetAIControllerCount(), 2);
    EXPECT_EQ(AIWorld()->GetAIController(0), nearPlayer);
    EXPECT_EQ(AIWorld()->GetAIController(1), third);
    // The second pass finds the AI near the player at index 0 and keeps it, then removes the third
    // at index 1. The count of records rises from 2 to 3.
    m_director->RunDespawnCheck();
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 3);
    EXPECT_EQ(AIWorld()->GetAIControllerCount(), 1) << "the AI near a player stays";
}

// ---- the record ---------------------------------------------------------------------------------

TEST_F(QAISpawnDespawnTest, ADespawnedAIsRecordHoldsAllItTakesToCreateItAgain)
{
    // The values below differ from each other where they could be mixed up. The pawn stands at 250
    // and roams around 300, for example, so a record that took one location for the other would
    // fail.
    AQAIController* controller = SpawnAI(Along(250.0f));
    AQPawnAI* pawn = controller->GetPawnAI();
    pawn->SetActorRotation(FRotator(0.0f, 135.0f, 0.0f));
    pawn->SetEnemyType(QET_Runner);
    pawn->m_characterAttribute = QCA_Fat;
    pawn->m_threatRating = 12.5f;
    pawn->m_levelComponent->m_relativeLevel = 2;
    pawn->m_levelComponent->m_minimumLevel = 4;
    pawn->m_levelComponent->m_maximumLevel = 9;
    // The corpse action is needed for the pose set next to reach the record. The following test
    // shows that a pose alone is not kept.
    pawn->SetSpecialAction(QAISA_Corpse);
    pawn->SetCorpseSpawnVariation(QCSV_LyingBack1);
    pawn->m_visualDefinition.m_baseSkeletalMeshRecord.Asset = "/Game/SK_Despawned.SK_Despawned";
    pawn->m_visualDefinition.m_additionalSkeletalMeshRecords.AddDefaulted(2);
    pawn->m_visualDefinition.m_isFemale = true;
    UQSpawnRule* rule = NewObject<UQSpawnRule>(GetTransientPackage(), UQSpawnRule::StaticClass());
    pawn->m_spawnRuleParameters.m_visualDefinitionSpawnRule = rule;
    pawn->m_spawnRuleParameters.m_seed = 77;
    UQPawnAIData* data = NewObject<UQPawnAIData>(GetTransientPackage(), UQPawnAIData::StaticClass());
    pawn->m_pawnAIData = data;
    pawn->m_bodyPartsLocalData.SetNum(4);
    const char* zones[] = {"LeftArm", "Head", "RightLeg", "Torso"};
    // A limb counts as destroyed when its acknowledged health is zero or less. Here 0 and -3
    // qualify, while 50 and even 0.1 do not, which leaves LeftArm and RightLeg.
    const float health[] = {0.0f, 50.0f, -3.0f, 0.1f};
    for (int32 i = 0; i < 4; ++i)
    {
        pawn->m_bodyPartsLocalData[i].m_hitZone = FName(zones[i]);
        pawn->m_bodyPartsLocalData[i].m_healthAcknowledged = health[i];
    }
    controller->SetRoamingLocation(Along(300.0f));
    controller->SetRoamingRadius(700.0f);
    controller->m_respawnRadius = 2500.0f;
    AQAISpawnVisibilityVolume* visibility = Volume(Along(250.0f), 400.0f);
    controller->m_respawnVisibilityVolume = visibility;
    AQAISensingVolume* sensing = Spawn<AQAISensingVolume>(DespawnTestPlace);
    controller->GetTargetListComponent()->m_sensingVolumes = {sensing};
    // The clock is set before the despawn because the record is stamped with the world time at
    // that moment.
    SetTime(321.0f);

    // Called directly, so none of the conditions of ShouldDespawnAI are asked. DespawnAI writes
    // the record and removes the pawn whether or not a player is near.
    m_director->DespawnAI(controller);

    ASSERT_EQ(m_director->GetNumDespawnedAIs(), 1);
    // A reference into the director's array, valid only while no record is added or removed.
    const FQS_AISpawnData& record = m_director->m_despawnedAIInfos[0];
    EXPECT_FLOAT_EQ(record.m_creationTime, 321.0f);
    EXPECT_EQ(record.m_enemyType, QET_Runner);
    EXPECT_EQ(record.m_characterAttribute, QCA_Fat);
    EXPECT_EQ(record.m_roamingLocation, Along(300.0f));
    EXPECT_TRUE(record.m_spawnLocation.Equals(Along(250.0f), 0.01f));
    EXPECT_NEAR(record.m_spawnRotation.Yaw, 135.0f, 0.01f);
    EXPECT_FLOAT_EQ(record.m_roamingRadius, 700.0f);
    EXPECT_FLOAT_EQ(record.m_respawnRadius, 2500.0f);
    EXPECT_EQ(record.m_spawnVisibilityVolume, visibility);
    EXPECT_EQ(record.m_pawnAIData, data);
    EXPECT_EQ(record.m_level, 2);
    EXPECT_EQ(record.m_minLevel, 4);
    EXPECT_EQ(record.m_maxLevel, 9);
    EXPECT_FLOAT_EQ(record.m_threatRating, 12.5f);
    EXPECT_TRUE(record.m_characterDataName.IsNone()) << "no character row";
    EXPECT_EQ(record.m_sensingVolumes, TArray<AQAISensingVolume*>{sensing});
    EXPECT_EQ(record.m_corpseSpawnVariation, QCSV_LyingBack1);
    EXPECT_EQ(record.m_visualDefinition.m_baseSkeletalMeshRecord.Asset, "/Game/SK_Despawned.SK_Despawned");
    EXPECT_EQ(record.m_visualDefinition.m_additionalSkeletalMeshRecords.Num(), 2);
    EXPECT_TRUE(record.m_visualDefinition.m_isFemale);
    EXPECT_EQ(record.m_spawnRuleParameters.m_visualDefinitionSpawnRule, rule);
    EXPECT_EQ(record.m_spawnRuleParameters.m_seed, 77);
    // The limbs come in the order of the body parts array, and the comparison depends on that
    // order too.
    EXPECT_EQ(record.m_destroyedLimbs, (TArray<FName>{FName("LeftArm"), FName("RightLeg")}));
    // what the AI does not decide stays as a new request has it
    EXPECT_EQ(record.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Generic));
    EXPECT_FALSE(record.m_spawner.IsValid());
    EXPECT_FALSE(record.m_spawnWithoutMovement);
    EXPECT_FALSE(record.m_spawnWithoutCollision);
    EXPECT_EQ(record.m_spawningState, QAISRSS_SpawnInfo);

    EXPECT_TRUE(pawn->IsPendingKillPending()) << "a runtime pawn is destroyed";
    EXPECT_EQ(AIWorld()->GetAIControllerCount(), 0);
}

TEST_F(QAISpawnDespawnTest, OnlyACorpseKeepsItsCorpsePoseAndAnAIWithoutPawnLeavesNoRecord)
{
    AQAIController* controller = SpawnAI(Along(250.0f));
    AQPawnAI* pawn = controller->GetPawnAI();
    pawn->SetCorpseSpawnVariation(QCSV_LyingBack1);  // a pose, but the AI is no corpse now
    m_director->DespawnAI(controller);
    ASSERT_EQ(m_director->GetNumDespawnedAIs(), 1);
    EXPECT_EQ(m_director->m_despawnedAIInfos[0].m_corpseSpawnVariation, QCSV_None);

    // There is nothing to record without a pawn, and null is accepted as well. The count stays at
    // the one record made above.
    m_director->DespawnAI(Spawn<AQAIController>(DespawnTestPlace));
    m_director->DespawnAI(nullptr);
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 1);
}

// FindOrCreateDespawnInfoEntry only chooses the entry. The caller fills it, so the test writes the
// times itself between calls and compares the addresses of the entries returned.
TEST_F(QAISpawnDespawnTest, AtTheLimitAFreeRecordIsReusedFirstElseTheOldestIsOverwrittenWithARateLimitedWarning)
{
    // The default limit is checked because the list below is filled to exactly that number. With
    // one record fewer, the call would not be at the limit.
    ASSERT_EQ(m_director->m_maximumDespawnedRecords, 500);
    for (int32 i = 0; i < 500; ++i) m_director->m_despawnedAIInfos.Add(Record(QET_Walker, Along(10.0f * i), 100.0f, 10.0f + i));
    // The filled records have times from 10 to 509, so 5 makes index 300 the earliest. A choice by
    // position instead of time would return another entry.
    m_director->m_despawnedAIInfos[300].m_creationTime = 5.0f;
    TArray<FQS_AISpawnData>& records = m_director->m_despawnedAIInfos;

    FLogCapture log;
    const FString warning = "QAISpawn Director: DespawnedAI array limit hit. Old DespawnInfos will get overridden.";
    SetTime(600.0f);
    FQS_AISpawnData* entry = &m_director->FindOrCreateDespawnInfoEntry();
    EXPECT_EQ(entry, &records[300]) << "the earliest despawn";
    EXPECT_EQ(records.Num(), 500);
    EXPECT_EQ(log.Count(warning, "LogQAI", ELogVerbosity::Warning), 1);
    // Stamps the entry as DespawnAI would. If it kept its time of 5, the next call would pick
    // index 300 again instead of index 0 with its time of 10.
    entry->m_creationTime = 600.0f;

    // Only 4 seconds after the warning at 600. The entry is still handed out for overwriting; the
    // limit on the rate affects the log alone.
    SetTime(604.0f);
    entry = &m_director->FindOrCreateDespawnInfoEntry();
    EXPECT_EQ(entry, &records[0]);
    EXPECT_EQ(log.Count(warning), 1) << "within 5 s: no second warning";
    entry->m_creationTime = 604.0f;

    // two records share the earliest time: the first of them
    records[5].m_creationTime = 11.0f;
    // This is 5.5 seconds after the warning at 600 but only 1.5 after the silent call at 604. A
    // warning is due only because a suppressed one does not restart the interval.
    SetTime(605.5f);
    EXPECT_EQ(&m_director->FindOrCreateDespawnInfoEntry(), &records[1]);
    EXPECT_EQ(log.Count(warning), 2) << "more than 5 s after the last warning";

    // a free record comes first, wherever it is
    records[250].m_enemyType = QET_Invalid;
    // Long past the interval, so a silent log here cannot come from the rate limit. Record 250 has
    // a time of 260 and is far from the earliest; it is chosen because its enemy type marks it as
    // free.
    SetTime(700.0f);
    EXPECT_EQ(&m_director->FindOrCreateDespawnInfoEntry(), &records[250]);
    EXPECT_EQ(log.Count(warning), 2) << "a free record is no overwrite";

    // a new world's clock starts behind the last warning: it warns again
    records[250].m_enemyType = QET_Walker;
    // The last warning was at 605.5, so the time since then is negative. A plain test for more
    // than 5 seconds would stay silent until the new clock had passed 610.5.
    SetTime(1.0f);
    m_director->FindOrCreateDespawnInfoEntry();
    EXPECT_EQ(log.Count(warning), 3);
}

TEST_F(QAISpawnDespawnTest, The501stDespawnOverwritesTheEarliestAndWithoutLimitNothingIsOverwritten)
{
    for (int32 i = 0; i < 500; ++i) m_director->m_despawnedAIInfos.Add(Record(QET_Walker, Along(1.0f), 100.0f, 200.0f + i));
    // The other times run from 200 to 699, so index 7 is the earliest and is the one the despawn
    // below must replace. The list keeps its 500 entries.
    m_director->m_despawnedAIInfos[7].m_creationTime = 10.0f;
    AQAIController* controller = SpawnAI(Along(777.0f));
    controller->GetPawnAI()->SetEnemyType(QET_Runner);
    m_director->DespawnAI(controller);
    ASSERT_EQ(m_director->GetNumDespawnedAIs(), 500);
    EXPECT_EQ(m_director->m_despawnedAIInfos[7].m_enemyType, QET_Runner);
    EXPECT_TRUE(m_director->m_despawnedAIInfos[7].m_spawnLocation.Equals(Along(777.0f), 0.01f));

    // Zero and negative limits both mean no limit, so the list grows from 500 to 501 and then 502.
    // At the second pass it already ends in a free record from the first, and still a new one is
    // added: free records are reused only under a limit.
    for (int32 limit : {0, -3})
    {
        m_director->m_maximumDespawnedRecords = limit;
        const int32 before = m_director->GetNumDespawnedAIs();
        m_director->FindOrCreateDespawnInfoEntry();
        EXPECT_EQ(m_director->GetNumDespawnedAIs(), before + 1) << limit;
        EXPECT_EQ(m_director->m_despawnedAIInfos.Last().m_enemyType, QET_Invalid) << "a new record with the defaults";
    }
}

// ---- respawning ---------------------------------------------------------------------------------

TEST_F(QAISpawnDespawnTest, ARecordRespawnsWhenAPlayerComesWithinItsStoredRadiusOrIntoItsVolume)
{
    // The radius stored in the record is used as it is. Compared with 4000, 3900 is inside and
    // 4100 outside; a margin of 500, as the despawn test sets, would let 4100 in.
    struct FCase
    {
        const char* name;
        float respawnRadius;
        bool withVolume;
        float playerDistance;
        bool respawned;
    };
    const FCase cases[] = {
        {"inside the radius", 4000.0f, false, 3900.0f, true},
        {"outside the radius", 4000.0f, false, 4100.0f, false},
        {"radius -1 acts as 1: closer than 1", -1.0f, false, 0.5f, true},
        {"radius -1: no default radius", -1.0f, false, 2.0f, false},
        {"inside the volume, beyond the radius", 10.0f, true, 300.0f, true},
        {"outside the volume, within the radius", 100000.0f, true, 700.0f, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cases that do not respawn leave their record behind, and those that do leave a request.
        // Both lists are emptied so that the counts belong to the current case.
        m_director->m_despawnedAIInfos.Empty();
        AIWorld()->m_spawnRequests.Empty();
        FQS_AISpawnData record = Record(QET_Walker, DespawnTestPlace, c.respawnRadius);
        // The volume reaches 500 from the record, so 300 is inside and 700 is not. As with
        // despawning, a volume decides in place of the radius, even a radius of 100000.
        if (c.withVolume) record.m_spawnVisibilityVolume = Volume(DespawnTestPlace, 500.0f);
        m_director->m_despawnedAIInfos.Add(record);
        AQPawnPlayer* player = SpawnPlayer(Along(c.playerDistance));
        m_director->RunRespawnCheck();
        EXPECT_EQ(Requests().Num(), c.respawned ? 1 : 0);
        // The record and the request trade places: a respawned record leaves the director's list
        // in the same call that adds the request, so the AI is not held in both.
        EXPECT_EQ(m_director->GetNumDespawnedAIs(), c.respawned ? 0 : 1);
        // The player stays in the world for the later cases and would bring their records back if
        // it remained near.
        player->SetActorLocation(Along(1.0e6f));
    }
}

TEST_F(QAISpawnDespawnTest, TwoRecordsRespawnableInOneTickReturnOneTickApartAndFreeRecordsNever)
{
    // All five start out of reach of their radius of 100. Two are then moved close to the player,
    // the walker at 10 and the runner at 20.
    for (int32 i = 0; i < 5; ++i) m_director->m_despawnedAIInfos.Add(Record(QET_Walker, Along(100000.0f + i), 100.0f));
    m_director->m_despawnedAIInfos[3].m_spawnLocation = Along(10.0f);
    m_director->m_despawnedAIInfos[4].m_spawnLocation = Along(20.0f);
    m_director->m_despawnedAIInfos[4].m_enemyType = QET_Runner;
    FQS_AISpawnData freeRecord = Record(QET_Invalid, Along(5.0f), 100.0f);
    m_director->m_despawnedAIInfos.Insert(freeRecord, 0);  // a free record near the player: never respawned
    SpawnPlayer(DespawnTestPlace);
    SetTime(400.0f);

    // The list is free, far, far, far, walker, runner. Index 4 returns the walker and the runner
    // moves into its place. The walk goes on to index 5, now past the end, so the runner waits for
    // the next call.
    m_director->RunRespawnCheck();
    ASSERT_EQ(Requests().Num(), 1);
    EXPECT_EQ(Requests()[0].m_enemyType, QET_Walker);
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 5);
    EXPECT_EQ(m_director->m_despawnedAIInfos[4].m_enemyType, QET_Runner) << "moved into the freed place";
    m_director->RunRespawnCheck();
    ASSERT_EQ(Requests().Num(), 2);
    EXPECT_EQ(Requests()[1].m_enemyType, QET_Runner);
    // The three distant records and the free one are left. The free one is only 5 from the player
    // and was passed over in both calls.
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 4);
    EXPECT_EQ(m_director->m_despawnedAIInfos[0].m_enemyType, QET_Invalid);
    // the request is asked now, whatever time the despawn had: the AI world's timeout counts from here
    EXPECT_FLOAT_EQ(Requests()[0].m_creationTime, 400.0f);
}

TEST_F(QAISpawnDespawnTest, ADespawnedAIComesBackAsARequestWithItsLookLimbsAndGenericPriority)
{
    m_director->m_defaultSpawnVisibilityRadius = 1000.0f;
    AQAIController* controller = SpawnAI(Along(5000.0f));
    AQPawnAI* pawn = controller->GetPawnAI();
    pawn->SetEnemyType(QET_Walker);
    // A priority other than the generic one, to show that it is not carried over: the request
    // below has Generic.
    pawn->m_spawningPriority = static_cast<int32>(EQSpawningPriority::Horde);
    pawn->m_visualDefinition.m_baseSkeletalMeshRecord.Asset = "/Game/SK_Back.SK_Back";
    pawn->m_visualDefinition.m_additionalVoiceOverString = "Gravel";
    pawn->m_bodyPartsLocalData.SetNum(1);
    // The health of this body part is left at its default, which counts as destroyed, so LeftLeg
    // is expected among the limbs of the request.
    pawn->m_bodyPartsLocalData[0].m_hitZone = FName("LeftLeg");
    controller->m_respawnRadius = 2000.0f;
    AQPawnPlayer* player = SpawnPlayer(DespawnTestPlace);

    SetTime(50.0f);
    m_director->RunDespawnCheck();
    ASSERT_EQ(m_director->GetNumDespawnedAIs(), 1);
    // The player is 5000 from the record, beyond its radius of 2000, so a despawn is not undone at
    // once by the respawn check that follows it.
    m_director->RunRespawnCheck();
    EXPECT_TRUE(Requests().IsEmpty()) << "no player within 2000 yet";

    SetTime(500.0f);  // long after the despawn
    // The distance falls to 5000 - 3500 = 1500, within the stored 2000. The 450 seconds since the
    // despawn make no difference, as only the player's position counts.
    player->SetActorLocation(Along(3500.0f));
    m_director->RunRespawnCheck();
    ASSERT_EQ(Requests().Num(), 1);
    const FQS_AISpawnData& request = Requests()[0];
    EXPECT_EQ(request.m_visualDefinition.m_baseSkeletalMeshRecord.Asset, "/Game/SK_Back.SK_Back");
    EXPECT_EQ(request.m_visualDefinition.m_additionalVoiceOverString, "Gravel");
    EXPECT_EQ(request.m_destroyedLimbs, TArray<FName>{FName("LeftLeg")});
    EXPECT_EQ(request.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Generic));
    EXPECT_TRUE(request.m_spawnLocation.Equals(Along(5000.0f), 0.01f));
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 0);
}

// The live AI and its record must weigh the same, and only one of them may count at a time. If the
// record did not count, the level would drop to 0 on despawning; if both did, it would reach 60.
TEST_F(QAISpawnDespawnTest, RecordsStillCountAsThreatAroundWhereTheyWillReturn)
{
    AQAIController* controller = SpawnAI(DespawnTestPlace);
    controller->GetPawnAI()->SetEnemyType(QET_Walker);
    controller->GetPawnAI()->SetTeamIndex(QTI_TeamZombies);
    controller->GetPawnAI()->m_threatRating = 30.0f;
    const float before = m_director->CalcAIThreatLevelAroundLocation(DespawnTestPlace, QTI_TeamZombies);
    m_director->DespawnAI(controller);
    EXPECT_FLOAT_EQ(m_director->CalcAIThreatLevelAroundLocation(DespawnTestPlace, QTI_TeamZombies), before);
    // Equality before and after would also hold if both were 0, so the value itself is checked
    // against the pawn's threat rating.
    EXPECT_FLOAT_EQ(before, 30.0f);
}

// ---- region reset and the volume queries --------------------------------------------------------

TEST_F(QAISpawnDespawnTest, AResetRegionLosesItsAIWithoutRecordsItsRecordsAndResetsItsSpawnActors)
{
    // Covers X from -1000 to 1000. The AI at 100 and -300, the records at 0, 200 and 900 and the
    // spawn actor at 50 are inside; the rest are outside.
    AQAISpawnVisibilityVolume* region = Volume(DespawnTestPlace, 1000.0f);
    m_director->m_defaultSpawnVisibilityRadius = 10000.0f;
    AQAIController* inside1 = SpawnAI(Along(100.0f));
    AQAIController* inside2 = SpawnAI(Along(-300.0f));
    AQAIController* outside = SpawnAI(Along(5000.0f));
    for (float x : {0.0f, 200.0f, 900.0f}) m_director->m_despawnedAIInfos.Add(Record(QET_Walker, Along(x), 100.0f));
    // The list becomes 0, 3000, 200, 900. If a removal moves the last record into the gap, the one
    // at 900 lands at index 0, and a walk that stepped on would leave it behind.
    m_director->m_despawnedAIInfos.Insert(Record(QET_Runner, Along(3000.0f), 100.0f), 1);
    AQTestDespawnResetSpawn* spawnInside = Spawn<AQTestDespawnResetSpawn>(Along(50.0f));
    AQTestDespawnResetSpawn* spawnOutside = Spawn<AQTestDespawnResetSpawn>(Along(4000.0f));
    // A spawn actor may already be waiting for initialization. It is added only if it is not, so
    // that each one appears once and the count of 2 below holds.
    for (AQAISpawn* spawn : {static_cast<AQAISpawn*>(spawnInside), static_cast<AQAISpawn*>(spawnOutside)})
        if (!AIWorld()->m_globalPreInitializeSpawnActorList.Contains(TWeakObjectPtr<AQAISpawn>(spawn))) AIWorld()->AddToBeInitializedSpawnActor(spawn);
    AIWorld()->InitializeSpawnActors();
    ASSERT_EQ(AIWorld()->m_globalSpawnActorList.Num(), 2);
    // players near everything, so that the tick's own despawn step leaves the AI alone
    SpawnPlayer(Along(100.0f));
    SpawnPlayer(Along(5000.0f));

    // A null region changes nothing: all four records stay and no AI is queued for removal.
    m_director->ClearAndResetRegion(nullptr);
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 4);
    EXPECT_TRUE(m_director->m_toDestroyAIs.IsEmpty());

    // The records are dropped and the spawn actors reset within this call. The AI are only put in
    // m_toDestroyAIs and stay alive until the director ticks.
    m_director->ClearAndResetRegion(region);
    EXPECT_EQ(m_director->m_toDestroyAIs, (TArray<AQPawnAI*>{inside1->GetPawnAI(), inside2->GetPawnAI()}));
    ASSERT_EQ(m_director->GetNumDespawnedAIs(), 1) << "the three records inside are gone, none missed";
    EXPECT_EQ(m_director->m_despawnedAIInfos[0].m_enemyType, QET_Runner);
    EXPECT_EQ(spawnInside->m_resets, 1);
    EXPECT_EQ(spawnOutside->m_resets, 0);
    EXPECT_FALSE(inside1->GetPawnAI()->IsPendingKillPending()) << "despawned by the director's tick";

    // The pawns are fetched before the tick, while their controllers still have them. After it,
    // the controllers of removed AI are not used again.
    AQPawnAI* pawn1 = inside1->GetPawnAI();
    AQPawnAI* pawn2 = inside2->GetPawnAI();
    m_director->Tick(0.1f);
    EXPECT_TRUE(pawn1->IsPendingKillPending());
    EXPECT_TRUE(pawn2->IsPendingKillPending());
    EXPECT_FALSE(outside->GetPawnAI()->IsPendingKillPending());
    // The one record is the runner at 3000, which was there before. A normal despawn of the two AI
    // would have brought the count to 3.
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 1) << "no records for the reset AI";
    EXPECT_EQ(AIWorld()->GetAIControllerCount(), 1);
}

// The same AI is both queued by the reset and open to the ordinary despawn step in one tick. The
// reset has to win, since the despawn step would write a record and a returning player would bring
// the AI back.
TEST_F(QAISpawnDespawnTest, AResetRegionsAIWithNoPlayerNearLeavesOnceAndWithoutARecord)
{
    AQAISpawnVisibilityVolume* region = Volume(DespawnTestPlace, 1000.0f);
    AQAIController* inside = SpawnAI(Along(100.0f));
    // far from the AI: the tick's despawn step would take it back too
    SpawnPlayer(Along(50000.0f));
    m_director->ClearAndResetRegion(region);
    AQPawnAI* pawn = inside->GetPawnAI();
    m_director->Tick(0.1f);
    EXPECT_TRUE(pawn->IsPendingKillPending());
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 0) << "the reset AI does not come back";
    EXPECT_EQ(AIWorld()->GetAIControllerCount(), 0);
}

TEST_F(QAISpawnDespawnTest, TheVolumeQueriesReportTheRecordsInsideInOrderFreeOnesIncluded)
{
    AQAISpawnVisibilityVolume* volume = Volume(DespawnTestPlace, 500.0f);
    FQS_AISpawnData fat = Record(QET_Runner, Along(100.0f), 10.0f);
    fat.m_characterAttribute = QCA_Fat;
    // The volume covers X from -500 to 500, so the records at 100, -200 and 400 are inside and the
    // one at 2000 is not. The results follow the order of this list, not the distance.
    m_director->m_despawnedAIInfos = {Record(QET_Walker, Along(2000.0f), 10.0f), fat, Record(QET_Invalid, Along(-200.0f), 10.0f),
                                      Record(QET_Walker, Along(400.0f), 10.0f)};
    TArray<FQAIDespawnInfoCompact> infos;
    // The output array starts with three stale entries. It has to be emptied by the query, or the
    // result would hold six entries instead of three.
    infos.AddDefaulted(3);
    m_director->GetDespawnedAIInfoInVolume(volume, infos);
    ASSERT_EQ(infos.Num(), 3);
    EXPECT_EQ(infos[0].m_location, Along(100.0f));
    EXPECT_EQ(infos[0].m_enemyType, QET_Runner);
    EXPECT_EQ(infos[0].m_characterAttribute, QCA_Fat);
    EXPECT_EQ(infos[1].m_enemyType, QET_Invalid);
    EXPECT_EQ(infos[2].m_location, Along(400.0f));
    // The count agrees with the number of entries reported above, so a free record inside the
    // volume is counted as well.
    EXPECT_EQ(m_director->GetDespawnedInVolumeCount(volume), 3);

    // The array still holds the three results from before, so finding it empty shows that a null
    // volume also clears the output.
    m_director->GetDespawnedAIInfoInVolume(nullptr, infos);
    EXPECT_TRUE(infos.IsEmpty());
    EXPECT_EQ(m_director->GetDespawnedInVolumeCount(nullptr), 0);
}

// ---- the controller's roaming radius ------------------------------------------------------------

TEST_F(QAISpawnDespawnTest, TheRoamingRadiusIsTheOverrideForItsDurationThenTheNormalOne)
{
    AQAIController* controller = SpawnAI(DespawnTestPlace);
    FQS_CharacterDataTableRow row;
    row.m_roamingDistanceAfterAlerted = 250.0f;
    // Minimum and maximum are equal, so the duration of the override is exactly 10 seconds and the
    // times below can be checked at the boundary.
    row.m_roamingDurationAfterAlertedMin = 10.0f;
    row.m_roamingDurationAfterAlertedMax = 10.0f;
    controller->SetCharacterData(row);
    controller->SetRoamingRadius(900.0f);
    SetTime(100.0f);
    // The override starts at 100. At 105 five seconds have passed and the radius is 250; at 110
    // the full ten have passed and it is 900 again.
    controller->SetRoamingOverride(Along(50.0f));
    SetTime(105.0f);
    EXPECT_FLOAT_EQ(controller->GetRangeByTimeSinceEvent(), 250.0f);
    SetTime(110.0f);
    EXPECT_FLOAT_EQ(controller->GetRangeByTimeSinceEvent(), 900.0f) << "exactly the duration: the normal radius";
    // the record takes the radius of the moment
    SetTime(101.0f);
    // The clock is back at 101, one second into the override, so the radius in force is 250 again.
    // The record stores that value and not the normal 900, and keeps it after the override would
    // have ended.
    m_director->DespawnAI(controller);
    ASSERT_EQ(m_director->GetNumDespawnedAIs(), 1);
    EXPECT_FLOAT_EQ(m_director->m_despawnedAIInfos[0].m_roamingRadius, 250.0f);
}
