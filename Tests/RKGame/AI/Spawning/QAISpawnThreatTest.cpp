// The spawn director's threat and proximity questions on a dedicated server with the game's mode, its
// AI world and the director: the threat the AI already pose around a place (live AI, despawned AI,
// pending requests) and the threat a place wants (influence, threat volume, player-count scaling);
// which players count as near or inside a volume, and who sees a place; the spawn volumes' settings
// and their places in the AI world.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "AI/Spawning/QAISpawnRegionVolume.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/Spawning/QAISpawnVisibilityVolume.h"
#include "AI/Spawning/QSpawnGroupDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Components/CapsuleComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Debug/DebugDrawRecorder.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Level.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGame/AI/Spawning/QAIDirectorTestWorld.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Exercises the spawn director by placing AI, players, volumes and spawn records around one fixed
// place and comparing the director's numeric or yes/no answers with hand-worked values. The
// fixture builds a new world for each test, and its helpers place actors at a chosen distance
// along x from that place, so a distance in a test reads directly against a radius or a brush
// face. Live AI come from the world itself, while despawned AI and pending requests are written
// straight into the director's and the AI world's lists. Tables that run several cases in one
// world must clear those lists and destroy their pawns between cases.
const FVector ThreatTestPlace(0.0f, 0.0f, 100.0f);

// gtest constructs this fixture anew for each test, so a test may change director settings, null
// out game mode pointers or leave actors standing without affecting the next one. The recorder
// switch is the exception, as it is static and has to be reset by hand.
class QAISpawnThreatTest : public ::testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body, so the tests can use m_director
    // without checking it for null.
    void SetUp() override
    {
        const FQAIDirectorTestWorld set = SetUpDirectorTestWorld(m_nav);
        m_settings = set.m_settings;
        m_director = set.m_director;
        ASSERT_NE(m_director, nullptr);
    }
    // Recording is a static switch that outlives the fixture's world. Resetting it here also
    // covers a test that leaves early through a failed ASSERT after turning it on.
    void TearDown() override { FDebugDrawRecorder::SetRecordingEnabled(false); }

    UWorld* World() const { return m_nav.GetWorld(); }
    // Reads the AI world from the navigation test world, not from the game mode, so it still
    // answers after a test has nulled the mode's own pointer.
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }
    template <class T>
    T* Spawn(const FVector& location)
    {
        FActorSpawnParameters params;
        // Tests put several actors on the same spot, so the spawn is asked not to fail; callers
        // use the result without a null check.
        params.bNoFail = true;
        return World()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // A registered AI of that team and threat rating whose root stands at location.
    AQPawnAI* SpawnAI(QE_TeamIndex team, float threatRating, const FVector& location)
    {
        // The agent first appears about 4240 units from the test place, outside the 2048 threat
        // radius, and is moved to its real location only once team and rating are set.
        AQAIController* controller = m_nav.SpawnAgent(FVector(3000.0f, 3000.0f, 0.0f));
        AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
        // With its movement component not ticking, the pawn cannot fall or walk away, so distances
        // stay exact even for cases that sit right on a radius.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        pawn->SetTeamIndex(team);
        // Written after spawning, so the test's number replaces whatever rating the pawn got while
        // it was being set up.
        pawn->m_threatRating = threatRating;
        pawn->SetActorLocation(location);
        return pawn;
    }
    // A player whose pawn's root stands at location, looking along yaw; nothing moves it.
    AQPawnPlayer* SpawnPlayer(const FVector& location, float yaw = 0.0f)
    {
        // The yaw goes in at spawn time because the visibility checks depend on where the player
        // looks; the location is set afterwards, once movement no longer ticks.
        AQPawnPlayer* player = m_nav.SpawnPlayer(FVector::ZeroVector, FRotator(0.0f, yaw, 0.0f));
        player->GetCharacterMovement()->SetComponentTickEnabled(false);
        player->SetActorLocation(location);
        return player;
    }
    // Builds the record used both for despawned AI and for pending requests. Failure flag and
    // spawning state keep their defaults, which count as pending; tests that need another state
    // set it on the returned copy.
    FQS_AISpawnData Record(QE_EnemyType enemyType, float threatRating, const FVector& location)
    {
        FQS_AISpawnData record;
        record.m_enemyType = enemyType;
        record.m_threatRating = threatRating;
        record.m_spawnLocation = location;
        return record;
    }
    // Distances are measured from the test place at z 100, so Along(-300) is the point (-300, 0,
    // 100) and lies exactly 300 units away.
    static FVector Along(float distance) { return ThreatTestPlace + FVector(distance, 0.0f, 0.0f); }
    float ZombieThreat() const { return m_director->CalcAIThreatLevelAroundLocation(ThreatTestPlace, QTI_TeamZombies); }

    // Holds the world that the raw pointers below point into, so those pointers are good only as
    // long as this member lives.
    FQAINavTestWorld m_nav;
    AQWorldSettings* m_settings = nullptr;
    AQAISpawnDirector* m_director = nullptr;
};

// ---------------------------------------------------------------------------------------------
// the volumes

