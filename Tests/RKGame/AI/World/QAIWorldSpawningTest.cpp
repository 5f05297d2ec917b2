// The AI world of the game mode on a loopback server: its live AI and their spawning priority groups,
// god mode, the registration of spawn actors and the start-up scan; and the spawn director's tick with
// spawn actors that record what the director asks of them.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "AI/Volumes/QAIDumbMovementVolume.h"
#include "AI/World/QAICombatZone.h"
#include "AI/World/QAIWorld.h"
#include "Core/Logging/LogCapture.h"
#include "DataTable/QDataTable.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

#include <cmath>

// A spawn actor that notes the director's and the AI world's calls in one shared log.
class AQAITestRecordingSpawn : public AQAISpawn
{
    DECLARE_CLASS(AQAITestRecordingSpawn, AQAISpawn)

public:
    using Super::Super;
    // Takes the place of the real check, so a director's pass over these actors spawns nothing and
    // leaves a trace instead: one "check" line with the actor's index, the arguments of the latest
    // call, and whether the watched pawn was still alive at that moment.
    void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration) override
    {
        s_log.Add(FString::Printf("check %d", m_index));
        m_lastArgs[0] = currentTime;
        m_lastArgs[1] = defaultSpawnVisibilityRadius;
        m_lastArgs[2] = maxSpawnRadius;
        m_lastArgs[3] = resetSpawningDuration;
        // Stays false when no pawn is watched, so a test has to set s_watchedPawn before the tick
        // it wants to examine.
        m_queuedPawnAliveAtCheck = s_watchedPawn && !s_watchedPawn->IsPendingKillPending();
    }
    // InitializeSpawnActors causes this call when it takes an actor from the waiting list. The
    // "volumes" line therefore marks the moment of initialisation among the "check" lines.
    void UpdateCachedVolumes() override { s_log.Add(FString::Printf("volumes %d", m_index)); }
    void OnSpawnRequestFailed() override { ++m_failures; }
    // Lets a test make a living actor look as if it had no world. TearDown switches this off again
    // before the server goes down.
    UWorld* GetWorld() const override { return m_noWorld ? nullptr : Super::GetWorld(); }

    // Shared by all instances because the order of calls across several actors is what the tests
    // compare. As a static it outlives a test, so SetUp empties it.
    static TArray<FString> s_log;
    static AQPawnAI* s_watchedPawn;
    int32 m_index = 0;
    int32 m_failures = 0;
    // In the order of SpawnCheck's parameters: current time, default visibility radius, maximum
    // spawn radius, reset duration.
    float m_lastArgs[4] = {};
    bool m_queuedPawnAliveAtCheck = false;
    bool m_noWorld = false;
};

IMPLEMENT_CLASS(AQAITestRecordingSpawn, "/Script/RKGameTests", CLASS_None)
TArray<FString> AQAITestRecordingSpawn::s_log;
AQPawnAI* AQAITestRecordingSpawn::s_watchedPawn = nullptr;

namespace
{
// The pawn's priority and the keys of the AI world's count and limit maps are plain integers, so
// the enum values are converted once here.
constexpr int32 Generic = static_cast<int32>(EQSpawningPriority::Generic);
constexpr int32 Horde = static_cast<int32>(EQSpawningPriority::Horde);

class QAIWorldSpawningTest : public FGameFrameworkNetTest
{
public:  // the case tables arrange through a reference to the fixture
    // The game mode class has to be chosen before Start launches the server. The spawning mode is
    // a global and the recording log is static, so both are reset here in case an earlier test
    // changed them.
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        AQAITestRecordingSpawn::s_log.Reset();
        AQAITestRecordingSpawn::s_watchedPawn = nullptr;
        GQAISpawningMode = QAISpawningMode_Normal;
    }
    // Several tests call TearDown and SetUp between their cases, and gtest calls TearDown once
    // more at the end. It therefore has to work on a fixture whose server was never started: the
    // spawn list may be empty and the table null.
    void TearDown() override
    {
        // The actors get their world back before the base class takes the server down, so none of
        // them still reports a null world during that.
        for (AQAITestRecordingSpawn* spawn : m_spawns)
            if (spawn) spawn->m_noWorld = false;
        m_spawns.Reset();
        GQAISpawningMode = QAISpawningMode_Normal;
        AQAITestRecordingSpawn::s_watchedPawn = nullptr;
        // The table was added to the root set, which keeps the garbage collector from taking it.
        // It has to be released here or it would stay for the rest of the run.
        if (m_table) m_table->RemoveFromRoot();
        m_table = nullptr;
        FGameFrameworkNetTest::TearDown();
    }

    // Has to run before the helpers below, which work on the AI world and the director it fetches.
    // After a TearDown and SetUp it is called again, and both pointers are then replaced by those
    // of the new server.
    void Start()
    {
        StartServer(0);
        m_aiWorld = GameMode()->m_aiWorld;
        m_director = GameMode()->m_spawnDirector;
        ASSERT_NE(m_aiWorld, nullptr);
        ASSERT_NE(m_director, nullptr);
        ASSERT_NE(m_aiWorld->GetAIWorldZone(), nullptr);
    }

    // The priority table of the AI world's class defaults, read as at start-up.
    void UsePriorityTable(const FString& rows)
    {
        m_table = NewObject<UQDataTable>();
        m_table->AddToRoot();
        // The first line names the row struct. The rows follow as sections named after the
        // priority group, each with its m_capacity.
        ASSERT_TRUE(m_table->ReadFromText("RowStruct=QS_SpawningPriorityDataTableRow\n" + rows, "priorities.tablesrc"));
        m_aiWorld->m_spawningPriorityDataTable = m_table;
        m_aiWorld->ReadSpawningPriorityLimits();
        // There are five limits however many rows the text names, so a group without a row has an
        // entry too.
        ASSERT_EQ(m_aiWorld->m_spawningPriorityGroupLimits.Num(), 5);
    }

