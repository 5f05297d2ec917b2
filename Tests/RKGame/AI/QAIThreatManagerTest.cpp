// The threat manager on a server world with the game's mode, AI world and game state: hazards that
// scripts register (and refused bad ones), the strict box tests, the hazard counts of the combat zones'
// strategic points, the new-threat event for the AI pawns inside, and the in-hazard trait with an
// escape direction half a second before a hazard ends.
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIThreatManager.h"
#include "AI/World/QAICombatZone.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "PlayerController/QCheatManager.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The AI's in-hazard trait as a pawn's content names it; it keeps what it was started with.
class UQTestInHazardTrait : public UQTrait
{
    DECLARE_CLASS(UQTestInHazardTrait, UQTrait)
public:
    explicit UQTestInHazardTrait(const FObjectInitializer& init) : Super(init)
    {
        // Lookups by trait name have to use this field: SpawnAgent calls the object itself
        // InHazard, which is a different name.
        m_name = FName("QTrait_InHazard");
        m_shouldReplicate = false;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        ++m_starts;
        // The first vector parameter carries the escape direction, which the trait test compares
        // with straight away from the hazard.
        m_escape = data.m_vecParam1;
        // Marks the start as done. Nothing in this class ends the trait afterwards, so it stays
        // running, and the check that a running trait is not started twice depends on that.
        ActivatedTrait();
    }
    int32 m_starts = 0;
    FVector m_escape = FVector::ZeroVector;
};

// An AI world whose class carries the manager, as the level's AI world blueprint does.
class AQTestAIWorldWithThreats : public AQAIWorld
{
    DECLARE_CLASS(AQTestAIWorldWithThreats, AQAIWorld)
public:
    explicit AQTestAIWorldWithThreats(const FObjectInitializer& init) : Super(init)
    {
        // Nothing in the tests' set-up assigns m_threatManager. The AI world has to pick this
        // subobject up from its own components, which SetUp asserts.
        CreateDefaultSubobject<UQAIThreatManager>("Threat Manager");
    }
};

QAIBehaviorNode* BuildWaitForThreat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&);
// RunBehavior takes a plain function with a fixed signature, so the builder has no parameter for a
// log and reaches the fixture's log through this pointer. It is null outside a test.
FQAITestLog* g_threatLog = nullptr;
}  // namespace
// The unnamed namespace is closed around these macros and opened again below. Both halves are the
// same namespace within this source file, so the classes and the builder declared above stay
// visible.
IMPLEMENT_CLASS(UQTestInHazardTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestAIWorldWithThreats, "/Script/RKGameTests", CLASS_None)

namespace
{
// sel(react to a new threat (A runs))
QAIBehaviorNode* BuildWaitForThreat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Selector, "Threat", "");
    // The decorator is what listens for the event. The action below it gives the branch something
    // to run, and the selector holds nothing else, so a reaction to a new threat can come from
    // this node alone.
    QAITestDecoratorNode* react = QAIBuildNode<QAITestDecoratorNode>(root, "R", g_threatLog);
    // A decorator that could not be built makes the whole behaviour null instead of leaving a root
    // without a child.
    if (!react) return nullptr;
    react->AddEvent(QAIBHE_NewThreat);
    return QAIFinishBehavior(QAIBuildNode<QAITestActionNode>(react, "A", g_threatLog, std::string(""), std::string("p")));
}

// The seconds count from now. The field holds this relative value only until the manager takes the
// hazard over and turns it into a world time: at world time 10, 3 seconds become 13.
FQHazard MakeHazard(const FVector& location, float radius, float seconds)
{
    FQHazard hazard;
    hazard.m_location = location;
    hazard.m_radius = radius;
    hazard.m_timeWhenExplode = seconds;
    return hazard;
}

class QAIThreatManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_gameState = World()->SpawnActor<AQGameReplicationInfo>(AQGameReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        World()->GameState = m_gameState;
        m_aiWorld = World()->SpawnActor<AQTestAIWorldWithThreats>(AQTestAIWorldWithThreats::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The static functions of the manager reach it through the game mode's AI world. With this
        // link cleared RegisterNewHazard returns -1, as one of the tests shows.
        m_nav.m_gameMode->m_aiWorld = m_aiWorld;
        m_manager = m_aiWorld->m_threatManager;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // m_manager without a null check.
        ASSERT_NE(m_manager, nullptr) << "found among the AI world's components";
        // A start time other than zero keeps relative seconds and world times apart. At time 0 a
        // hazard whose seconds were never converted would pass the same checks.
        World()->TimeSeconds = 10.0f;
        g_threatLog = &m_log;
    }
    void TearDown() override
    {
        // The log is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        g_threatLog = nullptr;
        // The flag is static and would carry over into the next test if the cheat test stopped
        // between its two toggles.
        UQAIThreatManager::s_debugHazards = false;
    }
    UWorld* World() const { return m_nav.GetWorld(); }
    // The world clock does not move here: the seconds are merely passed on as the delta. A test
    // that wants a hazard to end sets TimeSeconds itself before the call.
    void Tick(float seconds = 0.1f)
    {
        // Rebuilt before the manager ticks, so that a search through the pawn tree sees the pawns
        // where they are now.
        m_gameState->RebuildPawnKDTree();
        m_manager->TickComponent(seconds, LEVELTICK_All, nullptr);
    }
    // An AI pawn at feet, known to the game state's pawn tree, with the in-hazard trait.
    AQAIController* SpawnAgent(const FVector& feet, UQTestInHazardTrait** outTrait = nullptr)
    {
        AQAIController* controller = m_nav.SpawnAgent(feet);
        AQPawnAI* pawn = controller->GetPawnAI();
        // The pawn may already have registered itself while it was spawned, and a second entry
        // would make it turn up twice.
        if (!m_gameState->GetRegisteredPawns().Contains(pawn)) m_gameState->RegisterPawn(pawn);
        UQTestInHazardTrait* trait = NewObject<UQTestInHazardTrait>(pawn, UQTestInHazardTrait::StaticClass(), FName("InHazard"));
        // The trait is made at run time and not as a default subobject of the pawn, so it is put
        // into the pawn's list by hand.
        pawn->m_traits.Add(trait);
        trait->RegisterComponent();
        if (outTrait) *outTrait = trait;
        // Some tests call AddHazard straight after spawning, without a Tick in between. The tree
        // has to know the new pawn by then or it would miss the new-threat event.
        m_gameState->RebuildPawnKDTree();
        return controller;
    }
    AQAICombatZone* SpawnZone(const TArray<FVector>& points)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAICombatZone* zone = World()->SpawnActor<AQAICombatZone>(AQAICombatZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // Each point starts with a hazard count of 0. The manager raises and lowers that count, so
        // the tests add their zones before their hazards.
        for (const FVector& point : points) zone->m_strategicPoints.Add({point, 0});
        m_aiWorld->AddCombatZone(zone);  // once: the zone may have joined as it was spawned
        return zone;
    }

    FQAITestLog m_log;
    FQAINavTestWorld m_nav;
    AQGameReplicationInfo* m_gameState = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    UQAIThreatManager* m_manager = nullptr;
};