TEST_F(QAISpawnThreatTest, TheSpawnVolumesStartWithTheirDefaults)
{
    const AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(ThreatTestPlace);
    EXPECT_EQ(influence->m_threatLevelInfluence, QTLI_SmallGroupThreat);
    EXPECT_FLOAT_EQ(influence->m_threatLevelInfluenceMultiplier, 1.0f);
    EXPECT_FALSE(influence->m_useSelfAsSpawnVisibilityVolume);
    EXPECT_EQ(influence->m_spawnVisibilityVolume, nullptr);
    EXPECT_EQ(influence->m_groupCompositionDataTable, nullptr);
    EXPECT_TRUE(influence->m_groupCompositionGroupName.IsNone());
    EXPECT_EQ(influence->m_minimumLevel, 0);
    EXPECT_EQ(influence->m_maximumLevel, 0);
    EXPECT_EQ(influence->m_minimumRelativeLevel, 0);
    EXPECT_EQ(influence->m_maximumRelativeLevel, 0);
    EXPECT_EQ(influence->m_spawningPriority, EQSpawningPriority::Generic);

    const AQAISpawnThreatVolume* threatVolume = Spawn<AQAISpawnThreatVolume>(ThreatTestPlace);
    EXPECT_EQ(threatVolume->m_threatLevel, QTLI_SoloThreat);
    EXPECT_FLOAT_EQ(threatVolume->m_threatLevelSpecificValue, 1.0f);
    EXPECT_EQ(threatVolume->m_minimumLevel + threatVolume->m_maximumLevel + threatVolume->m_minimumRelativeLevel +
                  threatVolume->m_maximumRelativeLevel,
              0);

    // Gathers the four volume kinds under their common brush base so one loop can check them. The
    // region volume is the one that has no collision; the other three react to pawns.
    const struct
    {
        const ABrush* volume;
        FColor color;
        const char* profile;
    } looks[] = {
        {influence, FColor(255, 120, 255, 255), "QStaticTriggerPawnsOnly"},
        {threatVolume, FColor(200, 50, 200, 255), "QStaticTriggerPawnsOnly"},
        {Spawn<AQAISpawnVisibilityVolume>(ThreatTestPlace), FColor(255, 255, 127, 255), "QStaticTriggerPawnsOnly"},
        {Spawn<AQAISpawnRegionVolume>(ThreatTestPlace), FColor(255, 255, 0, 255), "NoCollision"},
    };
    for (const auto& look : looks)
    {
        SCOPED_TRACE(*look.volume->GetClass()->GetName());
        EXPECT_EQ(look.volume->BrushColor, look.color);
        EXPECT_TRUE(look.volume->bColored);
        EXPECT_EQ(look.volume->CollisionProfileName, FName(look.profile));
    }
    // Looks the enum up by its reflected path, so this fails if the enum is not registered or its
    // value names change. Other text, such as the influence's debug string, prints these names.
    const UEnum* settings = FindObject<UEnum>(nullptr, "RKGame.QE_ThreatLevelInfluence");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetNameStringByValue(QTLI_DontSpawn), "QTLI_DontSpawn");
    EXPECT_EQ(settings->GetNameStringByValue(QTLI_MAX), "QTLI_MAX");
}

// Checks the precedence: with nothing set the answer is null, a referenced volume is returned when
// there is one, and the self flag wins even while that reference is still set.
TEST_F(QAISpawnThreatTest, AnInfluenceNamesItselfOrItsVolumeAsTheSpawnVisibilityVolume)
{
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(ThreatTestPlace);
    EXPECT_EQ(influence->GetSpawnVisibilityVolume(), nullptr);
    AQAISpawnVisibilityVolume* visibility = Spawn<AQAISpawnVisibilityVolume>(ThreatTestPlace);
    influence->m_spawnVisibilityVolume = visibility;
    EXPECT_EQ(influence->GetSpawnVisibilityVolume(), visibility);
    influence->m_useSelfAsSpawnVisibilityVolume = true;
    EXPECT_EQ(influence->GetSpawnVisibilityVolume(), influence);
}

// Compares the debug text exactly, line breaks and spacing included, so any change of wording in
// GetDebugString has to be made here too.
TEST_F(QAISpawnThreatTest, AnInfluenceTellsItsSettingsInItsDebugText)
{
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(ThreatTestPlace);
    influence->m_threatLevelInfluence = QTLI_LargeGroupThreat;
    influence->m_minimumLevel = 3;
    influence->m_maximumLevel = 7;
    influence->m_groupCompositionGroupName = FName("Pack");
    FString text;
    influence->GetDebugString(text);
    EXPECT_EQ(text, influence->GetName() +
                        "\n Threat Level for own Location TestCase: QTLI_LargeGroupThreat\n Threat Level m_threatLevel: QTLI_LargeGroupThreat"
                        "\n Min Level: 3     Max Level: 7 \n m_useSelfAsSpawnVisibilityVolume: 0\n Group Name: Pack\n No Group DataTable referenced");

    // The brush now spans 100 to 200 on x while the actor stands at x 0. The influence can then no
    // longer be found from its own location, which turns the first threat line into the error text
    // expected below.
    influence->SetBrushBounds(FBox(FVector(100.0f), FVector(200.0f)));  // its own place outside its brush
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("Packs"));
    // The row struct has to be set before rows are added, since the table needs it to know the
    // layout of what it stores.
    table->SetRowStruct(FQSpawnGroupDataTableRow::StaticStruct());
    FQSpawnGroupDataTableRow row;
    row.m_enemyType = FName("QET_Walker");
    row.m_group = FName("Pack");
    row.m_count = 2.0f;
    table->AddRow(FName("PackWalkers"), row);
    row.m_group = FName("Horde");
    table->AddRow(FName("HordeWalkers"), row);
    row.m_group = FName("Pack");
    row.m_enemyType = FName("QET_Thug");
    row.m_count = 1.0f;
    table->AddRow(FName("PackThug"), row);
    influence->m_groupCompositionDataTable = table;
    influence->GetDebugString(text);
    EXPECT_TRUE(text.Contains("\n Error: Threat Level m_threatLevel: Not Retrievable\n Threat Level m_threatLevel: QTLI_LargeGroupThreat")) << *text;
    EXPECT_TRUE(text.EndsWith("\n Group DataTable: Packs\n Found Complete Group Entries Count 3")) << *text;

    // The text is built with the director found through the game mode, so clearing that pointer is
    // enough to reach the early exit. The exact comparison also shows that the output string is
    // replaced, not appended to, as it still held the previous text.
    m_nav.m_gameMode->m_spawnDirector = nullptr;
    influence->GetDebugString(text);
    EXPECT_EQ(text, "\n Cannot Retrieve Spawn Director.");
    // Put back so that the mode and the fixture agree on the director again while the world is
    // torn down.
    m_nav.m_gameMode->m_spawnDirector = m_director;
}

