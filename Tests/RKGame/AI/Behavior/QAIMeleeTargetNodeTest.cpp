// The melee procedure and the melee-target node on an armed agent facing a player pawn: attacks start
// through the pawn's weapon and hurt the player by the game's damage road, the facing test, the start
// and the pursuit of the node with their result codes, and the attack budget.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"

#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"
#include "AI/Components/QAIFleeOrMeleeComponent.h"
#include "Core/Misc/AssertionMacros.h"

#include <gtest/gtest.h>

namespace
{
// Holds the melee world and the ways to run a node in it. A test either ticks the world and lets
// the component run the tree, or calls HoldTree() and steps the node itself through
// EvaluateAndStart() and Execute(). Mixing the two would execute the node twice per step. The
// googletest fixture is constructed anew for each test, so phases, health and clock do not carry
// over between tests, though they do between the cases of one loop.
class QAIMeleeTargetNodeTest : public ::testing::Test
{
protected:
    // A tree of one melee-target node on the blackboard's target that starts without a path.
    QAIMeleeTargetNode* RunMeleeTree(const std::function<void(QAIMeleeTargetNode&)>& tune = nullptr)
    {
        // Filled inside the builder lambda, which runs during RunTree. Every call builds another
        // tree, so tests use the pointer from their latest call.
        QAIMeleeTargetNode* built = nullptr;
        m_world.RunTree([&](QAINode* root) {
            built = QAIBuildMeleeTarget(root, "melee");
            built->m_targetEntry = QAIBBE_Target;
            built->m_startWithoutPath = true;
            // Applied last, so a test can override the defaults above, as the evaluation test does
            // with the target entry.
            if (tune) tune(*built);
            return built;
        });
        return built;
    }
    QAIActiveBehaviorNode* Root() const { return m_world.m_component->GetMainBehavior(); }
    // The node's evaluation walked by hand, then its start, as the root does.
    QAINodeResultStatus EvaluateAndStart(QAIMeleeTargetNode& node)
    {
        QAINodeResultStatus result = node.EvaluateForExecution(0.1f, QAIUT_FirstUpdate);
        // At most ten further updates. A node still pending after that is not started, and the
        // pending result makes the caller's comparison fail instead of hanging the test.
        for (int32 i = 0; i < 10 && result == QAINRS_Pending; ++i) result = node.EvaluateForExecution(0.1f, QAIUT_ContinuousUpdate);
        if (result == QAINRS_Succeeded) node.StartExecution(m_world.m_component);
        return result;
    }
    // The tree stays built but the component no longer runs it, so that a test drives the node itself.
    void HoldTree() { m_world.m_component->SetComponentTickEnabled(false); }

    FQAIMeleeTestWorld m_world;
};
}

TEST_F(QAIMeleeTargetNodeTest, TheRunningNodeThrustsAtThePlayerAndHurtsItThroughTheWeapon)
{
    const float health = m_world.m_player->GetHealth();
    ASSERT_GT(health, 0.0f);
    QAIMeleeTargetNode* node = RunMeleeTree();
    ASSERT_NE(node, nullptr);
    bool attacked = false;
    // Ends with the first loss of health, or after 40 ticks if the thrust never lands.
    for (int32 frame = 0; frame < 40 && m_world.m_player->GetHealth() >= health; ++frame)
    {
        m_world.Tick();
        // The checks inside run once, in the first frame in which the attack is seen.
        if (m_world.m_pawn->IsMeleeAttacking() && !attacked)
        {
            attacked = true;
            EXPECT_EQ(Root()->m_activeAction, node) << "the node runs while it attacks";
            EXPECT_EQ(m_world.m_controller->GetFocusActor(), m_world.m_player) << "the attack looks at its target";
            EXPECT_TRUE(node->m_meleeProcedure.m_isActive || node->m_meleeProcedure.m_attackStarted);
        }
    }
    EXPECT_TRUE(attacked);
    EXPECT_LT(m_world.m_player->GetHealth(), health) << "the thrust reached the player";
    // the swing runs out: the procedure notices and lets go of the focus
    for (int32 frame = 0; frame < 20 && m_world.m_pawn->IsMeleeAttacking(); ++frame) m_world.Tick();
    ASSERT_FALSE(m_world.m_pawn->IsMeleeAttacking());
    // True means that no attack is playing any more; the procedure test at the end gets false from
    // the same call during a swing.
    EXPECT_TRUE(node->m_meleeProcedure.UpdateAttackState());
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr);
}