TEST_F(QAIThreatManagerTest, AScriptsHazardGetsTheNextIdTheCallersNameAndItsEndAsWorldTime)
{
    AActor* grenade = m_nav.SpawnMarker(FVector(100.0f, 0.0f, 0.0f));
    // The marker actor serves two purposes: it leads to the world whose manager is meant, and its
    // name becomes the hazard's debug name.
    const int32 first = UQAIThreatManager::RegisterNewHazard(grenade, MakeHazard(FVector(100.0f, 0.0f, 0.0f), 300.0f, 3.0f));
    const int32 second = UQAIThreatManager::RegisterNewHazard(grenade, MakeHazard(FVector(-500.0f, 0.0f, 0.0f), 200.0f, 5.0f));
    // Valid ids are positive, since -1 is the answer to a refused hazard.
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(m_manager->GetHazards().Num(), 2);
    const FQHazard& hazard = m_manager->GetHazards()[0];
    EXPECT_EQ(hazard.m_id, first);
    EXPECT_EQ(hazard.m_debugName, grenade->GetName());
    EXPECT_FLOAT_EQ(hazard.m_timeWhenExplode, 13.0f);

    // The new end counts from now and not from the old end: 10 + 6 gives 16, where adding to the
    // earlier end of 13 would give 19.
    EXPECT_TRUE(UQAIThreatManager::UpdateHazard(grenade, first, 6.0f));
    EXPECT_FLOAT_EQ(m_manager->GetHazards()[0].m_timeWhenExplode, 16.0f);
    EXPECT_FALSE(UQAIThreatManager::UpdateHazard(grenade, second + 100, 1.0f)) << "an id never given";
    EXPECT_FLOAT_EQ(m_manager->GetHazards()[1].m_timeWhenExplode, 15.0f) << "the others are left alone";
}

TEST_F(QAIThreatManagerTest, WithoutAnAIWorldOrManagerNothingIsRegistered)
{
    AActor* grenade = m_nav.SpawnMarker(FVector::ZeroVector);
    m_aiWorld->m_threatManager = nullptr;
    EXPECT_EQ(UQAIThreatManager::RegisterNewHazard(grenade, MakeHazard(FVector::ZeroVector, 100.0f, 2.0f)), -1);
    EXPECT_FALSE(UQAIThreatManager::UpdateHazard(grenade, 1, 2.0f));
    // The manager is put back before the AI world is taken away, so that the next refusal has the
    // missing AI world as its sole cause.
    m_aiWorld->m_threatManager = m_manager;
    m_nav.m_gameMode->m_aiWorld = nullptr;
    EXPECT_EQ(UQAIThreatManager::RegisterNewHazard(grenade, MakeHazard(FVector::ZeroVector, 100.0f, 2.0f)), -1);
    // A null context is refused like a missing AI world, with -1 and no crash. The game mode's AI
    // world is still cleared at this point.
    EXPECT_EQ(UQAIThreatManager::RegisterNewHazard(nullptr, MakeHazard(FVector::ZeroVector, 100.0f, 2.0f)), -1);
    EXPECT_EQ(m_manager->GetHazards().Num(), 0);
}