    // An AI pawn of that priority, possessed (and so registered) unless told otherwise.
    AQPawnAI* SpawnAI(int32 priority, bool possess = true)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(500.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
        // The priority has to be set before the pawn is possessed. Possession registers the AI,
        // and registering counts the pawn in the group it belongs to at that moment.
        pawn->m_spawningPriority = priority;
        AQAIController* controller = SpawnController();
        if (possess) controller->Possess(pawn);
        return pawn;
    }
    AQAIController* SpawnController()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }

    AQAITestRecordingSpawn* SpawnSpawnActor(int32 index)
    {
        AQAITestRecordingSpawn* spawn = ServerWorld()->SpawnActor<AQAITestRecordingSpawn>(AQAITestRecordingSpawn::StaticClass(),
                                                                                           FVector(100.0f * index, 0.0f, 0.0f), FRotator::ZeroRotator);
        spawn->m_index = index;
        m_spawns.Add(spawn);
        // it queued itself as it started; these tests queue by hand, in their own order
        EXPECT_EQ(m_aiWorld->m_globalPreInitializeSpawnActorList.Remove(TWeakObjectPtr<AQAISpawn>(spawn)), 1);
        return spawn;
    }
    // count initialised spawn actors, indexes 0 to count - 1 in the list's order
    void AddInitialisedSpawnActors(int32 count)
    {
        // The waiting list is initialised in the order it was filled, so actor i ends at position
        // i of the global list and the "check" numbers can be read as list positions. The log is
        // emptied at the end to drop the "volumes" lines.
        for (int32 i = 0; i < count; ++i) m_aiWorld->AddToBeInitializedSpawnActor(SpawnSpawnActor(i));
        m_aiWorld->InitializeSpawnActors();
        ASSERT_EQ(m_aiWorld->m_globalSpawnActorList.Num(), count);
        AQAITestRecordingSpawn::s_log.Reset();
    }
    // The indexes whose spawn check ran since the last call.
    static TArray<int32> TakeChecks()
    {
        // "check " is six characters long, so Mid(6) of "check 12" leaves "12". Other lines are
        // skipped, but the whole log is emptied, so a test that wants the "volumes" lines has to
        // read s_log itself.
        TArray<int32> checks;
        for (const FString& line : AQAITestRecordingSpawn::s_log)
            if (line.StartsWith("check ")) checks.Add(FCString::Atoi(*line.Mid(6)));
        AQAITestRecordingSpawn::s_log.Reset();
        return checks;
    }
    // Both ends are included: Range(202, 249) gives 48 indexes.
    static TArray<int32> Range(int32 first, int32 last)
    {
        TArray<int32> out;
        for (int32 i = first; i <= last; ++i) out.Add(i);
        return out;
    }

    AQAIWorld* m_aiWorld = nullptr;
    AQAISpawnDirector* m_director = nullptr;
    UQDataTable* m_table = nullptr;
    TArray<AQAITestRecordingSpawn*> m_spawns;
};

// ---------------------------------------------------------------------------------------------
// instances

TEST_F(QAIWorldSpawningTest, NoAIWorldOrDirectorOnAClientOrWithoutTheGameModesClasses)
{
    Start();
    AddClient();
    AActor* clientState = ClientWorld(0)->GetGameState();
    ASSERT_NE(clientState, nullptr);
    // The capture starts after the client has joined, so it counts what the two lookups log and
    // not what joining did.
    FLogCapture log;
    EXPECT_EQ(AQAIWorld::GetInstance(clientState), nullptr);
    EXPECT_EQ(AQAISpawnDirector::GetInstance(clientState), nullptr);
    EXPECT_EQ(log.Count("Can not retrieve Spawn Director"), 0) << "a client has no game mode: silent";
    EXPECT_EQ(AQAIWorld::GetInstance(ServerGameState()), m_aiWorld);
    EXPECT_EQ(AQAISpawnDirector::GetInstance(ServerGameState()), m_director);

    // A second server is needed for the other half of the test. SetUp chooses the game mode with
    // AI again, so the plain one has to be set after it and before StartServer.
    TearDown();
    SetUp();
    m_gameModeClass = AQTestGameInfo::StaticClass();
    StartServer(0);
    FLogCapture without;
    EXPECT_EQ(AQAIWorld::GetInstance(ServerGameState()), nullptr);
    EXPECT_EQ(AQAISpawnDirector::GetInstance(ServerGameState()), nullptr);
    // Here the server does have a game mode, but one without a director. That is reported as an
    // error, unlike the same lookup on a client.
    EXPECT_EQ(without.Count("Can not retrieve Spawn Director", "LogQAI", ELogVerbosity::Error), 1);
}

TEST_F(QAIWorldSpawningTest, TheAIWorldStartsWithItsDefaults)
{
    Start();
    EXPECT_TRUE(m_aiWorld->m_aiCanBeDamaged);
    EXPECT_FALSE(m_aiWorld->m_ignoreSpawnRequests);
    EXPECT_EQ(m_aiWorld->m_maxCachedSpawnInfoBlueprints, -1);
    EXPECT_EQ(m_aiWorld->m_maxCachedSpawnRules, 5);
    EXPECT_EQ(m_aiWorld->m_maximumSpawnRequestsToProcessPerTick, 16);
    EXPECT_TRUE(m_aiWorld->m_processSpawnRequestsAsFastAsPossible);
    EXPECT_TRUE(m_aiWorld->m_spawningPriorityGroupLimits.IsEmpty()) << "no table, no capacities";
    EXPECT_EQ(m_aiWorld->PrimaryActorTick.TickGroup, TG_DuringPhysics);
    EXPECT_EQ(m_director->m_maxSpawnActorChecksPerFrame, 100);
    EXPECT_EQ(m_director->m_maximumDespawnedRecords, 500);
    EXPECT_FLOAT_EQ(m_director->m_resetSpawningDuration, 300.0f);
    EXPECT_EQ(m_director->m_minRelativeLevel, -1);
    EXPECT_EQ(m_director->m_maxRelativeLevel, 2);
    EXPECT_EQ(m_director->m_boneNameLeftLeg, FName("LeftLeg"));
    EXPECT_FALSE(m_director->GetIsReplicated());
    // -1 means that no spawn actor has been examined yet, so the first one examined is index 0.
    EXPECT_EQ(m_director->GetSpawnActorCheckIndex(), -1);
}

// ---------------------------------------------------------------------------------------------
// spawning priority groups

TEST_F(QAIWorldSpawningTest, AGroupIsFullWhenItsCountReachesItsCapacity)
{
    Start();
    // Generic gets 3 and Horde 5, so Generic can fill up while Horde stays empty. The fill goes
    // 1/3, 2/3, 3/3, and the group is full when the count equals the capacity, not when it goes
    // beyond it.
    UsePriorityTable("[Generic]\nm_capacity=3\n[Horde]\nm_capacity=5\n");
    TArray<AQPawnAI*> pawns;
    const struct
    {
        int32 alive;
        bool genericFull;
    } steps[] = {{1, false}, {2, false}, {3, true}};
    for (const auto& step : steps)
    {
        pawns.Add(SpawnAI(Generic));
        ASSERT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Generic), step.alive);
        EXPECT_FLOAT_EQ(m_aiWorld->GetSpawnPriorityGroupFill(Generic), step.alive / 3.0f);
        EXPECT_EQ(m_aiWorld->IsSpawnPriorityGroupAtCapacity(Generic), step.genericFull) << step.alive;
        EXPECT_EQ(m_aiWorld->IsAnySpawnPriorityGroupAtCapacity(), step.genericFull) << step.alive;
    }
    EXPECT_FALSE(m_aiWorld->IsSpawnPriorityGroupAtCapacity(Horde));
    EXPECT_FLOAT_EQ(m_aiWorld->GetSpawnPriorityGroupFill(Horde), 0.0f);

    // Letting go of the pawn unregisters the AI, which lowers the count from 3 to 2 and makes the
    // group open again.
    pawns[0]->GetController()->UnPossess();
    EXPECT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Generic), 2);
    EXPECT_FALSE(m_aiWorld->IsSpawnPriorityGroupAtCapacity(Generic));
    EXPECT_FALSE(m_aiWorld->IsAnySpawnPriorityGroupAtCapacity());
}

