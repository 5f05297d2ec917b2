// The go-to nodes on a nav mesh: walking to an actor (that moves or goes away) or a fixed place, to an
// idle-interaction spot, to a random roaming point within the world's roaming budget, and to a
// target's last known position, scattered by distance.
#include "RKGame/AI/Behavior/QAIMovementNodeTestWorld.h"

#include "AI/Behavior/Nodes/QAIGotoActorNode.h"
#include "AI/Behavior/Nodes/QAIGotoIdleInteractionActorNode.h"
#include "AI/Behavior/Nodes/QAIGotoRandomPositionNode.h"
#include "AI/Behavior/Nodes/QAIGotoTargetsLastKnownPositionNode.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "AI/World/QAIGlobalQueryComponent.h"

namespace
{
using QAIGotoNodesTest = FQAIMovementNodeTest;

// Arrival checks on nodes built here allow 150 units, so the acceptance of 100 leaves 50 units of
// slack. With an acceptance radius above 150 a walk could succeed and still miss its distance
// check.
QAIGotoActorNode* AddGotoActor(QAINode* anchor)
{
    QAIGotoActorNode* node = QAIBuildGotoActor(anchor, "go");
    node->m_gotoProcedure.m_acceptanceRadius = 100.0f;
    node->m_gotoProcedure.m_acceptanceHeight = 100.0f;
    return node;
}
}

// The tree drives the node here: BuildTree gets false, and Tick() alone carries the agent through
// evaluation, walking and the change to the next action. Tests that pass true call Evaluate and
// Execute themselves.
TEST_F(QAIGotoNodesTest, InATreeTheAgentFollowsAMovingActorAndTheNextActionRunsOnArrival)
{
    AActor* target = SpawnMarker(FVector(500.0f, 0.0f, 0.0f));
    QAIGotoActorNode* node = BuildTree<QAIGotoActorNode>([&](QAINode* root) {
        QAIGotoActorNode* go = AddGotoActor(root);
        // The target is set inside the builder because the tree runs by itself, so the node has to
        // be complete when it is handed over.
        go->m_target = target;
        return go;
    }, false);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(m_done, nullptr);
    // The loop stops as soon as the action behind the go-to node starts. The 900 frames only bound
    // a walk that never ends; in that case m_starts stays 0 and the check below fails.
    for (int32 frame = 0; frame < 900 && m_done->m_starts == 0; ++frame)
    {
        // The agent is already under way to (500, 0) when the actor jumps 900 units sideways. A
        // node that kept the position from its start would end 900 units from the point checked
        // below, far outside the 150 allowed.
        if (frame == 30) target->SetActorLocation(FVector(500.0f, 900.0f, 0.0f));
        Tick();
    }
    EXPECT_EQ(m_done->m_starts, 1) << "the go-to node succeeded";
    EXPECT_LT(DistanceTo(FVector(500.0f, 900.0f, 0.0f)), 150.0f) << "it arrived where the actor went";
}

// Evaluation settles whether there is a reachable goal before any walking is done. A target actor
// supplies the goal by its position; without one the node falls back on m_goalLocation.
TEST_F(QAIGotoNodesTest, ActorOrFixedPlaceTheGoalDecidesTheEvaluation)
{
    struct FCase
    {
        const char* name;
        bool withTarget;
        FVector goal;  // with a target: where it stands, else the fixed goal
        QAINodeResultStatus evaluation;
    };
    // With no target, a goal at the zero vector counts as no place given and fails, so the origin
    // cannot serve as a fixed goal. The point at (6000, 6000) is a real goal but has no mesh under
    // it, and fails for that reason.
    const FCase cases[] = {
        {"no target, no place", false, FVector::ZeroVector, QAINRS_Failed},
        {"a fixed place", false, FVector(200.0f, 300.0f, 0.0f), QAINRS_Succeeded},
        {"an actor", true, FVector(200.0f, -300.0f, 0.0f), QAINRS_Succeeded},
        {"a place off the mesh", false, FVector(6000.0f, 6000.0f, 0.0f), QAINRS_Failed},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QAIGotoActorNode* node = BuildTree<QAIGotoActorNode>([&](QAINode* root) { return AddGotoActor(root); }, true);
        ASSERT_NE(node, nullptr);
        // Both fields are written after the build, which works because this tree is driven by hand
        // and nothing has been evaluated yet.
        if (c.withTarget) node->m_target = SpawnMarker(c.goal);
        else node->m_goalLocation = c.goal;
        EXPECT_EQ(Evaluate(node), c.evaluation);
        // A failed evaluation leaves nothing to walk to, so only the succeeding cases go on to
        // Execute and the distance check.
        if (c.evaluation != QAINRS_Succeeded) continue;
        EXPECT_EQ(Execute(node, 600), QAINRS_Succeeded);
        EXPECT_LT(DistanceTo(c.goal), 150.0f);
    }
}

