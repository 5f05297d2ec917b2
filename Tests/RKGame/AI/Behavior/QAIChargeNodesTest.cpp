// The charge nodes on an armed agent and a player pawn of the melee test world: a charge proves a path
// and then steers straight at its target, sprinting with its avoidance off; a suicider bursts (the
// pawn's OnSuicide) next to the target's body, in front of a wall or when its blind forward run is
// over; a stomper charges while its stomper component allows it and ends the run with a stomp.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"

#include "AI/Behavior/Nodes/QAIChargeNode.h"
#include "AI/Behaviors/QAIBehaviors.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Components/QAIStomperComponent.h"
#include "Components/CapsuleComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"

#include <gtest/gtest.h>

namespace
{
constexpr float ChargeFrame = 0.1f;

// A node is driven in one of two ways: by world ticks, with the component running the tree, or by
// hand after HoldTree, through EvaluateAndStart and Execute. Holding the tree keeps the component
// from updating the node between the hand-made calls. Each test gets a new fixture and so a new
// world, but the rows of a case table share one, so a row has to undo what it changed.
class QAIChargeNodesTest : public ::testing::Test
{
public:  // the case tables change the world through the fixture
    // The agent at the origin looking along +X; the player ahead at playerFeet.
    explicit QAIChargeNodesTest(const FVector& playerFeet = FVector(900.0f, 0.0f, 0.0f), const TArray<FBox>& walls = {})
        : m_world(FVector::ZeroVector, playerFeet, walls)
    {
    }

    // Builds a tree whose root gets one charge node of type T, aimed at the actor in the
    // blackboard's target entry, and returns that node for the test to inspect.
    template <typename T>
    T* RunCharge(const std::function<void(T&)>& tune = nullptr)
    {
        T* built = nullptr;
        // The lambda writes to the local pointer by reference, so the result relies on RunTree
        // calling it before it returns. If it were not called, the null above would come back.
        m_world.RunTree([&](QAINode* root) {
            built = QAIBuildNode<T>(root, "charge");
            built->m_targetEntry = QAIBBE_Target;
            // Runs after the default entry is set, so a test can replace even that, as the row
            // with QAIBBE_COUNT does.
            if (tune) tune(*built);
            return built;
        });
        return built;
    }
    QAIActiveBehaviorNode* Root() const { return m_world.m_component->GetMainBehavior(); }
    // Without a main behaviour there is no root to ask, and the node counts as not running.
    bool IsRunning(const QAIActionNode* node) const { return Root() && Root()->m_activeAction == node; }
    // The tree stays built but the component no longer runs it, so that a test drives the node itself.
    void HoldTree() { m_world.m_component->SetComponentTickEnabled(false); }
    // The node's evaluation walked by hand (the path query answers over updates), then its start.
    QAINodeResultStatus EvaluateAndStart(QAIChargeNode& node)
    {
        // Only the first call is a first update; the repeats continue the same evaluation, with a
        // world tick before each so that the path query can answer. After ten ticks without an
        // answer the result is still pending, which fails the caller's assertion instead of
        // looping on.
        QAINodeResultStatus result = node.EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate);
        for (int32 i = 0; i < 10 && result == QAINRS_Pending; ++i)
        {
            m_world.Tick();
            result = node.EvaluateForExecution(ChargeFrame, QAIUT_ContinuousUpdate);
        }
        // A failed or still pending evaluation is returned without starting the node, so callers
        // must check for success before they call Execute.
        if (result == QAINRS_Succeeded) node.StartExecution(m_world.m_component);
        return result;
    }
    // Measured in the ground plane between the actors' locations, so a difference in height does
    // not count, and neither do the bodies' radii.
    float DistanceToPlayer() const { return FVector::Dist2D(m_world.m_pawn->GetActorLocation(), m_world.m_player->GetActorLocation()); }
    bool AvoidsOthers() const { return m_world.m_pawn->GetCharacterMovement()->bUseRVOAvoidance; }
    // Ticks until the pawn heard event, at most frames times.
    bool TickUntilEvent(const FString& event, int32 frames)
    {
        // The log is read before each tick, so an event already in it returns true without any
        // tick. The second look after the loop catches an event from the very last tick.
        for (int32 i = 0; i < frames && !m_world.m_pawn->m_events.Contains(event); ++i) m_world.Tick();
        return m_world.m_pawn->m_events.Contains(event);
    }

