// The nodes for the moments an agent cannot or should not pursue its goal, on an armed agent and a
// player pawn: the stuck node's hold on the agent, its reach poses, its attack and its way out, the
// reset walk back to the post, the wait and the relax decorator, each with its result codes.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"

#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Behavior/Nodes/QAIRelaxNode.h"
#include "AI/Behavior/Nodes/QAIResetNode.h"
#include "AI/Behavior/Nodes/QAIStuckNode.h"
#include "AI/Behavior/Nodes/QAIWaitNode.h"
#include "AI/Behavior/System/QAICompositeNode.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

// A stuck node on the blackboard's target, built in the world's tree.
QAIStuckNode* RunStuckTree(FQAIMeleeTestWorld& world, const std::function<void(QAIStuckNode&)>& tune = nullptr)
{
    // The build callback fills this in by reference, so the returned pointer is valid once RunTree
    // has called back and stays null otherwise; the tree, not the caller, holds the node.
    QAIStuckNode* built = nullptr;
    world.RunTree([&](QAINode* root) {
        built = QAIBuildStuck(root, "stuck");
        // Set before tune runs, so a test can still replace it. Read as a cosine, 0.9 is an angle
        // of about 26 degrees.
        built->m_meleeFacingCos = 0.9f;
        if (tune) tune(*built);
        return built;
    });
    world.m_component->SetComponentTickEnabled(false);  // the test drives the node
    return built;
}
}

// ---- stuck -------------------------------------------------------------------------------------

TEST(QAIStuckNodeTest, TheReachPoseFollowsTheTargetsHeightTheWallAheadAndTheDistance)
{
    // a wall 60 ahead of the agent, higher than its head
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(500.0f, 0.0f, 0.0f), {FBox(FVector(60, -300, 0), FVector(90, 300, 400))});
    // The same layout without the wall. Both worlds stay alive for the whole test because the
    // table below keeps pointers to them.
    FQAIMeleeTestWorld open(FVector::ZeroVector, FVector(500.0f, 0.0f, 0.0f));
    // The order of the rules can be read from the rows: a target 200 above gives the high reach
    // although that world has the wall, so height outranks the wall. With the wall ahead the
    // distance decides, and the limit lies somewhere between 500 and 800.
    const struct
    {
        const char* what;
        FQAIMeleeTestWorld* in;
        // Given as a point in a world where the agent's centre is at height 90, so a Z of 90 means
        // level with the agent.
        FVector target;
        QE_AICombatIdleStance stance;
    } cases[] = {
        {"200 above", &world, FVector(300, 0, 290), QAICIS_ReachHigh},
        {"the way ahead open", &open, FVector(500, 0, 90), QAICIS_ReachEyeLevel},
        {"a wall ahead, the target 500 away", &world, FVector(500, 0, 90), QAICIS_ReachDefaultCombat},
        {"a wall ahead, the target 800 away", &world, FVector(800, 0, 90), QAICIS_ReachDefaultIdle},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QAIStuckNode* node = RunStuckTree(*c.in);
        ASSERT_NE(node, nullptr);
        // Three rows share the walled world and its pawn. Without this reset a pose left by the
        // row before could pass for the result of this one.
        c.in->m_pawn->SetCombatIdleStance(QAICIS_Idle);
        // Taking 90 off turns the table's point into an offset from the pawn: (300, 0, 290)
        // becomes 300 ahead and 200 above, wherever the pawn's centre really is.
        node->UpdateReachStance(c.in->m_pawn, c.in->m_pawn->GetActorLocation() + c.target - FVector(0, 0, 90));
        EXPECT_EQ(c.in->m_pawn->GetCombatIdleStance(), c.stance);
    }
}