TEST_F(QAIWorldSpawningTest, EdgesOfTheCapacities)
{
    struct FCase
    {
        const char* name;
        const char* rows;        // empty: no table
        int32 setLimits;         // -1: leave the table's
        int32 genericAlive;
        float fill;              // NAN: not a number
        bool genericFull;
        bool anyFull;
    };
    // The fill is the count divided by the limit in floating point. 0/0 is not a number and does
    // not count as full, while 1/0 is infinite and does. Without a table the fill is -1, which is
    // never full however many AI live. Raising the limit from 1 to 2 with one AI gives 0.5.
    const FCase cases[] = {
        {"capacity 0 without AI: 0/0 is not full", "[Generic]\nm_capacity=0\n[Horde]\nm_capacity=9\n", -1, 0, NAN, false, false},
        {"capacity 0 with one AI", "[Generic]\nm_capacity=0\n[Horde]\nm_capacity=9\n", -1, 1, INFINITY, true, true},
        {"limits of 0: a group with an AI is full", "[Generic]\nm_capacity=40\n", 0, 1, INFINITY, true, true},
        {"no table: never full", "", -1, 4, -1.0f, false, false},
        {"limits raised above the count", "[Generic]\nm_capacity=1\n", 2, 1, 0.5f, false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        if (*c.rows) UsePriorityTable(c.rows);
        // The limits are set after the table has been read, so they replace its capacities: 40
        // becomes 0 in the third case.
        if (c.setLimits >= 0) m_aiWorld->SetGroupAliveLimits(c.setLimits);
        for (int32 i = 0; i < c.genericAlive; ++i) SpawnAI(Generic);
        const float fill = m_aiWorld->GetSpawnPriorityGroupFill(Generic);
        // Not-a-number is unequal to everything, itself included, so that case cannot be checked
        // by comparing.
        if (std::isnan(c.fill)) EXPECT_TRUE(std::isnan(fill)) << fill;
        else EXPECT_EQ(fill, c.fill);
        EXPECT_EQ(m_aiWorld->IsSpawnPriorityGroupAtCapacity(Generic), c.genericFull);
        EXPECT_EQ(m_aiWorld->IsAnySpawnPriorityGroupAtCapacity(), c.anyFull);
        TearDown();
        SetUp();
    }
}

TEST_F(QAIWorldSpawningTest, SetGroupAliveLimitsGivesEveryGroupTheLimit)
{
    Start();
    UsePriorityTable("[Generic]\nm_capacity=40\n[Horde]\nm_capacity=25\n[Test1]\nm_capacity=3\n");
    m_aiWorld->SetGroupAliveLimits(7);
    // Walks the priorities by number from 0 to Test2. That takes in groups the table above does
    // not name, which have to get the limit of 7 as well.
    for (int32 priority = 0; priority <= static_cast<int32>(EQSpawningPriority::Test2); ++priority)
    {
        EXPECT_EQ(m_aiWorld->m_spawningPriorityGroupLimits.FindRef(priority), 7) << priority;
    }
}

// ---------------------------------------------------------------------------------------------
// registering and unregistering

TEST_F(QAIWorldSpawningTest, RegisteringCountsThePawnOnceAndAControllerWithoutAPawnNotAtAll)
{
    Start();
    AQAIController* bare = SpawnController();
    // A controller without a pawn still joins the controller list. It has no priority to read, so
    // no group is touched, and removing it later leaves the Horde count at 1.
    m_aiWorld->AddAI(bare);
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 1);
    EXPECT_TRUE(m_aiWorld->m_spawningPriorityGroupCounts.IsEmpty()) << "no pawn, no count";

    AQPawnAI* pawn = SpawnAI(Horde);
    ASSERT_EQ(m_aiWorld->GetAIControllerCount(), 2);
    ASSERT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Horde), 1);

    // The number of failed ensures runs on across tests, so it is compared with its value just
    // before the call.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    // SpawnAI has registered this controller already through possession. The second attempt has to
    // leave both the list and the group count as they were.
    m_aiWorld->AddAI(pawn->GetAIController());  // a programming error: reported, not counted
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 2);
    EXPECT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Horde), 1);

    // The result tells whether the controller was in the list, so the second call returns false.
    EXPECT_TRUE(m_aiWorld->RemoveAI(bare));
    EXPECT_FALSE(m_aiWorld->RemoveAI(bare)) << "gone already";
    EXPECT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Horde), 1);
}

TEST_F(QAIWorldSpawningTest, UnregisteringGivesBackTheIdOfAPawnThatDidNotComeFromThePool)
{
    struct FCase
    {
        const char* name;
        bool fromPool;
        bool withZone;
        bool idReleased;
        int32 countAfter;
    };
    // The replication id is given back unless the pawn came from the pool. Without a world zone
    // RemoveAI takes the controller out of the list and goes no further, so the group still counts
    // 1 and the id stays taken.
    const FCase cases[] = {
        {"made at run time", false, true, true, 0},
        {"from the pool: keeps its id there", true, true, false, 0},
        {"no world zone: neither count nor id", false, false, false, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        AQPawnAI* pawn = SpawnAI(Generic);
        ASSERT_TRUE(pawn->AcquireReplicationID());
        const uint8 id = pawn->GetReplicationID();
        // 255 stands for "no id", so the pawn has to hold a real one before the test can see it
        // released.
        ASSERT_NE(id, 255);
        pawn->m_spawningState = c.fromPool ? QE_DecidedSpawningState::FromPool : QE_DecidedSpawningState::Runtime;
        // The zone is taken away after the pawn was registered and counted, so what the case shows
        // is the effect on unregistering alone.
        if (!c.withZone) m_aiWorld->SetAIWorldZone(nullptr);
        ASSERT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Generic), 1);

        EXPECT_TRUE(m_aiWorld->RemoveAI(pawn->GetAIController()));
        EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 0) << "the controller leaves in any case";
        EXPECT_EQ(m_aiWorld->m_spawningPriorityGroupCounts.FindRef(Generic), c.countAfter);
        EXPECT_EQ(pawn->GetReplicationID() == 255, c.idReleased);
        TearDown();
        SetUp();
    }
}