    FQAIMeleeTestWorld m_world;
};
}  // namespace

TEST_F(QAIChargeNodesTest, AChargeProvesAPathThenRunsStraightAtThePlayerSprintingWithoutAvoidance)
{
    // Avoidance is switched on first, so that finding it off later shows the charge's doing and
    // not the pawn's initial state.
    m_world.m_pawn->EnableAvoidanceOnPawn();
    // Kept from before the run, because the focal point is compared with this spot again after the
    // player has moved away from it.
    const FVector stoodAt = m_world.m_player->GetActorLocation();
    QAIChargeNode* node = RunCharge<QAIChargeNode>();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(m_world.TickUntilRunning(node, 20));
    EXPECT_EQ(node->GetTargetActor(), m_world.m_player);
    EXPECT_TRUE(m_world.m_pawn->IsCharging());
    EXPECT_FALSE(AvoidsOthers());
    EXPECT_TRUE(m_world.m_controller->GetFocalPoint().Equals(stoodAt, 1.0f)) << *m_world.m_controller->GetFocalPoint().ToString();

    const float before = DistanceToPlayer();
    // the player steps aside: the pawn keeps looking where he stood, but steers at him
    m_world.m_player->SetActorLocation(stoodAt + FVector(0.0f, 300.0f, 0.0f));
    // The gain is counted from before the side step, although the step itself adds distance: from
    // 850 straight ahead, 300 sideways makes about 901. The pawn has to make up for that as well
    // as close in by 200.
    m_world.Tick(8);
    EXPECT_TRUE(IsRunning(node)) << "a plain charge never ends by itself";
    EXPECT_LT(DistanceToPlayer(), before - 200.0f);
    // The pawn started at Y = 0 and the player stood at Y = 0 too, so sideways progress shows
    // steering at his new place, while the unchanged focal point shows that the look did not
    // follow.
    EXPECT_GT(m_world.m_pawn->GetActorLocation().Y, 20.0f) << "it turned towards where he is now";
    EXPECT_TRUE(m_world.m_controller->GetFocalPoint().Equals(stoodAt, 1.0f));
}

// Every row starts a new run of the same node, changes one thing and executes one more update. A
// run that goes on must still be charging with avoidance off; one that ended, by failure or abort,
// must have put both back itself.
TEST_F(QAIChargeNodesTest, AChargeEndsOnlyWhenItsTargetIsLostNoLongerValidOrTheRunIsAborted)
{
    struct FCase
    {
        const char* Name;
        std::function<void(QAIChargeNodesTest&, QAIChargeNode&)> Change;
        QAIUpdateType Update;
        QAINodeResultStatus Result;
    };
    const FCase cases[] = {
        {"nothing changed: it runs on", [](QAIChargeNodesTest&, QAIChargeNode&) {}, QAIUT_ContinuousUpdate, QAINRS_Pending},
        {"the record is no longer a valid target", [](QAIChargeNodesTest& t, QAIChargeNode&) { t.m_world.PlayerRecord()->m_isValidTarget = false; },
         QAIUT_ContinuousUpdate, QAINRS_Failed},
        {"the target is gone", [](QAIChargeNodesTest&, QAIChargeNode& n) { n.m_target = nullptr; }, QAIUT_ContinuousUpdate, QAINRS_Failed},
        {"without a record it runs on",
         [](QAIChargeNodesTest& t, QAIChargeNode&) { t.m_world.m_controller->GetTargetListComponent()->ClearTargets(); },
         QAIUT_ContinuousUpdate, QAINRS_Pending},
        {"aborted", [](QAIChargeNodesTest&, QAIChargeNode&) {}, QAIUT_Aborted, QAINRS_Aborted},
    };
    QAIChargeNode* node = RunCharge<QAIChargeNode>();
    HoldTree();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // One row marks the record invalid and another clears the whole list, so each row fetches
        // or creates the record and makes it valid again. The node's own target, nulled by a third
        // row, is set anew when the node is evaluated and started.
        FQAITarget* record = m_world.m_controller->GetTargetListComponent()->GetAndCreateTarget(m_world.m_player, true);
        ASSERT_NE(record, nullptr);
        record->m_isValidTarget = true;
        ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
        // The change comes after this first update, so that it meets a charge already under way
        // and not one about to start.
        ASSERT_EQ(node->Execute(ChargeFrame, QAIUT_FirstUpdate, 0), QAINRS_Pending);
        ASSERT_TRUE(m_world.m_pawn->IsCharging());
        c.Change(*this, *node);
        EXPECT_EQ(node->Execute(ChargeFrame, c.Update, 0), c.Result);
        const bool ended = c.Result != QAINRS_Pending;
        EXPECT_EQ(m_world.m_pawn->IsCharging(), !ended);
        EXPECT_EQ(AvoidsOthers(), ended);
        // A row that runs on is still charging here and has to be ended by hand, or the next row
        // would begin with a charging pawn. The ended rows were just checked to have stopped.
        if (!ended) node->EndCharge();
    }
}

