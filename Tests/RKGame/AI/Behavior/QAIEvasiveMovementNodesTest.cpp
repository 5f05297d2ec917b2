// The evasive movement nodes on the movement test world: the circle-around node walks legs around a
// player pawn at the "Circle Combat" settings, pauses between them inside the distance band, tries the
// mirrored side of a leg it cannot reach, falls back to the target and ends when the melee phase begins;
// the move-away node never passes its evaluation yet walks away from a given threat; the flee decorator
// puts every action below it into running combat movement.
#include "RKGame/AI/Behavior/QAIMovementNodeTestWorld.h"

#include "AI/Behavior/Nodes/QAICircleAroundNode.h"
#include "AI/Behavior/Nodes/QAIFleeNode.h"
#include "AI/Behavior/Nodes/QAIMoveAwayFromThreatNode.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Components/QAIFleeOrMeleeComponent.h"
#include "AI/Components/QAIThreatManager.h"
#include "QAkAudioEngineModule.h"
#include "TestUtilities/TestGeometry.h"

namespace
{
// Drives the circling, move-away and flee nodes with a pawn that starts 1000 units from a
// motionless player on the negative X side, and checks goals, phases, logs and movement. The
// fixture places both actors and makes the player a sensed target; a test adds a phase component
// or rebuilds the navigation mesh before it builds its node. Hand-driven nodes are evaluated
// before they are executed, because evaluation picks the goal that execution walks to. The flee
// test instead lets Tick run its tree. Nodes and tests share the component's blackboard and target
// list, so tests that build several nodes clear the behaviors between them.
class QAIEvasiveMovementNodesTest : public FQAIMovementNodeTest
{
protected:
    void SetUp() override
    {
        FQAIMovementNodeTest::SetUp();
        // a floor to walk on under the mesh
        World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -51.0f), FVector(2000.0f, 2000.0f, 50.0f)));
        m_pawn->SetActorLocation(FVector(-1000.0f, 0.0f, 90.0f));
        // Stops the pawn after the teleport, so no velocity left from the base setup carries into
        // the first frame of a test.
        m_pawn->GetCharacterMovement()->StopMovementImmediately();
        m_player = m_nav.SpawnPlayer(FVector::ZeroVector);
        m_player->GetCharacterMovement()->SetComponentTickEnabled(false);  // stands where it is put
        // Gives the target list a record of the player; the circling node fails an update once
        // that record is no longer marked valid.
        SenseTarget(m_player, m_player->GetActorLocation());
    }
    // A flee-or-melee component whose circling lasts circleSeconds (before the tree binds to it).
    UQAIFleeOrMeleeComponent* AddPhases(float circleSeconds)
    {
        UQAIFleeOrMeleeComponent* phases = NewObject<UQAIFleeOrMeleeComponent>(m_controller, UQAIFleeOrMeleeComponent::StaticClass(), FName("FleeOrMelee"));
        phases->RegisterComponent();
        phases->m_circleDuration = circleSeconds;
        return phases;
    }
    // A circle-around node with the "Circle Combat" settings, driven by hand.
    QAICircleAroundNode* BuildCircle(bool allowPartialPath = true)
    {
        return BuildTree<QAICircleAroundNode>(
            [allowPartialPath](QAINode* root) {
                QAICircleAroundNode* node = QAIBuildCircleAround(root, "circle");
                node->m_targetEntry = QAIBBE_Target;
                node->m_gotoProcedure.m_acceptanceRadius = 100.0f;
                // With false, a leg whose goal lies off the mesh counts as unreachable, which is
                // what the tests of the mirrored side and of the fallback depend on.
                node->m_gotoProcedure.m_allowPartialPath = allowPartialPath;
                node->m_minAngle = 20.0f;
                node->m_maxAngle = 35.0f;
                node->m_minDistance = 1000.0f;
                node->m_maxDistance = 1500.0f;
                node->m_pauseDuration = 3.0f;
                return node;
            },
            true);
    }
    // The degrees between the leg's goal as seen from the target and the way from 'from' to the target.
    float LegAngle(const FVector& goal, const FVector& from) const
    {
        const FVector target = m_player->GetActorLocation();
        const FVector out = (goal - target).GetSafeNormal2D();
        const FVector ahead = (target - from).GetSafeNormal2D();
        // The clamp keeps a dot product that rounding has pushed just past 1 within the domain of
        // Acos.
        return FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(FVector::DotProduct(out, ahead), -1.0f, 1.0f)));
    }
    // The sign RandBool draws right after RandRange(20, 35) from seed: whether the first side is negative.
    static bool FirstSideIsNegative(int32 seed, int32& outDegrees)
    {
        FMath::RandInit(seed);
        outDegrees = FMath::RandRange(20, 35);
        return FMath::RandBool();
    }

    AQPawnPlayer* m_player = nullptr;
};
}

