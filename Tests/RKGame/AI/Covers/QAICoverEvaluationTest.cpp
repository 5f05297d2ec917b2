// The evaluation pass over a combat zone (points per tick, the pending cover it leaves, the distances
// it takes while the target can or cannot be reached), the agent running to cover in a small tree
// woken by the better-cover event, the clients' view of the running flag and the debug record.
#include "RKGame/AI/Covers/QAICoverTestWorld.h"

#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "AI/Behavior/Nodes/QAIGotoActorNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Targets/QAITarget.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"

// An animation instance that notes what it hears of running to cover.
class UQCoverTestAnimInstance : public UQAnimGraphInstance
{
    // This and IMPLEMENT_CLASS below register the class with the object system, so that
    // StaticClass() can name it to the mesh and Cast can recognise the instance the mesh creates.
    DECLARE_CLASS(UQCoverTestAnimInstance, UQAnimGraphInstance)

public:
    using Super::Super;
    // Appends instead of overwriting, so a test sees the order of the calls and also notices a
    // state announced twice.
    void OnRunToCoverStateChanged(bool isRunningToCover) override { m_changes.Add(isRunningToCover ? 1 : 0); }
    TArray<uint8> m_changes;  // 1 running, 0 not
};
IMPLEMENT_CLASS(UQCoverTestAnimInstance, "/Script/RKGameTests", CLASS_None)

namespace
{
// Claims the pending cover, runs to it with the go-to procedure and starts the cover timer there.
class QAIRunToCoverTestNode : public QAIGotoActorNode
{
public:
    static inline const QAINodeType s_type = {"QAIRunToCoverTestNode", &QAIGotoActorNode::s_type};

    const QAINodeType* GetType() const override { return &s_type; }
    // The claim comes before the base evaluation because the goal is taken from the claimed point.
    // It is made on the first update alone: a successful claim empties the pending cover, so later
    // updates just let the base go on. A failed claim fails the node before any movement is
    // evaluated.
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override
    {
        if (updateType == QAIUT_FirstUpdate)
        {
            UQAITakeCoverComponent* takeCover = TakeCover();
            const FQAICoverPoint* claimed = takeCover ? takeCover->TryOccupyPendingCover() : nullptr;
            if (!claimed) return QAINRS_Failed;
            m_target = nullptr;
            // The location is copied rather than the point kept, because points live in the zone's
            // list and move when that list grows.
            m_goalLocation = claimed->m_location;
        }
        return QAIGotoActorNode::EvaluateForExecution(deltaTime, updateType);
    }
    void StartExecution(UQAIBehaviorComponent* component) override
    {
        QAIGotoActorNode::StartExecution(component);
        if (UQAITakeCoverComponent* takeCover = TakeCover()) takeCover->OnStartRunningToCover();
    }
    // Any result but pending ends the run, so a failed run clears the flag as well. The timer
    // starts on success alone, which makes a started timer proof that the agent arrived.
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override
    {
        const QAINodeResultStatus result = QAIGotoActorNode::Execute(deltaTime, updateType, reserved);
        UQAITakeCoverComponent* takeCover = TakeCover();
        if (takeCover && result != QAINRS_Pending) takeCover->SetIsRunningToCover(false);
        if (takeCover && result == QAINRS_Succeeded) takeCover->StartCoverTimer();
        return result;
    }
    // Goes from the procedure's controller to its pawn and on to the component, giving null when a
    // link is missing. The callers check for that; on the first evaluation a null makes the node
    // fail.
    UQAITakeCoverComponent* TakeCover() const
    {
        const AQAIController* controller = m_gotoProcedure.m_controller.Get();
        const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
        return pawn ? pawn->GetTakeCoverComponent() : nullptr;
    }
};

// The log outlives the world: tearing the world down aborts the running tree, whose nodes log.
struct FQAICoverTestLog
{
    FQAITestLog m_log;
};

// The order of the bases matters. Bases are destroyed in reverse order, so the log, being first,
// is still there while the world comes down and the aborted nodes write to it.
class QAICoverEvaluationTest : public FQAICoverTestLog, public ::testing::Test, public FQAICoverTestWorld
{
protected:
    // A fatal failure here keeps the test body from running, so the tests use these pointers
    // without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(m_built);
        ASSERT_NE(m_takeCover, nullptr);
        ASSERT_NE(m_evaluator, nullptr);
    }
    void TearDown() override { s_test = nullptr; }

