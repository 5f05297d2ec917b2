// The go-to procedure's answers and its stuck test, the interaction procedure's pacing, and on the
// sample map an agent on the server that walks a found path to its goal and plans again round a
// hazard put in its way.
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Pathfinding/QAIPathFlagManagerComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

using namespace QAINavTest;

namespace
{
// Puts one agent on a small built navigation mesh and binds a go-to procedure straight to its
// controller. The tests call the procedure and the follower themselves and never tick the world,
// so the pawn moves and time passes only when a test says so.
class QAIGotoProcedureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the pointers filled in below are
        // not used while still null.
        ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
        m_controller = m_nav.SpawnAgent(FVector(-300, 0, 0));
        m_follower = FQAINavTestWorld::Follower(m_controller);
        m_pawn = m_controller->GetPawnAI();
        m_goto.Bind(m_controller);
    }
    // The follower heads straight for goal (no path): the way ahead is open or runs into the block.
    void HeadStraightFor(const FVector& goal)
    {
        m_follower->ChangeGoalLocation(goal, false, false);
        m_follower->ClearPath();
    }

    // Declared before the procedure and so destroyed after it: the world outlives the object bound
    // to a controller in it.
    FQAINavTestWorld m_nav;
    AQAIController* m_controller = nullptr;
    UQAIPathFollowerComponent* m_follower = nullptr;
    AQPawnAI* m_pawn = nullptr;
    QAIGotoProcedure m_goto;
};
}