// The node has to remember where the actor stood, since its reference is no use once the actor is
// destroyed. Losing the target halfway is no failure: the walk goes on to the remembered place and
// succeeds there.
TEST_F(QAIGotoNodesTest, AnActorThatGoesAwayLeavesItsLastPlaceAsTheGoal)
{
    AActor* target = SpawnMarker(FVector(0.0f, 600.0f, 0.0f));
    QAIGotoActorNode* node = BuildTree<QAIGotoActorNode>([&](QAINode* root) { return AddGotoActor(root); }, true);
    node->m_target = target;
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    // The callback receives the frame number, so the actor vanishes in frame 10 of a running walk,
    // after the evaluation has already found a path to it.
    const QAINodeResultStatus result = Execute(node, 600, [&](int32 frame) {
        if (frame == 10) target->Destroy();
    });
    EXPECT_EQ(result, QAINRS_Succeeded);
    EXPECT_LT(DistanceTo(FVector(0.0f, 600.0f, 0.0f)), 150.0f);
}

// An abort can reach the node in either phase, and each has its own thing to undo: evaluation has
// to drop the path it asked for, execution has to stop the active walk.
TEST_F(QAIGotoNodesTest, AbortingClearsThePathInEvaluationAndStopsTheWalkInExecution)
{
    QAIGotoActorNode* node = BuildTree<QAIGotoActorNode>([&](QAINode* root) { return AddGotoActor(root); }, true);
    node->m_goalLocation = FVector(500.0f, 0.0f, 0.0f);
    // One first update leaves the evaluation pending while the follower already holds a path. That
    // is the state in which an abort could leave a stale path behind.
    ASSERT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Pending);
    ASSERT_TRUE(m_follower->HasPath());
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_Aborted), QAINRS_Aborted);
    EXPECT_FALSE(m_follower->HasPath());
    EXPECT_FALSE(node->m_gotoProcedure.m_isActive);

    // The same node is used again after its abort, which also shows that an aborted evaluation
    // leaves it fit for a new one.
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    // Ten updates are too few to arrive, so the result is still pending and the abort below meets
    // a walk in progress.
    ASSERT_EQ(Execute(node, 10), QAINRS_Pending);
    ASSERT_TRUE(node->m_gotoProcedure.m_isActive);
    EXPECT_GT(node->m_interactionProcedure.m_lastCheckTime, 0.0f) << "it looked for interactions on the way";
    EXPECT_EQ(node->Execute(Frame, QAIUT_Aborted, 0), QAINRS_Aborted);
    EXPECT_FALSE(node->m_gotoProcedure.m_isActive);
}