// Follows a threat volume through its life: it joins the AI world's list when spawned, is handed
// to spawn actors that stand inside it, and leaves the list when destroyed.
TEST_F(QAISpawnThreatTest, AThreatVolumeIsListedOnceWhileInTheLevelAndSpawnActorsInsideCacheIt)
{
    AQAISpawnThreatVolume* volume = Spawn<AQAISpawnThreatVolume>(ThreatTestPlace);
    volume->SetBrushBounds(FBox(FVector(-500.0f), FVector(500.0f)));
    ASSERT_EQ(AIWorld()->m_globalSpawnThreatVolumeList.Num(), 1);
    EXPECT_EQ(AIWorld()->m_globalSpawnThreatVolumeList[0], volume);
    // Runs the registration step a second time by hand; the list must stay at one entry, so
    // joining has to check for an existing one.
    volume->PostInitializeComponents();
    EXPECT_EQ(AIWorld()->m_globalSpawnThreatVolumeList.Num(), 1) << "no duplicate";

    AQAISpawnNest* inside = Spawn<AQAISpawnNest>(ThreatTestPlace);
    AQAISpawnNest* outside = Spawn<AQAISpawnNest>(Along(5000.0f));
    // Spawn actors get their threat volume in this pass, so it has to run after both the volume
    // and the nests exist. The nest at 5000 is far beyond the 500 face and keeps null.
    AIWorld()->InitializeSpawnActors();
    EXPECT_EQ(inside->m_spawnThreatVolume, volume);
    EXPECT_EQ(outside->m_spawnThreatVolume, nullptr);

    // Forces a duplicate that normal registration refuses, so that the destruction below must
    // remove every matching entry; a leftover would point at a destroyed actor.
    AIWorld()->m_globalSpawnThreatVolumeList.Add(volume);  // however it got there twice
    volume->Destroy();
    EXPECT_TRUE(AIWorld()->m_globalSpawnThreatVolumeList.IsEmpty()) << "every occurrence leaves";
}