TEST_F(QAIChargeNodesTest, AChargeWithoutATargetEntryOrActorNeverStarts)
{
    struct FCase
    {
        const char* Name;
        uint8 Entry;
        bool ClearBlackboard;
    };
    const FCase cases[] = {
        {"no entry", QAIBBE_COUNT, false},
        {"an entry that holds no actor", QAIBBE_Target, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        QAIChargeNode* node = RunCharge<QAIChargeNode>([&](QAIChargeNode& n) { n.m_targetEntry = c.Entry; });
        HoldTree();
        // The node still names a valid entry in this row, but finds no actor behind it. It is
        // cleared only after the tree is built.
        if (c.ClearBlackboard) m_world.SetBlackboard(QAIBBE_Target, nullptr);
        // One call is enough: without a target the evaluation fails at once and does not go
        // pending for a path.
        EXPECT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate), QAINRS_Failed);
        EXPECT_FALSE(m_world.m_pawn->IsCharging());
        // The world outlives the row, so the player goes back into the blackboard and the
        // component, stopped by HoldTree, ticks again before the next tree is built.
        m_world.SetBlackboard(QAIBBE_Target, m_world.m_player);
        m_world.m_component->SetComponentTickEnabled(true);
    }
}

TEST_F(QAIChargeNodesTest, TheNodesNameThemselvesAndReportTheirGotoProcedureOnly)
{
    // These nodes stand alone, outside any tree, so names, interruption and procedures have to be
    // answered without a component or an agent.
    QAIChargeNode charge;
    QAISuiciderChargeNode suicider;
    QAIStomperChargeNode stomper;
    EXPECT_EQ(charge.GetDebugName(), FString::Printf("Charge Node (%u)", 0u));
    EXPECT_EQ(suicider.GetDebugName(), FString("Suicider Charge Node (0)"));
    EXPECT_EQ(stomper.GetDebugName(), FString("Stomper charge node (0)"));
    EXPECT_TRUE(charge.CanBeInterrupted());
    EXPECT_FALSE(suicider.CanBeInterrupted());
    EXPECT_FALSE(stomper.CanBeInterrupted());
    EXPECT_TRUE(suicider.IsA<QAIChargeNode>());
    EXPECT_TRUE(stomper.IsA<QAIProceduralActionNode>());
    // A braced list in a range-based for needs one common element type, hence the casts of the two
    // derived nodes to the base pointer.
    for (QAIChargeNode* node : {&charge, static_cast<QAIChargeNode*>(&suicider), static_cast<QAIChargeNode*>(&stomper)})
    {
        ASSERT_EQ(node->GetProcedureCount(), 1);
        EXPECT_EQ(node->GetProcedure(0), &node->m_gotoProcedure);
        // Index 1 is just past the single procedure. The count is read anew for each node, so that
        // each must raise exactly one ensure of its own along with the null result.
        const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
        EXPECT_EQ(node->GetProcedure(1), nullptr);
        EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1) << "reported";
    }
}

