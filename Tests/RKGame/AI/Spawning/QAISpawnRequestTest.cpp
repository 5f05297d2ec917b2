// Spawn requests through the spawn director on a dedicated server with the game's mode, its AI world,
// a navigation floor, the spawning and character tables: each reason a request is refused (logged,
// kept in the AI world's failure log, reported to the spawner), the record an accepted request queues
// (levels, relative level, threat rating, lost limbs), the AI-limit telemetry; and the expansion of a
// spawn group into single shuffled entries.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAIWorld.h"
#include "AnalyticsGDS.h"
#include "TestUtilities/AnalyticsRequests.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGame/AI/Spawning/QAISpawnRequestTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>

// Drives a spawn director through real requests and compares four traces of each one: the returned
// bool, the error lines, the AI world's queue and failure log, and the spawner's failure count.
// The fixture wires director, AI world, tables and a built navigation floor together, and the
// tests then change one input at a time. Case tables reuse one world and must reset the state that
// requests leave behind. Draws are checked by counting many results from a seeded generator. A
// derived fixture adds a spawn group table, and the shuffle is tested without any world.
IMPLEMENT_CLASS(AQTestPermittingSpawnDirector, "/Script/RKGameTests", CLASS_None)
// the sample world's director blueprint is native content this program does not link
REGISTER_NATIVE_SCRIPT_CLASS(AQTestPermittingSpawnDirector, "/Game/Blueprints/Game/BP_SampleSpawnDirector")

// A spawn point that counts the director's refusals.
class AQTestSpawnRequestSpawner : public AQAISpawn
{
    DECLARE_CLASS(AQTestSpawnRequestSpawner, AQAISpawn)

public:
    using Super::Super;
    // Hides the base behaviour and only counts, so a test can tell one notification per refused
    // request from one per logged reason.
    void OnSpawnRequestFailed() override { ++m_failures; }
    int32 m_failures = 0;
};
IMPLEMENT_CLASS(AQTestSpawnRequestSpawner, "/Script/RKGameTests", CLASS_None)

namespace
{
constexpr int32 RequestTestGeneric = static_cast<int32>(EQSpawningPriority::Generic);
// The second priority group. Tests fill Generic and ask for Horde to show that capacity and
// crowding are looked up per group.
constexpr int32 RequestTestHorde = static_cast<int32>(EQSpawningPriority::Horde);
// Z is 100 so that the projected roaming location differs visibly from the unprojected spawn
// location in the queued record.
const FVector RequestTestPlace(500.0f, 200.0f, 100.0f);      // above the navigation floor
const FVector RequestTestOffMesh(5000.0f, 0.0f, 100.0f);     // beyond the floor's edge
// LoggedReasons cuts this prefix off, so the expected texts in the tests hold the bare reason, the
// same text the AI world's failure log keeps.
constexpr const char* RequestTestFailurePrefix = "Spawn Request Failed (See log) - ";

class QAISpawnRequestTest : public ::testing::Test
{
public:  // the case tables arrange through a reference to the fixture
    // Builds the state in which a plain Request() is accepted. Each test then breaks or adds one
    // thing, so a refusal can be traced to that change.
    void SetUp() override
    {
        m_previousCommandLine = FCommandLine::Get();
        // The command line is set before the analytics reset here, in TearDown and in the test
        // with telemetry off. Keep that order, so that the reset happens under the switches meant
        // to apply.
        FCommandLine::Set("-QAnalytics");
        FAnalyticsGDS::ResetForTests();
        // This time is static and outlives a test. With the lowest float as the last report, the
        // first full group at time 100 is far more than 15 seconds later and reports.
        AQAISpawnDirector::s_lastAnalyticsHitAILimitTime = -MAX_flt;
        // A fixed seed makes the tests that count random draws give the same counts on every run,
        // as long as the order of draws is unchanged.
        FMath::RandInit(107);

        // Threat for a level is 10 + 4 * level, so level 2 rates 18. There is no Walker_Fat row,
        // which the test for a missing character row depends on.
        m_characters = MakeTable("RowStruct=QS_CharacterDataTableRow\n[Walker_Default]\nm_threatValue=10\nm_threatPerLevelDelta=4\n");
        m_engine.Singleton()->SetCharacterDataTable(m_characters);
        // Rows are named by type, or by type and attribute. Walker has both kinds; Thug and Savage
        // have none, and the refusal cases rely on that.
        m_spawning = MakeTable("RowStruct=QS_SpawningDataTableRow\n[QET_Walker]\nm_characterDataName=Walker_Default\n"
                               "[QET_Walker QCA_Fat]\nm_characterDataName=Walker_Fat\n");

        UWorld* world = World();
        m_settings = SpawnTestWorldSettings(*world, AQTestGameInfo::StaticClass());
        ASSERT_NE(m_settings, nullptr);
        m_settings->m_aiSpawningDataTablePtr = m_spawning;
        // The director is wired by hand: world, AI world and the game mode's pointer to it.
        // Requests use its m_AIWorld, which one case sets to null.
        m_director = Spawn<AQTestPermittingSpawnDirector>(FVector::ZeroVector);
        m_director->m_world = world;
        m_director->m_AIWorld = AIWorld();
        m_nav.m_gameMode->m_spawnDirector = m_director;
        // Accepted requests need this floor, because the location is projected onto the navigation
        // mesh before a record is queued.
        ASSERT_TRUE(BuildMainNavigationForSpawnRequests(World(), m_nav.m_navMesh, QAINavTest::MakeFloorInput()));
        // A known clock. The telemetry interval and the creation time in the record are both read
        // against the world's TimeSeconds.
        world->TimeSeconds = 100.0f;
        m_spawner = Spawn<AQTestSpawnRequestSpawner>(RequestTestPlace);
    }
    void TearDown() override
    {
        // Undoes the AddToRoot of MakeTable. A table left rooted would outlive the test and never
        // be garbage collected.
        for (UQDataTable* table : m_tables) table->RemoveFromRoot();
        m_tables.Reset();
        // Restores the process-wide command line and analytics state, so that tests run afterwards
        // don't inherit the telemetry switch or the last report time.
        FCommandLine::Set(*m_previousCommandLine);
        FAnalyticsGDS::ResetForTests();
        AQAISpawnDirector::s_lastAnalyticsHitAILimitTime = -MAX_flt;
    }

