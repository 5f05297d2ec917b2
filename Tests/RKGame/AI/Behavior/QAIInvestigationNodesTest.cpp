// Investigating a sensed target on a nav mesh: the suspicion decorator that admits the search only for
// a fresh, not yet visible target and puts the agent into searching, and the human search that walks
// to the sensed location, looks around it and gives up after a while.
#include "RKGame/AI/Behavior/QAIMovementNodeTestWorld.h"

#include "AI/Behavior/Nodes/QAIHumanInvestigateTargetNode.h"
#include "AI/Behavior/Nodes/QAIInvestigateTargetNode.h"
#include "CoreTypes/QPawnTypes.h"

namespace
{
// Adds two tree builders and an update helper to the movement-node fixture. A test senses a
// target, builds a tree, then either lets the component update it or evaluates and executes the
// node by hand. Building comes last because the first update or evaluation already reads what was
// sensed.
class QAIInvestigationNodesTest : public FQAIMovementNodeTest
{
protected:
    // A tree: investigate decorator > the recording action "Search" (evaluates s, executes p).
    QAIInvestigateTargetNode* BuildDecorator(uint8 entry)
    {
        // The trailing true is the flag BuildSearch names byHand: the tests step this tree through
        // Update() and not by ticking the world.
        return BuildTree<QAIInvestigateTargetNode>([&](QAINode* root) {
            QAIInvestigateTargetNode* decorator = QAIBuildInvestigateTarget(root, "investigate");
            decorator->m_targetEntry = entry;
            m_search = QAIBuildNode<QAITestActionNode>(decorator, "Search", &m_log, std::string("s"), std::string("p"));
            return decorator;
        }, true);
    }
    QAIHumanInvestigateTargetNode* BuildSearch(bool byHand = true)
    {
        return BuildTree<QAIHumanInvestigateTargetNode>([](QAINode* root) {
            QAIHumanInvestigateTargetNode* node = QAIBuildHumanInvestigateTarget(root, "human");
            node->m_targetEntry = QAIBBE_Target;
            // The tests take the agent as arrived within 100 units of the sensed place, so this
            // radius has to stay below that.
            node->m_gotoProcedure.m_acceptanceRadius = 60.0f;
            return node;
        }, byHand);
    }
    // Calls the component's update directly, one Frame of time per call. One call is enough to
    // take the decision and start the action below the decorator, which is what the decorator
    // tests count.
    void Update(int32 updates = 1)
    {
        for (int32 i = 0; i < updates; ++i) m_component->UpdateBehavior(Frame);
    }

    // Set by BuildDecorator and replaced with each tree it builds, so read it after the latest
    // build. It stays null in tests that build only the search.
    QAITestActionNode* m_search = nullptr;
};
}

TEST_F(QAIInvestigationNodesTest, TheDecoratorAdmitsOnlyAFreshTargetNotYetSeenThrough)
{
    // The first row is the one admitted. The other rows differ from it in a single input, so a
    // wrong result points at the condition that was ignored.
    struct FCase
    {
        const char* name;
        uint8 entry;
        bool sensed;
        bool spotted;
        // Becomes m_needsInvestigation on the sensed record; it has no effect in a row where
        // nothing is sensed.
        bool newLocation;
        bool admitted;
    };
    const FCase cases[] = {
        {"fresh", QAIBBE_Target, true, false, true, true},
        {"no entry", QAIBBE_COUNT, true, false, true, false},
        {"no target", QAIBBE_Target, false, false, true, false},
        {"already visible", QAIBBE_Target, true, true, true, false},
        {"nothing new", QAIBBE_Target, true, false, false, false},
    };
    AActor* actor = SpawnMarker(FVector(0.0f, 500.0f, 0.0f));
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one component. Without clearing both the list and the blackboard entry,
        // "no target" would still find the actor sensed for the case before it.
        m_component->GetTargetList()->ClearTargets();
        m_component->GetBlackboard().GetEntry(QAIBBE_Target) = QAIBlackboardEntryData();
        if (c.sensed)
        {
            // The flags are written after sensing and before the tree is built, so the row's
            // values are the ones the decorator sees.
            FQAITarget& target = SenseTarget(actor, FVector(0.0f, 500.0f, 0.0f));
            target.m_isSpotted = c.spotted;
            target.m_needsInvestigation = c.newLocation;
        }
        // A new tree per case gives a new recording action, so the start count below belongs to
        // this case alone.
        BuildDecorator(c.entry);
        ASSERT_NE(m_search, nullptr);
        Update();
        // Admission is read from the child: one update starts it exactly once if the decorator
        // lets it through, and not at all otherwise.
        EXPECT_EQ(m_search->m_starts, c.admitted ? 1 : 0);
    }
}