TEST_F(QAIEvasiveMovementNodesTest, LegsEndBeyondTheTargetAtTheMeanDistanceAndAPauseInTheBandSeparatesThem)
{
    // 1000 s is far longer than the 25 s walked below, so the melee phase cannot cut the legs
    // short.
    UQAIFleeOrMeleeComponent* phases = AddPhases(1000.0f);
    QAICircleAroundNode* node = BuildCircle();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->m_fleeOrMeleeComponent.Get(), phases);
    const FVector start = m_pawn->GetActorLocation();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    EXPECT_EQ(node->GetTargetActor(), m_player);
    EXPECT_FLOAT_EQ(phases->m_circleStartTime, Now()) << "the circling phase began";
    EXPECT_EQ(node->m_pauseTimeLeft, -3.4028235e38f) << "the first leg starts without a pause";

    struct FLeg
    {
        FVector m_goal;
        FVector m_from;
    };
    // The first leg is entered by hand, because evaluation has already chosen its goal; the loop
    // adds a leg when it sees the goal change.
    TArray<FLeg> legs = {{node->m_goalLocation, start}};
    int32 pausedFrames = 0;
    bool movedDuringPause = false;
    node->StartExecution(m_component);
    QAIUpdateType phase = QAIUT_FirstUpdate;
    for (int32 frame = 0; frame < 30 * 25 && legs.Num() < 3; ++frame)
    {
        // Position and pause are read before Execute, since that call may choose the next goal and
        // start the pause. The position becomes the start of the new leg, from which its angle is
        // measured.
        const FVector before = m_pawn->GetActorLocation();
        const float pauseBefore = node->m_pauseTimeLeft;
        ASSERT_EQ(node->Execute(Frame, phase, 0), QAINRS_Pending) << "frame " << frame << " at " << *m_pawn->GetActorLocation().ToString();
        phase = QAIUT_ContinuousUpdate;
        if (!node->m_goalLocation.Equals(legs.Last().m_goal)) legs.Add({node->m_goalLocation, before});
        const bool pausing = pauseBefore > 0.0f;
        Tick();
        // The next goal is already chosen when the pause begins, so the pause after the first leg
        // falls in the frames with two goals recorded. At 30 frames a second, 3 s are about 90
        // frames.
        if (pausing && legs.Num() == 2)
        {
            ++pausedFrames;
            movedDuringPause |= FVector::Dist2D(m_pawn->GetActorLocation(), before) > 1.0f;
        }
    }
    ASSERT_EQ(legs.Num(), 3) << "two legs walked within 25 s";
    for (const FLeg& leg : legs)
    {
        // 1250 is the middle of the distance band, (1000 + 1500) / 2. The distance is taken in
        // three dimensions, so a goal at another height than the target would fail too.
        EXPECT_NEAR(FVector::Dist(leg.m_goal, m_player->GetActorLocation()), 1250.0f, 1.0f);
        const float angle = LegAngle(leg.m_goal, leg.m_from);
        EXPECT_GE(angle, 20.0f - 0.5f);
        EXPECT_LE(angle, 35.0f + 0.5f);
    }
    EXPECT_NEAR(pausedFrames * Frame, 3.0f, 2.0f * Frame) << "the agent stood 3 s after its first leg";
    EXPECT_FALSE(movedDuringPause);
    const float distance = FVector::Dist(legs[1].m_from, m_player->GetActorLocation());
    EXPECT_GT(distance, 1000.0f);
    EXPECT_LT(distance, 1500.0f) << "it paused inside the band";
}