TEST_F(QAIMeleeTargetNodeTest, TheFirstExecutionNeverAttacksAndLaterOnesTryAtMostEveryInterval)
{
    QAIMeleeTargetNode* node = RunMeleeTree([](QAIMeleeTargetNode& n) { n.m_attackCheckInterval = 1.0f; });
    // From here the component no longer executes the node, so the calls below are the only ones
    // and the update types are under the test's control. The world can still be ticked to move the
    // swing along.
    HoldTree();
    ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
    EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking()) << "never on the first execution";
    // the start time stamp is 0, so the first later attempt comes once the world is a second old
    m_world.World()->TimeSeconds = 5.0f;
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(m_world.m_pawn->IsMeleeAttacking());
    // The stamp is the world time of the attempt, and the next one is measured from it: 5.5 - 5.0
    // is under the interval of 1, 6.0 - 5.0 just reaches it.
    EXPECT_FLOAT_EQ(node->m_lastAttackCheckTime, 5.0f);
    // The first swing has to be gone before the next check, or IsMeleeAttacking() would report the
    // old one. The ticks pass no time, so the clock stays under the test's control.
    m_world.m_pawn->AbortMeleeAttack();
    m_world.Tick(3, 0.0f);
    ASSERT_FALSE(m_world.m_pawn->IsMeleeAttacking());
    m_world.World()->TimeSeconds = 5.5f;
    node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
    EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking()) << "half the interval later";
    m_world.World()->TimeSeconds = 6.0f;
    // This also shows that the refused execution at 5.5 did not move the stamp; otherwise just 0.5
    // s would have passed and the attack would be refused again.
    node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
    EXPECT_TRUE(m_world.m_pawn->IsMeleeAttacking()) << "a whole interval later";
}

TEST_F(QAIMeleeTargetNodeTest, TheEvaluationFailsWithoutATargetOrWhileTheFleeOrMeleePhaseForbidsIt)
{
    // Created in the last case. The component stays registered on the controller for the rest of
    // the test, so a case added after that one would run under the circling phase too.
    UQAIFleeOrMeleeComponent* phases = nullptr;
    const struct
    {
        const char* what;
        uint8 entry;
        bool clearBlackboard;
        bool circling;
        QAINodeResultStatus expected;
    } cases[] = {
        {"no entry configured", QAIBBE_COUNT, false, false, QAINRS_Failed},
        {"an empty blackboard", QAIBBE_Target, true, false, QAINRS_Failed},
        {"a target in reach", QAIBBE_Target, false, false, QAINRS_Succeeded},
        {"the circling phase runs", QAIBBE_Target, false, true, QAINRS_Failed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written for every case, because the empty-blackboard case would otherwise leave nothing
        // for those after it.
        m_world.SetBlackboard(QAIBBE_Target, c.clearBlackboard ? nullptr : m_world.m_player);
        if (c.circling)
        {
            // both phase stamps unset: the agent circles first
            phases = NewObject<UQAIFleeOrMeleeComponent>(m_world.m_controller, UQAIFleeOrMeleeComponent::StaticClass(), FName("FleeOrMelee"));
            phases->RegisterComponent();
        }
        QAIMeleeTargetNode* node = RunMeleeTree([&](QAIMeleeTargetNode& n) { n.m_targetEntry = c.entry; });
        HoldTree();
        EXPECT_EQ(EvaluateAndStart(*node), c.expected);
        if (c.expected == QAINRS_Succeeded) { EXPECT_EQ(node->GetTargetActor(), m_world.m_player); }
    }
}

TEST_F(QAIMeleeTargetNodeTest, AMeleePhaseIsStampedWhenTheNodeStartsAndEndsTheNodeWhenItRunsOut)
{
    UQAIFleeOrMeleeComponent* phases =
        NewObject<UQAIFleeOrMeleeComponent>(m_world.m_controller, UQAIFleeOrMeleeComponent::StaticClass(), FName("FleeOrMelee"));
    phases->RegisterComponent();
    m_world.World()->TimeSeconds = 100.0f;
    EXPECT_FALSE(phases->IsAllowedToAttack()) << "an agent circles first";
    // Stamps the circling phase at 100; at 111 its 10 s have passed and attacking is allowed.
    phases->OnBeginCircling();
    m_world.World()->TimeSeconds = 111.0f;
    ASSERT_TRUE(phases->IsAllowedToAttack()) << "the circling phase has run its 10 s";
    QAIMeleeTargetNode* node = RunMeleeTree();
    HoldTree();
    ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
    // The stamp comes from starting the node, not from the end of the circling phase, so the 10 s
    // of melee are counted from 111.
    EXPECT_FLOAT_EQ(phases->m_meleeStartTime, 111.0f);
    EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    // 121.5 - 111 = 10.5 s, just past the phase. The target is still in reach, so the failure
    // comes from the phase alone.
    m_world.World()->TimeSeconds = 121.5f;
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Failed) << "the melee phase's 10 s are over";
    EXPECT_TRUE(phases->IsAllowedToCircle());
}