// Debug output finds a node by its label and id and a procedure by its index, so the order Goto,
// Interaction, Melee is part of what is checked here.
TEST_F(QAIGotoNodesTest, TheNodesNameTheirProceduresAndThemselvesForTheDebugger)
{
    QAIProceduralActionNode* nodes[4] = {};
    // Each node is built with the one before it as anchor, and the last one is returned. The array
    // keeps hold of all four, as BuildTree hands back just one.
    BuildTree<QAINode>([&](QAINode* root) {
        nodes[0] = AddGotoActor(root);
        nodes[1] = QAIBuildGotoIdleInteractionActor(nodes[0], "idle");
        nodes[2] = QAIBuildGotoRandomPosition(nodes[1], "roam");
        nodes[3] = QAIBuildGotoTargetsLastKnownPosition(nodes[2], "lkp");
        return nodes[3];
    }, true);
    const char* names[4] = {"Goto Actor", "Goto idle interaction Actor Node", "Goto Random Position", "Goto Targets Last Known Position"};
    const int32 procedures[4] = {3, 3, 2, 3};  // roaming carries no melee procedure
    for (int32 i = 0; i < 4; ++i)
    {
        ASSERT_NE(nodes[i], nullptr);
        // The id follows the label in brackets: a roaming node with m_id 3 would read "Goto Random
        // Position (3)".
        EXPECT_EQ(nodes[i]->GetDebugName(), FString::Printf("%s (%i)", names[i], nodes[i]->m_id));
        ASSERT_EQ(nodes[i]->GetProcedureCount(), procedures[i]);
        EXPECT_EQ(nodes[i]->GetProcedure(0)->GetDebugName(), FString("Goto"));
        EXPECT_EQ(nodes[i]->GetProcedure(1)->GetDebugName(), FString("Interaction"));
        // Index 2 exists just for the nodes with three procedures; the roaming node has two, so
        // asking it for a third would go past its count.
        if (procedures[i] == 3)
        {
            EXPECT_EQ(nodes[i]->GetProcedure(2)->GetDebugName(), FString("Melee"));
        }
        EXPECT_TRUE(nodes[i]->CanBeInterrupted());
    }
    // GetInteractionProcedure is a separate answer from the procedure list. The roaming node has
    // an "Interaction" entry at index 1 and still returns null here, so callers must allow for
    // null.
    EXPECT_NE(nodes[0]->GetInteractionProcedure(), nullptr);
    EXPECT_EQ(nodes[2]->GetInteractionProcedure(), nullptr) << "roaming reports no interaction procedure";
    EXPECT_NE(nodes[3]->GetInteractionProcedure(), nullptr);
}

// ---- idle-interaction spots --------------------------------------------------------------------------