TEST_F(QAISpawnThreatTest, AThreatVolumeWithoutTheGamesModeJoinsNoList)
{
    // The volume reaches the AI world through the game mode. With that link gone, spawning must
    // still succeed and simply skip the registration.
    m_nav.m_gameMode->m_aiWorld = nullptr;
    Spawn<AQAISpawnThreatVolume>(ThreatTestPlace);
    EXPECT_TRUE(AIWorld()->m_globalSpawnThreatVolumeList.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// the current threat

TEST_F(QAISpawnThreatTest, TheThreatSumTruncatesAfterEachAddition)
{
    // The running sum loses its fraction at each step: 30.7 becomes 30, then 30 + 30.7 = 60.7
    // becomes 60. Adding first and truncating once would give 61, so the order of the two
    // operations is part of the result.
    SpawnAI(QTI_TeamZombies, 30.7f, Along(1000.0f));
    EXPECT_FLOAT_EQ(ZombieThreat(), 30.0f) << "trunc 30.7";
    SpawnAI(QTI_TeamZombies, 30.7f, Along(-1000.0f));
    EXPECT_FLOAT_EQ(ZombieThreat(), 60.0f) << "trunc (30 + 30.7), not trunc 61.4";
}

TEST_F(QAISpawnThreatTest, WhichAIAndRecordsCountInTheThreatOfATeam)
{
    // One row describes at most one live AI, one despawned record and one request, with the sum
    // expected for each team. The sources weigh 10, 20 and 40, so a wrong total shows which of
    // them was counted or missed.
    struct FCase
    {
        const char* name;
        QE_TeamIndex pawnTeam;  // QTI_NoTeam: no live AI
        float pawnDistance;
        bool pawnDead;
        QE_EnemyType despawnedType;  // QET_Invalid: no despawned record
        float despawnedDistance;
        QE_EnemyType requestType;  // QET_Invalid: no pending request
        float requestDistance;
        bool requestFailed;
        bool requestFinished;
        float zombieThreat;
        float raiderThreat;
    };
    // The threat radius the expected values rely on. It is inclusive: an AI at 2048 counts and one
    // at 2049 does not, unlike the player checks further down, which are strict.
    const float r = 2048.0f;
    // Live AI and despawned records are filtered by team, but pending requests are not. In the
    // last row zombies get 10 + 20 + 40 = 70, while raiders get just the request's 40.
    const FCase cases[] = {
        {"a zombie exactly at the threat radius counts", QTI_TeamZombies, r, false, QET_Invalid, 0, QET_Invalid, 0, false, false, 10, 0},
        {"a zombie just beyond it does not", QTI_TeamZombies, r + 1.0f, false, QET_Invalid, 0, QET_Invalid, 0, false, false, 0, 0},
        {"a raider counts for raiders only", QTI_TeamRaiders, 100, false, QET_Invalid, 0, QET_Invalid, 0, false, false, 0, 10},
        {"a dead zombie counts nothing", QTI_TeamZombies, 100, true, QET_Invalid, 0, QET_Invalid, 0, false, false, 0, 0},
        {"a despawned walker counts for zombies", QTI_NoTeam, 0, false, QET_Walker, 500, QET_Invalid, 0, false, false, 20, 0},
        {"a despawned raider does not count for zombies", QTI_NoTeam, 0, false, QET_Assaulter, 500, QET_Invalid, 0, false, false, 0, 20},
        {"a despawned record beyond the radius", QTI_NoTeam, 0, false, QET_Walker, r + 1.0f, QET_Invalid, 0, false, false, 0, 0},
        {"a pending raider request counts for zombies too", QTI_NoTeam, 0, false, QET_Invalid, 0, QET_Assaulter, 500, false, false, 40, 40},
        {"a failed request counts nothing", QTI_NoTeam, 0, false, QET_Invalid, 0, QET_Walker, 500, true, false, 0, 0},
        {"a finished request counts nothing", QTI_NoTeam, 0, false, QET_Invalid, 0, QET_Walker, 500, false, true, 0, 0},
        {"a request beyond the radius", QTI_NoTeam, 0, false, QET_Invalid, 0, QET_Walker, r + 1.0f, false, false, 0, 0},
        {"all three", QTI_TeamZombies, 100, false, QET_Runner, 100, QET_Walker, 100, false, false, 70, 40},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQPawnAI* pawn = nullptr;
        if (c.pawnTeam != QTI_NoTeam)
        {
            pawn = SpawnAI(c.pawnTeam, 10.0f, Along(c.pawnDistance));
            // The death flag alone takes the AI out of the sum; the pawn is still in the world at
            // its place.
            pawn->m_hasPlayedDeath = c.pawnDead;
        }
        // Both lists outlive a loop pass, so they are emptied before each case, otherwise an
        // earlier row's record would be added to this one's sum.
        m_director->m_despawnedAIInfos.Reset();
        if (c.despawnedType != QET_Invalid) m_director->m_despawnedAIInfos.Add(Record(c.despawnedType, 20.0f, Along(c.despawnedDistance)));
        AIWorld()->m_spawnRequests.Reset();
        if (c.requestType != QET_Invalid)
        {
            FQS_AISpawnData request = Record(c.requestType, 40.0f, Along(c.requestDistance));
            request.m_failed = c.requestFailed;
            // A request counts while it is still in progress, as in the pawn state here. Once
            // finished it is dropped from the sum, so that its threat is not added on top of the
            // spawned pawn's own.
            request.m_spawningState = c.requestFinished ? QAISRSS_Finished : QAISRSS_Pawn;
            AIWorld()->AddSpawnRequest(request);
        }
        EXPECT_FLOAT_EQ(ZombieThreat(), c.zombieThreat);
        EXPECT_FLOAT_EQ(m_director->CalcAIThreatLevelAroundLocation(ThreatTestPlace, QTI_TeamRaiders), c.raiderThreat);
        if (pawn)
        {
            // The controller is fetched first because UnPossess clears the pawn's link to it. Both
            // actors then go, so the next case starts without live AI.
            AController* controller = pawn->GetController();
            controller->UnPossess();
            controller->Destroy();
            pawn->Destroy();
        }
    }
}

// A team that is neither zombies nor raiders logs one error but still gets a sum: 12 from its live
// AI plus 5 from the request, which has no team filter. The despawned walker's 20 stays out.
TEST_F(QAISpawnThreatTest, AnotherTeamIsReportedAndStillSummed)
{
    SpawnAI(QTI_TeamPlayers, 12.0f, Along(100.0f));
    m_director->m_despawnedAIInfos.Add(Record(QET_Walker, 20.0f, Along(100.0f)));
    AIWorld()->AddSpawnRequest(Record(QET_Walker, 5.0f, Along(100.0f)));
    FLogCapture log;
    EXPECT_FLOAT_EQ(m_director->CalcAIThreatLevelAroundLocation(ThreatTestPlace, QTI_TeamPlayers), 17.0f)
        << "its live AI and the pending requests; no despawned record is of that team";
    EXPECT_EQ(log.Count("Can not calc threat. TeamIndex is not Zombies nor Raiders.", "LogQAI", ELogVerbosity::Error), 1);
    // A second capture, opened after the error was logged, shows that a question about zombies
    // does not log it.
    FLogCapture quiet;
    ZombieThreat();
    EXPECT_EQ(quiet.Count("Can not calc threat."), 0);
}

// The optional array receives text for counted AI alone, so the one at 3000 leaves no line. The
// line prints the raw rating 30.7, while the returned sum is the truncated 30.
TEST_F(QAISpawnThreatTest, TheDebugListGetsALinePerCountedAI)
{
    SpawnAI(QTI_TeamZombies, 30.7f, Along(1000.0f));
    SpawnAI(QTI_TeamZombies, 5.0f, Along(3000.0f));  // too far
    TArray<FString> lines;
    EXPECT_FLOAT_EQ(m_director->CalcAIThreatLevelAroundLocation(ThreatTestPlace, QTI_TeamZombies, &lines), 30.0f);
    ASSERT_EQ(lines.Num(), 1);
    EXPECT_EQ(lines[0], "  None: levelDelta 0 Threat: 0.0 + 0.0 = 30.7 (dist 1000.0)");
}

// A rating that is NaN, infinite or negative is taken as 0 in each of the three sources, so one
// bad value can neither poison the sum nor lower it.
TEST_F(QAISpawnThreatTest, ARatingThatIsNotAUsableNumberCountsNothing)
{
    struct FCase
    {
        const char* name;
        float rating;
    };
    const FCase cases[] = {{"not a number", NAN}, {"infinite", INFINITY}, {"negative", -50.0f}};
    SpawnAI(QTI_TeamZombies, 10.0f, Along(100.0f));
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQPawnAI* bad = SpawnAI(QTI_TeamZombies, c.rating, Along(200.0f));
        // Assigning a new list drops the previous case's record, so exactly one bad record is
        // present per pass.
        m_director->m_despawnedAIInfos = {Record(QET_Walker, c.rating, Along(100.0f))};
        AIWorld()->m_spawnRequests.Reset();
        AIWorld()->AddSpawnRequest(Record(QET_Walker, c.rating, Along(100.0f)));
        FLogCapture log;
        EXPECT_FLOAT_EQ(ZombieThreat(), 10.0f) << "only the sound AI";
        // Three warnings, one each for the live AI, the despawned record and the request.
        EXPECT_EQ(log.Count("is not a usable number; it counts 0.", "LogQAISpawn", ELogVerbosity::Warning), 3);
        AController* controller = bad->GetController();
        controller->UnPossess();
        controller->Destroy();
        bad->Destroy();
    }
    AIWorld()->m_spawnRequests.Reset();
    // Two ratings of 3.0e38 would add up to infinity in a float. The sum is held at the int32
    // limit instead, and 2147483647 stored as a float becomes 2147483648.
    m_director->m_despawnedAIInfos = {Record(QET_Walker, 3.0e38f, Along(100.0f)), Record(QET_Walker, 3.0e38f, Along(100.0f))};
    EXPECT_EQ(ZombieThreat(), 2147483648.0f) << "a huge rating saturates the sum instead of overflowing it";
}

// ---------------------------------------------------------------------------------------------
// the wanted threat

TEST_F(QAISpawnThreatTest, TheWantedThreatFollowsTheInfluenceElseTheThreatVolume)
{
    // The two value columns feed the influence's multiplier and the volume's specific value. They
    // matter only with the specific value setting; other rows keep 75 or 33 there to show that it
    // is ignored.
    struct FCase
    {
        const char* name;
        bool influence;
        QE_ThreatLevelInfluence influenceSetting;
        float influenceValue;
        bool threatVolume;
        QE_ThreatLevelInfluence volumeSetting;
        float volumeValue;
        float wanted;
    };
    // An influence decides alone whenever one is given, even when its setting is invalid: the
    // volume's 400 is not used as a fallback and the answer is -1. That -1 stands for no wanted
    // threat at all, as distinct from 0.
    const FCase cases[] = {
        {"neither: the solo value", false, QTLI_Invalid, 0, false, QTLI_Invalid, 0, 60},
        {"influence, specific value 75", true, QTLI_UseSpecificValue, 75, false, QTLI_Invalid, 0, 75},
        {"influence, solo", true, QTLI_SoloThreat, 75, false, QTLI_Invalid, 0, 60},
        {"influence, small group", true, QTLI_SmallGroupThreat, 75, false, QTLI_Invalid, 0, 200},
        {"influence, large group", true, QTLI_LargeGroupThreat, 75, false, QTLI_Invalid, 0, 400},
        {"influence, invalid", true, QTLI_Invalid, 75, false, QTLI_Invalid, 0, -1},
        {"influence, don't spawn", true, QTLI_DontSpawn, 75, false, QTLI_Invalid, 0, -1},
        {"influence, past the settings", true, QTLI_MAX, 75, false, QTLI_Invalid, 0, -1},
        {"threat volume, specific value 33", false, QTLI_Invalid, 0, true, QTLI_UseSpecificValue, 33, 33},
        {"threat volume, large group", false, QTLI_Invalid, 0, true, QTLI_LargeGroupThreat, 33, 400},
        {"threat volume, don't spawn", false, QTLI_Invalid, 0, true, QTLI_DontSpawn, 33, -1},
        {"an invalid influence overrides the threat volume", true, QTLI_Invalid, 75, true, QTLI_LargeGroupThreat, 33, -1},
        {"an influence overrides the threat volume", true, QTLI_SoloThreat, 75, true, QTLI_LargeGroupThreat, 33, 60},
    };
    // Both actors are reused for every row; whether a row has them is decided by passing the
    // pointer or null, not by spawning or destroying them.
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(ThreatTestPlace);
    AQAISpawnThreatVolume* threatVolume = Spawn<AQAISpawnThreatVolume>(ThreatTestPlace);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        influence->m_threatLevelInfluence = c.influenceSetting;
        influence->m_threatLevelInfluenceMultiplier = c.influenceValue;
        threatVolume->m_threatLevel = c.volumeSetting;
        threatVolume->m_threatLevelSpecificValue = c.volumeValue;
        EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, c.influence ? influence : nullptr, c.threatVolume ? threatVolume : nullptr),
                        c.wanted);
    }
}