TEST_F(QAIMeleeTargetNodeTest, ATargetNoLongerSensedIsPursuedForThePursueTimeThenTheAgentRoamsWhereItWasLastSensed)
{
    const struct
    {
        const char* what;
        // Counted from the time passed to Execute(), as the world is not ticked in the loop. With
        // 0.45 the sum is 0.4 after four executions and 0.5 after the fifth, which fails. A limit
        // of exactly 0.5 would hang on float rounding.
        float pursueTime;
        int32 executionsUntilFailed;  // 0: still pending after 30
    } cases[] = {
        {"no pursuit: gives up at once", 0.0f, 1},
        {"half a second at 0.1 s an update", 0.45f, 5},
        {"negative: never by time", -1.0f, 0},
    };
    m_world.m_player->SetActorLocation(FVector(1200.0f, 0.0f, 90.0f));  // out of reach: no attacks
    FQS_CharacterDataTableRow row;  // an override of the roaming location lasts 10 s
    // Equal bounds take the chance out of the duration.
    row.m_roamingDurationAfterAlertedMin = 10.0f;
    row.m_roamingDurationAfterAlertedMax = 10.0f;
    m_world.m_controller->SetCharacterData(row);
    // Different from where the player really stands, so the roaming check can tell the last sensed
    // place from the actor's actual position.
    const FVector lastSensed(1100.0f, 50.0f, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQAITarget* record = m_world.PlayerRecord();
        // The player is neither seen nor remembered once these flags are cleared; the assert below
        // confirms it before the pursuit is timed.
        record->m_isInSight = false;
        record->m_isSpotted = false;
        record->m_isForcedToCombat = false;
        record->m_lastSensedLocation = lastSensed;
        ASSERT_FALSE(record->IsVisibleOrRemembered());
        QAIMeleeTargetNode* node = RunMeleeTree([&](QAIMeleeTargetNode& n) { n.m_pursueTime = c.pursueTime; });
        HoldTree();
        ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
        int32 failedAt = 0;
        for (int32 i = 1; i <= 30 && failedAt == 0; ++i)
        {
            // The first execution is passed as such and counts towards the pursue time: with no
            // pursuit it is the one that fails.
            const QAINodeResultStatus result = node->Execute(0.1f, i == 1 ? QAIUT_FirstUpdate : QAIUT_ContinuousUpdate, 0);
            if (result == QAINRS_Failed) failedAt = i;
            else ASSERT_EQ(result, QAINRS_Pending);
        }
        EXPECT_EQ(failedAt, c.executionsUntilFailed);
        // The negative pursue time does not end the node, so there is no roaming location or
        // stopped walk to check.
        if (failedAt)
        {
            EXPECT_TRUE(m_world.m_controller->GetRoamingLocation().Equals(lastSensed, 1.0f)) << *m_world.m_controller->GetRoamingLocation().ToString();
            EXPECT_FALSE(node->m_gotoProcedure.m_isActive) << "stopped";
        }
    }
}