TEST_F(QAIGotoNodesTest, AWalkToAnIdleSpotThatDoesNotArriveGivesTheSpotUp)
{
    // Each value is one way for the walk to end. Only arrival keeps the claim on the spot; after a
    // failure or an abort the agent is not there, and an occupied spot would stay blocked for
    // nothing.
    enum class EEnd { Arrives, Stuck, Aborted };
    struct FCase
    {
        const char* name;
        EEnd end;
        QAINodeResultStatus result;
        bool keepsSpot;
    };
    const FCase cases[] = {
        {"arrives", EEnd::Arrives, QAINRS_Succeeded, true},
        {"stuck", EEnd::Stuck, QAINRS_Failed, false},
        {"aborted", EEnd::Aborted, QAINRS_Aborted, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FActorSpawnParameters params;
        // The spawned actor is used on the following lines without a null check, so the spawn is
        // asked not to fail.
        params.bNoFail = true;
        AQAIIdleInteractionActor* spots = World()->SpawnActor<AQAIIdleInteractionActor>(AQAIIdleInteractionActor::StaticClass(), FVector::ZeroVector,
                                                                                        FRotator::ZeroRotator, params);
        spots->AddLocatorObject(40.0f, FTransform(FVector(-600.0f, 300.0f, 0.0f)), QAISA_Crouch, false);
        // The locator's collision id is the key for claiming the spot and for asking whether it is
        // taken, so it is read back from the object that was just added.
        const int32 id = spots->GetLocatorObjects()[0].m_collisionID;
        // The claim and the crouch are set up by hand before the node exists. The node's part is
        // to keep both or undo both, and without this state a release could not be told from a
        // spot that was never taken.
        spots->OnAIWantsToInteractWithObject(m_pawn, id);
        m_pawn->SetSpecialAction(QAISA_Crouch);
        ASSERT_TRUE(spots->IsLocatorOccupied(id));

        QAIGotoIdleInteractionActorNode* node = BuildTree<QAIGotoIdleInteractionActorNode>([&](QAINode* root) {
            QAIGotoIdleInteractionActorNode* go = QAIBuildGotoIdleInteractionActor(root, "idle");
            // The walk goes to m_goalLocation, which is set to the locator's own point;
            // m_idleInteractionActor is there so that the node can give the spot up.
            go->m_goalLocation = FVector(-600.0f, 300.0f, 0.0f);
            go->m_gotoProcedure.m_acceptanceRadius = 50.0f;
            go->m_idleInteractionActor = spots;
            return go;
        }, true);
        ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
        QAINodeResultStatus result = QAINRS_Pending;
        // The abort comes after five updates of walking, so it ends a running walk and not one
        // that has yet to begin.
        switch (c.end)
        {
        case EEnd::Arrives: result = Execute(node, 600); break;
        case EEnd::Stuck: result = ExecuteUntilStuck(node); break;
        case EEnd::Aborted:
            ASSERT_EQ(Execute(node, 5), QAINRS_Pending);
            result = node->Execute(Frame, QAIUT_Aborted, 0);
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(spots->IsLocatorOccupied(id), c.keepsSpot);
        // The special action goes the same way as the claim: a pawn that lost its spot must not
        // stay in the crouch meant for it.
        EXPECT_EQ(m_pawn->m_specialAction, c.keepsSpot ? QAISA_Crouch : QAISA_NoAction);
        // The next case needs a walk of its own, but after "arrives" the pawn already stands at
        // the goal. Position, stance and the follower's stuck reaction are therefore put back, so
        // that no case inherits them from the one before.
        m_pawn->SetActorLocation(FVector(-1000.0f, 0.0f, 90.0f));
        m_pawn->SetStanceInternal(QAIS_Idle);
        m_follower->SetStuckReaction(UQAIPathFollowerComponent::NoReaction);
    }
}

// Here the tree goes on to the next action after arrival, and the claim has to outlive that change
// too: the spot must still be occupied when the action behind the walk has started.
TEST_F(QAIGotoNodesTest, InATreeTheAgentWalksToItsIdleSpotAndKeepsIt)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAIIdleInteractionActor* spots =
        World()->SpawnActor<AQAIIdleInteractionActor>(AQAIIdleInteractionActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    const FVector spot(-300.0f, -500.0f, 0.0f);
    spots->AddLocatorObject(40.0f, FTransform(spot), QAISA_Crouch, false);
    const int32 id = spots->GetLocatorObjects()[0].m_collisionID;
    spots->OnAIWantsToInteractWithObject(m_pawn, id);
    BuildTree<QAIGotoIdleInteractionActorNode>([&](QAINode* root) {
        QAIGotoIdleInteractionActorNode* go = QAIBuildGotoIdleInteractionActor(root, "idle");
        go->m_goalLocation = spot;
        go->m_gotoProcedure.m_acceptanceRadius = 50.0f;
        // The mode set here is the one the pawn's stance is checked against at the end:
        // QAIMVM_Roaming has to show up as QAIS_Roaming.
        go->m_movementMode = QAIMVM_Roaming;
        go->m_idleInteractionActor = spots;
        return go;
    }, false);
    ASSERT_NE(m_done, nullptr);
    for (int32 frame = 0; frame < 900 && m_done->m_starts == 0; ++frame) Tick();
    EXPECT_EQ(m_done->m_starts, 1);
    EXPECT_LT(DistanceTo(spot), 100.0f);
    EXPECT_TRUE(spots->IsLocatorOccupied(id));
    EXPECT_EQ(m_pawn->GetStance(), QAIS_Roaming) << "walked in the node's movement mode";
}

// ---- roaming ------------------------------------------------------------------------------------------

namespace
{
// Roaming is limited by a count shared through the world's global query component. The fixture
// centres roaming on the agent's start with a radius of 700 units and allows one roamer, so a
// single count fills the budget.
class QAIGotoRandomPositionTest : public FQAIMovementNodeTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the controller and the nav world used below
        // come from it.
        FQAIMovementNodeTest::SetUp();
        m_controller->SetRoamingLocation(FVector(-1000.0f, 0.0f, 0.0f));
        m_controller->SetRoamingRadius(700.0f);
        // The pointer is borrowed from the test's AI world and is not owned here. The tests read
        // and write its counter directly to see and to force the budget's state.
        m_budget = m_nav.m_aiWorld->m_globalQueryComponent;
        ASSERT_NE(m_budget, nullptr);
        m_budget->m_nAllowedRoamingZombies = 1;
    }
    QAIGotoRandomPositionNode* Build() { return BuildTree<QAIGotoRandomPositionNode>([](QAINode* root) { return QAIBuildGotoRandomPosition(root, "roam"); }, true); }

    UQAIGlobalQueryComponent* m_budget = nullptr;
};
}