TEST_F(QAIThreatManagerTest, ABadHazardFromAScriptIsLoggedAndNotRegistered)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Comparisons with NaN are false, so a test such as "radius < 0" lets it through. It takes a
    // check for finite values to refuse it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* Name;
        FQHazard Hazard;
    };
    // Each row breaks one rule and keeps the other values good, so a refusal points to that one
    // value. Zero seconds is not among them: a hazard that ends at once is accepted, as the end
    // test shows.
    const FCase cases[] = {
        {"a location that is not finite", MakeHazard(FVector(nan, 0.0f, 0.0f), 100.0f, 2.0f)},
        {"an infinite location", MakeHazard(FVector(0.0f, inf, 0.0f), 100.0f, 2.0f)},
        {"a negative radius", MakeHazard(FVector::ZeroVector, -1.0f, 2.0f)},
        {"a radius that is not finite", MakeHazard(FVector::ZeroVector, nan, 2.0f)},
        {"an end in the past", MakeHazard(FVector::ZeroVector, 100.0f, -0.5f)},
        {"an end that never comes", MakeHazard(FVector::ZeroVector, 100.0f, inf)},
    };
    AActor* grenade = m_nav.SpawnMarker(FVector::ZeroVector);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Without clearing, the message of an earlier case would satisfy the log check of this
        // one.
        m_nav.m_logs.Clear();
        EXPECT_EQ(UQAIThreatManager::RegisterNewHazard(grenade, c.Hazard), -1);
        EXPECT_EQ(m_manager->GetHazards().Num(), 0);
        EXPECT_TRUE(m_nav.m_logs.Contains("UQAIThreatManager::RegisterNewHazard: refused hazard of"));
    }
    // A good hazard after the bad ones shows that the refusals left the manager usable, and it
    // gives the refused updates below something to leave unchanged.
    const int32 id = UQAIThreatManager::RegisterNewHazard(grenade, MakeHazard(FVector::ZeroVector, 100.0f, 2.0f));
    ASSERT_GT(id, 0);
    // An update refuses the same kinds of end as a registration. The hazard made at time 10 with 2
    // seconds therefore still ends at 12 after three attempts.
    for (const float seconds : {-1.0f, nan, inf})
    {
        m_nav.m_logs.Clear();
        EXPECT_FALSE(UQAIThreatManager::UpdateHazard(grenade, id, seconds));
        EXPECT_TRUE(m_nav.m_logs.Contains("UQAIThreatManager::UpdateHazard: refused seconds to end"));
    }
    EXPECT_FLOAT_EQ(m_manager->GetHazards()[0].m_timeWhenExplode, 12.0f) << "the hazard keeps its end";
}

TEST_F(QAIThreatManagerTest, ABoxIsCoveredOnlyWhenBothCornersLieStrictlyInsideAHazard)
{
    // The hazard is a cube and not a sphere: radius 100 about the origin spans -100 to 100 on each
    // axis.
    m_manager->AddHazard(MakeHazard(FVector(0.0f, 0.0f, 0.0f), 100.0f, 5.0f));
    struct FCase
    {
        const char* Name;
        FBox Box;
        bool Covered;
    };
    // The comparison is strict, so a corner at exactly 100 or -100 is outside, while a box from
    // -99 to 99 is covered. One corner out on a single axis is enough to fail, as with Y at 150.
    const FCase cases[] = {
        {"well inside", FBox(FVector(-50.0f), FVector(50.0f)), true},
        {"touching the +X face", FBox(FVector(-50.0f), FVector(100.0f, 50.0f, 50.0f)), false},
        {"touching the -Z face", FBox(FVector(-50.0f, -50.0f, -100.0f), FVector(50.0f)), false},
        {"reaching out on Y", FBox(FVector(-50.0f), FVector(50.0f, 150.0f, 50.0f)), false},
        {"elsewhere", FBox(FVector(500.0f), FVector(600.0f)), false},
        {"just inside every face", FBox(FVector(-99.0f), FVector(99.0f)), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(m_manager->IsCoveredByThreatZone(c.Box), c.Covered);
    }
}

TEST_F(QAIThreatManagerTest, StrategicPointsInsideAHazardCountItWhileItLives)
{
    // hazard box: -200..200 on every axis; a point's cube has half size 64
    AQAICombatZone* zone = SpawnZone({FVector(0.0f, 0.0f, 0.0f), FVector(136.0f, 0.0f, 0.0f), FVector(135.0f, 0.0f, 0.0f),
                                      FVector(0.0f, 0.0f, -140.0f), FVector(900.0f, 0.0f, 0.0f)});
    // A second zone shows that a hazard is counted in each zone of the AI world. Its point's cube
    // runs from -54 to 74 and fits into both hazards added below.
    AQAICombatZone* other = SpawnZone({FVector(10.0f, 10.0f, 10.0f)});
    // What the first hazard alone adds. The point at 136 reaches 136 + 64 = 200, which touches the
    // face and is not inside, while 135 reaches 199 and is. The point at Z -140 reaches down to
    // -204.
    const int32 expectedInside[] = {1, 0, 1, 0, 0};
    m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 200.0f, 1.0f));
    // This box runs from -230 to 170 on X, so it holds the point at the origin but not the one at
    // 135. The points thus differ in which of the two hazards they count.
    m_manager->AddHazard(MakeHazard(FVector(-30.0f, 0.0f, 0.0f), 200.0f, 3.0f));
    const int32 expectedBoth[] = {2, 0, 1, 0, 0};  // the second box ends at X 170: 135 + 64 is not inside it
    for (int32 i = 0; i < 5; ++i) EXPECT_EQ(zone->m_strategicPoints[i].m_hazardCount, expectedBoth[i]) << "point " << i;
    EXPECT_EQ(other->m_strategicPoints[0].m_hazardCount, 2);

    World()->TimeSeconds = 10.6f;  // the first ends at 11: half a second before, it goes
    Tick();
    ASSERT_EQ(m_manager->GetHazards().Num(), 1);
    // The hazard left over is the one made with 3 seconds, so the right one of the two was
    // removed.
    EXPECT_FLOAT_EQ(m_manager->GetHazards()[0].m_timeWhenExplode, 13.0f);
    // The first hazard must take back exactly what it added, which leaves {1, 0, 0, 0, 0}: the
    // point at 135 drops to 0 and the one at the origin keeps the second hazard.
    for (int32 i = 0; i < 5; ++i) EXPECT_EQ(zone->m_strategicPoints[i].m_hazardCount, expectedBoth[i] - expectedInside[i]) << "point " << i;
    EXPECT_EQ(other->m_strategicPoints[0].m_hazardCount, 1);
    // Far past the second end at 13. A hazard whose last half second fell between two ticks is
    // still removed, and its counts go with it.
    World()->TimeSeconds = 20.0f;
    Tick();
    EXPECT_EQ(m_manager->GetHazards().Num(), 0);
    for (int32 i = 0; i < 5; ++i) EXPECT_EQ(zone->m_strategicPoints[i].m_hazardCount, 0) << "point " << i;
    EXPECT_EQ(other->m_strategicPoints[0].m_hazardCount, 0);
}