TEST_F(QAIMeleeTargetNodeTest, ATargetThatIsGoneOrNoLongerValidFailsTheRunningNodeAndCancelsItsAttack)
{
    for (const bool removeRecord : {false, true})
    {
        SCOPED_TRACE(removeRecord ? "the list forgot it" : "the record is not valid");
        FQAITarget* record = m_world.PlayerRecord();
        ASSERT_NE(record, nullptr);
        // With no interval the second execution may attack at once; the first one still does not.
        QAIMeleeTargetNode* node = RunMeleeTree([](QAIMeleeTargetNode& n) { n.m_attackCheckInterval = 0.0f; });
        HoldTree();
        ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
        node->Execute(0.1f, QAIUT_FirstUpdate, 0);
        m_world.World()->TimeSeconds += 1.0f;
        node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
        // Starting the attack is not enough: a short tick brings the weapon's swing under way, so
        // that there is something to cancel.
        m_world.Tick(1, 0.05f);  // the swing is under way
        ASSERT_TRUE(m_world.m_weapon->m_melee->IsAttackActive(NAME_None));
        // Clearing the list ends the use of this record pointer; it is fetched again before the
        // next use.
        if (removeRecord) m_world.m_controller->GetTargetListComponent()->ClearTargets();
        else record->m_isValidTarget = false;
        EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Failed);
        // A tick without time lets the cancellation take effect without the swing running out by
        // itself.
        m_world.Tick(1, 0.0f);
        EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking()) << "no attack outlives the node";
        EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr);
        // Puts the record back as valid and in sight, since the next pass needs a target that its
        // evaluation accepts.
        record = m_world.m_controller->GetTargetListComponent()->GetAndCreateTarget(m_world.m_player, true);
        record->m_isValidTarget = true;
        record->m_isInSight = true;
    }
}

TEST_F(QAIMeleeTargetNodeTest, TheAttackBudgetGrantsAnExtraAttackOnceThenRollsBetweenItsBounds)
{
    const struct
    {
        const char* what;
        // Maximum first, then minimum, the reverse of low and high below. A minimum of 0 means a
        // fixed budget: 3, 0 gives 3 every time, while 3, 1 rolls between 1 and 3.
        int8 max, min;
        bool resetFlag;
        int32 low, high;  // the budget after the start
    } cases[] = {
        {"no budget", 0, 0, true, 0, 0},
        {"a fixed budget", 3, 0, true, 3, 3},
        {"a rolled budget", 3, 1, true, 1, 3},
        {"the pawn's reset flag clear: one more attack instead", 3, 1, false, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QAIMeleeTargetNode* node = RunMeleeTree([&](QAIMeleeTargetNode& n) {
            n.m_maxAttackCount = c.max;
            n.m_minAttackCount = c.min;
        });
        HoldTree();
        TSet<int32> seen;
        for (int32 roll = 0; roll < 60; ++roll)
        {
            // Set before every start, because StartExecution() raises the flag again. Set once per
            // case, the last row would test the extra attack on its first pass alone and roll
            // afterwards.
            m_world.m_pawn->m_shouldResetAttackCount = c.resetFlag;
            // The extra attack is added to what is left, so from 0 the budget becomes exactly 1.
            node->m_remainingAttackCount = 0;
            // Any stance but idle, so that the return to idle shows.
            m_world.m_pawn->SetCombatIdleStance(QAICIS_ReachHigh);
            node->StartExecution(m_world.m_component);
            seen.Add(node->m_remainingAttackCount);
            EXPECT_TRUE(m_world.m_pawn->m_shouldResetAttackCount);
            EXPECT_EQ(m_world.m_pawn->GetCombatIdleStance(), QAICIS_Idle);
        }
        for (int32 value : seen) EXPECT_TRUE(value >= c.low && value <= c.high) << value;
        // For 3, 1 this is 3 - 1 + 1 = 3 different values. With an even roll, the chance of 60
        // starts missing one of them is below one in a billion.
        EXPECT_EQ(seen.Num(), c.high - c.low + 1) << "every budget in the bounds comes up";
    }
}

TEST_F(QAIMeleeTargetNodeTest, AUsedUpBudgetEndsTheNodeWhenThePawnsScriptSaysSoOtherwiseANewOneIsRolled)
{
    for (const bool scriptEnds : {true, false})
    {
        SCOPED_TRACE(scriptEnds ? "the script ends it" : "the script goes on");
        m_world.m_pawn->m_endAtMaxMeleeCount = scriptEnds;
        // Emptied for each pass, so that the comparison below can demand exactly one event.
        m_world.m_pawn->m_events.Reset();
        QAIMeleeTargetNode* node = RunMeleeTree([](QAIMeleeTargetNode& n) {
            n.m_maxAttackCount = 1;
            n.m_attackCheckInterval = 0.0f;
        });
        HoldTree();
        ASSERT_EQ(EvaluateAndStart(*node), QAINRS_Succeeded);
        ASSERT_EQ(node->m_remainingAttackCount, 1);
        node->Execute(0.1f, QAIUT_FirstUpdate, 0);
        m_world.World()->TimeSeconds += 1.0f;
        ASSERT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
        ASSERT_TRUE(m_world.m_pawn->IsMeleeAttacking());
        // The budget is spent when the attack starts, not when it lands or ends.
        EXPECT_EQ(node->m_remainingAttackCount, 0);
        // The swing has to run out first, so that an attack seen after the next execution is a new
        // one.
        for (int32 frame = 0; frame < 20 && m_world.m_pawn->IsMeleeAttacking(); ++frame) m_world.Tick(1, 0.1f);
        ASSERT_FALSE(m_world.m_pawn->IsMeleeAttacking());
        m_world.World()->TimeSeconds += 1.0f;
        const QAINodeResultStatus result = node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
        // The script is asked once, in the execution that finds the budget used up, whichever way
        // it then decides.
        EXPECT_EQ(m_world.m_pawn->m_events, TArray<FString>({"max melee count"}));
        if (scriptEnds)
        {
            EXPECT_EQ(result, QAINRS_Succeeded);
            EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking());
        }
        else
        {
            EXPECT_EQ(result, QAINRS_Pending);
            EXPECT_TRUE(m_world.m_pawn->IsMeleeAttacking()) << "a new budget, and at once its first attack";
        }
        // The pass in which the script goes on leaves a swing running; it must be over before
        // another node is started on the same pawn.
        m_world.m_pawn->AbortMeleeAttack();
        m_world.Tick(3, 0.1f);
    }
}