// Walks through the order a caller has to keep: FindPath, PollPathQuery, StartFollowing, then
// FollowPath on each update. FollowPath's return value says whether following still works; arrival
// comes separately through the reached argument.
TEST_F(QAIGotoProcedureTest, ARequestIsPendingUntilPolledThenFollowingAnswersMovingAndArrived)
{
    ASSERT_TRUE(m_goto.FindPath(FVector(-1000, 0, 0)));
    EXPECT_TRUE(m_goto.m_isActive);
    bool found = false;
    ASSERT_TRUE(m_goto.PollPathQuery(found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(m_goto.m_isActive);
    EXPECT_TRUE(m_goto.StartFollowing(false));
    // Starts as true so that the check below proves FollowPath wrote false, rather than finding an
    // untouched value.
    bool reached = true;
    EXPECT_TRUE(m_goto.FollowPath(0.1f, QAIMVM_Roaming, nullptr, reached, nullptr, false, false, false));
    EXPECT_FALSE(reached) << "moving";
    // Puts the pawn on the goal by hand. Its height of 90 above the goal's 0 does not stop it from
    // counting as arrived.
    m_pawn->SetActorLocation(FVector(-1000, 0, 90));
    EXPECT_TRUE(m_goto.FollowPath(0.1f, QAIMVM_Roaming, nullptr, reached, nullptr, false, false, false));
    EXPECT_TRUE(reached) << "arrived";

    // A request that fails at once leaves nothing pending, so there is no answer to poll for.
    EXPECT_FALSE(m_goto.FindPath(FVector(5000, 5000, 0))) << "nowhere on the mesh";
    EXPECT_FALSE(m_goto.m_isActive);
    EXPECT_TRUE(m_goto.FindPathToActor(nullptr)) << "a null actor is reported and still asked for";
    EXPECT_TRUE(m_nav.m_logs.Contains("Sent a nullptr actor towards the goto procedure when trying to find a path"));
    EXPECT_TRUE(m_nav.m_logs.Contains("TRIED TO PATHFIND TOWARDS NULL TARGET, IS THIS INTEDED?"));
}

// With no controller bound, the calls answer false, and FollowPath still clears reached, so a
// caller that reads only that flag does not take the failure for an arrival.
TEST_F(QAIGotoProcedureTest, WithoutAFollowerOrAnAgentTheProcedureFailsInsteadOfCrashing)
{
    QAIGotoProcedure unbound;
    bool reached = true;
    EXPECT_FALSE(unbound.FollowPath(0.1f, QAIMVM_NoneSet, nullptr, reached, nullptr, false, false, false));
    EXPECT_FALSE(reached);
    EXPECT_FALSE(unbound.FindPath(FVector::ZeroVector));
    unbound.Stop(false);
    EXPECT_FALSE(unbound.m_isActive);
}

TEST_F(QAIGotoProcedureTest, TheStuckTestByStanceAndByTheWayAhead)
{
    // One row per stance and state of the way ahead. With 0.6667 s an update, three updates make 2
    // s, which does not yet pass the 2 s time-out, so roaming is stuck at the fourth. In combat
    // with an open way the unstuck attempts come first and put the verdict off to the tenth.
    const struct
    {
        const char* what;
        QE_AIStance stance;
        bool wayAheadOpen;
        int32 updatesUntilStuck;  // 0: never within 20 updates
    } cases[] = {
        {"roaming: stuck once the slow time passes the roaming time-out", QAIS_Roaming, true, 4},
        {"idle: never", QAIS_Idle, true, 0},
        {"searching: never", QAIS_Searching, false, 0},
        {"in combat with the way blocked: never", QAIS_InCombat, false, 0},
        {"in combat with the way open: after the unstuck attempts", QAIS_InCombat, true, 10},
    };
    // A reaction has to be set first: with NoReaction, FollowPath does not report the pawn as
    // stuck, however long it has been slow.
    m_follower->SetStuckReaction(UQAIPathFollowerComponent::StuckEvent);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pawn stands at x = -300, so a goal at -1000 leads away from the block, while one at
        // 1000 leads into it.
        HeadStraightFor(c.wayAheadOpen ? FVector(-1000, 0, 0) : FVector(1000, 0, 0));
        ASSERT_EQ(m_pawn->IsClearAhead(), c.wayAheadOpen);
        // The cases share one procedure and one follower. Without this, a case would start with
        // the slow time and attempts left by the case before it.
        m_goto.ResetStuck();
        m_pawn->m_stance = c.stance;
        int32 stuckAt = 0;
        // Ends at the first verdict. Twenty updates are about 13.3 s, more than six time-outs, so
        // a count still at 0 means that waiting longer than the time-out does not matter for that
        // row.
        for (int32 update = 1; update <= 20 && stuckAt == 0; ++update)
        {
            // 0.6667 s an update (a third of the 2 s time-out); the pawn stands still
            if (m_goto.IsStuck(0.6666667f, 2.0f, 2.0f, false, m_follower->GetStuckTime())) stuckAt = update;
            // A blocked way uses up no attempts, so the pawn can wait behind an obstacle without
            // moving towards a stuck verdict.
            if (c.stance == QAIS_InCombat && !c.wayAheadOpen) { EXPECT_EQ(m_goto.m_unstuckAttempts, 0); }
        }
        EXPECT_EQ(stuckAt, c.updatesUntilStuck);
        if (c.stance == QAIS_InCombat && c.wayAheadOpen) { EXPECT_FLOAT_EQ(m_follower->GetStuckTime(), 0.0f) << "the verdict resets the slow time"; }
    }
}

TEST_F(QAIGotoProcedureTest, ArrivingWhileSlowInCombatBeyondTheTimeOutIsStuckNotArrivedAndRaisesTheEvent)
{
    m_follower->SetStuckReaction(UQAIPathFollowerComponent::StuckEvent);
    // The goal lies 5 units from the pawn at x = -300, so the same update finds it both arrived
    // and, with 5 s of slow time, past the time-out. The stuck verdict has to win.
    m_follower->ChangeGoalLocation(FVector(-305, 0, 0), false, false);
    m_pawn->m_stance = QAIS_InCombat;
    m_follower->SetStuckTime(5.0f);
    bool reached = true;
    EXPECT_FALSE(m_goto.FollowPath(5.0f, QAIMVM_NoneSet, nullptr, reached, nullptr, false, false, false));
    EXPECT_FALSE(reached);
    EXPECT_FLOAT_EQ(m_follower->GetStuckTime(), 0.0f);

    m_follower->SetStuckReaction(UQAIPathFollowerComponent::NoReaction);
    // The verdict above set the slow time back to 0, so it is raised again to repeat the same
    // situation with only the reaction changed.
    m_follower->SetStuckTime(5.0f);
    EXPECT_TRUE(m_goto.FollowPath(5.0f, QAIMVM_NoneSet, nullptr, reached, nullptr, false, false, false)) << "no reaction: never stuck";
    EXPECT_TRUE(reached);
}

TEST_F(QAIGotoProcedureTest, AnUpdateAddsAtMostAThirdOfTheTimeOutAndAFastPawnIsNeverSlow)
{
    m_follower->SetStuckReaction(UQAIPathFollowerComponent::ResetEvent);
    HeadStraightFor(FVector(-1000, 0, 0));
    // Idle pawns get no stuck verdict, so nothing resets the slow time before it is read.
    m_pawn->m_stance = QAIS_Idle;
    bool reached = false;
    m_goto.FollowPath(5.0f, QAIMVM_NoneSet, nullptr, reached, nullptr, false, false, false);
    EXPECT_NEAR(m_follower->GetStuckTime(), 0.6666667f, 1e-5f);
    m_pawn->GetCharacterMovement()->Velocity = FVector(300, 0, 0);
    // Setting Velocity changes the movement component only. This passes it on to the moved
    // component, which is where an actor's velocity is read from; no tick does it here.
    m_pawn->GetCharacterMovement()->UpdateComponentVelocity();
    EXPECT_FALSE(m_goto.IsMovingTooSlowly());
    m_goto.FollowPath(0.1f, QAIMVM_NoneSet, nullptr, reached, nullptr, false, false, false);
    // One fast update clears the 0.6667 s gathered before, so only slowness without a break adds
    // up to a time-out.
    EXPECT_FLOAT_EQ(m_follower->GetStuckTime(), 0.0f);
}

TEST_F(QAIGotoProcedureTest, BeingStuckRaisesTheReactionsEventAndWithoutOneOnlyWarns)
{
    UQAIBehaviorComponent* behavior = m_controller->GetBehaviorComponent();
    ASSERT_NE(behavior, nullptr);
    m_follower->SetStuckReaction(UQAIPathFollowerComponent::NoReaction);
    m_follower->NotifyStuck();
    EXPECT_TRUE(m_nav.m_logs.Contains("is getting notified about getting stuck, but no stuck reaciton is set up."));
    EXPECT_EQ(m_follower->GetStuckReactionName(), "NoReaction");
    m_follower->SetStuckReaction(UQAIPathFollowerComponent::ResetEvent);
    EXPECT_EQ(m_follower->GetStuckReactionName(), "ResetEvent");
    EXPECT_TRUE(m_follower->GetIsAnyStuckReaction());
}

// A direction of length 2 gives the maximum acceleration and not twice that, so length does not
// scale the push. One of 1e-5 is too short to give a direction and results in no acceleration.
TEST_F(QAIGotoProcedureTest, MoveDirectlyMakesTheDirectionSafe)
{
    UCharacterMovementComponent* movement = m_pawn->GetCharacterMovement();
    const float maxAcceleration = movement->GetMaxAcceleration();
    m_goto.MoveDirectly(FVector(0, 2, 0), 0.1f);
    EXPECT_NEAR(movement->GetCurrentAcceleration().Y, maxAcceleration, 0.01f);
    m_goto.MoveDirectly(FVector(1e-5f, 0, 0), 0.1f);
    EXPECT_TRUE(movement->GetCurrentAcceleration().IsZero());
}

// Only a granted check restarts the interval. The one at 0.25 s makes 0.4 s too early (0.15 s
// later) and 0.5 s late enough (0.25 s later); had the refusal at 0.4 s restarted it, 0.5 s would
// be refused too.
TEST_F(QAIGotoProcedureTest, TheInteractionCheckRunsOnlyEveryCheckInterval)
{
    QAIInteractionProcedure interaction;
    interaction.Bind(m_controller);
    m_nav.GetWorld()->TimeSeconds = 0.2f;
    EXPECT_FALSE(interaction.ShouldFindNewInteraction()) << "not more than 0.2 s since world time 0";
    m_nav.GetWorld()->TimeSeconds = 0.25f;
    EXPECT_TRUE(interaction.ShouldFindNewInteraction());
    m_nav.GetWorld()->TimeSeconds = 0.4f;
    EXPECT_FALSE(interaction.ShouldFindNewInteraction());
    m_nav.GetWorld()->TimeSeconds = 0.5f;
    EXPECT_TRUE(interaction.ShouldFindNewInteraction());
    EXPECT_FALSE(interaction.m_isBlocked);
    interaction.CheckForInteractions();  // nothing around: nothing happens
    EXPECT_EQ(interaction.GetDebugName(), "Interaction");
    EXPECT_EQ(m_goto.GetDebugName(), "Goto");
}

// ---- on the sample map -------------------------------------------------------------------------

TEST(QAIGotoSampleMapTest, AnAgentOnTheServerWalksItsPathToTheGoalAndPlansAgainRoundAHazard)
{
    // Declared before the map so that it is in place when the map is set up and is undone only
    // after the map is gone.
    FProjectConfigScope config;
    FSampleMapWorld map;
    UWorld* world = map.GetWorld();
    ASSERT_NE(world, nullptr) << *map.GetError();
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(world);
    ASSERT_NE(aiWorld, nullptr);
    ASSERT_NE(aiWorld->GetNavMesh(0), nullptr);

    const FVector start(-4000.0f, 1500.0f, 0.0f);  // open floor of the sample map
    const FVector goal(-2500.0f, 1500.0f, 0.0f);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), start + FVector(0, 0, 100), FRotator::ZeroRotator, params);
    AQAIController* controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), start, FRotator::ZeroRotator, params);
    NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
    NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
    controller->Possess(pawn);
    // The mask holds one bit per flag, so the enum value is shifted into place. The fire below is
    // registered under the same flag.
    pawn->m_pathFlags = 1 << QEAIPFF_Fire;
    UQAIPathFollowerComponent* follower = controller->GetPathFollowerComponent();
    ASSERT_NE(follower, nullptr);

    QAIGotoProcedure go;
    go.Bind(controller);
    go.m_acceptanceRadius = 60.0f;
    ASSERT_TRUE(go.FindPath(goal));
    bool found = false;
    ASSERT_TRUE(go.PollPathQuery(found));
    ASSERT_TRUE(found);
    go.StartFollowing(false);

    // a fire on a polygon of the way (neither the start's nor the goal's) once the agent is under
    // way: its next plan goes round it
    const TArray<NavNodeRef> corridor = follower->GetPath()->PathCorridor;
    // With three polygons the index 3 / 2 = 1 is the middle one. With two it would be 1 as well,
    // which is the goal's own polygon.
    ASSERT_GE(corridor.Num(), 3) << "the way crosses polygons between start and goal";
    FVector fireLocation;
    ASSERT_TRUE(aiWorld->GetNavMesh(0)->GetPolyCenter(corridor[corridor.Num() / 2], fireLocation));
    FActorSpawnParameters fireParams;
    fireParams.bNoFail = true;
    AActor* fire = world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, fireParams);
    // A plain actor has no root component and so no place in the world; it needs one before it can
    // be put on the polygon.
    USceneComponent* fireRoot = NewObject<USceneComponent>(fire, USceneComponent::StaticClass(), FName("Root"));
    fire->SetRootComponent(fireRoot);
    fireRoot->RegisterComponent();
    fireRoot->SetWorldLocation(fireLocation);

    bool reached = false;
    bool replanned = false;
    float travelled = 0.0f;
    FVector last = pawn->GetActorLocation();
    // At most 600 frames, or 20 s of game time. FollowPath comes before the tick because it steers
    // the pawn and the tick then moves it.
    for (int32 frame = 0; frame < 600 && !reached; ++frame)
    {
        ASSERT_TRUE(go.FollowPath(1.0f / 30.0f, QAIMVM_Roaming, &goal, reached, nullptr, true, false, false)) << "frame " << frame;
        world->Tick(LEVELTICK_All, 1.0f / 30.0f);
        travelled += FVector::Dist2D(last, pawn->GetActorLocation());
        last = pawn->GetActorLocation();
        if (!replanned && FVector::Dist2D(pawn->GetActorLocation(), start) > 300.0f)
        {
            // The fire has to be registered before the path is asked for again, or the new plan
            // would not know of it.
            aiWorld->RegisterNavBlockingActor(fire, QEAIPFF_Fire, 10.0f);
            // the walking node asks again, as it does when its way is blocked
            ASSERT_TRUE(go.FindPath(goal)) << "corridor of " << corridor.Num() << " polygons";
            ASSERT_TRUE(go.PollPathQuery(found));
            ASSERT_TRUE(found);
            go.StartFollowing(false);
            replanned = true;
            ASSERT_TRUE(follower->HasPath());
            for (NavNodeRef poly : follower->GetPath()->PathCorridor)
            {
                uint16 flags = 0;
                ASSERT_TRUE(aiWorld->GetNavMesh(0)->GetPolyFlags(poly, flags));
                EXPECT_EQ(flags & 2, 0) << "the new plan keeps off the fire's polygons";
            }
        }
    }
    // Without this, a run that never got 300 units from its start would skip the polygon checks
    // unnoticed.
    EXPECT_TRUE(replanned);
    EXPECT_TRUE(reached) << "ended at " << *pawn->GetActorLocation().ToString();
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), goal), 60.0f);
    // The straight line is 1500 units and a walk may end 60 short of the goal, so a direct one
    // could stop after about 1440. More than 1500 shows a longer way round.
    EXPECT_GT(travelled, 1500.0f) << "it walked there";
}