TEST(QAIStuckNodeTest, TheNodeHoldsTheAgentInItsStuckStateAndLetsGoOnceAFullPathReachesTheTarget)
{
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(600.0f, 0.0f, 0.0f));
    UQAIPathFollowerComponent* follower = world.m_controller->GetPathFollowerComponent();
    // Deliberately different from what the node sets during its hold, so the check at the end can
    // tell a restored value from one that was left over. The partial path flag below is set to
    // false for the same reason.
    follower->SetStuckReaction(UQAIPathFollowerComponent::StuckEvent);
    QAIStuckNode* node = RunStuckTree(world);
    node->m_gotoProcedure.m_allowPartialPath = false;
    // The hold begins in the evaluation, not in StartExecution: the stuck state, the stance, the
    // follower's reaction and the partial path flag are all checked before the node is started.
    // Whoever evaluates this node with success must therefore also let it run to an end, or the
    // agent stays held.
    ASSERT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Succeeded);
    EXPECT_TRUE(world.m_pawn->IsStuckStateActive());
    EXPECT_EQ(world.m_pawn->m_stance, QAIS_InStuck);
    EXPECT_EQ(follower->GetStuckReaction(), UQAIPathFollowerComponent::NoReaction) << "the node handles being stuck itself";
    EXPECT_TRUE(node->m_gotoProcedure.m_allowPartialPath);
    EXPECT_FALSE(node->CanBeInterrupted());
    node->StartExecution(world.m_component);

    // a full path to the player ends well within 150 of it: free at the first check
    world.World()->TimeSeconds += 1.0f;
    // A single update does the whole way out: it finds the path, leaves the stuck state, puts the
    // stance back to combat, drops the reach pose and hands the follower its former reaction.
    EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Succeeded);
    EXPECT_FALSE(world.m_pawn->IsStuckStateActive());
    EXPECT_EQ(world.m_pawn->m_stance, QAIS_InCombat);
    EXPECT_EQ(world.m_pawn->GetCombatIdleStance(), QAICIS_Idle);
    EXPECT_EQ(follower->GetStuckReaction(), UQAIPathFollowerComponent::StuckEvent);
    EXPECT_FALSE(node->m_gotoProcedure.m_allowPartialPath) << "restored";
}

TEST(QAIStuckNodeTest, AStuckAgentAttacksATargetInReachWithItsStuckAttackAndHurtsIt)
{
    // Standing 150 away, the player is within the reach of the stuck attack, so no walk is needed
    // first.
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(150.0f, 0.0f, 0.0f));
    const float health = world.m_player->GetHealth();
    // One check is triggered by time and one by a target that has moved. The 100 s interval rules
    // out the first, and the last check location set below rules out the second, which leaves the
    // attack as the thing the update does.
    QAIStuckNode* node = RunStuckTree(world, [](QAIStuckNode& n) { n.m_checkIfStillStuckFrequency = 100.0f; });
    ASSERT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Succeeded);
    node->StartExecution(world.m_component);
    // the target stands where the last check saw it: no check, the agent stays and attacks
    node->m_lastCheckTargetLocation = world.m_player->GetActorLocation();
    EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(node->m_isAttacking);
    EXPECT_TRUE(world.m_pawn->IsMeleeAttacking());
    // The world's tick moves the attack along, while the node has to be updated by hand because
    // its component does not tick. The loop stops at the first loss of health and gives up after
    // 30 frames of 0.1 s, 3 s in all, so an attack that never lands fails the check below instead
    // of hanging.
    for (int32 frame = 0; frame < 30 && world.m_player->GetHealth() >= health; ++frame)
    {
        world.Tick(1, 0.1f);
        ASSERT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    }
    EXPECT_LT(world.m_player->GetHealth(), health);
    // the target steps out of reach (where the last check saw it): the ended attack is noticed
    world.m_player->SetActorLocation(FVector(400.0f, 0.0f, 90.0f));
    // The move itself would count as a reason for a new check, so the remembered location moves
    // along with the player.
    node->m_lastCheckTargetLocation = world.m_player->GetActorLocation();
    // The world ticks here without the node, so the attack ends while the node still believes it
    // is attacking. The next Execute is then the one that has to notice it.
    for (int32 frame = 0; frame < 20 && world.m_pawn->IsMeleeAttacking(); ++frame) world.Tick(1, 0.1f);
    ASSERT_FALSE(world.m_pawn->IsMeleeAttacking());
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_FALSE(node->m_isAttacking);
}