TEST_F(QAIEvasiveMovementNodesTest, ALegThatCannotBeReachedIsTriedOnceOnTheMirroredSide)
{
    // the mesh covers only the north: every leg to the south leaves it
    FNavMeshBuildInput north;
    // The quad reaches only to Y = -100. A leg ends at least 1250 * sin(20) = 427 units to the
    // side, so a southern goal misses the mesh, while a northern one, at most 717 units out, lies
    // well inside it.
    north.AddQuad(FVector(-2000, -100, 0), FVector(2000, -100, 0), FVector(2000, 2000, 0), FVector(-2000, 2000, 0));
    ASSERT_TRUE(m_nav.Build(north));
    int32 negativeFirst = 0;
    int32 positiveFirst = 0;
    for (int32 seed : {1, 2, 3, 4, 5, 6, 7, 8})
    {
        SCOPED_TRACE(seed);
        QAICircleAroundNode* node = BuildCircle(false);
        ASSERT_NE(node, nullptr);
        int32 degrees = 0;
        const bool negative = FirstSideIsNegative(seed, degrees);
        ++(negative ? negativeFirst : positiveFirst);
        // Seeds again because the prediction above used up the draws; the node now gets the same
        // angle and side.
        FMath::RandInit(seed);
        const FVector from = m_pawn->GetActorLocation();
        ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
        EXPECT_GT(node->m_goalLocation.Y, 0.0f) << "the reachable side";
        EXPECT_NEAR(LegAngle(node->m_goalLocation, from), static_cast<float>(degrees), 0.5f) << "the same angle, mirrored or not";
        // Removes this seed's tree before the next pass builds its own on the same component.
        m_component->ClearBehaviors();
    }
    EXPECT_GT(negativeFirst, 0) << "some seeds drew the unreachable side first";
    EXPECT_GT(positiveFirst, 0);
}

TEST_F(QAIEvasiveMovementNodesTest, WithNoLegOnEitherSideTheAgentGoesToTheTargetAndThenEndsWithSuccess)
{
    // a strip along the line to the target: no leg fits beside it
    FNavMeshBuildInput strip;
    // The strip is 100 units wide on either side of the line, and the smallest sideways offset of
    // a leg is 427, so both the first side and its mirror fail.
    strip.AddQuad(FVector(-2000, -100, 0), FVector(2000, -100, 0), FVector(2000, 100, 0), FVector(-2000, 100, 0));
    ASSERT_TRUE(m_nav.Build(strip));
    m_player->SetActorLocation(FVector(500.0f, 0.0f, 90.0f));
    QAICircleAroundNode* node = BuildCircle(false);
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    EXPECT_EQ(node->m_goalLocation, m_player->GetActorLocation()) << "the target itself";
    // Runs for at most 300 frames, or 10 s, enough to walk the 1500 units less the acceptance
    // radius of 100.
    EXPECT_EQ(Execute(node, 30 * 10), QAINRS_Succeeded);
    EXPECT_LT(FVector::Dist2D(m_pawn->GetActorLocation(), m_player->GetActorLocation()), 200.0f) << "it got there first";
    EXPECT_LT(m_pawn->GetVelocity().Size(), 1.0f) << "and stopped";
}

TEST_F(QAIEvasiveMovementNodesTest, TheMeleePhaseEndsTheCirclingAtOnceWithSuccess)
{
    UQAIFleeOrMeleeComponent* phases = AddPhases(2.0f);
    QAICircleAroundNode* node = BuildCircle();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    // Evaluation has just started the circling clock, so the elapsed time measured from here can
    // be compared with the 2 s phase.
    const float began = Now();
    EXPECT_EQ(Execute(node, 30 * 5), QAINRS_Succeeded);
    EXPECT_GT(Now() - began, 2.0f);
    EXPECT_LT(Now() - began, 2.0f + 2.0f * Frame) << "the update after the circling phase ran out";
    EXPECT_TRUE(phases->IsAllowedToAttack());
    Tick();
    EXPECT_LT(m_pawn->GetVelocity().Size(), 1.0f) << "the agent stopped";
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Failed) << "no circling in the melee phase";
}