TEST_F(QAIWorldSpawningTest, ForcedCheapMovementReachesEveryAIThatRegisters)
{
    Start();
    // The flag is applied when an AI registers, so it is set before the spawn. Switched off again,
    // it no longer reaches the next pawn, which keeps its normal movement.
    m_aiWorld->m_bForceCheapAIMovement = true;
    AQPawnAI* pawn = SpawnAI(Generic);
    EXPECT_TRUE(pawn->m_bUseCheapMovement);
    m_aiWorld->m_bForceCheapAIMovement = false;
    EXPECT_FALSE(SpawnAI(Generic)->m_bUseCheapMovement);
}

TEST_F(QAIWorldSpawningTest, GodModeTwiceRestoresDamageAndLaterAIStartWithTheGodValue)
{
    Start();
    AQPawnAI* first = SpawnAI(Generic);
    ASSERT_TRUE(first->bCanBeDamaged);
    // The switch covers the pawn and its controller alike, which is why both are checked after
    // each toggle.
    m_aiWorld->ToggleGodAI();
    EXPECT_FALSE(first->bCanBeDamaged);
    EXPECT_FALSE(first->GetController()->bCanBeDamaged);

    AQPawnAI* later = SpawnAI(Generic);
    EXPECT_FALSE(later->bCanBeDamaged) << "registered while the AI are gods";
    EXPECT_FALSE(later->GetController()->bCanBeDamaged);

    m_aiWorld->ToggleGodAI();
    // The second pawn never went through the first toggle and got its value while registering. The
    // toggle back has to restore it just like the first.
    for (AQPawnAI* pawn : {first, later})
    {
        EXPECT_TRUE(pawn->bCanBeDamaged);
        EXPECT_TRUE(pawn->GetController()->bCanBeDamaged);
    }
}

// ---------------------------------------------------------------------------------------------
// spawn actors

TEST_F(QAIWorldSpawningTest, ASpawnActorQueuedTwiceIsLoggedOnceAndStaysOnce)
{
    Start();
    AQAITestRecordingSpawn* a = SpawnSpawnActor(1);
    AQAITestRecordingSpawn* b = SpawnSpawnActor(2);
    FLogCapture log;
    // a, b, a: the repeated actor is refused with one error, and the waiting list keeps two
    // entries in the order of their first arrival.
    m_aiWorld->AddToBeInitializedSpawnActor(a);
    m_aiWorld->AddToBeInitializedSpawnActor(b);
    m_aiWorld->AddToBeInitializedSpawnActor(a);
    EXPECT_EQ(log.Count("QAISpawnActor Duplicate in ToBeInitArray. FunctionCall: AddToBeInitializedSpawnActor(). Lifetime: ", "LogQAISpawn",
                        ELogVerbosity::Error),
              1);
    EXPECT_EQ(m_aiWorld->m_globalPreInitializeSpawnActorList.Num(), 2);
    EXPECT_TRUE(m_aiWorld->m_globalSpawnActorList.IsEmpty()) << "not before the director's tick";

    m_aiWorld->InitializeSpawnActors();
    // Each actor updates its volumes once and in queue order, and the global list is filled in
    // that same order.
    EXPECT_EQ(AQAITestRecordingSpawn::s_log, TArray<FString>({"volumes 1", "volumes 2"}));
    ASSERT_EQ(m_aiWorld->m_globalSpawnActorList.Num(), 2);
    EXPECT_EQ(m_aiWorld->m_globalSpawnActorList[0].Get(), a);
    EXPECT_EQ(m_aiWorld->m_globalSpawnActorList[1].Get(), b);
    EXPECT_TRUE(m_aiWorld->m_globalPreInitializeSpawnActorList.IsEmpty());

    // The duplicate check looks at the list of initialised actors too, so b does not return to the
    // waiting list. The error has its own text, which tells the two cases apart.
    m_aiWorld->AddToBeInitializedSpawnActor(b);  // initialised already
    EXPECT_EQ(log.Count("QAISpawnActor Duplicate in SpawnActorArray.. FunctionCall: AddToBeInitializedSpawnActor()."), 1);
    EXPECT_TRUE(m_aiWorld->m_globalPreInitializeSpawnActorList.IsEmpty());
    EXPECT_TRUE(log.Contains(FString("Name: ") + b->GetName() + "."));
}

TEST_F(QAIWorldSpawningTest, InitialisingSkipsDeadEntriesAndLogsOneThatIsThereAlready)
{
    Start();
    AQAITestRecordingSpawn* a = SpawnSpawnActor(1);
    AQAITestRecordingSpawn* gone = SpawnSpawnActor(2);
    m_aiWorld->AddToBeInitializedSpawnActor(a);
    m_aiWorld->InitializeSpawnActors();
    AQAITestRecordingSpawn::s_log.Reset();
    // a spawn actor that slipped into both lists, and one that died while it waited
    m_aiWorld->m_globalPreInitializeSpawnActorList.Add(TWeakObjectPtr<AQAISpawn>(a));
    m_aiWorld->AddToBeInitializedSpawnActor(gone);
    // The actor leaves the fixture's list before it is destroyed, because TearDown writes to the
    // actors it still finds there.
    m_spawns.Remove(gone);
    gone->Destroy();
    FLogCapture log;
    m_aiWorld->InitializeSpawnActors();
    // The entry that is there already is dropped with one error. The destroyed actor's weak
    // pointer is empty by now, so it adds neither a log line nor an entry.
    EXPECT_EQ(log.Count("QAISpawnActor Duplicate in SpawnActorArray.. FunctionCall: InitializeSpawnActor().", "LogQAISpawn", ELogVerbosity::Error), 1);
    EXPECT_TRUE(AQAITestRecordingSpawn::s_log.IsEmpty()) << "no second update of its volumes";
    EXPECT_EQ(m_aiWorld->m_globalSpawnActorList.Num(), 1);
    EXPECT_TRUE(m_aiWorld->m_globalPreInitializeSpawnActorList.IsEmpty());
}