TEST(QAIStuckNodeTest, TheNodeFailsAndRestoresTheAgentWhenItsTargetChangesGoesInvalidOrStaysOutOfView)
{
    const struct
    {
        const char* what;
        // Codes 0 and 1 alter the blackboard or the record before the first update. Codes 2 and 3
        // alter nothing there: 2 relies on the time limit running out, 3 on the kind of update
        // passed to Execute.
        int32 change;  // 0 other blackboard target, 1 invalid record, 2 far and unseen, 3 aborted
        QAINodeResultStatus expected;
    } cases[] = {
        {"another blackboard target", 0, QAINRS_Failed},
        {"the record is no valid target", 1, QAINRS_Failed},
        {"out of view range longer than allowed", 2, QAINRS_Failed},
        {"aborted", 3, QAINRS_Aborted},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(900.0f, 0.0f, 0.0f));
        QAIStuckNode* node = RunStuckTree(world, [](QAIStuckNode& n) {
            n.m_checkIfStillStuckFrequency = 100.0f;
            // Updates of 0.1 s pass this limit on the third, at 0.3 s, well inside the ten updates
            // the loop below allows.
            n.m_maxTimeTryToSeeTargetAgainUntilAbort = 0.25f;
        });
        ASSERT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Succeeded);
        ASSERT_TRUE(world.m_pawn->IsStuckStateActive());
        // Keeps the check for a moved target out of these cases, so the result comes from the
        // change under test.
        node->m_lastCheckTargetLocation = world.m_player->GetActorLocation();
        FQAITarget* record = world.PlayerRecord();
        record->m_needsInvestigation = false;
        // The first player is still there with its record; just the blackboard entry points
        // elsewhere. The node was evaluated on the old target and has to fail rather than switch
        // to the new one.
        if (c.change == 0) world.SetBlackboard(QAIBBE_Target, world.SpawnPlayer(FVector(0, 500, 0)));
        if (c.change == 1) record->m_isValidTarget = false;
        QAINodeResultStatus result = QAINRS_Pending;
        // Ends with the first result other than pending, or after ten updates. The aborted case
        // passes the abort from the very first update, so that node is cleaned up without ever
        // having had a normal one.
        for (int32 i = 0; i < 10 && result == QAINRS_Pending; ++i)
            result = node->Execute(0.1f, c.change == 3 ? QAIUT_Aborted : (i == 0 ? QAIUT_FirstUpdate : QAIUT_ContinuousUpdate), 0);
        EXPECT_EQ(result, c.expected);
        // The hold was taken in the evaluation, so each way out, abort included, has to undo it.
        // An exit that forgot to would leave the pawn in its stuck state with no node in charge of
        // it.
        EXPECT_FALSE(world.m_pawn->IsStuckStateActive());
        EXPECT_EQ(world.m_pawn->m_stance, QAIS_InCombat);
        // Asked in this case alone: in the invalid record case the test itself cleared the flag,
        // and the other two say nothing about the record.
        if (c.change == 2) { EXPECT_FALSE(record->IsValidTarget()) << "the agent forgot the target"; }
    }
}