// The count has to be held for the walk and given back on arrival; otherwise one finished roamer
// would keep all others from roaming under a budget of 1.
TEST_F(QAIGotoRandomPositionTest, InATreeAZombieRoamsToAPointAroundItsCentreAndLeavesTheBudgetOnArrival)
{
    BuildTree<QAIGotoRandomPositionNode>([](QAINode* root) { return QAIBuildGotoRandomPosition(root, "roam"); }, false);
    ASSERT_NE(m_done, nullptr);
    bool counted = false;
    for (int32 frame = 0; frame < 900 && m_done->m_starts == 0; ++frame)
    {
        Tick();
        // The counter goes up and down again within the loop, so it is sampled after each tick and
        // remembered. After the loop it is 0 and would not show that the node was ever counted.
        counted = counted || m_budget->m_currentNumberOfRoamingZombies == 1;
    }
    EXPECT_EQ(m_done->m_starts, 1);
    EXPECT_TRUE(counted) << "counted while it walked";
    EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 0);
    // The limit is the roaming radius of 700 plus 50 units of slack for stopping short of the
    // chosen point or past it.
    EXPECT_LT(DistanceTo(FVector(-1000.0f, 0.0f, 0.0f)), 750.0f);
}

// Whichever way the walk ends, the one count taken for it must be returned. With a budget of 1, a
// leak in one case would also make the next case fail its evaluation.
TEST_F(QAIGotoRandomPositionTest, EveryEndOfTheWalkLeavesTheBudget)
{
    enum class EEnd { Arrives, Stuck, Aborted };
    const std::pair<EEnd, QAINodeResultStatus> cases[] = {
        {EEnd::Arrives, QAINRS_Succeeded}, {EEnd::Stuck, QAINRS_Failed}, {EEnd::Aborted, QAINRS_Aborted}};
    for (const auto& [end, expected] : cases)
    {
        SCOPED_TRACE(int32(expected));
        QAIGotoRandomPositionNode* node = Build();
        ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
        // The count is taken by the successful evaluation, before a single step is made. This
        // keeps two agents that evaluate in turn from both claiming the last place.
        EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 1);
        QAINodeResultStatus result = QAINRS_Pending;
        // The abort case calls Execute with no update before it, so the count must be returned
        // even when the walk never got its first execution update.
        if (end == EEnd::Arrives) result = Execute(node, 900);
        else if (end == EEnd::Stuck) result = ExecuteUntilStuck(node);
        else result = node->Execute(Frame, QAIUT_Aborted, 0);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 0);
        EXPECT_FALSE(node->m_gotoProcedure.m_isActive);
        m_pawn->SetStanceInternal(QAIS_Idle);
        m_follower->SetStuckReaction(UQAIPathFollowerComponent::NoReaction);
    }
}

TEST_F(QAIGotoRandomPositionTest, AFullBudgetOrNoPointToRoamToFailsTheEvaluation)
{
    QAIGotoRandomPositionNode* node = Build();
    // One of one is set by hand, as if another agent were roaming.
    m_budget->m_currentNumberOfRoamingZombies = 1;
    EXPECT_EQ(Evaluate(node), QAINRS_Failed) << "the budget is full";
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_ContinuousUpdate), QAINRS_Failed) << "in every phase";
    // This takes the count from 1 back to 0, and the same node may then evaluate with success.
    m_budget->RemoveRoamingZombie();
    EXPECT_EQ(Evaluate(node), QAINRS_Succeeded) << "room again";
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_Aborted), QAINRS_Aborted);

    // The counter is forced to 0 so that the failure below can come only from the missing roaming
    // point and not from a full budget.
    m_budget->m_currentNumberOfRoamingZombies = 0;
    m_controller->SetRoamingLocation(FVector(9000.0f, 9000.0f, 0.0f));  // nowhere near the mesh
    // Time has to move on first. Otherwise an earlier failure stamp could equal Now(), and the
    // check after the search would prove nothing; the assertion below guards this.
    Tick(3);
    ASSERT_NE(m_follower->GetLastPathSearchFailTime(), Now());
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Failed);
    EXPECT_FLOAT_EQ(m_follower->GetLastPathSearchFailTime(), Now()) << "the failed search is stamped";
}