TEST_F(QAIThreatManagerTest, AHazardEndsOnTheFirstTickWithinHalfASecondOfItsEnd)
{
    struct FCase
    {
        const char* Name;
        float Seconds;
        float TickAt;
        bool Ends;
    };
    // With a second to live the end is 11. At 10.4 there are 0.6 seconds left and it stays, at
    // 10.51 there are 0.49 left and it goes. With 0.5 or 0 seconds it is already due when it is
    // added.
    const FCase cases[] = {
        {"half a second or less: the next tick", 0.5f, 10.05f, true},
        {"no time at all: the next tick", 0.0f, 10.0f, true},
        {"a second: not yet at 10.4", 1.0f, 10.4f, false},
        {"a second: at 10.51", 1.0f, 10.51f, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        World()->TimeSeconds = 10.0f;
        // The case that does not end leaves its hazard behind, which would upset the next count.
        // Emptying the array skips the manager's own removal, which does no harm here as the test
        // has no zones whose counts would stay raised.
        m_manager->m_hazards.Reset();
        m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 100.0f, c.Seconds));
        // The clock moves after the hazard is added, because its end is worked out from the time
        // at which it was added.
        World()->TimeSeconds = c.TickAt;
        Tick();
        EXPECT_EQ(m_manager->GetHazards().Num(), c.Ends ? 0 : 1);
    }
    // the removal takes the last hazard into the freed place
    World()->TimeSeconds = 10.0f;
    m_manager->m_hazards.Reset();
    m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 100.0f, 0.1f));
    const int32 second = m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 100.0f, 5.0f));
    const int32 third = m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 100.0f, 0.2f));
    const int32 fourth = m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 100.0f, 6.0f));
    // Traced: from {first, second, third, fourth} the first goes and the fourth takes its place,
    // giving {fourth, second, third}. Then the third goes. A loop that skipped the element moved
    // into a freed place could miss a hazard that is due.
    Tick();
    ASSERT_EQ(m_manager->GetHazards().Num(), 2);
    EXPECT_EQ(m_manager->GetHazards()[0].m_id, fourth);
    EXPECT_EQ(m_manager->GetHazards()[1].m_id, second);
    // The id of an ended hazard is not found any more, so a script that keeps it gets false and
    // changes no other hazard.
    EXPECT_FALSE(UQAIThreatManager::UpdateHazard(m_aiWorld, third, 3.0f)) << "an ended hazard";
}