TEST_F(QAISpawnThreatTest, ThePlayersNearScaleAPositiveWantedThreatByTheCurve)
{
    // The curve maps the number of near players to a factor: 0.5 for none, 1 for one and 1.5 for
    // two.
    UCurveFloat* curve = NewObject<UCurveFloat>();
    curve->FloatCurve.AddKey(0.0f, 0.5f);
    curve->FloatCurve.AddKey(1.0f, 1.0f);
    curve->FloatCurve.AddKey(2.0f, 1.5f);
    m_director->m_playerCountThreatScaling = curve;
    // Players within this radius of the place are the ones counted for the curve, so it has to be
    // set before the distances below mean anything.
    m_director->m_maxSpawnRadius = 5000.0f;
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(ThreatTestPlace);
    influence->m_threatLevelInfluence = QTLI_UseSpecificValue;
    influence->m_threatLevelInfluenceMultiplier = 75.0f;

    // No player is there yet, so the wanted 75 is multiplied by the factor at 0: 75 * 0.5 = 37.5.
    EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, influence, nullptr), 37.5f) << "no players: the curve at 0";
    SpawnPlayer(Along(1000.0f));
    SpawnPlayer(Along(-4999.0f));
    SpawnPlayer(Along(5000.0f));  // not strictly inside
    // The players at 1000 and 4999 count, which gives the factor 1.5 and 75 * 1.5 = 112.5.
    EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, influence, nullptr), 112.5f) << "two players near";
    influence->m_threatLevelInfluence = QTLI_DontSpawn;
    // Scaling is skipped for values that are not positive. Otherwise the -1 would become -1.5 here
    // and no longer match the value callers compare with.
    EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, influence, nullptr), -1.0f) << "-1 is not scaled";
    EXPECT_FLOAT_EQ(m_director->ScaleThreatLevelByPlayerCount(ThreatTestPlace, 0.0f), 0.0f);
    m_director->m_playerCountThreatScaling = nullptr;
    EXPECT_FLOAT_EQ(m_director->ScaleThreatLevelByPlayerCount(ThreatTestPlace, 80.0f), 80.0f) << "no curve";
}