// ---- the suicider ------------------------------------------------------------------------------------

TEST_F(QAIChargeNodesTest, ASuiciderBurstsNextToThePlayersBodyAndThenOnlyWaits)
{
    UCapsuleComponent* capsule = m_world.m_player->GetCapsuleComponent();
    // Gives the node a body to measure its distance to on this channel. With the channel ignored,
    // as in a later test, the burst comes at once from far away.
    capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Block);
    QAISuiciderChargeNode* node = RunCharge<QAISuiciderChargeNode>();
    ASSERT_TRUE(m_world.TickUntilRunning(node, 20));
    EXPECT_TRUE(m_world.m_pawn->IsCharging());
    ASSERT_TRUE(TickUntilEvent("suicide 2", 60));
    // The log is in order, so a blind run or a burst of another kind would stand at index 0
    // instead.
    EXPECT_EQ(m_world.m_pawn->m_events[0], FString("suicide 2")) << "no blind run, no other burst before";
    FVector closest;
    // This distance is to the capsule, while the next check takes the distance between the actors'
    // centres. Together they place the pawn within the range but with its centre still outside the
    // player's radius.
    EXPECT_LT(capsule->GetDistanceToCollision(m_world.m_pawn->GetActorLocation(), closest), node->m_suicideRange);
    EXPECT_GT(DistanceToPlayer(), capsule->GetScaledCapsuleRadius()) << "it burst before it ran into him";
    EXPECT_FALSE(m_world.m_pawn->IsCharging());
    // the pawn's own suicide takes over; the node stays
    m_world.Tick(3);
    // The charge is already over, yet the node stays the active action. This differs from a burst
    // at a wall, after which the node ends.
    EXPECT_TRUE(IsRunning(node));
}

TEST_F(QAIChargeNodesTest, TheSuiciderCombatBehaviourBurstsAtTheRangeItsCharacterRowGives)
{
    UCapsuleComponent* capsule = m_world.m_player->GetCapsuleComponent();
    capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Block);
    FQS_CharacterDataTableRow row;
    row.m_rangeToTargetToInitilizeSuicide = 400.0f;
    row.m_chargeMovementSpeed = 600.0f;  // a row's speeds drive the pawn
    m_world.m_controller->SetCharacterData(row);
    // The whole behaviour runs here instead of a single built node, so the range has to travel
    // from the row into the tree. The row is therefore set beforehand.
    m_world.m_component->RunBehavior(&QAIBHV_SuiciderCombat, FQS_AIBehaviorCreationData());
    ASSERT_NE(Root(), nullptr);
    ASSERT_TRUE(TickUntilEvent("suicide 2", 60));
    FVector closest;
    const float distance = capsule->GetDistanceToCollision(m_world.m_pawn->GetActorLocation(), closest);
    EXPECT_LT(distance, 400.0f);
    // The upper bound alone would also hold for a node that kept its default range and ran closer.
    // Being farther away than a freshly made node's range rules that out.
    EXPECT_GT(distance, QAISuiciderChargeNode().m_suicideRange) << "the row's range, not the node's own";
}