    // Steps of one pass until it finishes (at most 100).
    int32 RunPass()
    {
        m_takeCover->StartCoverEvaluation();
        // Counting starts at 1 because the call that returns false is a step too: true, true,
        // false gives 3.
        int32 steps = 1;
        while (m_takeCover->EvaluateCoverStep() && steps < 100) ++steps;
        return steps;
    }
    // A cover at location facing the player.
    FQAICoverPoint* FacingCover(const FVector& location)
    {
        const FVector toPlayer = m_player->GetActorLocation() - location;
        // Height plays no part in the yaw. From (0, 300) to a player at (1000, 0) the difference
        // is (1000, -300), which gives about -16.7 degrees.
        return Cover(location, FMath::RadiansToDegrees(FMath::Atan2(toPlayer.Y, toPlayer.X)));
    }

    // sel(seq(gate on BetterCoverFound, run to cover), react to BetterCoverFound(Idle)): the agent idles
    // until a better cover is found, then runs to it.
    static QAIBehaviorNode* CoverTree(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
    {
        QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Selector, "Cover", "");
        if (!root) return nullptr;
        QAICompositeNode* branch = QAIBuildComposite(root, QAICT_Sequence, "");
        QAIEventGateNode* gate = QAIBuildEventGate(branch, "");
        gate->m_event = QAIBHE_BetterCoverFound;
        // The builder is a static function handed over by pointer, so it reaches the fixture
        // through s_test, which must be set before the behavior is run.
        s_test->m_runToCover = QAIBuildNode<QAIRunToCoverTestNode>(gate, "run to cover");
        s_test->m_runToCover->m_gotoProcedure.m_acceptanceRadius = 60.0f;
        s_test->m_runToCover->m_gotoProcedure.m_acceptanceHeight = 100.0f;
        // Closing the sequence makes the next node, although built from the branch, land beside it
        // under the selector. Left open, the idle part would become a further step of the run.
        branch->m_isClosed = true;
        QAITestDecoratorNode* react = QAIBuildNode<QAITestDecoratorNode>(branch, "R", &s_test->m_log);
        react->AddEvent(QAIBHE_BetterCoverFound);
        QAITestActionNode* idle = QAIBuildNode<QAITestActionNode>(react, "Idle", &s_test->m_log, std::string(""), std::string("p"));
        return QAIFinishBehavior(idle);
    }

    // Set by the test that runs CoverTree and cleared in TearDown, so that it never points at a
    // destroyed fixture.
    static inline QAICoverEvaluationTest* s_test = nullptr;
    // Filled in by CoverTree; once it is not null, the tree has been built.
    QAIRunToCoverTestNode* m_runToCover = nullptr;
};
}  // namespace

// A step rates the budget plus one, and a negative budget counts as zero. With five points, budget
// 1 rates 2, 2 and 1 in three steps, budget 2 rates 3 and 2, budget 4 rates all five at once, and
// budgets 0 and -3 rate one point a step. The step that rates the last point already returns
// false.
TEST_F(QAICoverEvaluationTest, EachStepRatesOneMorePointThanItsBudgetSoFivePointsTakeThreeSteps)
{
    for (int32 i = 0; i < 5; ++i) FacingCover(FVector(-200.0f * i, 400.0f, 0.0f));
    ASSERT_EQ(m_zone->GetCoverPointCount(), 5);
    struct FCase
    {
        int32 budget;  // the row's
        int32 steps;
    };
    const FCase cases[] = {{1, 3}, {0, 5}, {2, 2}, {4, 1}, {10, 1}, {-3, 5}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.budget);
        FQS_CharacterDataTableRow row = QAICoverTest::CoverRow();
        row.m_numCoverToRatePerTick = c.budget;
        m_takeCover->UpdateFromCharacterData(row);
        EXPECT_EQ(RunPass(), c.steps);
        // The count stays 5 through all the cases, so a new pass starts with an empty list of
        // records.
        EXPECT_EQ(m_takeCover->m_lastCoverEvaluationDetails.Num(), 5) << "every point rated once";
    }
    // no zone near the pawn: the pass ends at once with nothing
    m_takeCover->m_combatZoneSearchRadius = 10.0f;
    // Starting without a zone is allowed: the zone reference stays invalid and the first step
    // returns false, so a caller needs no check between the two calls.
    m_takeCover->StartCoverEvaluation();
    EXPECT_FALSE(m_takeCover->m_coverEvaluation.m_combatZoneEval.IsValid());
    EXPECT_FALSE(m_takeCover->EvaluateCoverStep());
}