// Covers both inputs of the calculation. An unusable wanted value gives -1, so nothing spawns,
// whereas an unusable curve factor is ignored and the unscaled value stands.
TEST_F(QAISpawnThreatTest, AWantedThreatOrCurveValueThatIsNotAUsableNumberIsLoggedAndNeutral)
{
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(ThreatTestPlace);
    influence->m_threatLevelInfluence = QTLI_UseSpecificValue;
    influence->m_threatLevelInfluenceMultiplier = NAN;  // a script's value
    {
        FLogCapture log;
        EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, influence, nullptr), -1.0f) << "nothing spawns there";
        EXPECT_EQ(log.Count("is not a number; nothing spawns there.", "LogQAISpawn", ELogVerbosity::Warning), 1);
    }
    // With neither influence nor threat volume the solo value is used, so an infinite setting on
    // the director has to pass through the same check.
    m_director->m_threatLevelValueForSoloThreat = INFINITY;
    EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, nullptr, nullptr), -1.0f);

    m_director->m_threatLevelValueForSoloThreat = 60.0f;
    // A negative factor is refused like NaN, since 60 * -2 would turn a wanted threat into a
    // negative one. In both cases the result stays 60 and one warning is logged.
    for (const float factor : {NAN, -2.0f})
    {
        SCOPED_TRACE(factor);
        UCurveFloat* curve = NewObject<UCurveFloat>();
        curve->FloatCurve.AddKey(0.0f, factor);
        m_director->m_playerCountThreatScaling = curve;
        FLogCapture log;
        EXPECT_FLOAT_EQ(m_director->CalcThreatLevelValue(ThreatTestPlace, nullptr, nullptr), 60.0f) << "not scaled";
        EXPECT_EQ(log.Count("the threat is not scaled.", "LogQAISpawn", ELogVerbosity::Warning), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// players near

TEST_F(QAISpawnThreatTest, PlayersCountOnlyStrictlyInsideTheSphereAndUpToTheMaximum)
{
    // Asked before any player exists: the count is 0 and both yes/no questions answer false.
    EXPECT_EQ(m_director->CountPlayersInsideSphere(ThreatTestPlace, 1000.0f, 0), 0);
    EXPECT_FALSE(m_director->IsAnyPlayerInsideSphere(ThreatTestPlace, 1000.0f));
    EXPECT_FALSE(m_director->IsAnyPlayerNear(nullptr, ThreatTestPlace, 1000.0f));
    SpawnPlayer(Along(1000.0f));
    SpawnPlayer(Along(-300.0f));
    SpawnPlayer(Along(500.0f));
    struct FCase
    {
        float radius;
        int32 maxCount;
        int32 count;
    };
    // Players stand at 300, 500 and 1000. A radius of 1000 finds two, since the edge is excluded,
    // and 1000.01 finds all three. A maximum of 0 means no limit; otherwise counting stops there.
    // A radius of -600 acts like 600 and finds the two nearer players.
    const FCase cases[] = {{1000.0f, 0, 2}, {1000.01f, 0, 3}, {1000.01f, 1, 1}, {1000.01f, 2, 2}, {300.0f, 0, 0}, {-600.0f, 0, 2}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.radius);
        SCOPED_TRACE(c.maxCount);
        EXPECT_EQ(m_director->CountPlayersInsideSphere(ThreatTestPlace, c.radius, c.maxCount), c.count);
    }
    EXPECT_TRUE(m_director->IsAnyPlayerInsideSphere(ThreatTestPlace, 301.0f));
    EXPECT_FALSE(m_director->IsAnyPlayerInsideSphere(ThreatTestPlace, 300.0f));
    // Without a volume the near check falls back to the sphere, so it agrees with the sphere
    // question above.
    EXPECT_TRUE(m_director->IsAnyPlayerNear(nullptr, ThreatTestPlace, 301.0f));
}

// A given volume replaces the radius completely: the player at 800 is not near despite a radius of
// 100000, and at 400 is near despite a radius of 1. A null volume contains nobody.
TEST_F(QAISpawnThreatTest, WithAVolumeAPlayerIsNearOnlyInsideItWhateverTheRadius)
{
    AQAISpawnVisibilityVolume* volume = Spawn<AQAISpawnVisibilityVolume>(ThreatTestPlace);
    volume->SetBrushBounds(FBox(FVector(-500.0f), FVector(500.0f)));
    EXPECT_FALSE(m_director->IsAnyPlayerInsideVolume(nullptr));
    AQPawnPlayer* player = SpawnPlayer(Along(800.0f));
    EXPECT_FALSE(m_director->IsAnyPlayerInsideVolume(volume));
    EXPECT_FALSE(m_director->IsAnyPlayerNear(volume, ThreatTestPlace, 100000.0f)) << "the volume, not the radius";
    EXPECT_TRUE(m_director->IsAnyPlayerNear(nullptr, ThreatTestPlace, 100000.0f));
    player->SetActorLocation(Along(400.0f));
    EXPECT_TRUE(m_director->IsAnyPlayerInsideVolume(volume));
    EXPECT_TRUE(m_director->IsAnyPlayerNear(volume, ThreatTestPlace, 1.0f));
}

TEST_F(QAISpawnThreatTest, APlayerPawnTouchingTheVolumeIsInsideByItsOverlapThoughItsPlaceIsOutside)
{
    AQAISpawnVisibilityVolume* volume = Spawn<AQAISpawnVisibilityVolume>(ThreatTestPlace);
    volume->SetBrushBounds(FBox(FVector(-500.0f), FVector(500.0f)));
    AQPawnPlayer* player = SpawnPlayer(Along(800.0f));
    // Taken from the pawn instead of written as a number, so the test still holds if the capsule's
    // size changes. The check that follows keeps the overlap and the root's distance from the face
    // both above one unit.
    const float radius = player->GetCapsuleComponent()->GetScaledCapsuleRadius();
    ASSERT_GT(radius, 2.0f);
    // the capsule reaches over the face; its root stays outside, so the place alone would say no
    const FVector touching = Along(500.0f + radius * 0.5f);
    // Moved with a sweep, so a blocking volume would stop the pawn short. The location check after
    // it shows that the whole move was made.
    EXPECT_TRUE(player->SetActorLocation(touching, true)) << "the volume does not stop a walking pawn";
    EXPECT_TRUE(player->GetActorLocation().Equals(touching, 0.01f));
    // A precondition for the result below: the root is outside the brush, so a yes from the
    // director can come only from the capsule's overlap.
    ASSERT_FALSE(volume->EncompassesPoint(player->GetActorLocation()));
    TArray<AActor*> overlapping;
    volume->GetOverlappingActors(overlapping, AQPawnPlayer::StaticClass());
    EXPECT_EQ(overlapping, TArray<AActor*>{player});
    EXPECT_TRUE(m_director->IsAnyPlayerInsideVolume(volume));

    // Moving away must end the overlap as well; a stale entry would keep the player inside. The
    // query empties the array it is given, which still held the player.
    player->SetActorLocation(Along(800.0f));
    volume->GetOverlappingActors(overlapping);
    EXPECT_TRUE(overlapping.IsEmpty());
    EXPECT_FALSE(m_director->IsAnyPlayerInsideVolume(volume));
}

TEST_F(QAISpawnThreatTest, APlayerWhosePawnReportsNoOverlapsCountsInsideByItsPlace)
{
    // a player in a vehicle: the controller's pawn is no player pawn
    AQAISpawnVisibilityVolume* volume = Spawn<AQAISpawnVisibilityVolume>(ThreatTestPlace);
    volume->SetBrushBounds(FBox(FVector(-500.0f), FVector(500.0f)));
    AQPlayerController* controller = Spawn<AQPlayerController>(FVector::ZeroVector);
    APawn* vehicle = Spawn<APawn>(Along(200.0f));
    // A bare scene component has a location but no collision shape, so this pawn can never appear
    // among the volume's overlaps, and the director has to test its location against the brush
    // instead.
    USceneComponent* root = NewObject<USceneComponent>(vehicle, USceneComponent::StaticClass(), FName("Root"));
    vehicle->SetRootComponent(root);
    root->RegisterComponent();
    // The pawn had no root when it was spawned and so nothing to keep its location. It is placed
    // again now that it has one.
    vehicle->SetActorLocation(Along(200.0f));
    controller->Possess(vehicle);
    ASSERT_EQ(controller->GetPawn(), vehicle);
    EXPECT_TRUE(m_director->IsAnyPlayerInsideVolume(volume));
    vehicle->SetActorLocation(Along(2000.0f));
    EXPECT_FALSE(m_director->IsAnyPlayerInsideVolume(volume));
}

// ---------------------------------------------------------------------------------------------
// who sees a place

TEST_F(QAISpawnThreatTest, APlaceIsSeenOnlyAheadOfAPlayerAndWithAClearLine)
{
    struct FCase
    {
        const char* name;
        float targetX;  // the player's eye is at x 0, looking along +x
        bool wall;      // at x 500
        bool visible;
        FColor line;
    };
    const FCase cases[] = {
        {"one unit ahead, clear", 1.0f, false, true, FColor::Red},
        {"far ahead, clear: no distance limit", 50000.0f, false, true, FColor::Red},
        {"behind, clear", -1.0f, false, false, FColor::Blue},
        {"ahead, behind a wall", 1000.0f, true, false, FColor::Green},
    };
    // Two switches are needed: this one makes the recorder keep what is drawn, and the director's
    // own makes it draw its visibility lines.
    FDebugDrawRecorder::SetRecordingEnabled(true);
    m_director->DebugSpawningVisibilityTest(true);
    AQPawnPlayer* player = SpawnPlayer(FVector(0.0f, 0.0f, 90.0f));
    // The eye sits above the pawn's root by BaseEyeHeight, and the sight line starts there.
    // Targets and wall are placed relative to it to keep the line level.
    const float eyeZ = 90.0f + player->BaseEyeHeight;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The wall is level geometry that would last into later cases, so it is removed before
        // each one and added again where the row asks for it.
        World()->PersistentLevel->StaticGeometry.Empty();
        if (c.wall) World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(500.0f, 0.0f, eyeZ), FVector(20.0f, 500.0f, 500.0f)));
        FDebugDrawRecorder* recorder = FDebugDrawRecorder::Get(World());
        // Leaves just this case's drawing in the recorder, which is what makes the count of one
        // line meaningful.
        recorder->Clear();
        // the capsule's half height lifts the place to the eye's height
        const FVector place(c.targetX, 0.0f, eyeZ - 50.0f);
        EXPECT_EQ(m_director->IsVisibleToAnyPlayer(place, 30.0f, 50.0f), c.visible);
        const TArray<const FDebugDrawItem*> lines = recorder->GetItems(EDebugDrawShape::Line);
        ASSERT_EQ(lines.Num(), 1);
        EXPECT_EQ(lines[0]->Color, c.line);
        EXPECT_FLOAT_EQ(lines[0]->LifeTime, 5.0f);
        EXPECT_FALSE(lines[0]->bPersistent);
        EXPECT_FLOAT_EQ(lines[0]->Thickness, 1.0f);
        // The line ends at the point really tested, which is the place raised by the half height:
        // eyeZ - 50 + 50 = eyeZ.
        EXPECT_TRUE(lines[0]->Points[1].Equals(FVector(c.targetX, 0.0f, eyeZ), 1e-3f));
    }
    // The last case left its wall at x 500, which would hide the point at x 1000 checked below.
    World()->PersistentLevel->StaticGeometry.Empty();
    m_director->DebugSpawningVisibilityTest(false);
    FDebugDrawRecorder::Get(World())->Clear();
    EXPECT_TRUE(m_director->IsVisibleToAnyPlayer(FVector(1000.0f, 0.0f, eyeZ), 0.0f, 0.0f));
    // Recording is still enabled here, so an empty recorder means that the director itself drew
    // nothing.
    EXPECT_EQ(FDebugDrawRecorder::Get(World())->Num(EDebugDrawShape::Line), 0) << "drawn only while switched on";
}

// Covers the cases with no usable view: no players at all, a controller without a pawn, and a
// point that coincides with the eye.
TEST_F(QAISpawnThreatTest, NoPlayerSeesAnything)
{
    EXPECT_FALSE(m_director->IsVisibleToAnyPlayer(Along(100.0f), 30.0f, 90.0f));
    AQPlayerController* withoutPawn = Spawn<AQPlayerController>(FVector::ZeroVector);
    EXPECT_FALSE(m_director->IsVisibleToPlayer(withoutPawn, Along(100.0f), 90.0f));
    AQPawnPlayer* player = SpawnPlayer(ThreatTestPlace);
    // The place is BaseEyeHeight - 10 above the root and the half height adds 10, so the tested
    // point is the eye itself. There is no direction from the eye to it, so it does not count as
    // ahead.
    EXPECT_FALSE(m_director->IsVisibleToPlayer(Cast<APlayerController>(player->GetController()),
                                               ThreatTestPlace + FVector(0.0f, 0.0f, player->BaseEyeHeight - 10.0f), 10.0f))
        << "the eye itself";
}

}  // namespace