TEST_F(QAIThreatManagerTest, TheAIPawnsInsideANewHazardGetTheNewThreatEvent)
{
    AQAIController* inside = SpawnAgent(FVector(50.0f, 0.0f, 0.0f));
    AQAIController* outside = SpawnAgent(FVector(900.0f, 0.0f, 0.0f));
    for (AQAIController* controller : {inside, outside})
    {
        UQAIBehaviorComponent* component = controller->GetBehaviorComponent();
        component->RunBehavior(&BuildWaitForThreat, FQS_AIBehaviorCreationData());
        // The behaviour has to be up and listening before the hazard comes, and the assertion
        // below makes sure of it. An agent that does not react yet could not show whether the
        // event reached it.
        component->UpdateBehavior(0.1f);
        component->UpdateBehavior(0.1f);
        ASSERT_TRUE(component->IsReactingToEvent(QAIBHE_NewThreat));
    }
    m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 300.0f, 5.0f));
    // The event is already there when AddHazard returns, without a manager tick. It stays pending
    // because the behaviour is not updated again before the check.
    EXPECT_EQ(inside->GetBehaviorComponent()->GetMainBehavior()->GetPendingEvent(), QAIBHE_NewThreat);
    EXPECT_FALSE(outside->GetBehaviorComponent()->GetMainBehavior()->HasPendingEvent());
}

TEST_F(QAIThreatManagerTest, HalfASecondBeforeItsEndTheAIPawnsInsideStartTheInHazardTraitOnce)
{
    UQTestInHazardTrait* insideTrait = nullptr;
    UQTestInHazardTrait* outsideTrait = nullptr;
    UQTestInHazardTrait* runningTrait = nullptr;
    SpawnAgent(FVector(100.0f, 0.0f, 0.0f), &insideTrait);
    SpawnAgent(FVector(900.0f, 0.0f, 0.0f), &outsideTrait);
    SpawnAgent(FVector(0.0f, 100.0f, 0.0f), &runningTrait);
    FQS_TraitExecutionData data;
    // This pawn stands inside the hazard too, but its trait is started by hand first. Its count of
    // 1 must therefore still be 1 at the end.
    ASSERT_TRUE(runningTrait->ActivateTrait(data));
    ASSERT_EQ(runningTrait->m_starts, 1);

    m_manager->AddHazard(MakeHazard(FVector(0.0f, 0.0f, 90.0f), 300.0f, 1.0f));
    // At time 10 the hazard still has a full second to go, so this tick must leave the traits
    // alone.
    Tick();
    EXPECT_EQ(insideTrait->m_starts, 0) << "not yet";
    World()->TimeSeconds = 10.6f;
    Tick();
    EXPECT_EQ(insideTrait->m_starts, 1);
    EXPECT_TRUE(insideTrait->IsTraitRunning());
    // The pawn stands 100 along +X from the hazard's middle, so the direction away is +X with
    // length 1.
    EXPECT_TRUE(insideTrait->m_escape.Equals(FVector(1.0f, 0.0f, 0.0f), 1e-3f)) << "straight away: nothing is in the way";
    EXPECT_EQ(outsideTrait->m_starts, 0);
    EXPECT_EQ(runningTrait->m_starts, 1) << "a running trait is not started again";
}