TEST_F(QAIInvestigationNodesTest, AnActionBelowTheDecoratorPutsTheAgentIntoSearchingWithTheTargetOnlyAlertedTo)
{
    AActor* actor = SpawnMarker(FVector(0.0f, 500.0f, 0.0f));
    SenseTarget(actor, FVector(0.0f, 500.0f, 0.0f));
    // Idle and charging are the opposites of what is expected below, so both checks prove a change
    // and not a leftover default.
    m_pawn->SetStanceInternal(QAIS_Idle);
    m_pawn->SetIsCharging(true);
    BuildDecorator(QAIBBE_Target);
    Update();
    ASSERT_EQ(m_search->m_starts, 1);
    EXPECT_EQ(m_pawn->GetStance(), QAIS_Searching);
    EXPECT_FALSE(m_pawn->IsCharging());
    EXPECT_EQ(m_pawn->m_currentAttackTarget.Get(), actor);
    EXPECT_TRUE(m_component->m_isOnlyAlertedToCombatTarget);
    EXPECT_EQ(m_pawn->GetLastSharedTargetRange(), -1.0f) << "a target only alerted to is not shared";
}

TEST_F(QAIInvestigationNodesTest, ACombatTargetIsSetOnceAndSharedOnlyWhenNotOnlyAlerted)
{
    AActor* actor = SpawnMarker(FVector(0.0f, 500.0f, 0.0f));
    SenseTarget(actor, FVector(0.0f, 500.0f, 0.0f));
    m_pawn->SetStanceInternal(QAIS_InCombat);
    // The order of the calls matters. The only-alerted call comes first, while the shared range
    // still has its unset -1; after a sharing call a wrongly shared target could not be told from
    // the earlier one.
    m_component->SetCurrentAttackTarget(actor, true);
    EXPECT_EQ(m_pawn->m_currentAttackTarget.Get(), actor);
    EXPECT_TRUE(m_component->m_isOnlyAlertedToCombatTarget);
    EXPECT_EQ(m_pawn->GetLastSharedTargetRange(), -1.0f) << "only alerted: kept to itself";
    // The same actor again, with just the flag changed: being already the current target must not
    // suppress the sharing.
    m_component->SetCurrentAttackTarget(actor, false);
    EXPECT_FALSE(m_component->m_isOnlyAlertedToCombatTarget);
    EXPECT_GE(m_pawn->GetLastSharedTargetRange(), 0.0f) << "a combat target is shared with the AIs nearby";
    m_component->SetCurrentAttackTarget(nullptr, false);
    EXPECT_EQ(m_pawn->m_currentAttackTarget.Get(), nullptr);
    EXPECT_FALSE(m_component->m_isOnlyAlertedToCombatTarget);
}

// ---- the human search ---------------------------------------------------------------------------------

TEST_F(QAIInvestigationNodesTest, TheHumanSearchWalksThereStandsLooksAroundAndGivesUpAfterItsTime)
{
    // the agent stands at (-1000, 0); from the sensed place the point 2048 units along -x is on the
    // floor, the one along +x far beyond its edge
    AActor* actor = SpawnMarker(FVector::ZeroVector);
    // Along -x the point is at 600 - 2048 = -1448, along +x at 600 + 2048 = 2648. Moving this
    // place or resizing the floor changes which look-around points can be reached.
    const FVector sensed(600.0f, 0.0f, 0.0f);
    SenseTarget(actor, sensed);
    QAIHumanInvestigateTargetNode* node = BuildSearch();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    // The evaluation alone fills in the target and the search centre; no step of the walk has run
    // yet.
    EXPECT_EQ(node->GetTargetActor(), actor);
    EXPECT_EQ(node->m_searchCenter, sensed);

    // Negative means "not happened yet". Both times are taken once, at the first frame that meets
    // their condition, and later frames leave them alone.
    float arrival = -1.0f;
    float leftCentre = -1.0f;
    FVector arrivedAt;
    bool reachedPoint = false;
    // The limit of 1800 executions has to cover the 1600-unit walk and the whole look-around, or
    // the result would still be pending.
    const QAINodeResultStatus result = Execute(node, 60 * 30, [&](int32) {
        if (arrival < 0.0f && node->m_isLookingAround)
        {
            arrival = Now();
            arrivedAt = m_pawn->GetActorLocation();
        }
        // Leaving is noticed 100 units from the sensed place, so this time is a little later than
        // the actual departure.
        if (arrival >= 0.0f && leftCentre < 0.0f && DistanceTo(sensed) > 100.0f) leftCentre = Now();
        const float range = node->m_randomLocationsRange;
        // The offsets start from where the agent stopped, which may be short of the sensed place
        // by the acceptance radius. All four directions count, since the test does not fix which
        // one is chosen.
        for (const FVector& offset : {FVector(range, 0, 0), FVector(0, range, 0), FVector(0, -range, 0), FVector(-range, 0, 0)})
        {
            reachedPoint = reachedPoint || (arrival >= 0.0f && DistanceTo(arrivedAt + offset) < 150.0f);
        }
    });
    EXPECT_EQ(result, QAINRS_Succeeded);
    ASSERT_GE(arrival, 0.0f) << "it reached the sensed place";
    EXPECT_LT(FVector::Dist2D(arrivedAt, sensed), 100.0f);
    ASSERT_GE(leftCentre, 0.0f) << "it moved on to a look-around point";
    // Both times are sampled once a frame, hence the allowance of one Frame below 5 s. The upper
    // bound of 6 s leaves room for walking out of the 100-unit circle.
    EXPECT_GE(leftCentre - arrival, 5.0f - Frame) << "after standing for the move interval";
    EXPECT_LT(leftCentre - arrival, 6.0f);
    EXPECT_TRUE(reachedPoint) << "a look-around point 2048 units from the sensed place";
    // The 25 s run from the arrival and include the standing and the walks between points; they do
    // not start again at each point.
    EXPECT_NEAR(Now() - arrival, 25.0f, 0.2f) << "given up the look-around time after the arrival";
}