TEST(QAIStuckNodeTest, APathEndingTooFarFromTheTargetIsWalkedAndTheRouteIsChosenAgainWhenTheAgentStandsStill)
{
    // the player hovers above the floor in the agent's view: the full path to it ends too far below it
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(700.0f, 0.0f, 150.0f));
    // Gives the agent eyes that reach the player, who hovers 700 away and 150 up. The row has no
    // effect on the sensor until UpdateCharacterData has been called, and the vision check below
    // confirms the setup before the node relies on it.
    FQS_CharacterDataTableRow row;
    row.m_visionRange = 3000.0f;
    row.m_visionAngle = 90.0f;
    world.m_controller->SetCharacterData(row);
    world.m_controller->UpdateCharacterData();
    UQAIPathFollowerComponent* follower = world.m_controller->GetPathFollowerComponent();
    follower->m_maxPathComplexity = 100.0f;  // the shortcut is for paths simple enough
    ASSERT_NE(world.m_controller->m_sensorVisionComponent, nullptr);
    ASSERT_TRUE(world.m_controller->m_sensorVisionComponent->DoVisionCheck(world.m_player));
    QAIStuckNode* node = RunStuckTree(world, [](QAIStuckNode& n) { n.m_checkIfStillStuckFrequency = 100.0f; });
    ASSERT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Succeeded);
    node->StartExecution(world.m_component);
    // A reach pose to begin with, so the idle pose checked after the first update shows that
    // setting off on a walk drops it.
    world.m_pawn->SetCombatIdleStance(QAICIS_ReachDefaultIdle);

    // the target moved since the (unset) last check: a check, a path that ends too far from the target,
    // a walk to its end
    EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    ASSERT_TRUE(follower->HasPath());
    EXPECT_TRUE(node->m_isMoving);
    // Kept as a copy, because the later check writes the node's goal again and the two are
    // compared at the end.
    const FVector goal = node->m_shorterPathGoal;
    EXPECT_FALSE(goal.IsZero());
    // The two distances together pin the goal below the player: more than 150 away in space but
    // under 50 on the ground plane leaves a height difference of at least 141, the root of 150² -
    // 50². It is the height, not a gap in the way, that makes the path end too far off.
    EXPECT_GT(FVector::Dist(goal, world.m_player->GetActorLocation()), 150.0f);
    EXPECT_LT(FVector::Dist2D(goal, world.m_player->GetActorLocation()), 50.0f) << "it ends below the player";
    EXPECT_EQ(world.m_pawn->GetCombatIdleStance(), QAICIS_Idle);

    // standing still while walking: after more than 0.75 s the route is chosen again
    const float start = world.World()->GetTimeSeconds();
    // Nothing ticks the world here, so the pawn has not moved since the walk began. The first such
    // update just notes the current time as the start of the standstill.
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_FLOAT_EQ(node->m_standStillSince, start);
    // The clock is set by hand to either side of the 0.75 s limit: at 0.7 s the walk goes on, at
    // 0.8 s it is given up.
    world.World()->TimeSeconds = start + 0.7f;
    node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
    EXPECT_TRUE(node->m_isMoving) << "not yet";
    world.World()->TimeSeconds = start + 0.8f;
    node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
    EXPECT_FALSE(node->m_isMoving) << "stood still too long";
    // Zero means that no standstill is being timed. Were the old start kept, the next walk would
    // seem to have stood still from its beginning.
    EXPECT_FLOAT_EQ(node->m_standStillSince, 0.0f);

    // the next check finds the same way's end: less than 100 from the last goal, so the agent stays
    world.World()->TimeSeconds = start + 200.0f;
    // At 200 s the 100 s check interval is over, so a check is due again. It ends within 1 unit of
    // the former goal, and not walking there keeps the agent from setting off again and again to a
    // place it has already tried.
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_FALSE(node->m_isMoving);
    EXPECT_TRUE(node->m_shorterPathGoal.Equals(goal, 1.0f));
    EXPECT_TRUE(world.m_pawn->IsStuckStateActive());
}

TEST(QAIStuckNodeTest, ABlackboardWithoutTargetFailsTheEvaluation)
{
    FQAIMeleeTestWorld world;
    QAIStuckNode* node = RunStuckTree(world);
    // Emptied after the tree is built, so the evaluation is the first to meet the missing target.
    // It fails before taking the hold, which is why the stuck state must still be off.
    world.SetBlackboard(QAIBBE_Target, nullptr);
    EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Failed);
    EXPECT_FALSE(world.m_pawn->IsStuckStateActive());
    // The target is still missing here, yet the answer is aborted and not failed: the kind of
    // update is looked at before the target.
    EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_Aborted), QAINRS_Aborted);
}

