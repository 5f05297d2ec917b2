// The AI's volumes and the AI world's small periodic services on a server with the game's mode and
// AI world: an info volume answers which live AI stand inside it (cached for one world time), a
// dumb-movement volume joins and leaves the AI world, the population statistics of a performance
// capture reach its report, and the spawn-location marker records its place.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAIDespawnInfoCompact.h"
#include "AI/Volumes/QAIDumbMovementVolume.h"
#include "AI/Volumes/QAIInfoVolume.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldSpawnLocation.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/SceneComponent.h"
#include "Profile/QEZProfileHelper.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include <gtest/gtest.h>

namespace QAIVolumesTest
{
// The volume: a 400-unit cube around (1000, 0, 100).
const FVector VolumeCentre(1000.0f, 0.0f, 100.0f);
// The box is relative to the volume's place, so a volume at VolumeCentre covers x 800 to 1200, y
// -200 to 200 and z -100 to 300 in the world.
const FBox VolumeLocalBox(FVector(-200.0f, -200.0f, -200.0f), FVector(200.0f, 200.0f, 200.0f));

// World time and the pawn index stand still unless a test moves them, so each test decides whether
// a question falls into the same world time as the one before it or into a new one.
class QAIVolumesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_gameState = World()->SpawnActor<AQGameReplicationInfo>(AQGameReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        ASSERT_NE(m_gameState, nullptr);
        // The info volume reaches the pawn index through the world's game state. Without this
        // assignment it answers nothing, as the test that clears the pointer shows.
        World()->GameState = m_gameState;
        World()->TimeSeconds = 10.0f;
    }
    UWorld* World() const { return m_nav.GetWorld(); }

    template <typename T>
    T* SpawnVolume(const FVector& centre = VolumeCentre)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        T* volume = World()->template SpawnActor<T>(T::StaticClass(), centre, FRotator::ZeroRotator, params);
        // The bounds are set after the spawn, so a volume has this box only once SpawnVolume
        // returns.
        volume->SetBrushBounds(VolumeLocalBox);
        return volume;
    }
    // An AI pawn whose location (its capsule's centre) is at centre, of a team and an enemy type, in
    // the game state's pawn index.
    AQPawnAI* SpawnAI(const FVector& centre, QE_TeamIndex team = QTI_TeamZombies, QE_EnemyType enemyType = QET_Walker)
    {
        // SpawnAgent is given the point 90 units below the wanted centre: for VolumeCentre that is
        // z 10, which puts the pawn's location at z 100.
        AQAIController* controller = m_nav.SpawnAgent(centre - FVector(0.0f, 0.0f, 90.0f));
        AQPawnAI* pawn = controller->GetPawnAI();
        pawn->SetTeamIndex(team);
        pawn->SetEnemyType(enemyType);
        pawn->SetStanceInternal(QAIS_Idle);
        // Registering is not enough for a box query: the tree over the pawns is rebuilt in Frame,
        // so tests call Frame after their last spawn and before the first question.
        m_gameState->RegisterPawn(pawn);
        return pawn;
    }
    // Moves both things an info volume's answer depends on: the new time makes its cached list out
    // of date, and the rebuilt tree holds the pawns where they stand now. The tree is rebuilt from
    // m_gameState, so this works even while the world's GameState is null.
    void Frame(float seconds)
    {
        World()->TimeSeconds += seconds;
        m_gameState->RebuildPawnKDTree();
    }
    static TArray<AQPawnAI*> Inside(AQAIInfoVolume* volume, bool onlyHostile, int32* outCount = nullptr)
    {
        TArray<AQPawnAI*> pawns;
        // -2 is neither a number of pawns nor the -1 of a failed query, so a count left unwritten
        // by the volume shows up in the comparison.
        int32 count = -2;
        volume->GetAIPawnsInside(pawns, onlyHostile, count);
        if (outCount) *outCount = count;
        return pawns;
    }

    FQAINavTestWorld m_nav;
    AQGameReplicationInfo* m_gameState = nullptr;
};

// ---------------------------------------------------------------------------------------------
// info volumes