// EndRoaming gives back a count that the node took earlier. Called on a node that was never
// counted, it logs an error.
TEST_F(QAIGotoRandomPositionTest, EndingWithoutTheBudgetIsReported)
{
    QAIGotoRandomPositionNode* node = Build();
    node->EndRoaming();
    // The log is searched for this exact text, so the node's message and this string have to
    // change together.
    EXPECT_TRUE(m_nav.m_logs.Contains("Failed to notify the global query manager that the ai is no longer exeucting it's roaming behavior", "LogQAI",
                                      ELogVerbosity::Error));
}

// A node can be evaluated anew while its previous walk still runs, so it may hold two counts at
// once. The counter runs 1, 2, then 1 after the first abort and 0 after the second; one end must
// not return both.
TEST_F(QAIGotoRandomPositionTest, ChosenAgainWhileItWalksTheNodeIsCountedOutOncePerCount)
{
    // With the fixture's budget of 1 the second evaluation would be refused, so there has to be
    // room for more than one.
    m_budget->m_nAllowedRoamingZombies = 5;
    QAIGotoRandomPositionNode* node = Build();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    ASSERT_EQ(Execute(node, 3), QAINRS_Pending);
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded) << "evaluated again while running";
    EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 2);
    EXPECT_EQ(node->Execute(Frame, QAIUT_Aborted, 0), QAINRS_Aborted) << "the old walk ends";
    EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 1) << "the new walk still counts";
    ASSERT_EQ(Execute(node, 3), QAINRS_Pending);
    EXPECT_EQ(node->Execute(Frame, QAIUT_Aborted, 0), QAINRS_Aborted) << "the new walk ends";
    EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 0);
    // This is one call more than there were counts. The counter has to stay at 0, because a value
    // below zero would let in more roamers than allowed.
    node->EndRoaming();
    EXPECT_EQ(m_budget->m_currentNumberOfRoamingZombies, 0);
    EXPECT_FALSE(m_nav.m_logs.Contains("Called to remove roaming zombie even though no zombies are roaming")) << "never below zero";
}

// ---- last known position ------------------------------------------------------------------------------

namespace
{
class QAIGotoLastKnownPositionTest : public FQAIMovementNodeTest
{
protected:
    // By default the test drives the node; false lets the tree run it. In that case the target
    // must be sensed before the build, so that the first evaluation finds it.
    QAIGotoTargetsLastKnownPositionNode* Build(bool byHand = true)
    {
        return BuildTree<QAIGotoTargetsLastKnownPositionNode>([](QAINode* root) {
            QAIGotoTargetsLastKnownPositionNode* node = QAIBuildGotoTargetsLastKnownPosition(root, "lkp");
            // The node reads its target from this blackboard entry, and without a valid entry it
            // fails.
            node->m_targetEntry = QAIBBE_Target;
            // A partial path is enough: a scattered point or a sensed place need not be fully
            // reachable for the search to start.
            node->m_gotoProcedure.m_allowPartialPath = true;
            node->m_gotoProcedure.m_acceptanceRadius = 60.0f;
            return node;
        }, byHand);
    }
};
}

// The expected values fit a quarter of the distance beyond 500 units, capped at 400. A distance of
// 1500 gives (1500 - 500) / 4 = 250, while 2500 would give 500 and is held at 400.
TEST_F(QAIGotoLastKnownPositionTest, TheScatterRadiusGrowsWithTheDistanceToTheTarget)
{
    QAIGotoTargetsLastKnownPositionNode* node = Build();
    const std::pair<float, float> cases[] = {{0.0f, 0.0f},     {400.0f, 0.0f},   {500.0f, 0.0f}, {1500.0f, 250.0f},
                                             {2500.0f, 400.0f}, {3000.0f, 400.0f}};
    for (const auto& [distance, radius] : cases) EXPECT_FLOAT_EQ(node->GetScatterRadius(distance), radius) << distance;
}