TEST(QAIStuckNodeTest, TheStuckEventWakesAZombieStuckTreeOnlyThroughItsGate)
{
    // the player stands on a block no path reaches: the agent stays stuck
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(700.0f, 0.0f, 300.0f), {FBox(FVector(500, -200, 0), FVector(900, 200, 300))});
    // The tree, from the root: react, then a selector whose first choice is a sequence with the
    // gate and the stuck node, and whose second is a long wait. Here the component ticks by
    // itself, unlike in RunStuckTree.
    QAIStuckNode* stuck = nullptr;
    QAIWaitNode* idle = nullptr;
    world.RunTree([&](QAINode* root) {
        QAIReactToEventNode* react = QAIBuildReactToEvent(root, "react");
        // The same event is named twice for two jobs: here it makes the tree choose anew while the
        // wait is running, and at the gate it lets the stuck branch be chosen.
        react->AddEvent(QAIBHE_Stuck);
        QAICompositeNode* selector = QAIBuildComposite(react, QAICT_Selector, "choice");
        QAICompositeNode* sequence = QAIBuildComposite(selector, QAICT_Sequence, "stuck branch");
        QAIEventGateNode* gate = QAIBuildEventGate(sequence, "gate");
        gate->m_event = QAIBHE_Stuck;
        stuck = QAIBuildStuck(gate, "stuck");
        // Closing the sequence first makes the wait, although built on it, the selector's next
        // choice. As a child of the sequence it could not run while the gate turns the branch
        // down.
        sequence->m_isClosed = true;
        idle = QAIBuildWait(sequence, "idle");
        idle->SetDuration(30.0f, 30.0f);
        return idle;
    });
    ASSERT_TRUE(world.TickUntilRunning(idle)) << "without the event the gate keeps the stuck node out";
    // Sent once the wait is known to be running, so the change to the stuck node can be put down
    // to the event.
    world.m_component->TriggerBehaviorEvent(QAIBHE_Stuck);
    EXPECT_TRUE(world.TickUntilRunning(stuck));
    EXPECT_TRUE(world.m_pawn->IsStuckStateActive());
}

// ---- reset -------------------------------------------------------------------------------------

TEST(QAIResetNodeTest, TheAgentWalksBackToItsPostThenForgetsItsTargets)
{
    // The player stands on the far side of the agent from the post, so walking to the post cannot
    // be mistaken for walking to the target.
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(-600.0f, 0.0f, 0.0f));
    const FVector post(900.0f, 300.0f, 0.0f);
    world.m_controller->SetRoamingLocation(post);
    QAIResetNode* node = nullptr;
    world.RunTree([&](QAINode* root) { return node = QAIBuildReset(root, "reset"); });
    ASSERT_TRUE(world.TickUntilRunning(node));
    EXPECT_EQ(world.m_pawn->m_events, TArray<FString>({"start reset"}));
    EXPECT_EQ(world.m_pawn->m_stance, QAIS_InCombat);
    // Runs until the script has had its second event or 200 frames of 1/30 s, about 6.7 s, have
    // passed. The way is about 949 units long, so the agent has to make some 142 units a second to
    // arrive in time.
    for (int32 frame = 0; frame < 200 && world.m_pawn->m_events.Num() < 2; ++frame) world.Tick(1, 1.0f / 30.0f);
    EXPECT_EQ(world.m_pawn->m_events, TArray<FString>({"start reset", "stop reset: success"}));
    // Measured on the ground plane, since the post is given at floor height and the pawn's
    // location is not.
    EXPECT_LT(FVector::Dist2D(world.m_pawn->GetActorLocation(), post), 60.0f) << *world.m_pawn->GetActorLocation().ToString();
    EXPECT_EQ(world.PlayerRecord(), nullptr) << "the targets are cleared";
}