TEST_F(QAIVolumesTest, AnInfoVolumeIsColouredAndFindsTheLiveAIWhoseLocationIsInside)
{
    AQAIInfoVolume* volume = SpawnVolume<AQAIInfoVolume>();
    EXPECT_EQ(volume->BrushColor, FColor(255, 50, 150, 255));
    EXPECT_EQ(volume->CollisionProfileName, FName("QStaticTriggerPawnsOnly"));
    // A stamp of -1 lies before any world time used here, so the first question cannot be mistaken
    // for a repeated one and has to search.
    EXPECT_FLOAT_EQ(volume->m_timeStampLastAIPawnsInsideUpdate, -1.0f);

    AQPawnAI* inside = SpawnAI(VolumeCentre);
    AQPawnAI* dead = SpawnAI(VolumeCentre + FVector(100.0f, 0.0f, 0.0f));
    // At x 1100 this pawn is well inside the box, so only the death flag can keep it out of the
    // answer.
    dead->m_hasPlayedDeath = true;
    // its capsule (radius 40) reaches into the volume, its location does not
    AQPawnAI* touching = SpawnAI(VolumeCentre + FVector(215.0f, 0.0f, 0.0f));
    AQPawnAI* away = SpawnAI(VolumeCentre + FVector(2000.0f, 0.0f, 0.0f));
    // The player stands inside as well, at y -100 with its feet at z 10, so it can be missing from
    // the answer only because it is no AI.
    AQPawnPlayer* player = m_nav.SpawnPlayer(VolumeCentre - FVector(0.0f, 100.0f, 90.0f));
    ASSERT_NE(player, nullptr);
    Frame(0.1f);

    TArray<AQPawn*> indexed;
    m_gameState->GetPawnsInBox(indexed, volume->GetWorldBounds());
    // The touching pawn's centre is at x 1215, 15 beyond the face at 1200, while its capsule
    // begins at 1175. The index hands it over, so the volume must test the location itself;
    // without this check the next expectation could pass for the wrong reason.
    ASSERT_TRUE(indexed.Contains(touching)) << "the index finds the touching pawn by its box";
    int32 count = -2;
    EXPECT_EQ(Inside(volume, false, &count), (TArray<AQPawnAI*>{inside}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(volume->m_cachedAIPawnsInside, (TArray<AQPawnAI*>{inside}));
    EXPECT_FLOAT_EQ(volume->m_timeStampLastAIPawnsInsideUpdate, World()->GetTimeSeconds());
    (void)away;
}

TEST_F(QAIVolumesTest, AnInfoVolumesAnswerHoldsForOneWorldTimeWhateverTheHostileFlagSays)
{
    AQAIInfoVolume* volume = SpawnVolume<AQAIInfoVolume>();
    AQPawnAI* zombie = SpawnAI(VolumeCentre, QTI_TeamZombies);
    // the defenders support the players
    AQPawnAI* defender = SpawnAI(VolumeCentre + FVector(0.0f, 100.0f, 0.0f), QTI_TeamDefenders);
    Frame(0.1f);

    // This question fills the cache with both pawns, the one that is no foe included. The hostile
    // flag is applied when the list is built, not when a cached list is handed out.
    EXPECT_EQ(Inside(volume, false).Num(), 2);
    int32 count = -2;
    EXPECT_EQ(Inside(volume, true, &count).Num(), 2) << "the same world time: the cached list";
    EXPECT_EQ(count, 2);

    // the zombie walks out within the same time stamp: still the cached answer
    zombie->SetActorLocation(VolumeCentre + FVector(3000.0f, 0.0f, 0.0f));
    // The tree is rebuilt without moving the time, so the tree already knows that the zombie left.
    // The unchanged answer can then come only from the volume's cache.
    m_gameState->RebuildPawnKDTree();
    EXPECT_EQ(Inside(volume, true).Num(), 2);

    // With a new time the list is built again for hostile AI: the zombie is gone and the defender
    // is filtered out. The count is 0 here, a real answer, unlike the -1 given without a game
    // state.
    Frame(0.1f);
    EXPECT_TRUE(Inside(volume, true, &count).IsEmpty()) << "the defender is no foe of the players";
    EXPECT_EQ(count, 0);
    // A further time step is needed before the flag changes back, or the empty hostile list would
    // be returned again.
    Frame(0.1f);
    EXPECT_EQ(Inside(volume, false), (TArray<AQPawnAI*>{defender}));
}

TEST_F(QAIVolumesTest, WithoutTheGamesGameStateAnInfoVolumeAnswersNothingAndKeepsNoTime)
{
    AQAIInfoVolume* volume = SpawnVolume<AQAIInfoVolume>();
    SpawnAI(VolumeCentre);
    Frame(0.1f);
    // A good answer first puts one pawn into the cache and a real time into the stamp, so the
    // checks below can tell a cleared list and an untouched stamp from their initial values.
    ASSERT_EQ(Inside(volume, false).Num(), 1);
    const float stamp = volume->m_timeStampLastAIPawnsInsideUpdate;

    World()->GameState = nullptr;
    // The time moves on so that the volume has to search again and meets the missing game state
    // instead of returning its cached pawn.
    Frame(0.1f);
    int32 count = -2;
    EXPECT_TRUE(Inside(volume, false, &count).IsEmpty());
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(volume->m_cachedAIPawnsInside.IsEmpty());
    // The stamp still names the last successful search, so a failed one does not pass for an
    // answer at its own time.
    EXPECT_FLOAT_EQ(volume->m_timeStampLastAIPawnsInsideUpdate, stamp);
    World()->GameState = m_gameState;
}

TEST_F(QAIVolumesTest, WithoutASpawnDirectorTheDespawnedRecordQueriesWarnAndAnswerNothing)
{
    AQAIInfoVolume* volume = SpawnVolume<AQAIInfoVolume>();
    TArray<FQAIDespawnInfoCompact> records;
    // The two records put in beforehand show that the query empties the caller's array even when
    // it fails.
    records.AddDefaulted(2);
    volume->GetDespawnedAIInfoInVolume(records);
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_EQ(volume->GetDespawnedInVolumeCount(), 0);
    // One warning of each kind also shows that the count does not go through the record query,
    // which would have logged its own message a second time.
    EXPECT_EQ(m_nav.m_logs.Count("GetDespawnedAIInfoInVolume: Can not retrieve AQAISpawnDirector.", "LogQAI", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_nav.m_logs.Count("GetDespawnedInVolumeCount: Can not retrieve AQAISpawnDirector.", "LogQAI", ELogVerbosity::Warning), 1);
}

// ---------------------------------------------------------------------------------------------
// dumb-movement volumes

TEST_F(QAIVolumesTest, ADumbMovementVolumeJoinsTheAIWorldAndLeavesItOnce)
{
    AQAIDumbMovementVolume* volume = SpawnVolume<AQAIDumbMovementVolume>();
    EXPECT_EQ(volume->m_movementType, FQSVT_SimpleOrComplexDumbMovement);
    EXPECT_EQ(volume->CollisionProfileName, FName("NoCollision"));
    AQAIWorld* aiWorld = m_nav.m_aiWorld;
    // Nothing here registers the volume by hand: spawning it is enough to put it on the list.
    ASSERT_EQ(aiWorld->m_globalDumbMovementVolumeList, (TArray<AQAIDumbMovementVolume*>{volume}));
    // the start-up scan and a second registration keep it once
    aiWorld->ScanLevelActors();
    aiWorld->AddDumbMovementVolume(volume);
    EXPECT_EQ(aiWorld->m_globalDumbMovementVolumeList.Num(), 1);

    // With a second volume on the list, the removal is seen to take out just the destroyed one.
    AQAIDumbMovementVolume* other = SpawnVolume<AQAIDumbMovementVolume>(FVector(-3000.0f, 0.0f, 0.0f));
    volume->Destroy();
    EXPECT_EQ(aiWorld->m_globalDumbMovementVolumeList, (TArray<AQAIDumbMovementVolume*>{other}));
    // Destroying the volume has already taken it off the list. Removing it again finds nothing and
    // must leave the other one in place.
    aiWorld->RemoveDumbMovementVolume(volume);
    EXPECT_EQ(aiWorld->m_globalDumbMovementVolumeList.Num(), 1);
}

TEST_F(QAIVolumesTest, WithoutAnAIWorldADumbMovementVolumeStaysUnregistered)
{
    // The volume looks for the AI world through the game mode, so clearing this pointer hides it
    // during both the spawn and the destruction. m_nav keeps its own pointer, which serves to
    // restore the mode's and to read the list afterwards.
    m_nav.m_gameMode->m_aiWorld = nullptr;
    AQAIDumbMovementVolume* volume = SpawnVolume<AQAIDumbMovementVolume>();
    ASSERT_NE(volume, nullptr);
    volume->Destroy();
    m_nav.m_gameMode->m_aiWorld = m_nav.m_aiWorld;
    EXPECT_TRUE(m_nav.m_aiWorld->m_globalDumbMovementVolumeList.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// population statistics of a performance capture

class QAIStatisticsTest : public QAIVolumesTest
{
protected:
    void SetUp() override
    {
        QAIVolumesTest::SetUp();
        m_profile = NewObject<UQEZProfileHelper>();
        // The AI world must be bound before a capture starts: it learns of the start and the end
        // from the helper and adds its section to the report. The lambda below collects each
        // finished report.
        m_nav.m_aiWorld->BindStatisticsCapture(m_profile);
        m_profile->OnEZProfileFinishedDelegate.AddLambda([this](const FString& report) { m_reports.Add(report); });
    }
    void TearDown() override { m_nav.m_aiWorld->UnbindStatisticsCapture(); }
    // The capture's frames, 0.1 s apart over seconds, each running the AI world's sampling.
    void CaptureFor(float seconds)
    {
        m_profile->StartEZProfile(World(), 30.0f, "test");
        // Adding 0.5 rounds to the nearest frame, since the cast alone would lose one whenever the
        // product falls just below a whole number: 3.5 seconds give 35.5, cut to 35 frames.
        const int32 frames = static_cast<int32>(seconds * 10.0f + 0.5f);
        for (int32 i = 0; i < frames; ++i)
        {
            // Sampling comes before the time step, so the first sample falls on the start of the
            // capture and the last attempt 0.1 seconds before its end.
            m_nav.m_aiWorld->SampleAIStatistics();
            World()->TimeSeconds += 0.1f;
        }
        m_profile->StopEZProfile();
    }
    // Builds the expected text from 13 averages in the order of names: the total, four stances,
    // then eight kinds. The loop reads 13 values without checking, so a shorter list would be read
    // past its end.
    static FString ReportOf(int32 samples, const TArray<int32>& averages)
    {
        static const char* names[] = {"TotalAI", "IdleAI", "RoamingAI", "SearchingAI", "CombatAI", "Walker", "HumanAI",
                                      "Leader", "Thug", "Suicider", "Stomper", "Hyena", "Floater"};
        FString report = FString::Printf("[QAIWorld]\nNumTimeStamps=%i\n", samples);
        for (int32 i = 0; i < 13; ++i) report += FString::Printf("%s=%i\n", names[i], averages[i]);
        return report;
    }

    UQEZProfileHelper* m_profile = nullptr;
    TArray<FString> m_reports;
};

TEST_F(QAIStatisticsTest, ACaptureOfThreeAndAHalfSecondsWithTenIdleWalkersTakesFourSamples)
{
    World()->TimeSeconds = 500.0f;  // long after any earlier sample
    for (int32 i = 0; i < 10; ++i) SpawnAI(FVector(i * 200.0f, -1000.0f, 90.0f));
    // The attempts run from 0 to 3.4 seconds and samples are at least about a second apart. Even
    // if rounding delays each by a frame, they fall near 0, 1.1, 2.2 and 3.3, which makes four.
    CaptureFor(3.5f);
    ASSERT_EQ(m_reports.Num(), 1);
    EXPECT_EQ(m_reports[0], ReportOf(4, {10, 10, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(m_nav.m_aiWorld->m_isCollectingStatistics);
}

TEST_F(QAIStatisticsTest, EachAIIsCountedByItsStanceAndItsKindAndTheAveragesDropTheRemainder)
{
    struct FCase
    {
        QE_AIStance Stance;
        QE_EnemyType Type;
    };
    // InStuck and NoneSet belong to no stance column and Invalid to no kind column, yet all three
    // count in the total. Shambler and Runner count as Walker, Assaulter, Flanker and Savage as
    // HumanAI, and Slobber as Floater.
    const FCase cases[] = {
        {QAIS_Idle, QET_Shambler},     {QAIS_Roaming, QET_Runner},     {QAIS_Searching, QET_Thug},  {QAIS_InCombat, QET_Suicider},
        {QAIS_InStuck, QET_Leader},    {QAIS_NoneSet, QET_Stomper},    {QAIS_InCombat, QET_Hyena},  {QAIS_InCombat, QET_Slobber},
        {QAIS_Roaming, QET_Assaulter}, {QAIS_Roaming, QET_Flanker},    {QAIS_Roaming, QET_Savage},  {QAIS_Idle, QET_Invalid},
    };
    World()->TimeSeconds = 500.0f;
    TArray<AQPawnAI*> pawns;
    for (const FCase& c : cases)
    {
        AQPawnAI* pawn = SpawnAI(FVector(pawns.Num() * 200.0f, -1000.0f, 90.0f), QTI_TeamZombies, c.Type);
        pawn->SetStanceInternal(c.Stance);
        pawns.Add(pawn);
    }
    // two samples: the second without the last three AI, so 12 + 9 over 2 gives 10
    m_profile->StartEZProfile(World(), 30.0f, "test");
    m_nav.m_aiWorld->SampleAIStatistics();
    // The pawns stay in the world; losing their controller is what takes Flanker, Savage and
    // Invalid out of the second sample.
    for (int32 i = 9; i < 12; ++i) pawns[i]->GetController()->UnPossess();
    World()->TimeSeconds += 1.5f;
    m_nav.m_aiWorld->SampleAIStatistics();
    m_profile->StopEZProfile();
    ASSERT_EQ(m_reports.Num(), 1);
    // idle 2+1, roaming 4+2, searching 1+1, combat 3+3; walkers 2+2, humans 3+1
    EXPECT_EQ(m_reports[0], ReportOf(2, {10, 1, 3, 1, 3, 2, 2, 1, 1, 1, 1, 1, 1}));
}

TEST_F(QAIStatisticsTest, ACaptureWithoutASampleReportsNoTimeStampsAndMinusOneEverywhere)
{
    World()->TimeSeconds = 500.0f;
    SpawnAI(FVector(0.0f, -1000.0f, 90.0f));
    // Three attempts at 0, 0.1 and 0.2 seconds yield one sample, as the later two come too soon.
    CaptureFor(0.3f);
    // the next capture starts within a second of the last sample
    CaptureFor(0.5f);
    ASSERT_EQ(m_reports.Num(), 2);
    EXPECT_EQ(m_reports[0], ReportOf(1, {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // The second capture covers 500.3 to 500.7, still within a second of the sample at 500, so the
    // time of the last sample outlives its capture. -1 stands for no average, where 0 would mean
    // that none were counted.
    EXPECT_EQ(m_reports[1], ReportOf(0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(QAIStatisticsTest, OutsideACaptureTheAIWorldsTickSamplesNothing)
{
    World()->TimeSeconds = 500.0f;
    SpawnAI(FVector(0.0f, -1000.0f, 90.0f));
    m_nav.m_aiWorld->Tick(0.1f);
    EXPECT_EQ(m_nav.m_aiWorld->m_numStatisticsSamples, 0);
    m_profile->StartEZProfile(World(), 30.0f, "test");
    // World time is 500 for both ticks, so it is the running capture that makes the difference,
    // and the earlier tick must not have used up this time.
    m_nav.m_aiWorld->Tick(0.1f);
    EXPECT_EQ(m_nav.m_aiWorld->m_numStatisticsSamples, 1) << "the tick samples during a capture";
    m_profile->StopEZProfile();
}

// ---------------------------------------------------------------------------------------------
// the spawn-location marker

TEST_F(QAIVolumesTest, TheSpawnLocationMarkerRecordsItsPlaceOnTheServer)
{
    // The recorded place is static and outlives the marker and its world, so it is cleared before
    // the test and again after it.
    AQAIWorldSpawnLocation::ResetRecordedLocation();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAIWorldSpawnLocation* marker =
        World()->SpawnActor<AQAIWorldSpawnLocation>(AQAIWorldSpawnLocation::StaticClass(), FVector(100.0f, 200.0f, 300.0f), FRotator::ZeroRotator, params);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->GetRootComponent(), nullptr);
    EXPECT_EQ(marker->GetRootComponent()->GetName(), "SceneComp");
    EXPECT_EQ(marker->GetRootComponent()->Mobility, EComponentMobility::Static);
    // The marker recorded its place while it was being spawned; no further call is needed.
    EXPECT_TRUE(AQAIWorldSpawnLocation::HasRecordedLocation());
    EXPECT_EQ(AQAIWorldSpawnLocation::GetRecordedLocation(), FVector(100.0f, 200.0f, 300.0f));
    AQAIWorldSpawnLocation::ResetRecordedLocation();
}
}  // namespace QAIVolumesTest