TEST_F(QAIWorldSpawningTest, ASpawnActorThatLeavesLeavesBothLists)
{
    Start();
    AQAITestRecordingSpawn* a = SpawnSpawnActor(1);
    AQAITestRecordingSpawn* b = SpawnSpawnActor(2);
    m_aiWorld->AddToBeInitializedSpawnActor(a);
    // a is initialised while b is queued after this call and still waits, so the two removals
    // below cover one list each.
    m_aiWorld->InitializeSpawnActors();
    m_aiWorld->AddToBeInitializedSpawnActor(b);
    m_aiWorld->RemoveSpawnActor(a);
    m_aiWorld->RemoveSpawnActor(b);
    EXPECT_TRUE(m_aiWorld->m_globalSpawnActorList.IsEmpty());
    EXPECT_TRUE(m_aiWorld->m_globalPreInitializeSpawnActorList.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// the start-up scan

TEST_F(QAIWorldSpawningTest, TheStartUpScanFindsWhatTheLevelHeldBeforeTheAIWorldOnce)
{
    Start();
    AQAIWorld* gameWorld = m_aiWorld;
    GameMode()->m_aiWorld = nullptr;  // as before the game mode made its AI world: nothing registers
    AQAISpawnInfluence* influence = ServerWorld()->SpawnActor<AQAISpawnInfluence>();
    AQAICombatZone* zone = ServerWorld()->SpawnActor<AQAICombatZone>();
    AQAIDumbMovementVolume* dumb = ServerWorld()->SpawnActor<AQAIDumbMovementVolume>();
    // Makes sure the running AI world did not register the actor. Otherwise the scan of the new
    // one would not be what the test shows.
    ASSERT_FALSE(gameWorld->m_globalSpawnInfluenceList.Contains(TWeakObjectPtr<AQAISpawnInfluence>(influence)));

    // The scan runs while the new AI world is being spawned: its lists are checked right
    // afterwards with no call in between.
    AQAIWorld* fresh = ServerWorld()->SpawnActor<AQAIWorld>();
    GameMode()->m_aiWorld = fresh;
    ASSERT_EQ(fresh->m_globalSpawnInfluenceList.Num(), 1);
    EXPECT_EQ(fresh->m_globalSpawnInfluenceList[0].Get(), influence);
    ASSERT_EQ(fresh->m_globalAICombatZones.Num(), 1);
    EXPECT_EQ(fresh->m_globalAICombatZones[0].Get(), zone);
    ASSERT_EQ(fresh->m_globalDumbMovementVolumeList.Num(), 1);
    EXPECT_EQ(fresh->m_globalDumbMovementVolumeList[0], dumb);

    // a second scan, or the actors' own registration later, keeps each once
    fresh->ScanLevelActors();
    // This is the path an actor takes when it registers itself. It has to notice that the scan has
    // already found it.
    fresh->AddSpawnInfluence(influence);
    EXPECT_EQ(fresh->m_globalSpawnInfluenceList.Num(), 1);
    EXPECT_EQ(fresh->m_globalAICombatZones.Num(), 1);
    EXPECT_EQ(fresh->m_globalDumbMovementVolumeList.Num(), 1);
}

TEST_F(QAIWorldSpawningTest, ACoverPointMetTwiceIsKeptOnce)
{
    Start();
    const FVector at(10.0f, 20.0f, 0.0f);
    // Both calls give the same position, facing and cover type, so the second adds nothing.
    // Turning the point from 90 to 180 degrees at the same place makes a second one.
    m_aiWorld->AddCoverPoint(at, FRotator(0.0f, 90.0f, 0.0f), QE_AICoverType::CoverHorizontal);
    m_aiWorld->AddCoverPoint(at, FRotator(0.0f, 90.0f, 0.0f), QE_AICoverType::CoverHorizontal);
    EXPECT_EQ(m_aiWorld->GetCoverPoints().Num(), 1);
    m_aiWorld->AddCoverPoint(at, FRotator(0.0f, 180.0f, 0.0f), QE_AICoverType::CoverHorizontal);
    EXPECT_EQ(m_aiWorld->GetCoverPoints().Num(), 2) << "another facing is another point";
}

// ---------------------------------------------------------------------------------------------
// the spawn director's spawn step

TEST_F(QAIWorldSpawningTest, TheSpawnStepExaminesTheBudgetPlusOneAndStopsAtTheEndOfAPass)
{
    struct FCase
    {
        const char* name;
        int32 spawnActors;
        int32 budget;
        TArray<TArray<int32>> ticks;  // the indexes examined by each tick in turn
        int32 indexAfter;             // the last index examined, -1 for none
    };
    // A tick examines up to budget + 1 actors. With 250 actors and a budget of 100, the ticks
    // cover 101, 101 and then 48, because a pass ends with the list and does not wrap within a
    // tick; the next tick starts at 0. With 101 actors one tick is a whole pass, and no empty tick
    // follows it. A budget of -1 leaves nothing to examine.
    const FCase cases[] = {
        {"250 with the default budget", 250, 100, {Range(0, 100), Range(101, 201), Range(202, 249), Range(0, 100)}, 100},
        {"10: all of them every tick", 10, 100, {Range(0, 9), Range(0, 9)}, 9},
        {"exactly the budget plus one", 101, 100, {Range(0, 100), Range(0, 100)}, 100},
        {"a budget of 0: one a tick", 3, 0, {{0}, {1}, {2}, {0}}, 0},
        {"a negative budget: none", 3, -1, {{}, {}}, -1},
        {"no spawn actors", 0, 100, {{}, {}}, -1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        AddInitialisedSpawnActors(c.spawnActors);
        // Set after the actors were initialised and before the first tick by hand, so every tick
        // in the table runs with this budget.
        m_director->m_maxSpawnActorChecksPerFrame = c.budget;
        for (int32 t = 0; t < c.ticks.Num(); ++t)
        {
            m_director->TickSpawnTasks(0.0f);
            EXPECT_EQ(TakeChecks(), c.ticks[t]) << "tick " << t;
        }
        // The index stays on the last actor examined. After a full pass over 10 actors it is 9,
        // and the following tick begins again at 0.
        EXPECT_EQ(m_director->GetSpawnActorCheckIndex(), c.indexAfter);
        TearDown();
        SetUp();
    }
}

TEST_F(QAIWorldSpawningTest, ASpawnCheckGetsTheWorldTimeAndTheDirectorsRadii)
{
    Start();
    AddInitialisedSpawnActors(1);
    m_director->m_defaultSpawnVisibilityRadius = 1500.0f;
    m_director->m_maxSpawnRadius = 8000.0f;
    m_director->m_resetSpawningDuration = 120.0f;
    TickFrames(3);  // the world's clock moves; the director ticks itself
    // The director ticked by itself in these frames and left lines behind. They are dropped so
    // that the log holds the one check asked for below.
    AQAITestRecordingSpawn::s_log.Reset();
    m_director->AdvanceSpawnTask();
    EXPECT_EQ(TakeChecks(), TArray<int32>({0}));
    EXPECT_FLOAT_EQ(m_spawns[0]->m_lastArgs[0], ServerWorld()->GetTimeSeconds());
    // Without this the comparison above would also hold if both times were 0.
    EXPECT_GT(m_spawns[0]->m_lastArgs[0], 0.0f);
    EXPECT_FLOAT_EQ(m_spawns[0]->m_lastArgs[1], 1500.0f);
    EXPECT_FLOAT_EQ(m_spawns[0]->m_lastArgs[2], 8000.0f);
    EXPECT_FLOAT_EQ(m_spawns[0]->m_lastArgs[3], 120.0f);
}

TEST_F(QAIWorldSpawningTest, ASpawnActorWithoutAWorldIsLoggedAndSkipped)
{
    Start();
    AddInitialisedSpawnActors(3);
    m_spawns[1]->m_noWorld = true;
    FLogCapture log;
    m_director->AdvanceSpawnTask();
    // The pass goes on after the actor it skips, so index 2 is still checked in the same step.
    EXPECT_EQ(TakeChecks(), TArray<int32>({0, 2}));
    const TArray<FString> errors = log.Texts("LogQAISpawn", ELogVerbosity::Error);
    ASSERT_EQ(errors.Num(), 1);
    EXPECT_TRUE(errors[0].StartsWith("QAISpawnActor has no valid world. How can that happen? CreationTime: ")) << *errors[0];
    // The actor is alive in every respect that the text reports. A missing world alone is enough
    // to refuse it.
    EXPECT_TRUE(errors[0].Contains("SpawnInfluence: Nullptr. OuterFlagDestroy: false. OuterFlagUnreachable: false. PendingKill: false."));
    EXPECT_TRUE(errors[0].EndsWith(FString("Name: ") + m_spawns[1]->GetName())) << *errors[0];
    // The validation can be asked directly as well, and it gives the same answer for the actor
    // that the step skipped.
    EXPECT_FALSE(m_director->ValidateSpawnActor(m_spawns[1]));
    EXPECT_TRUE(m_director->ValidateSpawnActor(m_spawns[0]));
}

// ---------------------------------------------------------------------------------------------
// the tick

TEST_F(QAIWorldSpawningTest, TheTickInitialisesThenChecksThenDestroysTheQueuedAI)
{
    Start();
    AddInitialisedSpawnActors(1);
    // Actor 7 is still waiting when the tick starts. It has to be initialised and checked within
    // that same tick, after actor 0, which was in the list before it.
    m_aiWorld->AddToBeInitializedSpawnActor(SpawnSpawnActor(7));
    AQPawnAI* queued = SpawnAI(Generic);
    AQAITestRecordingSpawn::s_watchedPawn = queued;
    // The list holds an empty entry and the same pawn twice. The tick has to get past both and end
    // with an empty list.
    m_director->m_toDestroyAIs = {queued, nullptr, queued};

    m_director->TickSpawnTasks(0.0f);
    EXPECT_EQ(AQAITestRecordingSpawn::s_log, TArray<FString>({"volumes 7", "check 0", "check 7"}));
    EXPECT_TRUE(m_spawns[0]->m_queuedPawnAliveAtCheck) << "the destructions come last";
    EXPECT_TRUE(queued->IsPendingKillPending()) << "a pawn made at run time is destroyed";
    EXPECT_TRUE(m_director->m_toDestroyAIs.IsEmpty());
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 0);
}

TEST_F(QAIWorldSpawningTest, NothingRunsWhileSpawningIsOffOrOffTheServer)
{
    struct FCase
    {
        const char* name;
        uint8 mode;
        bool authority;
    };
    const FCase cases[] = {
        {"spawning mode 2", QAISpawningMode_Disabled, true},
        {"no authority", QAISpawningMode_Normal, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        AddInitialisedSpawnActors(2);
        m_aiWorld->AddToBeInitializedSpawnActor(SpawnSpawnActor(5));
        AQPawnAI* queued = SpawnAI(Generic);
        m_director->m_toDestroyAIs = {queued};
        // Everything is arranged while spawning still works, and the mode or role is changed last.
        // What stands still below is therefore the tick and not the preparation.
        GQAISpawningMode = c.mode;
        if (!c.authority) m_director->SetRole(ROLE_SimulatedProxy);
        for (int32 i = 0; i < 3; ++i) m_director->TickSpawnTasks(0.0f);
        EXPECT_TRUE(AQAITestRecordingSpawn::s_log.IsEmpty());
        // Work that was queued is kept while the director is idle: the waiting spawn actor stays
        // in its list and the pawn stays queued for destruction.
        EXPECT_EQ(m_aiWorld->m_globalPreInitializeSpawnActorList.Num(), 1);
        EXPECT_FALSE(queued->IsPendingKillPending());
        EXPECT_EQ(m_director->m_toDestroyAIs.Num(), 1);

        // back to normal: the queued pawn goes on the first tick, the scan starts where it stood
        GQAISpawningMode = QAISpawningMode_Normal;
        m_director->SetRole(ROLE_Authority);
        m_director->TickSpawnTasks(0.0f);
        EXPECT_TRUE(queued->IsPendingKillPending());
        // The check index did not move during the three idle ticks, so the pass begins at 0. Actor
        // 5 was initialised first in this tick and is checked at the end of it.
        EXPECT_EQ(AQAITestRecordingSpawn::s_log, TArray<FString>({"volumes 5", "check 0", "check 1", "check 5"}));
        TearDown();
        SetUp();
    }
}

TEST_F(QAIWorldSpawningTest, AutomationOneStillRunsTheSpawnChecks)
{
    Start();
    AddInitialisedSpawnActors(2);
    // Automation mode is unlike the disabled one: the tick examines the spawn actors just as in
    // normal mode.
    GQAISpawningMode = QAISpawningMode_Automation;
    m_director->TickSpawnTasks(0.0f);
    EXPECT_EQ(TakeChecks(), TArray<int32>({0, 1}));
}

TEST_F(QAIWorldSpawningTest, AHandPlacedSecondDirectorLogsEveryFrameAndSpawnsNothing)
{
    Start();
    AddInitialisedSpawnActors(2);
    AQAISpawnDirector* second = ServerWorld()->SpawnActor<AQAISpawnDirector>();
    // The second director gets a valid world and AI world, so it does not stop at the errors for
    // missing ones. What sets it apart is that it is not the director of the game mode.
    second->m_world = ServerWorld();
    second->m_AIWorld = m_aiWorld;
    FLogCapture log;
    second->TickSpawnTasks(0.0f);
    second->TickSpawnTasks(0.0f);
    EXPECT_EQ(log.Count(FString("An unregistered, additional SpawnDirector Instance is ticking. Name: ") + second->GetName() +
                            ". Probably caused by a handplaced spawn director in the level.",
                        "LogQAISpawn", ELogVerbosity::Error),
              2);
    EXPECT_TRUE(AQAITestRecordingSpawn::s_log.IsEmpty());
}

TEST_F(QAIWorldSpawningTest, WithoutItsWorldsTheTickLogsAndDoesNothing)
{
    struct FCase
    {
        const char* name;
        bool aiWorld;
        bool world;
        const char* error;
    };
    const FCase cases[] = {
        {"no AI world", false, true, "AQAISpawnDirector::TickSpawnTasks: No AI World set."},
        {"no world", true, false, "AQAISpawnDirector::TickSpawnTasks: No World set."},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        AddInitialisedSpawnActors(1);
        AQPawnAI* queued = SpawnAI(Generic);
        m_director->m_toDestroyAIs = {queued};
        if (!c.aiWorld) m_director->m_AIWorld = nullptr;
        if (!c.world) m_director->m_world = nullptr;
        FLogCapture log;
        m_director->TickSpawnTasks(0.0f);
        // Each missing reference has its own message, and it is logged once for the one tick. No
        // check runs and the queued pawn survives.
        EXPECT_EQ(log.Count(c.error, "LogQAISpawn", ELogVerbosity::Error), 1);
        EXPECT_TRUE(AQAITestRecordingSpawn::s_log.IsEmpty());
        EXPECT_FALSE(queued->IsPendingKillPending());
        // Both references are put back before TearDown, so the server goes down with a complete
        // director.
        m_director->m_AIWorld = m_aiWorld;
        m_director->m_world = ServerWorld();
        TearDown();
        SetUp();
    }
}

TEST_F(QAIWorldSpawningTest, DestroyAllAIDespawnsEveryRegisteredAI)
{
    Start();
    AQPawnAI* pawns[] = {SpawnAI(Generic), SpawnAI(Horde), SpawnAI(Generic)};
    ASSERT_EQ(m_aiWorld->GetAIControllerCount(), 3);
    m_director->DestroyAllAI();
    // each despawn shrinks the list at once (the last entry fills the gap), so one visit may miss one
    int32 destroyed = 0;
    for (AQPawnAI* pawn : pawns) destroyed += pawn->IsPendingKillPending() ? 1 : 0;
    EXPECT_GE(destroyed, 2);
    // Ties the list to the pawns: if two were destroyed one controller is left, and if three were,
    // none.
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 3 - destroyed);
    EXPECT_EQ(m_director->GetNumDespawnedAIs(), 0) << "no despawn memory";
}

TEST(QAISpawnDirectorTeamsTest, HumanEnemyTypesAreRaidersAndEveryOtherValueZombies)
{
    // The function is static and needs no server, so this is a plain test without the fixture. The
    // three raider types are picked out by name. Invalid, and a value given as a bare number, end
    // up with the zombies.
    const struct
    {
        QE_EnemyType type;
        QE_TeamIndex team;
    } cases[] = {{QET_Assaulter, QTI_TeamRaiders}, {QET_Flanker, QTI_TeamRaiders}, {QET_Savage, QTI_TeamRaiders},
                 {QET_Invalid, QTI_TeamZombies},   {QET_Walker, QTI_TeamZombies},  {QET_Stomper, QTI_TeamZombies},
                 {static_cast<QE_EnemyType>(13), QTI_TeamZombies}};
    for (const auto& c : cases) EXPECT_EQ(AQAISpawnDirector::GetTeamIndexBasedOnEnemyType(c.type), c.team) << int(c.type);
}

TEST_F(QAIWorldSpawningTest, TheSpawnCategoryIsStandardOnlyForTheListedEnemyTypes)
{
    Start();
    m_director->m_enemyTypesUsingSpawnCategoryStandard = {QET_Walker, QET_Runner};
    // Category 1 is for types in the list, and 2 is for everything else, including the invalid
    // type.
    EXPECT_EQ(m_director->GetSpawnCategory(QET_Walker), 1);
    EXPECT_EQ(m_director->GetSpawnCategory(QET_Runner), 1);
    EXPECT_EQ(m_director->GetSpawnCategory(QET_Stomper), 2);
    EXPECT_EQ(m_director->GetSpawnCategory(QET_Invalid), 2);
}

// ---------------------------------------------------------------------------------------------
// admission of spawn requests

TEST_F(QAIWorldSpawningTest, ARefusedRequestIsLoggedKeptAndReportedToItsSpawner)
{
    struct FCase
    {
        const char* name;
        // Runs after Start, since it changes the AI world and the director of the running server.
        // The fixture is passed in because the table is built before each case has its server.
        std::function<void(QAIWorldSpawningTest&)> arrange;
        const char* reason;  // the first the request logs
    };
    // an accepted request, its record and the checks after these are QAISpawnRequestTest's
    const FCase cases[] = {
        {"no AI world", [](QAIWorldSpawningTest& t) { t.m_director->m_AIWorld = nullptr; }, "Missing ai world ref."},
        {"group at capacity",
         [](QAIWorldSpawningTest& t) {
             t.UsePriorityTable("[Generic]\nm_capacity=1\n");
             t.SpawnAI(Generic);
         },
         "Spawning priority at capacity."},
        {"ignoring requests", [](QAIWorldSpawningTest& t) { t.m_aiWorld->m_ignoreSpawnRequests = true; }, "AI world m_ignoreSpawnRequests."},
        {"at capacity comes before ignoring",
         [](QAIWorldSpawningTest& t) {
             t.UsePriorityTable("[Generic]\nm_capacity=0\n");
             // One living AI in a group with capacity 0 makes it full, because the fill is
             // infinite. Both grounds for refusal are then present, and the test shows which is
             // logged first.
             t.SpawnAI(Generic);
             t.m_aiWorld->m_ignoreSpawnRequests = true;
         },
         "Spawning priority at capacity."},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        AQAITestRecordingSpawn* spawner = SpawnSpawnActor(1);
        c.arrange(*this);
        FLogCapture log;
        const bool queued = m_director->RequestSpawnAI(FVector(100.0f, 0.0f, 0.0f), FRotator::ZeroRotator, 500.0f, 0.0f, spawner, nullptr,
                                                       QET_Walker, QZLDS_None, nullptr, QCA_None, QCSV_None, "test", false, false, Generic);
        EXPECT_FALSE(queued);
        // The spawner hears of the failure once per request, even when several reasons were logged
        // for it.
        EXPECT_EQ(spawner->m_failures, 1);
        EXPECT_TRUE(m_aiWorld->m_spawnRequests.IsEmpty());
        EXPECT_EQ(log.Count(FString("Spawn Request Failed (See log) - ") + c.reason, "LogQAISpawn", ELogVerbosity::Error), 1);
        if (m_director->m_AIWorld)
        {
            // newest first: the spawning-data and navigation checks of this bare world log after it
            ASSERT_FALSE(m_aiWorld->m_failedSpawnRequestLog.IsEmpty());
            // New reasons go in at the front, so the last entry is the first one this request
            // logged.
            EXPECT_EQ(m_aiWorld->m_failedSpawnRequestLog.Last(), c.reason);
        }
        else
        {
            EXPECT_TRUE(m_aiWorld->m_failedSpawnRequestLog.IsEmpty()) << "no AI world to keep it";
        }
        // The first case cleared this reference. It is put back before the server is taken down.
        m_director->m_AIWorld = m_aiWorld;
        TearDown();
        SetUp();
    }
}

TEST_F(QAIWorldSpawningTest, TheFailureLogKeepsTheFifteenNewestNewestFirst)
{
    Start();
    // 17 reports give reasons 0 to 16. With room for 15 the two oldest, 0 and 1, are gone, and
    // reason 2 is last.
    for (int32 i = 0; i < 17; ++i) m_director->ReportSpawnRequestFailure(FString::Printf("reason %d", i));
    ASSERT_EQ(m_aiWorld->m_failedSpawnRequestLog.Num(), 15);
    EXPECT_EQ(m_aiWorld->m_failedSpawnRequestLog[0], "reason 16");
    EXPECT_EQ(m_aiWorld->m_failedSpawnRequestLog[14], "reason 2");
}

// ---------------------------------------------------------------------------------------------
// the debug text

TEST_F(QAIWorldSpawningTest, TheDebugTextShowsCountsRequestsAndFailures)
{
    Start();
    // Two living AI in a Generic group of 4 give the 0.50 in the expected text.
    UsePriorityTable("[Generic]\nm_capacity=4\n[Horde]\nm_capacity=10\n");
    SpawnAI(Generic);
    SpawnAI(Generic);
    SpawnAI(Horde);
    FQS_AISpawnData pending;
    pending.m_enemyType = QET_Runner;
    pending.m_spawnLocation = FVector(100.0f, 0.0f, 0.0f);
    pending.m_requestText = "debug";
    m_aiWorld->AddSpawnRequest(pending);
    m_director->ReportSpawnRequestFailure("Spawn Location is Zero.");
    m_aiWorld->m_spawnLog = {"spawned one"};
    FActorSpawnParameters params;
    params.bNoFail = true;
    // This controller gets no pawn. The text then says so in place of the threat lines and still
    // goes on to the failure and spawn logs.
    AQPlayerController* requester =
        ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    TArray<FString> lines;
    m_aiWorld->GetDebugText(requester, lines);
    // The id is read from the request as the AI world stored it, not from the local copy that was
    // passed in.
    const FQS_AISpawnData& request = m_aiWorld->m_spawnRequests[0];
    const TArray<FString> expected = {
        "Additional Debug Console Command: \n DebugSpawnSystem (bool) \n ",
        "NumAI: 3 NumRequests: 1 budget genericPriority: 0.50",
        "Num Despawned AIs: 0",
        "AI Priority Generic: 2",
        "AI Priority Horde: 1",
        "Pending Spawn Requests: ",
        FString::Printf("ID: %i. EnemyType: QET_Runner. RequestState: QAISRSS_SpawnInfo", request.m_requestId),
        "No player pawn!",
        "Latest Spawn Fail Log:",
        "Spawn Location is Zero.",
        "Spawn Log:",
        "spawned one",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(QAIWorldSpawningTest, TheDebugTextNamesWhatIsMissingAndStops)
{
    Start();
    TArray<FString> lines;
    // Without a requester the text ends right after its heading and a single line that names the
    // reason.
    m_aiWorld->GetDebugText(nullptr, lines);
    EXPECT_EQ(lines, (TArray<FString>{"Additional Debug Console Command: \n DebugSpawnSystem (bool) \n ", "No player!"}));

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* requester =
        ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    AQAISpawnDirector* director = GameMode()->m_spawnDirector;
    // Taken out of the game mode for one call, since the debug text finds its director there. It
    // is put back below before the server is taken down.
    GameMode()->m_spawnDirector = nullptr;
    lines.Reset();
    m_aiWorld->GetDebugText(requester, lines);
    EXPECT_EQ(lines, (TArray<FString>{"Additional Debug Console Command: \n DebugSpawnSystem (bool) \n ", "No AQAISpawnDirector!"}));
    GameMode()->m_spawnDirector = director;
}

TEST_F(QAIWorldSpawningTest, TheDebugTextGivesTheThreatAroundTheRequestersPawnWithTheLinesOfEachEvaluation)
{
    Start();
    SpawnAI(Generic);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* requester =
        ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    AQPawnPlayer* pawn = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(300.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    requester->Possess(pawn);
    ASSERT_EQ(requester->GetPawn(), pawn);

    // The expected block is built by calling the director's own evaluation at the same place, so
    // the test holds no threat figures that would change with the tuning. It checks that the text
    // shows both values with their lines, zombies first.
    TArray<FString> zombieLines, raiderLines;
    const FVector at = pawn->GetRootComponent()->GetComponentLocation();
    const float zombies = m_director->CalcAIThreatLevelAroundLocation(at, QTI_TeamZombies, &zombieLines);
    const float raiders = m_director->CalcAIThreatLevelAroundLocation(at, QTI_TeamRaiders, &raiderLines);
    TArray<FString> threat = {FString::Printf("Zombie Threat %.1f", zombies)};
    threat.Append(zombieLines);
    threat.Add(FString::Printf("Raider Threat %.1f", raiders));
    threat.Append(raiderLines);

    TArray<FString> lines;
    m_aiWorld->GetDebugText(requester, lines);
    // The block is located by its first line, so the lines before it may change without breaking
    // this test.
    const int32 first = lines.IndexOfByKey(threat[0]);
    ASSERT_NE(first, INDEX_NONE) << "the zombie threat line";
    ASSERT_LE(first + threat.Num(), lines.Num());
    for (int32 i = 0; i < threat.Num(); ++i) EXPECT_EQ(lines[first + i], threat[i]);
    // The failure log has to follow directly after the last raider line, with nothing in between.
    EXPECT_EQ(lines[first + threat.Num()], FString("Latest Spawn Fail Log:"));
    EXPECT_FALSE(lines.Contains(FString("No player pawn!")));
}
}  // namespace