    UWorld* World() const { return m_nav.GetWorld(); }
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }
    // Refers to the live queue, so its contents change with the next request or ResetCase.
    const TArray<FQS_AISpawnData>& Requests() const { return AIWorld()->m_spawnRequests; }
    template <class T>
    T* Spawn(const FVector& location)
    {
        FActorSpawnParameters params;
        // Several tests place more than one actor at RequestTestPlace. bNoFail keeps the spawn
        // from being given up on such grounds, so callers use the result without a null check.
        params.bNoFail = true;
        return World()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // Pass a name only where it matters, as in the group test whose expected error text contains
    // the table's name.
    UQDataTable* MakeTable(const FString& text, const char* name = nullptr)
    {
        UQDataTable* table = name ? NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName(name)) : NewObject<UQDataTable>();
        // The fixture is no UObject, so its raw pointers don't keep a table alive. The root set
        // does until TearDown.
        table->AddToRoot();
        m_tables.Add(table);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(table->ReadFromText(text, "request_test.tablesrc"));
        return table;
    }
    // The AI world's group capacities, as at start-up.
    void UsePriorityTable(const FString& rows)
    {
        // The header line is added here; callers pass only rows such as
        // "[Generic]\nm_capacity=1\n".
        AIWorld()->m_spawningPriorityDataTable = MakeTable("RowStruct=QS_SpawningPriorityDataTableRow\n" + rows);
        // The limits are held apart from the table, so they must be read again after the table is
        // replaced. ResetCase clears both for the same reason.
        AIWorld()->ReadSpawningPriorityLimits();
    }
    // Back to the state after SetUp between the cases of a table (registered AI stay; without a
    // capacity table they fill no group).
    void ResetCase()
    {
        // One case sets the director's pointer to null. AIWorld() goes through m_nav and still
        // finds the world, so the pointer can be put back.
        m_director->m_AIWorld = AIWorld();
        m_director->m_permitted = true;
        AIWorld()->m_ignoreSpawnRequests = false;
        AIWorld()->m_spawningPriorityDataTable = nullptr;
        AIWorld()->m_spawningPriorityGroupLimits.Empty();
        AIWorld()->m_spawnRequests.Empty();
        AIWorld()->m_failedSpawnRequestLog.Empty();
        m_spawner->m_failures = 0;
        // The event count starts at zero for each case, and the reset time below lets the next
        // full group report at once. Without both, limitReports would depend on the cases before.
        FAnalyticsGDS::Get().ClearSentRequests();
        AQAISpawnDirector::s_lastAnalyticsHitAILimitTime = -MAX_flt;
    }
    // A registered AI of the generic group standing at feet.
    AQPawnAI* SpawnAI(const FVector& feet)
    {
        AQAIController* controller = m_nav.SpawnAgent(feet);
        AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
        // Keeps movement from shifting the pawn; the telemetry test compares reported positions
        // with the actors' positions exactly.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    }

    // Default values describe an accepted request. As an aggregate it allows calls such as
    // Request({.attribute = QCA_Fat}), where designators must follow the order of the fields.
    struct FArgs
    {
        FVector location = RequestTestPlace;
        QE_EnemyType enemyType = QET_Walker;
        QE_CharacterAttribute attribute = QCA_None;
        QE_ZombieLimbDestructionOnSpawn limbs = QZLDS_None;
        int32 priority = RequestTestGeneric;
    };
    bool Request(const FArgs& args)
    {
        // The influence argument is null here. Tests that use this helper and want level bounds
        // set the volumes on m_spawner instead, which is where the director finds them.
        return m_director->RequestSpawnAI(args.location, FRotator(0.0f, 30.0f, 0.0f), 700.0f, 1500.0f, m_spawner, nullptr, args.enemyType, args.limbs,
                                          nullptr, args.attribute, QCSV_None, "request", false, false, args.priority);
    }
    bool Request() { return Request(FArgs()); }
    // The reasons the director logged, oldest first.
    static TArray<FString> LoggedReasons(const FLogCapture& log)
    {
        TArray<FString> reasons;
        // Takes only error lines of this one category and then only those with the prefix, so
        // other errors in the category don't disturb the comparison.
        for (const FCapturedLogLine& line : log.Lines("LogQAISpawn", ELogVerbosity::Error))
            if (line.Text.StartsWith(RequestTestFailurePrefix)) reasons.Add(line.Text.Mid(FString(RequestTestFailurePrefix).Len()));
        return reasons;
    }
    // Counts all events recorded since the last clear, not those of the last request. Tests that
    // step through time therefore expect running totals.
    int32 AILimitEvents() const
    {
        int32 count = 0;
        for (const FQAnalyticsRecordedEvent& event : AnalyticsRecordedEvents())
            count += event.m_kind == FQAnalyticsRecordedEvent::EKind::AILimitHit ? 1 : 0;
        return count;
    }

    // Members are built in this order and destroyed in reverse, so the engine exists before the
    // navigation world and outlives it.
    FScopedGameEngine m_engine;
    FQAINavTestWorld m_nav;
    AQWorldSettings* m_settings = nullptr;
    AQTestPermittingSpawnDirector* m_director = nullptr;
    AQTestSpawnRequestSpawner* m_spawner = nullptr;
    UQDataTable* m_characters = nullptr;
    UQDataTable* m_spawning = nullptr;
    TArray<UQDataTable*> m_tables;
    FString m_previousCommandLine;
};

// ---------------------------------------------------------------------------------------------
// admission

TEST_F(QAISpawnRequestTest, EachRefusalIsLoggedKeptAndReportedOnceAndTheChecksAfterAFailedOneStillRun)
{
    struct FCase
    {
        const char* name;
        std::function<void(QAISpawnRequestTest&, FArgs&)> arrange;
        // Admission stops at its first failed check, while row lookup and projection still run
        // after it. That is why a case can list two reasons, but not two from admission.
        TArray<FString> reasons;  // in the order logged; empty: queued
        int32 limitReports = 0;
    };
    // The location is printed with three decimals, so the text has to match RequestTestOffMesh
    // digit for digit.
    const FString offMesh = "Cannot project location on nav mesh X=5000.000 Y=0.000 Z=100.000";
    const FString noRow = "Cannot retrieve FQS_SpawningDataTableRow.";
    // Each row differs from the accepted one by what its arrange step does. QET_Savage yields only
    // the missing row, so it passes the range check, while 13 is out of range and has no row
    // either, which gives two reasons.
    const FCase cases[] = {
        {"accepted", [](QAISpawnRequestTest&, FArgs&) {}, {}},
        {"no AI world", [](QAISpawnRequestTest& t, FArgs&) { t.m_director->m_AIWorld = nullptr; }, {"Missing ai world ref."}},
        {"group at capacity",
         [](QAISpawnRequestTest& t, FArgs&) {
             // One generic AI against a capacity of 1 fills the group, 1 of 1. A full group is
             // also the only refusal here that sends a telemetry event.
             t.UsePriorityTable("[Generic]\nm_capacity=1\n");
             t.SpawnAI(FVector(-1500.0f, 0.0f, 0.0f));
         },
         {"Spawning priority at capacity."},
         1},
        {"another group is not at capacity",
         [](QAISpawnRequestTest& t, FArgs& a) {
             // Generic stands at 1 of 1 but Horde at 0 of 1. The request asks for Horde, so it is
             // queued.
             t.UsePriorityTable("[Generic]\nm_capacity=1\n[Horde]\nm_capacity=1\n");
             t.SpawnAI(FVector(-1500.0f, 0.0f, 0.0f));
             a.priority = RequestTestHorde;
         },
         {}},
        {"ignoring requests", [](QAISpawnRequestTest& t, FArgs&) { t.AIWorld()->m_ignoreSpawnRequests = true; }, {"AI world m_ignoreSpawnRequests."}},
        {"at capacity is named before ignoring",
         [](QAISpawnRequestTest& t, FArgs&) {
             t.UsePriorityTable("[Generic]\nm_capacity=0\n");
             t.SpawnAI(FVector(-1500.0f, 0.0f, 0.0f));
             // Both conditions hold, yet only the capacity reason is expected, which fixes the
             // order of the two checks.
             t.AIWorld()->m_ignoreSpawnRequests = true;
         },
         {"Spawning priority at capacity."},
         1},
        {"the script refuses the configuration",
         [](QAISpawnRequestTest& t, FArgs& a) {
             t.m_director->m_permitted = false;
             // The Fat walker has its own spawning row, so the lookup succeeds and the script's
             // refusal stays the only reason.
             a.attribute = QCA_Fat;
         },
         {FString::Printf("Illegal spawn configuration. enemyType: %i, charAttribute: %i", int(QET_Walker), int(QCA_Fat))}},
        {"the script refuses enemy type 13: only its message of the admission",
         [](QAISpawnRequestTest& t, FArgs& a) {
             t.m_director->m_permitted = false;
             // 13 would also fail the range check. Because the script is asked first, its message
             // replaces the range message, and the later row lookup adds its own.
             a.enemyType = static_cast<QE_EnemyType>(13);
             a.attribute = QCA_Boss;
         },
         {FString::Printf("Illegal spawn configuration. enemyType: 13, charAttribute: %i", int(QCA_Boss)), noRow}},
        {"invalid enemy type", [](QAISpawnRequestTest&, FArgs& a) { a.enemyType = QET_Invalid; }, {"Enemy Type is QET_Invalid.", noRow}},
        {"enemy type 13", [](QAISpawnRequestTest&, FArgs& a) { a.enemyType = static_cast<QE_EnemyType>(13); }, {"Enemy Type is out of Range.", noRow}},
        {"the last enemy type", [](QAISpawnRequestTest&, FArgs& a) { a.enemyType = QET_Savage; }, {noRow}},
        {"location zero", [](QAISpawnRequestTest&, FArgs& a) { a.location = FVector::ZeroVector; }, {"Spawn Location is Zero."}},
        {"location just above zero", [](QAISpawnRequestTest&, FArgs& a) { a.location = FVector(0.0f, 0.0f, 0.5f); }, {}},
        {"no spawning row for the type", [](QAISpawnRequestTest&, FArgs& a) { a.enemyType = QET_Thug; }, {noRow}},
        {"the attribute's row", [](QAISpawnRequestTest&, FArgs& a) { a.attribute = QCA_Fat; }, {}},
        {"an attribute without row falls back to the type's", [](QAISpawnRequestTest&, FArgs& a) { a.attribute = QCA_SWAT; }, {}},
        {"no navigation", [](QAISpawnRequestTest&, FArgs& a) { a.location = RequestTestOffMesh; }, {offMesh}},
        {"at capacity and no navigation",
         [](QAISpawnRequestTest& t, FArgs& a) {
             t.UsePriorityTable("[Generic]\nm_capacity=1\n");
             t.SpawnAI(FVector(-1500.0f, 0.0f, 0.0f));
             // The capacity check fails in admission and the projection fails on its own
             // afterwards, so both reasons are logged, in that order.
             a.location = RequestTestOffMesh;
         },
         {"Spawning priority at capacity.", offMesh},
         1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must come before arrange, or it would wipe out what the case has just set up.
        ResetCase();
        FArgs args;
        c.arrange(*this, args);
        // Capturing starts after arrange, so log lines written while spawning AI or reading tables
        // are left out.
        FLogCapture log;
        const bool queued = Request(args);
        const bool accepted = c.reasons.IsEmpty();
        EXPECT_EQ(queued, accepted);
        EXPECT_EQ(LoggedReasons(log), c.reasons);
        // A request with two reasons still notifies the spawner once.
        EXPECT_EQ(m_spawner->m_failures, accepted ? 0 : 1);
        EXPECT_EQ(Requests().Num(), accepted ? 1 : 0);
        EXPECT_EQ(AILimitEvents(), c.limitReports);
        if (m_director->m_AIWorld)
        {
            TArray<FString> newestFirst;
            // The log lists reasons oldest first and the AI world keeps them newest first.
            // Capacity then projection in the log therefore reads projection, capacity in
            // m_failedSpawnRequestLog.
            for (int32 i = c.reasons.Num() - 1; i >= 0; --i) newestFirst.Add(c.reasons[i]);
            EXPECT_EQ(AIWorld()->m_failedSpawnRequestLog, newestFirst);
        }
        else
        {
            EXPECT_TRUE(AIWorld()->m_failedSpawnRequestLog.IsEmpty()) << "no AI world to keep it";
        }
    }
}

TEST_F(QAISpawnRequestTest, SixteenRefusalsLeaveTheNewestFifteenReasonsNewestFirst)
{
    // Each request moves X by one, from 5001 to 5016, so every reason has its own text and shows
    // which request it came from.
    for (int32 i = 1; i <= 16; ++i) EXPECT_FALSE(Request({.location = RequestTestOffMesh + FVector(float(i), 0.0f, 0.0f)}));
    EXPECT_EQ(m_spawner->m_failures, 16);
    const TArray<FString>& kept = AIWorld()->m_failedSpawnRequestLog;
    // Sixteen reasons leave fifteen: 5016 sits at index 0, 5002 at index 14, and 5001 has been
    // dropped.
    ASSERT_EQ(kept.Num(), 15);
    EXPECT_EQ(kept[0], "Cannot project location on nav mesh X=5016.000 Y=0.000 Z=100.000");
    EXPECT_EQ(kept[14], "Cannot project location on nav mesh X=5002.000 Y=0.000 Z=100.000");
}

TEST_F(QAISpawnRequestTest, AnUnimplementedScriptRefusesEveryConfiguration)
{
    // The base class has no permitting script behind it, so permission defaults to no. This is why
    // the fixture uses the permitting subclass.
    AQAISpawnDirector* plain = Spawn<AQAISpawnDirector>(FVector::ZeroVector);
    plain->m_world = World();
    plain->m_AIWorld = AIWorld();
    FLogCapture log;
    EXPECT_FALSE(plain->RequestSpawnAI(RequestTestPlace, FRotator::ZeroRotator, 0.0f, 0.0f, m_spawner, nullptr, QET_Walker, QZLDS_None, nullptr, QCA_None,
                                       QCSV_None, FString(), false, false, RequestTestGeneric));
    EXPECT_EQ(LoggedReasons(log), TArray<FString>({"Illegal spawn configuration. enemyType: 2, charAttribute: 0"}));
    EXPECT_TRUE(Requests().IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// the queued record

TEST_F(QAISpawnRequestTest, AnAcceptedRequestQueuesTheWholeRecord)
{
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(RequestTestPlace);
    // The relative bounds are both 1, which leaves a single possible level and makes the threat
    // exact: 1 * 4 + 10 = 14.
    influence->m_minimumLevel = 5;
    influence->m_maximumLevel = 8;
    influence->m_minimumRelativeLevel = 1;
    influence->m_maximumRelativeLevel = 1;
    m_spawner->m_spawnInfluenceVolume = influence;
    AQAISensingVolume* sensing = Spawn<AQAISensingVolume>(RequestTestPlace);
    m_spawner->m_sensingVolumes = {sensing};
    // Legs are taken only from types in this list. The bone names are set too because the director
    // returns them as the lost limb.
    m_director->m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn = {QET_Walker};
    m_director->m_boneNameLeftLeg = FName("Leg_L");
    m_director->m_boneNameRightLeg = FName("Leg_R");
    UQPawnAIData* data = NewObject<UQPawnAIData>();
    // Moved away from the fixture's 100 so that m_creationTime can only match if it was read at
    // the time of the request.
    World()->TimeSeconds = 123.5f;

    // Almost every argument differs from its default, so a field that is swapped or not copied
    // shows up in the record.
    ASSERT_TRUE(m_director->RequestSpawnAI(RequestTestPlace, FRotator(0.0f, 30.0f, 0.0f), 700.0f, 1500.0f, m_spawner, influence, QET_Walker,
                                           QZLDS_LegsAreDamaged, data, QCA_None, QCSV_LyingBack1, "by the test", true, true, RequestTestHorde));
    ASSERT_EQ(Requests().Num(), 1);
    const FQS_AISpawnData& r = Requests()[0];
    EXPECT_EQ(r.m_level, 1);
    EXPECT_EQ(r.m_minLevel, 5);
    EXPECT_EQ(r.m_maxLevel, 8);
    EXPECT_FLOAT_EQ(r.m_threatRating, 1 * 4.0f + 10.0f) << "level times the row's delta plus its value";
    ASSERT_EQ(r.m_destroyedLimbs.Num(), 1);
    // Which leg is lost is drawn at random, so either name is right; the count above is the fixed
    // part.
    EXPECT_TRUE(r.m_destroyedLimbs[0] == FName("Leg_L") || r.m_destroyedLimbs[0] == FName("Leg_R")) << *r.m_destroyedLimbs[0].ToString();
    EXPECT_EQ(r.m_creationTime, 123.5f);
    EXPECT_EQ(r.m_requestText, "by the test");
    EXPECT_EQ(r.m_spawnLocation, RequestTestPlace);
    EXPECT_NEAR(r.m_roamingLocation.X, RequestTestPlace.X, 1.0f);
    EXPECT_NEAR(r.m_roamingLocation.Y, RequestTestPlace.Y, 1.0f);
    // The place is 100 above the floor. A navigation mesh only approximates the floor's height,
    // hence a limit of 50 and not an exact zero.
    EXPECT_LT(FMath::Abs(r.m_roamingLocation.Z), 50.0f) << "projected onto the floor";
    EXPECT_TRUE(r.m_spawnRotation.Equals(FRotator(0.0f, 30.0f, 0.0f), 1e-4f));
    EXPECT_EQ(r.m_roamingRadius, 700.0f);
    EXPECT_EQ(r.m_respawnRadius, 1500.0f);
    EXPECT_EQ(r.m_characterDataName, FName("Walker_Default"));
    EXPECT_EQ(r.m_enemyType, static_cast<uint8>(QET_Walker));
    EXPECT_EQ(r.m_characterAttribute, static_cast<uint8>(QCA_None));
    EXPECT_EQ(r.m_corpseSpawnVariation, static_cast<uint8>(QCSV_LyingBack1));
    EXPECT_TRUE(r.m_spawnWithoutMovement);
    EXPECT_TRUE(r.m_spawnWithoutCollision);
    EXPECT_EQ(r.m_spawningPriority, RequestTestHorde);
    EXPECT_EQ(r.m_spawnVisibilityVolume, influence);
    EXPECT_EQ(r.m_pawnAIData, data);
    EXPECT_EQ(r.m_spawner.Get(), m_spawner);
    EXPECT_EQ(r.m_sensingVolumes, TArray<AQAISensingVolume*>({sensing}));
    EXPECT_EQ(r.m_spawningState, QAISRSS_SpawnInfo);
    EXPECT_FALSE(r.m_failed);
}

TEST_F(QAISpawnRequestTest, TheAttributesRowNamesTheCharacterAndAMissingCharacterRowRatesNoThreat)
{
    ASSERT_TRUE(Request({.attribute = QCA_Fat}));
    ASSERT_EQ(Requests().Num(), 1);
    // The lookup prefers the row "QET_Walker QCA_Fat". Its character has no row in the character
    // table, and the request is still queued, with a threat of 0.
    EXPECT_EQ(Requests()[0].m_characterDataName, FName("Walker_Fat"));
    EXPECT_EQ(Requests()[0].m_threatRating, 0.0f);
}

TEST_F(QAISpawnRequestTest, TheLevelBoundsComeFromTheInfluenceElseTheThreatVolume)
{
    struct FCase
    {
        const char* name;
        // Absolute bounds are copied to the record, and relative bounds give the level. In each
        // case the relative bounds leave one possible value, so the expected level is exact.
        int32 influence[4];  // absolute min, max, relative min, max; all 0 for none at all
        bool withInfluence;
        int32 threatVolume[4];
        bool withThreatVolume;
        int32 minLevel, maxLevel, level;
    };
    // A pair counts as given when either number is not 0: {0, 4} is used as it stands. With
    // influence {0, 0, 3, 3} and threat volume {7, 9, 1, 1}, the absolute pair comes from the
    // volume and the relative pair from the influence, giving 7, 9 and level 3.
    const FCase cases[] = {
        {"a maximum below the minimum is raised to it", {5, 3, 2, 2}, true, {}, false, 5, 5, 2},
        {"a maximum of 0 stays 0", {5, 0, 2, 2}, true, {}, false, 5, 0, 2},
        {"the influence's pairs before the threat volume's", {4, 6, 3, 3}, true, {7, 9, 1, 1}, true, 4, 6, 3},
        {"an influence without levels leaves them to the threat volume", {0, 0, 0, 0}, true, {7, 9, 2, 2}, true, 7, 9, 2},
        {"each pair on its own", {0, 0, 3, 3}, true, {7, 9, 1, 1}, true, 7, 9, 3},
        {"only a threat volume", {}, false, {0, 4, -1, -1}, true, 0, 4, -1},
        {"a relative maximum of 0 under a higher minimum: the minimum", {0, 0, 2, 0}, true, {}, false, 0, 0, 2},
        {"a relative maximum below the minimum is raised to it", {0, 0, 2, 1}, true, {}, false, 0, 0, 2},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied per case so that index 0 is this case's record.
        AIWorld()->m_spawnRequests.Empty();
        AQAISpawnInfluence* influence = c.withInfluence ? Spawn<AQAISpawnInfluence>(RequestTestPlace) : nullptr;
        if (influence)
        {
            influence->m_minimumLevel = c.influence[0];
            influence->m_maximumLevel = c.influence[1];
            influence->m_minimumRelativeLevel = c.influence[2];
            influence->m_maximumRelativeLevel = c.influence[3];
        }
        AQAISpawnThreatVolume* threatVolume = c.withThreatVolume ? Spawn<AQAISpawnThreatVolume>(RequestTestPlace) : nullptr;
        if (threatVolume)
        {
            threatVolume->m_minimumLevel = c.threatVolume[0];
            threatVolume->m_maximumLevel = c.threatVolume[1];
            threatVolume->m_minimumRelativeLevel = c.threatVolume[2];
            threatVolume->m_maximumRelativeLevel = c.threatVolume[3];
        }
        // Both pointers are set in each case, also to null, since volumes spawned by earlier cases
        // stay in the world and would otherwise still be attached to the spawner.
        m_spawner->m_spawnInfluenceVolume = influence;
        m_spawner->m_spawnThreatVolume = threatVolume;
        ASSERT_TRUE(Request());
        ASSERT_EQ(Requests().Num(), 1);
        EXPECT_EQ(Requests()[0].m_minLevel, c.minLevel);
        EXPECT_EQ(Requests()[0].m_maxLevel, c.maxLevel);
        EXPECT_EQ(Requests()[0].m_level, c.level);
        // Also holds below zero: level -1 gives 4 * -1 + 10 = 6.
        EXPECT_FLOAT_EQ(Requests()[0].m_threatRating, c.level * 4.0f + 10.0f);
    }
}

TEST_F(QAISpawnRequestTest, ThreatVolumeRelativeBoundsOneToThreeGiveLevelsOneToThree)
{
    // The influence is left without levels, so the relative bounds have to come from the threat
    // volume behind it.
    AQAISpawnInfluence* influence = Spawn<AQAISpawnInfluence>(RequestTestPlace);
    AQAISpawnThreatVolume* threatVolume = Spawn<AQAISpawnThreatVolume>(RequestTestPlace);
    threatVolume->m_minimumRelativeLevel = 1;
    threatVolume->m_maximumRelativeLevel = 3;
    m_spawner->m_spawnInfluenceVolume = influence;
    m_spawner->m_spawnThreatVolume = threatVolume;
    std::map<int32, int32> seen;
    for (int32 i = 0; i < 300; ++i)
    {
        ASSERT_TRUE(Request());
        // The queue isn't emptied between requests, so the newest record is the last one.
        ++seen[Requests().Last().m_level];
    }
    // Levels are whole numbers and map keys are sorted. Three keys, the first 1 and the last 3,
    // can only be 1, 2 and 3.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 3);
}

TEST_F(QAISpawnRequestTest, ARequestWithoutSpawnerTakesNoLevelsAndNoSensingVolumes)
{
    ASSERT_TRUE(m_director->RequestSpawnAI(RequestTestPlace, FRotator::ZeroRotator, 0.0f, 0.0f, nullptr, nullptr, QET_Walker, QZLDS_None, nullptr,
                                           QCA_None, QCSV_None, FString(), false, false, RequestTestGeneric));
    ASSERT_EQ(Requests().Num(), 1);
    EXPECT_EQ(Requests()[0].m_minLevel, 0);
    EXPECT_EQ(Requests()[0].m_maxLevel, 0);
    // Without volumes the level comes from the director's own relative range, so only its limits
    // can be checked.
    EXPECT_GE(Requests()[0].m_level, m_director->m_minRelativeLevel);
    EXPECT_LE(Requests()[0].m_level, m_director->m_maxRelativeLevel);
    EXPECT_TRUE(Requests()[0].m_sensingVolumes.IsEmpty());
    EXPECT_EQ(Requests()[0].m_spawner.Get(), nullptr);
    // and a refusal without spawner tells nobody
    EXPECT_FALSE(m_director->RequestSpawnAI(RequestTestOffMesh, FRotator::ZeroRotator, 0.0f, 0.0f, nullptr, nullptr, QET_Walker, QZLDS_None, nullptr,
                                            QCA_None, QCSV_None, FString(), false, false, RequestTestGeneric));
    EXPECT_EQ(m_spawner->m_failures, 0);
}

// ---------------------------------------------------------------------------------------------
// relative level and limbs

TEST_F(QAISpawnRequestTest, TheDefaultRelativeLevelsFavourTheMiddleOfTheRange)
{
    // -1 .. 2 by two averaged draws that truncate toward zero: 1/16, 9/16, 5/16, 1/16
    constexpr int32 draws = 32000;
    std::map<int32, int32> seen;
    // Bounds 0 and 0 select the director's default range. Of the 16 pairs of draws, only -1 with
    // -1 gives -1 and only 2 with 2 gives 2. Sums from -1 to 1 come from 9 pairs and halve to 0;
    // sums 2 and 3 come from 5 and halve to 1.
    for (int32 i = 0; i < draws; ++i) ++seen[static_cast<int32>(m_director->CalcRelativeLevel(0.0f, 0.0f, RequestTestGeneric))];
    ASSERT_EQ(seen.size(), 4u);
    const std::map<int32, double> expected = {{-1, 1.0 / 16}, {0, 9.0 / 16}, {1, 5.0 / 16}, {2, 1.0 / 16}};
    // For 32000 draws the largest standard error is about 0.003, so 0.015 leaves room for chance
    // but not for an even distribution of 0.25 each.
    for (const auto& [level, share] : expected) EXPECT_NEAR(double(seen[level]) / draws, share, 0.015) << level;
}

TEST_F(QAISpawnRequestTest, ACrowdedGroupGetsTheUpperBoundAndAnEmptyRangeTheLowerOne)
{
    UsePriorityTable("[Generic]\nm_capacity=5\n[Horde]\nm_capacity=4\n");
    for (int32 i = 0; i < 4; ++i) SpawnAI(FVector(-1500.0f, 300.0f * i, 0.0f));  // 4 of 5 generic: above three quarters
    ASSERT_FLOAT_EQ(AIWorld()->GetSpawnPriorityGroupFill(RequestTestGeneric), 0.8f);
    for (int32 i = 0; i < 20; ++i)
    {
        // In a crowded group the upper bound is returned without a draw, cut to a whole number:
        // 9.7 gives 9. Repeating the call shows that no chance is involved.
        EXPECT_EQ(m_director->CalcRelativeLevel(4.0f, 9.7f, RequestTestGeneric), 9.0f);
        EXPECT_EQ(m_director->CalcRelativeLevel(0.0f, 0.0f, RequestTestGeneric), float(m_director->m_maxRelativeLevel));
    }
    // the horde group is empty: draws over the range, a maximum below the minimum gives the minimum
    bool belowTheTop = false;
    // One result below 9 is enough to prove a draw, because the crowded path would return 9 each
    // time.
    for (int32 i = 0; i < 50; ++i) belowTheTop |= m_director->CalcRelativeLevel(4.0f, 9.0f, RequestTestHorde) < 9.0f;
    EXPECT_TRUE(belowTheTop);
    EXPECT_EQ(m_director->CalcRelativeLevel(3.0f, 1.0f, RequestTestHorde), 3.0f);
    EXPECT_EQ(m_director->CalcRelativeLevel(-2.0f, -2.0f, RequestTestHorde), -2.0f);
}

TEST_F(QAISpawnRequestTest, BoundsThatAreNoNumberOrFarOutOfRangeStayInRange)
{
    // a script may pass any float; the sum of the draws must not overflow
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32 i = 0; i < 20; ++i)
    {
        // The NaN replaces the lower bound. The result must still lie between 0 and the valid
        // upper bound of 2.
        const float fromNaN = m_director->CalcRelativeLevel(nan, 2.0f, RequestTestGeneric);
        EXPECT_GE(fromNaN, 0.0f);
        EXPECT_LE(fromNaN, 2.0f);
        // 3.0e9 is beyond the int32 maximum of 2147483647, so converting it unbounded would be
        // undefined. The result has to stay within a million either way.
        const float huge = m_director->CalcRelativeLevel(-3.0e9f, 3.0e9f, RequestTestGeneric);
        EXPECT_TRUE(FMath::IsFinite(huge));
        EXPECT_GE(huge, -1.0e6f);
        EXPECT_LE(huge, 1.0e6f);
    }
    // 2.0e9 fits an int32, but the sum of two such draws, 4.0e9, does not. With each bound held to
    // 1.0e6 the sum is 2.0e6 and the average 1.0e6.
    EXPECT_EQ(m_director->CalcRelativeLevel(2.0e9f, 2.0e9f, RequestTestGeneric), 1.0e6f);
}

TEST_F(QAISpawnRequestTest, AtExactlyThreeQuartersTheLevelIsStillDrawn)
{
    UsePriorityTable("[Generic]\nm_capacity=4\n");
    for (int32 i = 0; i < 3; ++i) SpawnAI(FVector(-1500.0f, 300.0f * i, 0.0f));
    // 3 of 4 is exactly 0.75 in a float, so this pins the comparison as strictly greater: the
    // group is not yet crowded.
    ASSERT_FLOAT_EQ(AIWorld()->GetSpawnPriorityGroupFill(RequestTestGeneric), 0.75f);
    bool belowTheTop = false;
    for (int32 i = 0; i < 50; ++i) belowTheTop |= m_director->CalcRelativeLevel(4.0f, 9.0f, RequestTestGeneric) < 9.0f;
    EXPECT_TRUE(belowTheTop);
}

TEST_F(QAISpawnRequestTest, LimbsLostOnSpawnByModeAndEnemyType)
{
    m_director->m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn = {QET_Walker};
    m_director->m_boneNameLeftLeg = FName("Leg_L");
    m_director->m_boneNameRightLeg = FName("Leg_R");
    struct FCase
    {
        const char* name;
        QE_ZombieLimbDestructionOnSpawn mode;
        QE_EnemyType enemyType;
        // The chance applies only to the arms mode. A value of 2.0 is above any draw and makes the
        // loss certain, and it has no effect for the modes and types that lose nothing.
        float armChance;
        TArray<FName> possible;  // empty: never a limb
    };
    // Leg names come from the director's fields set above. Arm names are not set by the test; they
    // are the director's own LeftArm and RightArm.
    const FCase cases[] = {
        {"legs, always one", QZLDS_LegsAreDamaged, QET_Walker, 0.0f, {FName("Leg_L"), FName("Leg_R")}},
        {"arms by a sure chance", QZLDS_ArmsCouldBeDamaged, QET_Walker, 2.0f, {FName("LeftArm"), FName("RightArm")}},
        {"arms by no chance", QZLDS_ArmsCouldBeDamaged, QET_Walker, 0.0f, {}},
        {"no destruction", QZLDS_None, QET_Walker, 2.0f, {}},
        {"the enumeration's end", QZLDS_MAX, QET_Walker, 2.0f, {}},
        {"a type not allowed to lose limbs", QZLDS_LegsAreDamaged, QET_Runner, 2.0f, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_director->m_limbDestructionChanceArmsCouldBeDamaged = c.armChance;
        TArray<FName> seen;
        for (int32 i = 0; i < 100; ++i)
        {
            const TArray<FName> limbs = m_director->GetDestroyedLimbsOnSpawn(c.mode, c.enemyType);
            // A call gives one limb or none, never both sides, and the count must be the same in
            // each of the 100 draws.
            ASSERT_EQ(limbs.Num(), c.possible.IsEmpty() ? 0 : 1);
            if (!limbs.IsEmpty()) seen.AddUnique(limbs[0]);
        }
        EXPECT_EQ(seen.Num(), c.possible.Num()) << "both sides over 100 draws";
        for (const FName& limb : c.possible) EXPECT_TRUE(seen.Contains(limb)) << *limb.ToString();
    }
    m_director->m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn.Empty();
    EXPECT_TRUE(m_director->GetDestroyedLimbsOnSpawn(QZLDS_LegsAreDamaged, QET_Walker).IsEmpty()) << "an empty list allows none";
}

TEST_F(QAISpawnRequestTest, ArmsAreLostAtTheirChance)
{
    m_director->m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn = {QET_Walker};
    m_director->m_limbDestructionChanceArmsCouldBeDamaged = 0.3f;
    constexpr int32 draws = 4000;
    int32 lost = 0;
    // Each call returns 0 or 1 limbs, so the sum of the sizes is the number of losses. Over 4000
    // draws the standard error is about 0.007, a quarter of the tolerance.
    for (int32 i = 0; i < draws; ++i) lost += m_director->GetDestroyedLimbsOnSpawn(QZLDS_ArmsCouldBeDamaged, QET_Walker).Num();
    EXPECT_NEAR(double(lost) / draws, 0.3, 0.03);
}

TEST_F(QAISpawnRequestTest, ACrawlerOfATypeNotAllowedToLoseLimbsSpawnsWhole)
{
    // Only Runner is allowed while the request is for a Walker. The request still succeeds; the
    // limbs are dropped, not the spawn.
    m_director->m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn = {QET_Runner};
    ASSERT_TRUE(Request({.limbs = QZLDS_LegsAreDamaged}));
    ASSERT_EQ(Requests().Num(), 1);
    EXPECT_TRUE(Requests()[0].m_destroyedLimbs.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// telemetry of a full group

TEST_F(QAISpawnRequestTest, AFullGroupReportsWherePlayersAndAIStandAtMostEveryFifteenSeconds)
{
    UsePriorityTable("[Generic]\nm_capacity=2\n");
    AQPawnPlayer* first = m_nav.SpawnPlayer(FVector(-800.0f, 0.0f, 0.0f));
    AQPawnPlayer* second = m_nav.SpawnPlayer(FVector(800.0f, 100.0f, 0.0f));
    const AQPawnAI* ai0 = SpawnAI(FVector(-1500.0f, 0.0f, 0.0f));
    const AQPawnAI* ai1 = SpawnAI(FVector(-1500.0f, 500.0f, 0.0f));
    // Players are held still as well, since their positions are compared with the event at the
    // end.
    for (AQPawnPlayer* player : {first, second}) player->GetCharacterMovement()->SetComponentTickEnabled(false);
    ASSERT_TRUE(AIWorld()->IsSpawnPriorityGroupAtCapacity(RequestTestGeneric));

    struct FStep
    {
        float time;
        int32 reports;
    };
    // 15 s after the last report it reports again; a clock behind the last report is a new world's
    const FStep steps[] = {{100.0f, 1}, {110.0f, 1}, {114.9f, 1}, {115.0f, 2}, {129.0f, 2}, {50.0f, 3}, {60.0f, 3}};
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.time);
        World()->TimeSeconds = step.time;
        // The limit on reports doesn't touch the answer: each request to the full group is
        // refused, reported or not.
        EXPECT_FALSE(Request());
        EXPECT_EQ(AILimitEvents(), step.reports);
    }
    const FQAnalyticsRecordedEvent event = AnalyticsRecordedEvents()[0];
    EXPECT_EQ(event.m_kind, FQAnalyticsRecordedEvent::EKind::AILimitHit);
    EXPECT_EQ(event.m_serverId, FApp::GetSessionIdString());
    // Locations are listed in the order the pawns were spawned, and both lists hold actor
    // locations, not the feet positions passed to the spawn helpers.
    EXPECT_EQ(event.m_playerLocations, TArray<FVector>({first->GetActorLocation(), second->GetActorLocation()}));
    EXPECT_EQ(event.m_aiLocations, TArray<FVector>({ai0->GetActorLocation(), ai1->GetActorLocation()}));
    // Seven refusals reached the spawner although only three events were sent.
    EXPECT_EQ(m_spawner->m_failures, 7);
}

TEST_F(QAISpawnRequestTest, WithTelemetryOffAFullGroupIsStillRefused)
{
    // SetUp has switched telemetry on. Replacing the command line and resetting again turns it off
    // for this test, and TearDown restores both.
    FCommandLine::Set("-log");
    FAnalyticsGDS::ResetForTests();
    UsePriorityTable("[Generic]\nm_capacity=0\n");
    SpawnAI(FVector(-1500.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Request());
    EXPECT_TRUE(AnalyticsRecordedEvents().IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// spawn groups

class QAISpawnGroupRequestTest : public QAISpawnRequestTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the group table is kept in its m_tables and unrooted by its
        // TearDown, and the category list below needs its director.
        QAISpawnRequestTest::SetUp();
        // Rows belong to a group through m_group, not through their names. Three rows share Pack,
        // and Other_Thugs stands between them to show that rows of another group are skipped. A
        // crawler chance of 1.0 makes each walker a crawler.
        m_groups = MakeTable("RowStruct=QSpawnGroupDataTableRow\n"
                             "[Pack_Walkers]\nm_group=Pack\nm_enemyType=QET_Walker\nm_count=2.9\nm_chanceSpawnAsCrawler=1.0\n"
                             "[Other_Thugs]\nm_group=Other\nm_enemyType=QET_Thug\nm_count=4\n"
                             "[Pack_Runners]\nm_group=Pack\nm_enemyType=QET_Runner\nm_characterAttribute=QCA_Fat\nm_count=1\n"
                             "[Pack_None]\nm_group=Pack\nm_enemyType=QET_Stomper\nm_count=0.9\n",
                             "SG_RequestTest");
        // Walker is the only type in the standard category, which the filter values in the
        // expansion test depend on.
        m_director->m_enemyTypesUsingSpawnCategoryStandard = {QET_Walker};
    }
    // The entries as "type attribute limbs priority", sorted: the order is shuffled.
    static TArray<FString> Sorted(const TArray<FQSpawnGroupRequest>& requests)
    {
        TArray<FString> out;
        for (const FQSpawnGroupRequest& r : requests)
            out.Add(FString::Printf("%d %d %d %d", int(r.m_enemyType), int(r.m_characterAttribute), int(r.m_limbDestruction), r.m_spawningPriority));
        out.Sort();
        return out;
    }
    // Has to print the same fields in the same format as Sorted, or equal entries would compare as
    // different.
    static FString Entry(QE_EnemyType type, QE_CharacterAttribute attribute, QE_ZombieLimbDestructionOnSpawn limbs, int32 priority)
    {
        return FString::Printf("%d %d %d %d", int(type), int(attribute), int(limbs), priority);
    }

    UQDataTable* m_groups = nullptr;
};

TEST_F(QAISpawnGroupRequestTest, AGroupExpandsIntoItsRowsCountsCrawlersAndCategory)
{
    const FString walkerCrawler = Entry(QET_Walker, QCA_None, QZLDS_LegsAreDamaged, RequestTestHorde);
    const FString runner = Entry(QET_Runner, QCA_Fat, QZLDS_None, RequestTestHorde);
    struct FCase
    {
        // 0 takes all types, 1 only those listed as standard, 2 only those not listed, and 3
        // matches neither.
        uint8 filter;
        TArray<FString> expected;
    };
    const FCase cases[] = {
        {0, {walkerCrawler, walkerCrawler, runner}},  // 2.9 walkers are two; 0.9 stompers none
        {1, {walkerCrawler, walkerCrawler}},
        {2, {runner}},
        {3, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(int(c.filter));
        // Starts with a stale entry. The expected lists don't contain it, so the call must clear
        // the array before filling it.
        TArray<FQSpawnGroupRequest> out = {FQSpawnGroupRequest()};
        m_director->CreateSpawnGroupRequests(m_groups, FName("Pack"), RequestTestHorde, c.filter, out);
        TArray<FString> expected = c.expected;
        // Both sides are sorted as text. Duplicates stay, so two walkers are still required and
        // not just one kind of entry.
        expected.Sort();
        EXPECT_EQ(Sorted(out), expected);
    }
}

TEST_F(QAISpawnGroupRequestTest, CrawlersSpawnAtTheirChance)
{
    // The row is called Horde but its group is Many, and the lookup is by group. The chance is
    // drawn per entry: 800 at 0.25 gives about 200 crawlers.
    UQDataTable* table = MakeTable("RowStruct=QSpawnGroupDataTableRow\n[Horde]\nm_group=Many\nm_enemyType=QET_Walker\nm_count=800\nm_chanceSpawnAsCrawler=0.25\n");
    TArray<FQSpawnGroupRequest> out;
    m_director->CreateSpawnGroupRequests(table, FName("Many"), RequestTestGeneric, 0, out);
    ASSERT_EQ(out.Num(), 800);
    int32 crawlers = 0;
    for (const FQSpawnGroupRequest& r : out) crawlers += r.m_limbDestruction == QZLDS_LegsAreDamaged ? 1 : 0;
    EXPECT_NEAR(crawlers / 800.0, 0.25, 0.05);
}

TEST_F(QAISpawnGroupRequestTest, AnUnknownGroupIsLoggedAndNoGroupOrTableGivesNothing)
{
    TArray<FQSpawnGroupRequest> out = {FQSpawnGroupRequest()};
    {
        FLogCapture log;
        // Misspelt on purpose. The output is emptied even though the group isn't found.
        m_director->CreateSpawnGroupRequests(m_groups, FName("Pakc"), RequestTestGeneric, 0, out);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_EQ(log.Count("Cannot retrieve group named Pakc from dattable named SG_RequestTest. Maybe due a typo?", "LogQAI", ELogVerbosity::Error), 1);
    }
    // A new capture after the block has closed the first, so the check at the end doesn't see the
    // error provoked above.
    FLogCapture log;
    out = {FQSpawnGroupRequest()};
    // With no group name or no table, the call empties the output and returns without an error,
    // unlike an unknown name.
    m_director->CreateSpawnGroupRequests(m_groups, NAME_None, RequestTestGeneric, 0, out);
    EXPECT_TRUE(out.IsEmpty());
    out = {FQSpawnGroupRequest()};
    m_director->CreateSpawnGroupRequests(nullptr, FName("Pack"), RequestTestGeneric, 0, out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(log.Contains("Cannot retrieve group", "LogQAI")) << "nothing to look up";
}

TEST_F(QAISpawnGroupRequestTest, TheEntriesComeInEveryOrder)
{
    UQDataTable* table = MakeTable("RowStruct=QSpawnGroupDataTableRow\n"
                                   "[A]\nm_group=Trio\nm_enemyType=QET_Walker\nm_count=1\n"
                                   "[B]\nm_group=Trio\nm_enemyType=QET_Runner\nm_count=1\n"
                                   "[C]\nm_group=Trio\nm_enemyType=QET_Thug\nm_count=1\n");
    constexpr int32 runs = 6000;
    std::map<std::string, int32> orders;
    for (int32 i = 0; i < runs; ++i)
    {
        TArray<FQSpawnGroupRequest> out;
        m_director->CreateSpawnGroupRequests(table, FName("Trio"), RequestTestGeneric, 0, out);
        ASSERT_EQ(out.Num(), 3);
        std::string order;
        // Turns each type into one character, so a run becomes a three-character key and equal
        // orders fall together.
        for (const FQSpawnGroupRequest& r : out) order += char('0' + r.m_enemyType);
        ++orders[order];
    }
    ASSERT_EQ(orders.size(), 6u) << "each permutation of three";
    // 6000 runs over 6 orders give 1000 each, with a standard deviation of about 29. A tolerance
    // of 150 lets chance pass but catches an order that is clearly favoured.
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, runs / 6, 150) << order;
}

TEST(QAISpawnShuffleTest, TheShuffleKeepsEveryElementAndMovesEachEverywhere)
{
    // This test has no fixture, so it sets its own seed to stay repeatable.
    FMath::RandInit(7);
    constexpr int32 size = 5;
    // The first index is the element, the second the position where it ended up.
    int32 placed[size][size] = {};
    for (int32 run = 0; run < 5000; ++run)
    {
        TArray<int32> items = {0, 1, 2, 3, 4};
        AQAISpawnDirector::ShuffleWithRand(items);
        TArray<int32> sorted = items;
        sorted.Sort();
        // Comparing a sorted copy shows that no element was lost or doubled, whatever order the
        // shuffle produced.
        ASSERT_EQ(sorted, TArray<int32>({0, 1, 2, 3, 4}));
        for (int32 i = 0; i < size; ++i) ++placed[items[i]][i];
    }
    // 5000 runs over 5 places give 1000 for each pair, with a standard deviation of about 28.
    // Checking all 25 pairs catches an element that tends to stay where it started.
    for (int32 item = 0; item < size; ++item)
        for (int32 place = 0; place < size; ++place) EXPECT_NEAR(placed[item][place], 1000, 120) << item << " at " << place;
    // The smallest inputs: one element has no partner to swap with, and an empty array must not be
    // indexed at all.
    TArray<int32> one = {9};
    AQAISpawnDirector::ShuffleWithRand(one);
    EXPECT_EQ(one, TArray<int32>({9}));
    TArray<int32> none;
    AQAISpawnDirector::ShuffleWithRand(none);
    EXPECT_TRUE(none.IsEmpty());
}
}  // namespace