TEST_F(QAIEvasiveMovementNodesTest, TheEvaluationNeedsATargetAndTheCirclingPhaseAndTheRunningNodeATargetThatIsStillValid)
{
    struct FCase
    {
        const char* m_what;
        uint8 m_entry;
        bool m_blackboardHoldsTarget;
        bool m_meleePhase;
    };
    // Each row breaks one condition and leaves the others met, so a failure can be put down to
    // that condition alone.
    const FCase cases[] = {
        {"no entry configured", QAIBBE_COUNT, true, false},
        {"an empty blackboard", QAIBBE_Target, false, false},
        {"the melee phase runs", QAIBBE_Target, true, true},
    };
    UQAIFleeOrMeleeComponent* phases = AddPhases(10.0f);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = c.m_blackboardHoldsTarget ? m_player : nullptr;
        // A start 20 s ago with a circling time of 10 s puts the agent past the circling phase;
        // the lowest float stands for a phase that has not begun. Both times are set for each row,
        // because an evaluation may write them.
        phases->m_circleStartTime = c.m_meleePhase ? Now() - 20.0f : -3.4028235e38f;
        phases->m_meleeStartTime = -3.4028235e38f;
        QAICircleAroundNode* node = BuildCircle();
        node->m_targetEntry = c.m_entry;
        EXPECT_EQ(Evaluate(node), QAINRS_Failed);
        m_component->ClearBehaviors();
    }

    m_component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = m_player;
    // Undoes the last row, which left the circling time run out; without this the evaluation below
    // would fail.
    phases->m_circleStartTime = phases->m_meleeStartTime = -3.4028235e38f;
    QAICircleAroundNode* node = BuildCircle();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    m_component->SetCurrentAttackTarget(m_player, false);
    EXPECT_TRUE(node->IsSameAction(node)) << "it circles the current target";
    EXPECT_FALSE(node->IsSameAction(nullptr));
    node->StartExecution(m_component);
    EXPECT_EQ(node->Execute(Frame, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    // Changes only the record in the target list; the blackboard still holds the player, so it is
    // the running node's own check of validity that ends it.
    m_component->GetTargetList()->GetTargetByActorSearch(m_player)->m_isValidTarget = false;
    EXPECT_EQ(node->Execute(Frame, QAIUT_ContinuousUpdate, 0), QAINRS_Failed) << "no longer a valid target";
}

TEST_F(QAIEvasiveMovementNodesTest, TheMoveAwayNodeNeverPassesItsEvaluationButWalksAwayFromAGivenThreat)
{
    QAIMoveAwayFromThreatNode* node = BuildTree<QAIMoveAwayFromThreatNode>([](QAINode* root) { return QAIBuildMoveAwayFromThreat(root, "away"); }, true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Evaluate(node), QAINRS_Failed) << "no threat is ever found";
    const FVector start = m_pawn->GetActorLocation();
    AActor* fire = SpawnMarker(start + FVector(200.0f, 0.0f, 0.0f));
    // Setting the threat by hand does not make the evaluation pass, since that asks
    // HasNearbyThreats; the threat serves FindEscapePath below as the point to flee from.
    node->m_threat = fire;
    EXPECT_EQ(Evaluate(node), QAINRS_Failed) << "not even with a threat given";
    EXPECT_FALSE(m_nav.m_logs.Contains("HasNearbyThreats")) << "with world and pawn nothing is logged";

    // the escape itself: away from the fire by the pawn's radius and 256
    ASSERT_TRUE(node->FindEscapePath());
    // Does by hand what a passed evaluation would have prepared: query a path, collect the result
    // and start following it. Without these steps Execute would have no path to walk.
    bool found = false;
    ASSERT_TRUE(node->m_gotoProcedure.PollPathQuery(found));
    ASSERT_TRUE(found);
    ASSERT_TRUE(node->m_gotoProcedure.StartFollowing(false));
    m_nav.m_logs.Clear();
    // The callout is logged at Verbose and would otherwise be filtered out. The log was cleared
    // just before, so the count covers this walk alone, and the level is put back afterwards for
    // later tests.
    LogQVoicePlayback.SetVerbosity(ELogVerbosity::Verbose);
    EXPECT_EQ(Execute(node, 30 * 5), QAINRS_Succeeded);
    LogQVoicePlayback.SetVerbosity(ELogVerbosity::Display);
    EXPECT_EQ(m_nav.m_logs.Count("for event OnAISeeFire on"), 1) << "the agent calls out the fire once";
    EXPECT_LT(m_pawn->GetActorLocation().X, start.X - 200.0f) << "it moved away from the fire";
    // The fire began 200 units away, and a retreat of more than 200 straight away from it makes
    // more than 400.
    EXPECT_GT(FVector::Dist2D(m_pawn->GetActorLocation(), fire->GetActorLocation()), 400.0f);

    // Comes last, as the controller has no pawn from here on.
    m_controller->UnPossess();
    EXPECT_FALSE(node->HasNearbyThreats());
    EXPECT_TRUE(m_nav.m_logs.Contains(
        "QAIMoveAwayFromThreatNode::HasNearbyThreats Invalid world or pawn when wanting to search for nearby threats. Aborting.", "LogQAI",
        ELogVerbosity::Warning));
    EXPECT_FALSE(node->FindEscapePath()) << "no pawn to move";
}

TEST_F(QAIEvasiveMovementNodesTest, AHazardAroundTheAgentIsANearbyThreatItWalksAwayFrom)
{
    UQAIThreatManager* threats = NewObject<UQAIThreatManager>(m_nav.m_aiWorld, UQAIThreatManager::StaticClass(), FName("Threats"));
    threats->RegisterComponent();
    // The manager is hooked into the AI world by hand, which is where the node's search for
    // hazards finds it.
    m_nav.m_aiWorld->m_threatManager = threats;
    QAIMoveAwayFromThreatNode* node = BuildTree<QAIMoveAwayFromThreatNode>([](QAINode* root) { return QAIBuildMoveAwayFromThreat(root, "away"); }, true);
    ASSERT_NE(node, nullptr);
    const FVector start = m_pawn->GetActorLocation();
    struct FCase
    {
        const char* Name;
        FVector Centre;
        float Radius;
        bool Threat;
    };
    // The agent's centre decides, not its capsule: at 150 units it is inside the radius of 400,
    // while at exactly 400 it is on the edge and does not count.
    const FCase cases[] = {
        {"a hazard holding the agent", start + FVector(150.0f, 0.0f, 0.0f), 400.0f, true},
        {"a hazard that only reaches into the agent's capsule", start + FVector(400.0f, 0.0f, 0.0f), 400.0f, false},
        {"a hazard elsewhere", start + FVector(2000.0f, 0.0f, 0.0f), 400.0f, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Empties the list first, or the hazard of an earlier row would still threaten the agent
        // in the next.
        threats->m_hazards.Reset();
        FQHazard hazard;
        hazard.m_location = c.Centre;
        hazard.m_radius = c.Radius;
        hazard.m_timeWhenExplode = 10.0f;
        threats->AddHazard(hazard);
        EXPECT_EQ(node->HasNearbyThreats(), c.Threat);
    }

    threats->m_hazards.Reset();
    FQHazard hazard;
    hazard.m_location = start + FVector(150.0f, 0.0f, 0.0f);
    hazard.m_radius = 400.0f;
    hazard.m_timeWhenExplode = 10.0f;
    threats->AddHazard(hazard);
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded) << "no threatening actor: away from the hazard's centre";
    EXPECT_EQ(Execute(node, 30 * 5), QAINRS_Succeeded);
    EXPECT_LT(m_pawn->GetActorLocation().X, start.X - 200.0f) << "it moved away from the hazard";
}

TEST_F(QAIEvasiveMovementNodesTest, TheFleeDecoratorPutsEveryActionBelowItIntoRunningCombatMovement)
{
    // flee(seq(A, B)): A runs two updates, then B starts
    QAITestActionNode* a = nullptr;
    QAITestActionNode* b = nullptr;
    // Starts from the opposite of what the decorator sets, so that the change shows.
    m_pawn->SetStanceInternal(QAIS_Roaming);
    m_pawn->SetIsCharging(true);
    BuildTree<QAINode>(
        [&](QAINode* root) -> QAINode* {
            QAIFleeNode* flee = QAIBuildFlee(root, "flee");
            QAICompositeNode* both = QAIBuildComposite(flee, QAICT_Sequence, "both");
            a = QAIBuildNode<QAITestActionNode>(both, "A", &m_log, std::string("s"), std::string("ps"));
            // Built from A, B still becomes its sibling under the sequence, as the assertion on
            // the parents confirms. Its script "p" keeps it pending, so it is still running in the
            // last check.
            b = QAIBuildNode<QAITestActionNode>(a, "B", &m_log, std::string("s"), std::string("p"));
            both->m_isClosed = true;
            return flee;
        },
        false);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_parent, a->m_parent);
    Tick();
    ASSERT_EQ(a->m_starts, 1);
    EXPECT_EQ(m_pawn->m_stance, QAIS_InCombat);
    EXPECT_EQ(m_pawn->m_movementMode, QAIMVM_InCombat);
    EXPECT_FALSE(m_pawn->IsCharging());

    // Puts the old state back while A is running, so only the start of B can bring combat movement
    // back.
    m_pawn->SetStanceInternal(QAIS_Roaming);
    m_pawn->SetIsCharging(true);
    for (int32 i = 0; i < 3 && b->m_starts == 0; ++i) Tick();
    ASSERT_EQ(b->m_starts, 1);
    EXPECT_EQ(m_pawn->m_stance, QAIS_InCombat) << "again for the next action";
    EXPECT_FALSE(m_pawn->IsCharging());
    // B has already started and stays pending, so three more ticks show that the decorator acts
    // when an action starts and not on each update.
    m_pawn->SetStanceInternal(QAIS_Roaming);
    Tick(3);
    EXPECT_EQ(m_pawn->m_stance, QAIS_Roaming) << "nothing while the action runs on, nothing undone";
}