// The three places lie 400, 1500 and about 3046 units from the agent, which gives scatter radii of
// 0, 250 and 400. The goal is random within that radius, so the check is on its distance and not
// on a point.
TEST_F(QAIGotoLastKnownPositionTest, TheGoalLiesWithinTheScatterOfTheSensedLocation)
{
    struct FCase
    {
        FVector sensed;
        float scatter;
    };
    // the agent stands at (-1000, 0)
    const FCase cases[] = {{FVector(-600.0f, 0.0f, 0.0f), 0.0f}, {FVector(500.0f, 0.0f, 0.0f), 250.0f}, {FVector(1800.0f, 1200.0f, 0.0f), 400.0f}};
    AActor* actor = SpawnMarker(FVector::ZeroVector);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.scatter);
        QAIGotoTargetsLastKnownPositionNode* node = Build();
        FQAITarget& target = SenseTarget(actor, c.sensed);
        // The first update picks the point and stays pending; the second one finishes. By then
        // m_goalLocation, which the walk uses, equals the point chosen in m_evaluationGoal.
        ASSERT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Pending);
        EXPECT_LE(FVector::Dist2D(node->m_evaluationGoal, c.sensed), c.scatter + 1.0f);
        // Evaluation itself clears the flag, before any walking, so the same sensed location does
        // not call for another investigation.
        EXPECT_FALSE(target.m_needsInvestigation) << "the location is used";
        EXPECT_EQ(node->m_lastTargetLocation, c.sensed);
        EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_ContinuousUpdate), QAINRS_Succeeded);
        EXPECT_EQ(node->m_goalLocation, node->m_evaluationGoal);
    }
}

TEST_F(QAIGotoLastKnownPositionTest, ANoiseIsSearchedWhereTheMeshIsWithin1024Units)
{
    QAIGotoTargetsLastKnownPositionNode* node = Build();
    // A null actor makes this a noise: there is a place but nobody to look for. At 700 units up it
    // is within the 1024 allowed, so the goal is brought down to the mesh.
    SenseTarget(nullptr, FVector(-800.0f, 0.0f, 700.0f));  // above the floor: a roof, a window
    ASSERT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Pending) << "the first noise record stands for the blackboard's";
    EXPECT_LT(FMath::Abs(node->m_evaluationGoal.Z), 50.0f) << "searched on the floor below";
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_Aborted), QAINRS_Aborted);

    // At 1500 units up the noise is beyond 1024, no mesh point is found for it, and evaluation
    // fails on its first update.
    SenseTarget(nullptr, FVector(-800.0f, 0.0f, 1500.0f));
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Failed) << "too far above the mesh";
}

TEST_F(QAIGotoLastKnownPositionTest, WithoutATargetTheNodeFailsBothSteps)
{
    QAIGotoTargetsLastKnownPositionNode* node = Build();
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Failed);
    // Evaluation has just failed, so a tree would not get this far. Execution is started by hand
    // to show that it checks for a target on its own.
    node->StartExecution(m_component);
    EXPECT_EQ(node->Execute(Frame, QAIUT_FirstUpdate, 0), QAINRS_Failed);
    // A target is sensed this time, so only the entry value can cause the failure: QAIBBE_COUNT
    // names no entry.
    node->m_targetEntry = QAIBBE_COUNT;
    SenseTarget(SpawnMarker(FVector::ZeroVector), FVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Failed) << "no entry named";
}