TEST_F(QAIChargeNodesTest, ASuiciderBurstsOnItsFirstRunningUpdateAtATargetWithoutABodyOnThePawnsChannel)
{
    TArray<UPrimitiveComponent*> primitives;
    m_world.m_player->GetComponents(primitives);
    // Every primitive is set to ignore the channel, not just the capsule, since a mesh left
    // blocking could still serve as the body.
    for (UPrimitiveComponent* primitive : primitives) primitive->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Ignore);
    QAISuiciderChargeNode* node = RunCharge<QAISuiciderChargeNode>();
    HoldTree();
    ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
    EXPECT_EQ(node->Execute(ChargeFrame, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(m_world.m_pawn->m_events.IsEmpty()) << "the first update only stops what the agent did";
    EXPECT_EQ(node->Execute(ChargeFrame, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_EQ(m_world.m_pawn->m_events, TArray<FString>({"suicide 2"}));
    // The player stands 900 ahead, so a burst at more than 800 shows that the suicide range was
    // not what decided it.
    EXPECT_GT(DistanceToPlayer(), 800.0f);
}

TEST_F(QAIChargeNodesTest, ASuiciderThatStandsStillNeverProbesForObstacles)
{
    QAISuiciderChargeNode* node = RunCharge<QAISuiciderChargeNode>();
    HoldTree();
    ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
    // Lets world time move on from the start of the run, so that a new probe time could be told
    // from the old one.
    m_world.Tick(5);
    UCharacterMovementComponent* movement = m_world.m_pawn->GetCharacterMovement();
    movement->Velocity = FVector::ZeroVector;
    // Copies the velocity to the component being moved as well, so that both places read the same
    // value whichever one is asked.
    movement->UpdateComponentVelocity();
    const float lastProbe = node->m_lastObstacleCheckTime;
    // Calls the charge update directly, which leaves out Execute and its separate first update.
    EXPECT_EQ(node->UpdateSuiciderCharge(ChargeFrame, m_world.m_pawn, m_world.m_player), QAINRS_Pending);
    EXPECT_FLOAT_EQ(node->m_lastObstacleCheckTime, lastProbe);
    movement->Velocity = FVector(300.0f, 0.0f, 0.0f);
    movement->UpdateComponentVelocity();
    EXPECT_EQ(node->UpdateSuiciderCharge(ChargeFrame, m_world.m_pawn, m_world.m_player), QAINRS_Pending);
    // No tick lies between the call and this check, so a probe made in the call carries exactly
    // the current world time.
    EXPECT_FLOAT_EQ(node->m_lastObstacleCheckTime, m_world.World()->GetTimeSeconds()) << "moving, it probes the way ahead";
    EXPECT_TRUE(m_world.m_pawn->m_events.IsEmpty());
}

namespace
{
// A wall across the way to the player, open at both far ends, so that a path leads around it.
class QAISuiciderWallTest : public QAIChargeNodesTest
{
protected:
    // The wall is 40 thick and 2400 wide, from X 380 to 420, and so crosses the straight line from
    // the agent at 0 to the player at 900.
    QAISuiciderWallTest() : QAIChargeNodesTest(FVector(900.0f, 0.0f, 0.0f), {FBox(FVector(380.0f, -1200.0f, 0.0f), FVector(420.0f, 1200.0f, 300.0f))}) {}
};
}  // namespace

TEST_F(QAISuiciderWallTest, ASuiciderRunningIntoAWallBurstsThereAndTheChargeSucceeds)
{
    QAISuiciderChargeNode* node = RunCharge<QAISuiciderChargeNode>([](QAISuiciderChargeNode& n) {
        n.m_gotoProcedure.m_allowPartialPath = true;
        // With the wall's near face at X = 380, a reach of 200 brings it into the probe at about X
        // = 180, well before the pawn touches it.
        n.m_forwardObstacleRange = 200.0f;
    });
    ASSERT_TRUE(m_world.TickUntilRunning(node, 20));
    ASSERT_TRUE(TickUntilEvent("suicide 2", 60));
    // From this side of the wall the player at X = 900 is more than 520 away, so the burst cannot
    // be mistaken for one next to his body.
    EXPECT_LT(m_world.m_pawn->GetActorLocation().X, 380.0f) << "on its side of the wall";
    EXPECT_GT(DistanceToPlayer(), 400.0f);
    EXPECT_FALSE(IsRunning(node)) << "the burst ends the charge";
    EXPECT_FALSE(m_world.m_pawn->IsCharging());
}

namespace
{
// A mesh with a head, which the sight test from the head needs.
USkeletalMesh* HeadedMesh()
{
    // Built once and shared by later calls. It is added to the root set because a plain static
    // pointer does not keep an object from being garbage collected.
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_TestChargerHead"));
        made->AddToRoot();
        FReferenceSkeleton& bones = made->GetRefSkeleton();
        bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        // The parent index 0 is the Root bone, which therefore has to be added first. The head
        // sits 70 above it.
        bones.AddBone(FName("Head"), 0, FTransform(FVector(0.0f, 0.0f, 70.0f)));
        return made;
    }();
    return mesh;
}
}  // namespace

TEST_F(QAIChargeNodesTest, ASuiciderCloseToATargetItSeesRunsBlindlyForwardAndBurstsWhenTheRunIsOver)
{
    struct FCase
    {
        const char* Name;
        float CorrectionRadius;
        bool Blind;
    };
    const FCase cases[] = {
        {"the target within the correction radius: a blind run", 1000.0f, true},
        {"the target beyond it: no blind run", 500.0f, false},
    };
    m_world.m_pawn->GetMesh()->SetSkeletalMesh(HeadedMesh());
    // Sight is established for both rows, which leaves the correction radius as the only
    // difference between them.
    ASSERT_TRUE(m_world.m_pawn->HasLineOfSightFromHead(m_world.m_pawn->GetActorLocation(), m_world.m_player));
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_world.m_pawn->m_events.Reset();
        QAISuiciderChargeNode* node = RunCharge<QAISuiciderChargeNode>([&](QAISuiciderChargeNode& n) {
            // The player is 900 away: a radius of 1000 takes him in, one of 500 does not. The
            // suicide range of 1 keeps a burst at his body from ending the run first.
            n.m_pathCorrectionRadius = c.CorrectionRadius;
            n.m_maxForwardChargeTime = 0.3f;
            n.m_suicideRange = 1.0f;
        });
        HoldTree();
        ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
        ASSERT_EQ(node->Execute(ChargeFrame, QAIUT_FirstUpdate, 0), QAINRS_Pending);
        m_world.Tick(3);  // the first test waits for the check interval
        QAINodeResultStatus result = QAINRS_Pending;
        // Stops at the first result that is not pending, so the blind run's success is not
        // overwritten by a further update.
        for (int32 i = 0; i < 6 && result == QAINRS_Pending; ++i) result = node->Execute(ChargeFrame, QAIUT_ContinuousUpdate, 0);
        if (c.Blind)
        {
            EXPECT_EQ(result, QAINRS_Succeeded);
            // The number tells the bursts apart: the end of a blind run logs 1, a burst at the
            // player's body or at a wall logs 2.
            EXPECT_EQ(m_world.m_pawn->m_events, TArray<FString>({"blind charge", "suicide 1"}));
            EXPECT_TRUE(node->m_chargeDirection.Equals(FVector(1.0f, 0.0f, 0.0f), 0.01f));
            EXPECT_GT(node->m_forwardChargeTime, node->m_maxForwardChargeTime);
            EXPECT_FALSE(m_world.m_pawn->IsCharging());
        }
        else
        {
            EXPECT_EQ(result, QAINRS_Pending);
            EXPECT_TRUE(m_world.m_pawn->m_events.IsEmpty());
            EXPECT_TRUE(node->m_chargeDirection.IsZero());
            EXPECT_FLOAT_EQ(node->m_forwardChargeTime, 0.0f);
            node->EndCharge();
        }
        // Undoes HoldTree for the next row, which builds its own tree in the same world.
        m_world.m_component->SetComponentTickEnabled(true);
    }
}

// ---- the stomper -------------------------------------------------------------------------------------

namespace
{
class QAIStomperChargeTest : public QAIChargeNodesTest
{
protected:
    // At 700 the player starts beyond the thrust's reach of 600, so the stomper has to run before
    // it can hit.
    QAIStomperChargeTest() : QAIChargeNodesTest(FVector(700.0f, 0.0f, 0.0f))
    {
        // The component is on the pawn before any test builds a tree, since the built node is
        // expected to hold it already.
        m_stomper = NewObject<UQAIStomperComponent>(m_world.m_pawn, UQAIStomperComponent::StaticClass(), FName("Stomper"));
        m_stomper->RegisterComponent();
        // the weapon's attack for a charge: the thrust, reaching 600
        FQAIMeleeAttackRow row;
        row.m_meleeAttackName = FName("Thrust");
        row.m_attackType = FName("QAIAC_Charge");
        row.m_maxRange2D = 600.0f;
        row.m_minRangeZ = -500.0f;
        row.m_maxRangeZ = 500.0f;
        // With line checks skipped and the height range wide open at 500 either way, the attack's
        // reach in the plane is what separates the cases below.
        row.m_skipLineChecks = true;
        m_world.m_table->AddRow(FName("Thrust_QAIAC_Charge"), row);
        // the weapon reads its attacks from the table when it is set up
        UQWeaponComponentAIAttackSelection* selection = m_world.m_weapon->m_attackAISelectionComponent;
        // A weapon without a selection component would leave the attack unread; the full-run test
        // asserts that it has one.
        if (selection) selection->CreateMeleeAttacksFromDatatable(m_world.m_table);
    }
    QAIStomperChargeNode* RunStomper(float meleeDistance = 400.0f)
    {
        // The node stores the square, so the default of 400 becomes 160000.
        return RunCharge<QAIStomperChargeNode>([&](QAIStomperChargeNode& n) { n.m_meleeDistanceSq = meleeDistance * meleeDistance; });
    }

    UQAIStomperComponent* m_stomper = nullptr;
};
}  // namespace

TEST_F(QAIStomperChargeTest, AStomperChargesAndEndsTheRunWithAStompThatHurtsThePlayer)
{
    const float health = m_world.m_player->GetHealth();
    ASSERT_NE(m_world.m_weapon->m_attackAISelectionComponent, nullptr);
    QAIStomperChargeNode* node = RunStomper();
    ASSERT_EQ(node->m_stomperComponent, m_stomper);
    // Five ticks do, where the other charges are given twenty, because the stomper's evaluation
    // succeeds on its first update without waiting for a path.
    ASSERT_TRUE(m_world.TickUntilRunning(node, 5));
    m_world.Tick();
    EXPECT_EQ(m_world.m_pawn->GetSpecialAction(), QAISA_StomperCharge);
    EXPECT_NEAR(m_stomper->m_lastStompTime, m_world.World()->GetTimeSeconds(), 0.25f) << "the cool-down runs from the charge";
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), m_world.m_player);
    EXPECT_TRUE(m_world.m_pawn->IsCharging());

    bool stomped = false;
    for (int32 i = 0; i < 30 && !stomped; ++i)
    {
        m_world.Tick();
        stomped = m_world.m_pawn->IsMeleeAttacking();
    }
    ASSERT_TRUE(stomped);
    EXPECT_TRUE(node->m_stompStarted);
    // 400 is the melee distance RunStomper set, so the stomp began only after the run had brought
    // the pawn within it.
    EXPECT_LT(DistanceToPlayer(), 400.0f);
    EXPECT_TRUE(IsRunning(node)) << "the node runs while the stomp plays";
    // The node ends only with the stomp, so the damage, the cleared special action and the
    // restored avoidance are checked after this wait.
    for (int32 i = 0; i < 30 && IsRunning(node); ++i) m_world.Tick();
    EXPECT_FALSE(IsRunning(node)) << "the stomp played out";
    EXPECT_LT(m_world.m_player->GetHealth(), health);
    EXPECT_EQ(m_world.m_pawn->GetSpecialAction(), QAISA_NoAction);
    EXPECT_FALSE(m_world.m_pawn->IsCharging());
    EXPECT_TRUE(AvoidsOthers());
    // the cool-down keeps the next charge from starting at once
    EXPECT_FALSE(m_stomper->CheckStompConditions(m_world.m_player));
}