TEST(QAIResetNodeTest, APostOffTheMeshFailsTheEvaluationWithTheLocation)
{
    FQAIMeleeTestWorld world;
    FLogCapture logs;
    QAIResetNode* node = nullptr;
    world.RunTree([&](QAINode* root) { return node = QAIBuildReset(root, "reset"); });
    // Switched off before the post is moved, so the component cannot evaluate the node first and
    // the single evaluation below is the one that logs.
    world.m_component->SetComponentTickEnabled(false);
    world.m_controller->SetRoamingLocation(FVector(5000.0f, 5000.0f, 0.0f));
    // Read back from the controller instead of reusing the vector above, because the text has to
    // match the location the controller hands out, digit for digit.
    const FVector goal = world.m_controller->GetBaseRoamingLocation();
    EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Failed);
    EXPECT_TRUE(logs.Contains(*FString::Printf("Pathfinding failed in Evaluation of Reset Behavior Node. GotoLocation: %s", *goal.ToString()), "LogQAI",
                              ELogVerbosity::Warning));
    // The script hears of a reset when it really starts; a failed evaluation sends neither a start
    // nor a stop.
    EXPECT_TRUE(world.m_pawn->m_events.IsEmpty());
}

TEST(QAIResetNodeTest, AnAbortedResetKeepsFollowingAndTellsTheScriptNothingWhileALostFollowerEndsItWithFailure)
{
    FQAIMeleeTestWorld world;
    world.m_controller->SetRoamingLocation(FVector(900.0f, 0.0f, 0.0f));
    QAIResetNode* node = nullptr;
    world.RunTree([&](QAINode* root) { return node = QAIBuildReset(root, "reset"); });
    world.m_component->SetComponentTickEnabled(false);
    // With a post that can be reached the evaluation takes two updates, pending and then success.
    // A caller that evaluates once and starts the node would be too early.
    ASSERT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Pending);
    ASSERT_EQ(node->EvaluateForExecution(0.1f, QAIUT_ContinuousUpdate), QAINRS_Succeeded);
    node->StartExecution(world.m_component);
    EXPECT_FALSE(node->CanBeInterrupted());
    EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    // An abort leaves the path with the follower and sends no stop event, so a script that was
    // told of the start does not hear of an end.
    EXPECT_EQ(node->Execute(0.1f, QAIUT_Aborted, 0), QAINRS_Aborted);
    EXPECT_TRUE(world.m_controller->GetPathFollowerComponent()->HasPath()) << "the following goes on";
    EXPECT_EQ(world.m_pawn->m_events, TArray<FString>({"start reset"}));

    FLogCapture logs;
    node->m_gotoProcedure.Bind(nullptr);  // the follower is out of reach
    // The same node is updated again after its abort, this time without a follower. Losing it
    // counts as a failed reset, and that does send the stop event and clear the targets.
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Failed);
    EXPECT_TRUE(logs.Contains(*FString::Printf("AI Reset Logic pathfollowing failed for Pawn: %s. Cannot continue following paths.", *world.m_pawn->GetName())));
    EXPECT_EQ(world.m_pawn->m_events, TArray<FString>({"start reset", "stop reset: failure"}));
    EXPECT_EQ(world.PlayerRecord(), nullptr) << "a failed reset still clears the targets";
}

// ---- wait and relax ----------------------------------------------------------------------------