TEST_F(QAIThreatManagerTest, TheEscapeTurnsAsLittleAsItCanFromAWallAndTakesTheLongestTraceWhenBoxedIn)
{
    AQAIController* controller = SpawnAgent(FVector(0.0f, 0.0f, 0.0f));
    AQPawnAI* pawn = controller->GetPawnAI();
    // The actor's own location and not the feet passed to SpawnAgent. The hazard and the walls are
    // placed relative to it, which keeps them level with the pawn.
    const FVector start = pawn->GetActorLocation();
    const FQHazard hazard = MakeHazard(start - FVector(100.0f, 0.0f, 0.0f), 300.0f, 5.0f);

    EXPECT_TRUE(m_manager->FindEscapeDirection(pawn, hazard).Equals(FVector(1.0f, 0.0f, 0.0f), 1e-3f)) << "open floor";

    // a wall 300 ahead across +X: the trace straight away hits it, as do the next ones; the first
    // offset whose 900 units pass the wall's end (Y +-400) wins
    World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(start + FVector(350.0f, 0.0f, 0.0f), FVector(50.0f, 400.0f, 200.0f), FName("Wall")));
    // In steps of 22.5 degrees, a line meets the wall's face at X 300 with Y 124 at 22.5 and Y 300
    // at 45, both within 400. At 67.5 it would be at 724 and passes, which gives an X of about
    // 0.38.
    const FVector turned = m_manager->FindEscapeDirection(pawn, hazard);
    EXPECT_NEAR(turned.Size(), 1.0f, 1e-3f);
    EXPECT_LT(turned.X, 0.75f) << "turned away from the wall";
    EXPECT_GT(turned.X, -1e-3f) << "never beyond a right angle";
    // -22.5 first, then 22.5...: of two equally open sides the negative yaw comes first
    EXPECT_LT(turned.Y, 0.0f);

    // walls on every side within the trace length: the longest trace decides
    World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(start + FVector(0.0f, 500.0f, 0.0f), FVector(1000.0f, 50.0f, 200.0f), FName("North")));
    World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(start + FVector(0.0f, -200.0f, 0.0f), FVector(1000.0f, 50.0f, 200.0f), FName("South")));
    // The near faces are 450 away to the north and 150 to the south. At +67.5 degrees the trace
    // runs about 487 before the north wall, against 300 straight ahead and about 162 at -67.5, so
    // the answer has a positive Y.
    const FVector boxedIn = m_manager->FindEscapeDirection(pawn, hazard);
    EXPECT_NEAR(boxedIn.Size(), 1.0f, 1e-3f);
    EXPECT_GT(boxedIn.Y, 0.0f) << "the north wall is further than the south one";

    const FQHazard onThePawn = MakeHazard(start, 300.0f, 5.0f);
    // The difference between the two places is zero and has no direction. Callers have to expect a
    // zero vector here and not a unit one.
    EXPECT_TRUE(m_manager->FindEscapeDirection(pawn, onThePawn).IsZero()) << "no way away from a hazard at the pawn's own place";
}

TEST_F(QAIThreatManagerTest, TheCheatTogglesTheHazardDebugView)
{
    // The toggles below rely on starting from off, and TearDown restores that for the tests that
    // follow.
    ASSERT_FALSE(UQAIThreatManager::s_debugHazards);
    UQCheatManager* cheats = NewObject<UQCheatManager>(m_aiWorld, UQCheatManager::StaticClass(), FName("Cheats"));
    cheats->ToggleDebugAIHazards();
    EXPECT_TRUE(UQAIThreatManager::s_debugHazards);
    m_manager->AddHazard(MakeHazard(FVector::ZeroVector, 100.0f, 5.0f));
    Tick();  // draws; nothing else changes
    EXPECT_EQ(m_manager->GetHazards().Num(), 1);
    cheats->ToggleDebugAIHazards();
    EXPECT_FALSE(UQAIThreatManager::s_debugHazards);
}
}  // namespace