TEST_F(QAIGotoLastKnownPositionTest, InATreeTheSearchEndsAtThePlaceAndTheAgentRoamsAroundItAfterwards)
{
    AActor* actor = SpawnMarker(FVector::ZeroVector);
    // The target is sensed before the tree is built. The place is about 424 units from the start,
    // under the 500 where scatter begins, so the arrival point is predictable.
    SenseTarget(actor, FVector(-700.0f, 300.0f, 0.0f));
    QAIGotoTargetsLastKnownPositionNode* node = Build(false);
    ASSERT_NE(m_done, nullptr);
    for (int32 frame = 0; frame < 900 && m_done->m_starts == 0; ++frame) Tick();
    EXPECT_EQ(m_done->m_starts, 1);
    EXPECT_LT(DistanceTo(FVector(-700.0f, 300.0f, 0.0f)), 100.0f) << "within 500 units: no scatter";
    EXPECT_EQ(node->GetTargetActor(), actor) << "taken from the blackboard as it started";
    EXPECT_TRUE(m_controller->IsRoamingOverrideActive());
    // The new roaming centre is the agent's own position when the search ends, not the sensed
    // location, though the two lie close together after an arrival.
    EXPECT_LT(FVector::Dist2D(m_controller->GetRoamingLocation(), m_pawn->GetActorLocation()), 1.0f);
    EXPECT_FLOAT_EQ(m_controller->GetRangeByTimeSinceEvent(), 300.0f);
}

// While it runs, the node compares the target's sensed location with the one it last read. A
// change moves the goal, or ends the search with success when m_finishWhenTargetSensed is set.
TEST_F(QAIGotoLastKnownPositionTest, ANewSensedLocationMovesTheGoalAndMayEndTheSearch)
{
    AActor* actor = SpawnMarker(FVector::ZeroVector);
    // The reference is kept because a later step writes to the record directly; it relies on the
    // next SenseTarget call for this actor updating the same record.
    FQAITarget& target = SenseTarget(actor, FVector(-500.0f, 0.0f, 0.0f));
    QAIGotoTargetsLastKnownPositionNode* node = Build();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    ASSERT_EQ(Execute(node, 3), QAINRS_Pending);
    EXPECT_FALSE(node->IsSameAction(node)) << "the running walk has not read a new sensed location yet";

    SenseTarget(actor, FVector(-1000.0f, 300.0f, 0.0f));
    // A single continuous update is enough to take over the new place. At this short distance the
    // scatter is 0, so the goal may differ from it by less than 20 units.
    ASSERT_EQ(node->Execute(Frame, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_LT(FVector::Dist2D(node->m_goalLocation, FVector(-1000.0f, 300.0f, 0.0f)), 20.0f) << "near: no scatter";
    EXPECT_TRUE(node->IsSameAction(node)) << "the same sensed location";
    EXPECT_FALSE(node->IsSameAction(nullptr));
    // The location is changed behind the node's back, with no update in between. IsSameAction must
    // notice that the stored location no longer matches, so that the search can be chosen anew.
    target.m_lastSensedLocation = FVector(-1000.0f, 400.0f, 0.0f);
    EXPECT_FALSE(node->IsSameAction(node)) << "sensed elsewhere since";

    // With the flag set, sensing the target again means the search has done its job, so the next
    // update succeeds and stops the walk instead of following the new place.
    node->m_finishWhenTargetSensed = true;
    SenseTarget(actor, FVector(-1000.0f, 350.0f, 0.0f));
    EXPECT_EQ(node->Execute(Frame, QAIUT_ContinuousUpdate, 0), QAINRS_Succeeded) << "sensed at this moment";
    EXPECT_FALSE(node->m_gotoProcedure.m_isActive);
}

// Moving the roaming centre belongs to the end of the search, not to its success. After a failure
// the agent would otherwise go back to roaming around its old centre.
TEST_F(QAIGotoLastKnownPositionTest, AStuckSearchFailsAndStillMovesTheRoamingCentre)
{
    SenseTarget(SpawnMarker(FVector::ZeroVector), FVector(-500.0f, 0.0f, 0.0f));
    QAIGotoTargetsLastKnownPositionNode* node = Build();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    EXPECT_EQ(ExecuteUntilStuck(node), QAINRS_Failed);
    EXPECT_TRUE(m_controller->IsRoamingOverrideActive());
    EXPECT_LT(FVector::Dist2D(m_controller->GetRoamingLocation(), m_pawn->GetActorLocation()), 1.0f);
    EXPECT_FALSE(node->m_gotoProcedure.m_isActive);
}