TEST_F(QAIMeleeTargetNodeTest, TheFacingTestComparesHorizontalDirectionsOnly)
{
    QAIMeleeProcedure melee;
    melee.Bind(m_world.m_controller);
    // cos 20° is about 0.940. At 15 degrees the cosine is 0.966 and passes, at 30 degrees it is
    // 0.866 and does not.
    const float minCos = FMath::Cos(FMath::DegreesToRadians(20.0f));
    const struct
    {
        const char* what;
        FVector offset;
        bool facing;
    } cases[] = {
        {"straight ahead", FVector(300, 0, 0), true},
        {"15 degrees aside", FVector(300, 80.4f, 0), true},
        {"30 degrees aside", FVector(300, 173.2f, 0), false},
        {"beside", FVector(0, 300, 0), false},
        {"behind", FVector(-300, 0, 0), false},
        {"ahead and far above: the height does not count", FVector(100, 0, 800), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The offsets are along the world's axes, so the table relies on the pawn facing +x. In
        // the last row a comparison with height would give 100 / 806 = 0.12 and fail; without it
        // the direction is straight ahead.
        m_world.m_player->SetActorLocation(m_world.m_pawn->GetActorLocation() + c.offset);
        EXPECT_EQ(melee.IsFacingTarget(m_world.m_player, minCos), c.facing);
    }
}

TEST_F(QAIMeleeTargetNodeTest, TheProcedureChoosesStartsAndAbortsAnAttackOfTheActiveWeapon)
{
    QAIMeleeProcedure melee;
    melee.Bind(m_world.m_controller);
    // A name that no attack here has, to show that a failed choice clears the output and does not
    // leave the old value.
    FName attack("Old");
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();  // its text is logged once per process
    EXPECT_FALSE(melee.GetAttackType(nullptr, attack, QAIAC_Generic));
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1) << "reported";
    EXPECT_EQ(attack, NAME_None);
    ASSERT_TRUE(melee.GetAttackType(m_world.m_player, attack, QAIAC_Stuck));
    EXPECT_EQ(attack, FName("Thrust"));
    EXPECT_FALSE(melee.GetAttackType(m_world.m_player, attack, QAIAC_Charge)) << "the table has no charge attack";

    // An unknown attack fails before the focus is touched, so a caller has nothing to undo.
    EXPECT_FALSE(melee.StartAttack(m_world.m_player, FName("NoSuchAttack"), false));
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr);
    ASSERT_TRUE(melee.StartAttack(m_world.m_player, FName("Thrust"), false));
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), m_world.m_player);
    EXPECT_FALSE(melee.UpdateAttackState()) << "it plays";
    EXPECT_TRUE(melee.m_isActive);
    // The abort is meant to meet a swing in progress, so time passes until the weapon reports one.
    m_world.Tick(1, 0.05f);
    ASSERT_TRUE(m_world.m_weapon->m_melee->IsAttackActive(NAME_None));
    melee.Abort();
    // No time passes here, so the swing can have ended only through the abort.
    m_world.Tick(1, 0.0f);
    EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking()) << "the abort cancelled the swing";
    EXPECT_FALSE(melee.m_isActive);
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr);
}