TEST(QAIWaitNodeTest, AWaitLastsItsDurationAndAZeroWaitSucceedsAtOnce)
{
    FQAIMeleeTestWorld world;
    const struct
    {
        const char* what;
        float min, max;
        // Eight updates of 0.25 s add up to 2 s, but success is expected on the ninth, one more
        // than the division gives. A zero or negative maximum succeeds on the first.
        int32 updates;  // executions until it succeeds, the first included
    } cases[] = {
        {"2 to 2 s at 0.25 s an update", 2.0f, 2.0f, 9},
        {"none", 0.0f, 0.0f, 1},
        {"a negative maximum", 1.0f, -1.0f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QAIWaitNode* node = nullptr;
        world.RunTree([&](QAINode* root) {
            node = QAIBuildWait(root, "wait");
            // Written straight to the fields, because SetDuration would report the last row, whose
            // minimum of 1 is above its maximum of -1.
            node->m_minDuration = c.min;
            node->m_maxDuration = c.max;
            return node;
        });
        world.m_component->SetComponentTickEnabled(false);
        EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Succeeded);
        // An abort during evaluation must leave nothing behind: the same node is started right
        // afterwards and still has to last its full time.
        EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_Aborted), QAINRS_Aborted);
        node->StartExecution(world.m_component);
        // The loop compares the count before raising it, so the first execution alone is a first
        // update. The limit of 100 turns a wait that never ends into a failed check instead of a
        // hang.
        int32 updates = 0;
        QAINodeResultStatus result = QAINRS_Pending;
        while (result == QAINRS_Pending && updates < 100) result = node->Execute(0.25f, updates++ == 0 ? QAIUT_FirstUpdate : QAIUT_ContinuousUpdate, 0);
        EXPECT_EQ(result, QAINRS_Succeeded);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(node->Execute(0.1f, QAIUT_Aborted, 0), QAINRS_Aborted);
        EXPECT_TRUE(node->IsSameAction(node));
        EXPECT_FALSE(node->IsSameAction(nullptr));
    }
}

TEST(QAIWaitNodeTest, AMinimumAboveTheMaximumIsReportedAndStoredAsGiven)
{
    FQAIMeleeTestWorld world;
    QAIWaitNode* node = nullptr;
    world.RunTree([&](QAINode* root) { return node = QAIBuildWait(root, "wait"); });
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();  // its text is logged once per process
    // SetDuration returns the node itself in the reported case too, so calls can be chained while
    // a tree is built.
    EXPECT_EQ(node->SetDuration(3.0f, 1.0f), node);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1) << "reported";
    EXPECT_EQ(node->SetDuration(1.0f, 3.0f), node);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    // The wrong pair is stored a second time, over a good one, to show that it is neither swapped
    // nor clamped nor refused: 3 and 1 come back as 3 and 1.
    node->SetDuration(3.0f, 1.0f);
    EXPECT_FLOAT_EQ(node->m_minDuration, 3.0f);
    EXPECT_FLOAT_EQ(node->m_maxDuration, 1.0f);
}

TEST(QAIRelaxNodeTest, AnActionStartingBelowTheDecoratorCalmsTheAgentDown)
{
    FQAIMeleeTestWorld world;
    AQPawnAI* pawn = world.m_pawn;
    // The agent starts in each of the states the decorator has to end: combat stance, charging, an
    // attack target and the alert mark. None of the checks below could hold if the decorator did
    // nothing.
    pawn->SetStanceInternal(QAIS_InCombat);
    pawn->SetIsCharging(true);
    pawn->m_currentAttackTarget = world.m_player;
    world.m_component->m_isOnlyAlertedToCombatTarget = true;
    QAIWaitNode* wait = nullptr;
    world.RunTree([&](QAINode* root) {
        QAIRelaxNode* relax = QAIBuildRelax(root, "relax");
        EXPECT_EQ(relax->GetDebugName(), FString("Relax"));
        wait = QAIBuildWait(relax, "wait");
        wait->SetDuration(5.0f, 5.0f);
        return wait;
    });
    // The decorator acts when an action below it starts, so the wait has to be running before the
    // agent is looked at.
    ASSERT_TRUE(world.TickUntilRunning(wait));
    EXPECT_EQ(pawn->m_stance, QAIS_Roaming);
    EXPECT_EQ(pawn->GetMovementMode(), QAIMVM_Roaming) << "no longer charging";
    EXPECT_FALSE(pawn->m_currentAttackTarget.IsValid());
    EXPECT_FALSE(world.m_component->m_isOnlyAlertedToCombatTarget);
}