TEST_F(QAIStomperChargeTest, AStomperStompsAtOnceWhenItsTargetLeavesTheConeInFront)
{
    struct FCase
    {
        const char* Name;
        FVector PlayerFeet;
        QAINodeResultStatus Result;
        bool Stomps;
    };
    const FCase cases[] = {
        {"still ahead and far: it runs on", FVector(700.0f, 0.0f, 0.0f), QAINRS_Pending, false},
        {"beside and a little behind, within reach: it stomps", FVector(-100.0f, 500.0f, 0.0f), QAINRS_Pending, true},
        {"behind, out of any attack's reach: the charge fails", FVector(-800.0f, 0.0f, 0.0f), QAINRS_Failed, false},
    };
    // A melee distance of 100 keeps closeness from starting the stomp: the nearest row puts the
    // player about 510 away, so leaving the cone must be the cause.
    QAIStomperChargeNode* node = RunStomper(100.0f);
    HoldTree();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The previous row's charge restarted the cool-down, which would make this row's
        // evaluation fail. A time far in the past clears it.
        m_stomper->m_lastStompTime = -1000.0f;
        m_world.m_player->SetActorLocation(FVector(700.0f, 0.0f, 90.0f));
        m_world.m_pawn->SetActorLocationAndRotation(FVector(0.0f, 0.0f, 90.0f), FRotator::ZeroRotator);
        ASSERT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate), QAINRS_Succeeded);
        node->StartExecution(m_world.m_component);
        ASSERT_EQ(node->Execute(ChargeFrame, QAIUT_FirstUpdate, 0), QAINRS_Pending);
        m_world.m_player->SetActorLocation(c.PlayerFeet + FVector(0.0f, 0.0f, 90.0f));
        ASSERT_EQ(node->m_meleeProcedure.m_controller.Get(), m_world.m_controller);
        FName offered;
        EXPECT_EQ(node->m_meleeProcedure.GetAttackType(m_world.m_player, offered, QAIAC_Charge), c.Stomps) << "the weapon's charge attack reaches";
        // This only says that the run is over; the attack's reach then decides how. At about 510,
        // within 600, the stomp starts and the node stays pending; at 800 nothing reaches and the
        // charge fails.
        EXPECT_EQ(node->ShouldStartStomp(), c.Stomps || c.Result == QAINRS_Failed);
        EXPECT_EQ(node->Execute(ChargeFrame, QAIUT_ContinuousUpdate, 0), c.Result);
        EXPECT_EQ(node->m_stompStarted, c.Stomps);
        EXPECT_EQ(m_world.m_pawn->IsMeleeAttacking(), c.Stomps);
        EXPECT_EQ(m_world.m_pawn->IsCharging(), c.Result == QAINRS_Pending);
        // Also called after the failed row, so it has to cope with a charge that has already
        // ended. In the stomping row it cuts off an attack still in progress.
        node->EndCharge();
        EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking());
        EXPECT_EQ(m_world.m_pawn->GetSpecialAction(), QAISA_NoAction);
    }
}