TEST_F(QAIInvestigationNodesTest, ATargetSensedElsewhereWhileLookingAroundSendsTheAgentThere)
{
    AActor* actor = SpawnMarker(FVector::ZeroVector);
    SenseTarget(actor, FVector(-700.0f, 0.0f, 0.0f));
    QAIHumanInvestigateTargetNode* node = BuildSearch();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    // 300 executions cover the 300 units from -1000 to -700 and end within the look-around, so the
    // node is still pending.
    const QAINodeResultStatus looking = Execute(node, 300, [&](int32) {});
    ASSERT_EQ(looking, QAINRS_Pending);
    ASSERT_TRUE(node->m_isLookingAround);

    SenseTarget(actor, FVector(-700.0f, 900.0f, 0.0f));
    // One execution must do the whole switch: end the look-around, take over the new centre and
    // aim the walk at it.
    ASSERT_EQ(node->Execute(Frame, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_FALSE(node->m_isLookingAround) << "the look-around ended";
    EXPECT_EQ(node->m_searchCenter, FVector(-700.0f, 900.0f, 0.0f));
    EXPECT_EQ(node->m_destination, node->m_searchCenter);
    // The frame limit keeps a lost agent from looping forever, and the assert inside stops at once
    // if the node ends early.
    for (int32 frame = 0; frame < 600 && !node->m_isLookingAround; ++frame)
    {
        Tick();
        ASSERT_EQ(node->Execute(Frame, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    }
    EXPECT_TRUE(node->m_isLookingAround) << "it looks around the new place";
    EXPECT_LT(DistanceTo(FVector(-700.0f, 900.0f, 0.0f)), 100.0f);
}

TEST_F(QAIInvestigationNodesTest, AStuckHumanSearchFailsWithoutStoppingItsWalk)
{
    SenseTarget(SpawnMarker(FVector::ZeroVector), FVector(-300.0f, 0.0f, 0.0f));
    QAIHumanInvestigateTargetNode* node = BuildSearch();
    ASSERT_EQ(Evaluate(node), QAINRS_Succeeded);
    EXPECT_EQ(ExecuteUntilStuck(node), QAINRS_Failed);
    // The failing node leaves its walk running, so code that needs the agent to stand still
    // afterwards must stop it itself.
    EXPECT_TRUE(node->m_gotoProcedure.m_isActive) << "left to whatever runs next";
}

TEST_F(QAIInvestigationNodesTest, WithoutATargetTheHumanSearchFailsBothSteps)
{
    QAIHumanInvestigateTargetNode* node = BuildSearch();
    EXPECT_EQ(node->EvaluateForExecution(Frame, QAIUT_FirstUpdate), QAINRS_Failed);
    // Started in spite of the failed evaluation, to show that the execution checks for a target on
    // its own.
    node->StartExecution(m_component);
    EXPECT_EQ(node->Execute(Frame, QAIUT_FirstUpdate, 0), QAINRS_Failed);
    EXPECT_EQ(node->GetDebugName(), FString::Printf("Human investigate targets Last Known Position (%i)", node->m_id));
}

TEST_F(QAIInvestigationNodesTest, InATreeASuspiciousAgentInvestigatesTheSensedPlace)
{
    AActor* actor = SpawnMarker(FVector::ZeroVector);
    SenseTarget(actor, FVector(-400.0f, 600.0f, 0.0f));
    QAIInvestigateTargetNode* decorator = BuildTree<QAIInvestigateTargetNode>([](QAINode* root) {
        QAIInvestigateTargetNode* investigate = QAIBuildInvestigateTarget(root, "investigate");
        investigate->m_targetEntry = QAIBBE_Target;
        QAIHumanInvestigateTargetNode* search = QAIBuildHumanInvestigateTarget(investigate, "human");
        search->m_targetEntry = QAIBBE_Target;
        // Shortened from the 25 s seen in the hand-driven test, so that the search can finish
        // within the 900 ticks below.
        search->m_lookAroundDuration = 1.0f;
        return investigate;
    }, false);
    ASSERT_NE(decorator, nullptr);
    ASSERT_NE(m_done, nullptr);
    // The cast relies on the search being the first child built under the decorator.
    const auto* search = static_cast<const QAIHumanInvestigateTargetNode*>(decorator->GetFirstChild());
    bool searched = false;
    for (int32 frame = 0; frame < 900 && m_done->m_starts == 0; ++frame)
    {
        Tick();
        // Both must hold in the same frame: the stance comes from the decorator, the looking
        // around from its child.
        searched = searched || (search->m_isLookingAround && m_pawn->GetStance() == QAIS_Searching);
    }
    EXPECT_TRUE(searched) << "it looked around the place, searching";
    EXPECT_EQ(m_done->m_starts, 1) << "the search succeeded";
}

TEST_F(QAIInvestigationNodesTest, WhenNoPointAroundIsReachableTheDestinationStaysThePointJustReached)
{
    // a 300 x 300 floor: the look-around points lie far off it and no direction is clear for 400 units
    FNavMeshBuildInput input;
    // The agent stands in the middle, 150 units from each edge and about 212 from the corners, so
    // a clear 400-unit step does not exist.
    input.AddQuad(FVector(-1150, -150, 0), FVector(-850, -150, 0), FVector(-850, 150, 0), FVector(-1150, 150, 0));
    ASSERT_TRUE(m_nav.Build(input));
    QAIHumanInvestigateTargetNode* node = BuildSearch();
    // LookAround() is called without a walk before it, so the test sets the point just reached by
    // hand.
    node->m_destination = FVector(-1000.0f, 0.0f, 0.0f);
    // True even though no point was found: the agent keeps its place and the search goes on.
    EXPECT_TRUE(node->LookAround());
    EXPECT_EQ(node->m_destination, FVector(-1000.0f, 0.0f, 0.0f));

    // on the big floor a clear spot 400 units away is taken when no look-around point can be reached
    ASSERT_TRUE(m_nav.Build(QAINavTest::MakeFloorInput()));
    node->m_randomLocationsRange = 9000.0f;
    EXPECT_TRUE(node->LookAround());
    // Just the distance is checked, as any clear direction will do.
    EXPECT_NEAR(FVector::Dist2D(node->m_destination, m_pawn->GetActorLocation()), 400.0f, 1.0f);
}

TEST_F(QAIInvestigationNodesTest, OnAHazardWithNoWayOutTheDestinationStaysThePointJustReachedNotTheWorldsOrigin)
{
    FNavMeshBuildInput input;
    input.AddQuad(FVector(-1150, -150, 0), FVector(-850, -150, 0), FVector(-850, 150, 0), FVector(-1150, 150, 0));
    ASSERT_TRUE(m_nav.Build(input));
    // The path flags hold one bit per hazard kind, so the enum value is shifted; the actor
    // registered below uses the same kind.
    m_pawn->m_pathFlags = 1 << QEAIPFF_Fire;
    m_nav.m_aiWorld->RegisterNavBlockingActor(SpawnMarker(FVector(-1000.0f, 0.0f, 0.0f)), QEAIPFF_Fire, 60.0f);
    QAIHumanInvestigateTargetNode* node = BuildSearch();
    NavNodeRef polygon = INVALID_NAVNODEREF;
    // Guards the setup: if the agent were not on an excluded polygon, the checks below would pass
    // without touching the hazard case.
    ASSERT_TRUE(m_nav.m_navMesh->IsOnExcludedPoly(m_pawn->GetActorLocation(), node->m_gotoProcedure.GetQueryFilter(false), polygon, m_pawn))
        << "the agent stands in the hazard";
    node->m_destination = FVector(-1000.0f, 0.0f, 0.0f);
    EXPECT_TRUE(node->LookAround());
    // A zero vector, the world's origin, would lie 850 units beyond this floor's edge.
    EXPECT_EQ(node->m_destination, FVector(-1000.0f, 0.0f, 0.0f));
}