TEST_F(QAICoverEvaluationTest, APassLeavesItsBestPositiveCoverPendingUnlessTheAgentHoldsOrAwaitsIt)
{
    FQAICoverPoint* north = FacingCover(FVector(0.0f, 300.0f, 0.0f));
    FQAICoverPoint* south = FacingCover(FVector(0.0f, -300.0f, 0.0f));
    FQAICoverPoint* away = Cover(FVector(-300.0f, 0.0f, 0.0f), 180.0f);
    // Both are looked up again because adding covers can move the zone's list and leave the
    // earlier pointers dangling.
    north = FacingCover(FVector(0.0f, 300.0f, 0.0f));
    south = FacingCover(FVector(0.0f, -300.0f, 0.0f));
    ASSERT_NE(away, nullptr);
    TArray<FQS_DetailCoverEvaluation> records;
    // The limits are squared distances. From 0 to 1e12 they let any distance on this floor
    // through, so the two ratings differ by their parts alone.
    const float northRating = m_evaluator->RateCoverPoint(north, 0.0f, 1e12f, records, nullptr, 115.0f);
    const float southRating = m_evaluator->RateCoverPoint(south, 0.0f, 1e12f, records, nullptr, 115.0f);
    ASSERT_GT(northRating, 0.0f);
    ASSERT_NEAR(northRating, southRating, 1e-3f) << "the two covers mirror each other";
    // The mirrored ratings may still differ in their last bits, so the expected winner is read
    // from the measured values instead of being fixed to one side.
    FQAICoverPoint* better = northRating >= southRating ? north : south;
    FQAICoverPoint* other = better == north ? south : north;

    struct FCase
    {
        const char* name;
        FQAICoverPoint* current;
        FQAICoverPoint* pending;
        bool allAway;
        FQAICoverPoint* expectedPending;
    };
    // The held cover gets a bonus of 2, far more than the 0.001 by which the two may differ, so
    // holding either one leaves nothing pending. A cover that is already pending is rated like a
    // free one and wins again.
    const FCase cases[] = {
        {"free: the better cover", nullptr, nullptr, false, better},
        {"holding the better: it keeps it", better, nullptr, false, nullptr},
        {"holding the other: its bonus keeps it against an equal one", other, nullptr, false, nullptr},
        {"already pending: stays pending", nullptr, better, false, better},
        {"no positive rating: nothing", nullptr, nullptr, true, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rotations and occupants are restored first, since the cases change the same two points
        // and would otherwise inherit the state of the one before.
        north->m_rotation = (m_player->GetActorLocation() - north->m_location).GetSafeNormal2D().Rotation();
        south->m_rotation = (m_player->GetActorLocation() - south->m_location).GetSafeNormal2D().Rotation();
        if (c.allAway) north->m_rotation.Yaw = south->m_rotation.Yaw = 180.0f;
        north->m_occupant.Reset();
        south->m_occupant.Reset();
        m_takeCover->m_currentCover = c.current ? RefOf(c.current) : FQAICoverPointRef();
        // A hold has two sides, the component's reference and the point's occupant, and both must
        // agree for the cover to count as held.
        if (c.current) c.current->m_occupant = m_pawn;
        m_takeCover->m_pendingCover = c.pending ? RefOf(c.pending) : FQAICoverPointRef();
        RunPass();
        EXPECT_EQ(m_takeCover->GetPendingCover(), c.expectedPending);
        EXPECT_EQ(m_takeCover->GetCurrentCover(), c.current) << "a pass claims nothing";
    }
}

// The flag decides which distance limits a pass uses. It is written directly here, so the player
// and the cover stay where they are and the limits are the one thing that changes.
TEST_F(QAICoverEvaluationTest, WhileTheTargetCannotBeReachedTheCoverMayLieFartherFromIt)
{
    FQAICoverPoint* far = FacingCover(FVector(-800.0f, -300.0f, 0.0f));  // 1830 from the player: beyond 1500
    ASSERT_NE(far, nullptr);
    m_takeCover->m_isTargetReachable = true;
    RunPass();
    // A rejected point leaves a record too, and its error string tells which check turned it down.
    ASSERT_EQ(m_takeCover->m_lastCoverEvaluationDetails.Num(), 1);
    EXPECT_EQ(m_takeCover->m_lastCoverEvaluationDetails[0].m_errorString, FString("Not within combat distance"));
    EXPECT_EQ(m_takeCover->GetPendingCover(), nullptr);
    m_takeCover->m_isTargetReachable = false;
    RunPass();
    EXPECT_EQ(m_takeCover->m_lastCoverEvaluationDetails[0].m_errorString, FString());
    EXPECT_EQ(m_takeCover->GetPendingCover(), far);
}

// Runs the whole chain: passes made during ticks leave a pending cover, the event wakes the idle
// tree, and the node claims the cover, runs there and starts the timer. Two unusable covers are
// added so that the choice is a real one.
TEST_F(QAICoverEvaluationTest, AnAgentInCombatRunsToTheBetterCoverItFoundAndStartsItsTimerThere)
{
    s_test = this;
    FQAICoverPoint* cover = FacingCover(FVector(0.0f, 300.0f, 0.0f));
    Cover(FVector(300.0f, -800.0f, 0.0f), 0.0f);    // behind the wall: the player is not seen from it
    Cover(FVector(-300.0f, -300.0f, 0.0f), 180.0f);  // faces away
    cover = FacingCover(FVector(0.0f, 300.0f, 0.0f));
    // Kept as a reference because the test ticks for many frames before it looks at the point
    // again.
    const FQAICoverPointRef coverRef = RefOf(cover);
    m_pawn->GetMesh()->SetAnimInstanceClass(UQCoverTestAnimInstance::StaticClass());
    UQCoverTestAnimInstance* anim = Cast<UQCoverTestAnimInstance>(m_pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    UQAIBehaviorComponent* behavior = m_controller->GetBehaviorComponent();
    behavior->SetComponentTickEnabled(true);
    behavior->RunBehavior(&CoverTree, FQS_AIBehaviorCreationData());
    ASSERT_NE(m_runToCover, nullptr);
    Tick();
    EXPECT_TRUE(behavior->IsReactingToEvent(QAIBHE_BetterCoverFound)) << "the tree idles until a better cover is found";
    EXPECT_EQ(m_takeCover->GetPendingCover(), nullptr);

    bool sawRunning = false;
    // The timer start is negative until the timer runs, so the loop ends on arrival or gives up
    // after 900 frames. The flag is sampled inside the loop because it is cleared again by the
    // time the timer starts.
    for (int32 frame = 0; frame < 900 && m_takeCover->m_coverTimerStart < 0.0f; ++frame)
    {
        Tick();
        sawRunning = sawRunning || m_takeCover->IsRunningToCover();
    }
    EXPECT_TRUE(sawRunning);
    EXPECT_GT(m_takeCover->m_coverTimerStart, 0.0f) << "it reached the cover";
    EXPECT_FALSE(m_takeCover->IsRunningToCover());
    EXPECT_EQ(m_takeCover->m_currentCover, coverRef);
    EXPECT_EQ(coverRef.Get()->m_occupant.Get(), m_pawn);
    EXPECT_EQ(m_takeCover->GetPendingCover(), nullptr);
    // Wider than the acceptance radius of 60 given to the run, to leave room for where the pawn
    // comes to rest.
    EXPECT_LT(FVector::Dist2D(m_pawn->GetActorLocation(), coverRef.Get()->m_location), 100.0f);
    EXPECT_GT(m_takeCover->m_runToCoverStartTime, 0.0f);
    EXPECT_TRUE(m_controller->m_sensorVisionComponent->m_visionOffset.Equals(coverRef.Get()->m_rotation.Vector() * 115.0f, 0.01f));
    // Exactly two: one call at the start, one at the end, and no repeats in between.
    ASSERT_EQ(anim->m_changes.Num(), 2);
    EXPECT_EQ(anim->m_changes[0], 1);
    EXPECT_EQ(anim->m_changes[1], 0);

    // held, the cover stays the agent's through the next passes
    Tick(30);
    EXPECT_EQ(m_takeCover->GetPendingCover(), nullptr);
    EXPECT_EQ(m_takeCover->m_currentCover, coverRef);
}

TEST_F(QAICoverEvaluationTest, TheDebugRecordShowsTheCoverStateOfTheAgent)
{
    FQAICoverPoint* cover = FacingCover(FVector(0.0f, 300.0f, 0.0f));
    RunPass();
    ASSERT_EQ(m_takeCover->GetPendingCover(), cover);
    // The target's entry in the list supplies the record's visibility; the end of the test flips
    // its spotted flag to show that.
    FQAITarget* entry = m_controller->GetTargetListComponent()->GetAndCreateTarget(m_player, true);
    ASSERT_NE(entry, nullptr);
    entry->m_isSpotted = true;
    // With the clock fixed at 100, the times in the cases read as ages: 98 is two seconds ago.
    GetWorld()->TimeSeconds = 100.0f;

    struct FCase
    {
        const char* name;
        QE_AIStance stance;
        float runToCover;  // world seconds
        float openFight;
        float timerStart;
        bool allowed, inCombat, inCover, reached;
        float timeLeft;
    };
    constexpr float Unset = -3.4028235e38f;
    // The later of the two start times tells what the agent is doing. Open fight at 98 after a run
    // at 90: 2 of 5 seconds are gone, 3 remain, and cover is not allowed yet. A timer started at
    // 97 has used 3 of 8 seconds, so 5 remain. Running has no time left to show because no timer
    // runs, and roaming shows none either, although its times equal those of the case before.
    const FCase cases[] = {
        {"fighting in the open for 2 s", QAIS_InCombat, 90.0f, 98.0f, Unset, false, true, false, false, 3.0f},
        {"running to cover", QAIS_InCombat, 99.0f, 90.0f, Unset, true, true, true, false, Unset},
        {"in cover for 3 s", QAIS_InCombat, 95.0f, 90.0f, 97.0f, true, true, true, true, 5.0f},
        {"roaming", QAIS_Roaming, 95.0f, 90.0f, 97.0f, false, false, true, true, Unset},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pawn->SetStanceInternal(c.stance);
        m_takeCover->m_runToCoverStartTime = c.runToCover;
        m_takeCover->m_coverTimeStamp = c.openFight;
        m_takeCover->m_coverTimerStart = c.timerStart;
        FQS_AICoverEvaluationData data;
        m_takeCover->GetCoverDebugData(data);
        EXPECT_EQ(data.m_isAllowedToEnterCover, c.allowed);
        EXPECT_TRUE(data.m_isTargetConsideredVisible);
        EXPECT_EQ(data.m_isInCombatBehavior, c.inCombat);
        EXPECT_EQ(data.m_isInCoverBehavior, c.inCover);
        EXPECT_EQ(data.m_hasReachedCover, c.reached);
        EXPECT_EQ(data.m_timeLeftInBhv, c.timeLeft);
        // The pass left the cover pending without claiming it, so there is a highest rated
        // location but no current one.
        EXPECT_TRUE(data.m_currentCoverLocation.IsZero());
        EXPECT_EQ(data.m_highestRatedCoverLocation, cover->m_location);
        EXPECT_EQ(data.m_coverEvaluationDetails.Num(), 1);
    }
    entry->m_isSpotted = false;
    FQS_AICoverEvaluationData data;
    m_takeCover->GetCoverDebugData(data);
    EXPECT_FALSE(data.m_isTargetConsideredVisible);
}