TEST_F(QAIStomperChargeTest, AStomperDoesNotChargeWhenItsComponentForbidsItOrItHasNone)
{
    QAIStomperChargeNode* node = RunStomper();
    HoldTree();
    m_stomper->m_lastStompTime = m_world.World()->GetTimeSeconds();
    EXPECT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate), QAINRS_Failed) << "cooling down";
    m_stomper->m_lastStompTime = -1000.0f;
    EXPECT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate), QAINRS_Succeeded);
    node->EndCharge();
    // The cool-down would allow a charge here, so the abort is answered before any of the
    // conditions count.
    EXPECT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_Aborted), QAINRS_Aborted);

    node->m_stomperComponent = nullptr;
    EXPECT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate), QAINRS_Failed) << "no stomper component";
    EXPECT_FALSE(m_world.m_pawn->IsCharging());
}

TEST_F(QAIStomperChargeTest, AStomperEndsItsRunWithSuccessWhenItsTargetIsGone)
{
    QAIStomperChargeNode* node = RunStomper();
    HoldTree();
    ASSERT_EQ(node->EvaluateForExecution(ChargeFrame, QAIUT_FirstUpdate), QAINRS_Succeeded);
    node->StartExecution(m_world.m_component);
    ASSERT_EQ(node->Execute(ChargeFrame, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    node->m_target = nullptr;
    // A plain charge fails when its target is gone, but the stomper reports success, so a parent
    // sequence would go on to its next child.
    EXPECT_EQ(node->Execute(ChargeFrame, QAIUT_ContinuousUpdate, 0), QAINRS_Succeeded);
    EXPECT_EQ(m_world.m_pawn->GetSpecialAction(), QAISA_NoAction);
    EXPECT_FALSE(m_world.m_pawn->IsCharging());
}
