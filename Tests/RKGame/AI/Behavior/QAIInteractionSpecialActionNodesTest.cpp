// The nodes that make an agent act in place, on an armed agent with a player before it: the melee
// interaction (turning, the attack through the weapon, giving up), the traversal, the special action
// (positioning, the request, its duration, the wind-down of an abort), its idle-interaction variant
// with the pawn's trait and spot, the custom montage node, and the pawn's PlayCustomMontageAI.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"

#include "AI/Behavior/Nodes/QAIGotoActorNode.h"
#include "AI/Behavior/Nodes/QAIInteractionNode.h"
#include "AI/Behavior/Nodes/QAIPlayCustomMontageNode.h"
#include "AI/Behavior/Nodes/QAISpecialActionNode.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "Components/CapsuleComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "TestUtilities/NetTestFixture.h"
#include "Animation/Skeleton.h"
#include "TestUtilities/TestMontage.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

namespace
{
// The idle-interaction trait as a script plays it: it takes every start and writes down its bytes.
class UQTestIdleInteractionTrait : public UQTrait
{
    // The class declaration supplies StaticClass(), which the idle-interaction test needs to
    // create the trait with NewObject.
    DECLARE_CLASS(UQTestIdleInteractionTrait, UQTrait)
public:
    using Super::Super;
    // Each accepted start is written down as text before the trait reports itself active. Action
    // 12 with corpse variation 2 becomes "12 2". Nothing here ends the trait, so it runs until the
    // test calls FinishTrait().
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        m_starts.Add(FString::Printf("%d %d", data.m_byteParam1, data.m_byteParam2));
        ActivatedTrait();
    }
    TArray<FString> m_starts;
};

// Nodes are built into a real tree so that they are bound to the agent, and then updated directly
// by the test. That gives exact control over how much time each update counts.
class QAIInPlaceNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FQS_CharacterDataTableRow row;
        // An attack needs the target within this angle, which is why turning towards the
        // interactable comes first.
        row.m_meleeAttackAngle = 30.0f;
        // Both speeds are equal, so the pace does not depend on whether the pawn is in a combat or
        // a roaming stance.
        row.m_combatMovementSpeed = row.m_roamingMovementSpeed = 300.0f;
        m_world.m_controller->SetCharacterData(row);
        // The component would otherwise update the same tree while the world ticks, and a node
        // would get updates the test did not count. The test that needs a behaviour to run by
        // itself turns this on again.
        m_world.m_component->SetComponentTickEnabled(false);
    }
    // A tree holding node T, built (not run: the test drives the node).
    template <typename T>
    T* Build(T* (*builder)(QAINode*, const char*))
    {
        // The pointer is caught inside the lambda, as the tree takes the node but the test needs
        // it by its own type. It belongs to the tree, so the test does not delete it.
        T* node = nullptr;
        m_world.RunTree([&](QAINode* root) {
            node = builder(root, "node");
            return node;
        });
        // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_NE(node, nullptr);
        return node;
    }
    // Execute once per update of dt until the node answers or updates run out; the world moves between.
    QAINodeResultStatus Run(QAIActionNode* node, int32 updates, float dt, int32* r_updates = nullptr, bool tickWorld = false)
    {
        // Each call of Run is a fresh start of the node, with a first update of its own; it does
        // not continue an earlier run.
        node->StartExecution(m_world.m_component);
        for (int32 i = 0; i < updates; ++i)
        {
            const QAINodeResultStatus result = node->Execute(dt, i == 0 ? QAIUT_FirstUpdate : QAIUT_ContinuousUpdate, 0);
            // The count includes the update that gave the answer, so a node that fails on its
            // second update reports 2.
            if (r_updates) *r_updates = i + 1;
            if (result != QAINRS_Pending) return result;
            // The world moves only after a pending answer and only if asked. Without it time
            // passes for the node while the pawn stays where it is.
            if (tickWorld) m_world.Tick(1, dt);
        }
        return QAINRS_Pending;
    }
    // The capsule's answer to the pawn channel shows whether a node has switched collision off:
    // ECR_Ignore while it is off, ECR_Block once it is restored.
    ECollisionResponse PawnResponse() const { return m_world.m_pawn->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_Pawn); }

    FQAIMeleeTestWorld m_world;
};
}  // namespace

// This completes the DECLARE_CLASS above, outside the unnamed namespace that holds the class.
IMPLEMENT_CLASS(UQTestIdleInteractionTrait, "/Script/RKGameTests", CLASS_None)

// ---- interaction ----------------------------------------------------------------------------------------

TEST_F(QAIInPlaceNodesTest, AMeleeInteractionTheAgentNeverFacesFailsAfterTwoSeconds)
{
    QAIInteractionNode* node = Build(&QAIBuildInteraction);
    // The marker stands behind the agent, and the world is not ticked in this test, so the agent
    // never gets to turn round.
    AActor* behind = m_world.m_nav.SpawnMarker(FVector(-300.0f, 0.0f, 90.0f));
    node->m_interactionActor = behind;
    node->m_interactionType = QAIInteractionNode::AttackInMelee;
    // Evaluation does not look at the angle: it succeeds on its second update although the agent
    // faces away. The time limit for turning applies in execution.
    EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Pending);
    EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_ContinuousUpdate), QAINRS_Succeeded);
    node->StartExecution(m_world.m_component);
    EXPECT_EQ(node->Execute(0.5f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), behind) << "it looks at the interactable";
    // 0.5 s per update: still waiting at 2.0 s, given up above it
    for (int32 i = 0; i < 4; ++i) EXPECT_EQ(node->Execute(0.5f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending) << i;
    // Counted from the second update, the four calls above add up to 2.0 s, and this one brings
    // 2.5 s.
    EXPECT_EQ(node->Execute(0.5f, QAIUT_ContinuousUpdate, 0), QAINRS_Failed);
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr);
    EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking());
}

TEST_F(QAIInPlaceNodesTest, AMeleeInteractionAttacksWithTheWeaponsInteractionAttackOrFails)
{
    // The order of the cases matters. The attack row stays in the table once it has been added, so
    // the case without an attack has to come first.
    const struct
    {
        const char* what;
        bool interactionAttack;  // the weapon's table has an attack for the interaction context
        bool loseActor;
        QAINodeResultStatus expected;
    } cases[] = {
        {"no attack for the interaction context", false, false, QAINRS_Failed},
        {"the weapon offers an interaction attack", true, false, QAINRS_Succeeded},
        {"the interactable disappears", true, true, QAINRS_Failed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The table belongs to the fixture's world and outlives a single case. The third case
        // finds the row from the second one and must not add it again.
        if (c.interactionAttack && !m_world.m_table->FindRow<FQAIMeleeAttackRow>(FName("Thrust_Interaction"), TEXT("test"), false))
        {
            FQAIMeleeAttackRow row;
            row.m_meleeAttackName = FName("Thrust");
            // The type ties the attack to the interaction context; without a row of this type the
            // node finds nothing to attack with and fails.
            row.m_attackType = FName("QAIAC_Interaction");
            // Generous ranges and skipped line checks keep distance, height and obstacles from
            // ruling the attack out, so the table entry alone makes the difference between the
            // first two cases.
            row.m_maxRange2D = 250.0f;
            row.m_minRangeZ = -500.0f;
            row.m_maxRangeZ = 500.0f;
            row.m_skipLineChecks = true;
            m_world.m_table->AddRow(FName("Thrust_Interaction"), row);
            // the weapon reads its attack table when it is set up for its AI
            m_world.m_weapon->m_attackAISelectionComponent->TrySetupMeleeAttacks(m_world.m_pawn);
        }
        QAIInteractionNode* node = Build(&QAIBuildInteraction);
        // In the losing case the actor is null from the first update on, and the node has to end
        // with a failure and no attack.
        node->m_interactionActor = c.loseActor ? nullptr : static_cast<AActor*>(m_world.m_player);
        node->m_interactionType = QAIInteractionNode::AttackInMelee;
        bool attacked = false;
        node->StartExecution(m_world.m_component);
        QAINodeResultStatus result = node->Execute(0.1f, QAIUT_FirstUpdate, 0);
        // Forty updates of 0.1 s are 4 s, twice the time the node waits for the agent to face its
        // target, so a failure by waiting fits inside the loop.
        for (int32 i = 0; i < 40 && result == QAINRS_Pending; ++i)
        {
            result = node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
            // The attack may be over by the time the node answers, so it is sampled after each
            // update and remembered.
            attacked = attacked || m_world.m_pawn->IsMeleeAttacking();
            m_world.Tick();
        }
        EXPECT_EQ(result, c.expected);
        // No attack may start in a case that fails, and a success without an attack would be wrong
        // as well.
        EXPECT_EQ(attacked, c.expected == QAINRS_Succeeded);
        EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr) << "every end lets go of the focus";
    }
}

TEST_F(QAIInPlaceNodesTest, ATraversalWalksToItsPointAndOtherTypesFail)
{
    QAIInteractionNode* node = Build(&QAIBuildInteraction);
    node->m_interactionType = QAIInteractionNode::Traverse;
    node->m_goalLocation = FVector(600.0f, 300.0f, 0.0f);
    node->m_gotoProcedure.m_acceptanceRadius = 50.0f;
    // The traversal's Execute follows a path that is already there, so the test does what
    // evaluation would do: search, wait for the answer, start following.
    ASSERT_TRUE(node->m_gotoProcedure.FindPath(node->m_goalLocation));
    bool found = false;
    // The search is answered over several ticks. Polling returns false until then, and the ten
    // ticks bound the wait; found tells whether the answer was a path.
    for (int32 i = 0; i < 10 && !node->m_gotoProcedure.PollPathQuery(found); ++i) m_world.Tick();
    ASSERT_TRUE(found);
    node->m_gotoProcedure.StartFollowing(false);
    m_world.m_pawn->SetStanceInternal(QAIS_InCombat);
    // The world must tick between updates here, because the pawn's movement happens there and not
    // in the node. Two hundred updates of 0.1 s give it up to 20 s.
    EXPECT_EQ(Run(node, 200, 0.1f, nullptr, true), QAINRS_Succeeded);
    EXPECT_LT(FVector::Dist2D(m_world.m_pawn->GetActorLocation(), node->m_goalLocation), 100.0f);

    QAIInteractionNode* other = Build(&QAIBuildInteraction);
    // Any value without a case of its own would do here; 7 is neither of the two types used in
    // these tests.
    other->m_interactionType = 7;
    int32 updates = 0;
    EXPECT_EQ(Run(other, 5, 0.1f, &updates), QAINRS_Failed);
    EXPECT_EQ(updates, 2) << "an unknown type fails on its second update";
}

// ---- special action ------------------------------------------------------------------------------------

TEST_F(QAIInPlaceNodesTest, ASpecialActionIsRequestedOnceInPlaceAndRunsForItsDuration)
{
    // A duration of 0 or below means no time limit, so those cases have to be pending still after
    // all 30 updates.
    const struct
    {
        const char* what;
        float duration;
        int32 updates;  // of 1 s each
        QAINodeResultStatus expected;
        int32 expectedUpdates;
    } cases[] = {
        {"unlimited (0)", 0.0f, 30, QAINRS_Pending, 30},
        {"unlimited (-1)", -1.0f, 30, QAINRS_Pending, 30},
        // requested on the first update, running from the second: 1, 2, 3 s counted, then 4 > 3
        {"three seconds", 3.0f, 30, QAINRS_Succeeded, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QAISpecialActionNode* node = Build(&QAIBuildSpecialAction);
        node->SetSpecialAction(QAISA_Roar);
        node->m_duration = c.duration;
        node->StartExecution(m_world.m_component);
        EXPECT_EQ(node->Execute(1.0f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
        EXPECT_EQ(m_world.m_controller->GetSpecialAction(), QAISA_Roar) << "no position or rotation: requested at once";
        int32 updates = 1;
        QAINodeResultStatus result = QAINRS_Pending;
        // The count starts at 1 because the first update was made above. Three pending updates
        // bring the action to 3 s, which is not yet past the limit, and the one after them ends
        // it: five in all.
        while (updates < c.updates && result == QAINRS_Pending)
        {
            result = node->Execute(1.0f, QAIUT_ContinuousUpdate, 0);
            ++updates;
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(updates, c.expectedUpdates);
        // A finished action is cleared from the controller by the node, while an unlimited one
        // stays set.
        EXPECT_EQ(m_world.m_controller->GetSpecialAction(), c.expected == QAINRS_Succeeded ? QAISA_NoAction : QAISA_Roar);
        // The unlimited cases leave the roar set. If it stayed, the next case would find it there
        // and pass its check without having requested anything.
        m_world.m_controller->SetSpecialAction(QAISA_NoAction, -1.0f, -1.0f, -1.0f);
    }
}

// Position and rotation are reached first, and the action is requested only then.
// m_failOnInterpTimeOut decides what happens when the time for that runs out: fail, or go on
// waiting.
TEST_F(QAIInPlaceNodesTest, ASpecialActionFirstSlidesAndTurnsAndFailsWhenItCannotGetThere)
{
    AQPawnAI* pawn = m_world.m_pawn;
    UQAIDebugComponent* debug = pawn->m_aiDebugComponent;
    ASSERT_NE(debug, nullptr);
    const struct
    {
        const char* what;
        // The near goal has a height of 500 on purpose, far from the pawn's 90, so that a slide
        // that used the goal's height would show.
        FVector position;
        float speed;
        bool failOnTimeOut;
        bool worldMoves;  // without world ticks the pawn never gets there
        QAINodeResultStatus expected;
    } cases[] = {
        {"a near position: the action after the slide", FVector(60.0f, 40.0f, 500.0f), 500.0f, true, true, QAINRS_Pending},
        {"out of reach within the time-out: fails", FVector(1500.0f, 0.0f, 0.0f), 1.0f, true, false, QAINRS_Failed},
        {"out of reach, but told to wait", FVector(1500.0f, 0.0f, 0.0f), 1.0f, false, false, QAINRS_Pending},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // the pawn's tick hands the log over after a few frames: logging starts again for each case
        if (!debug->IsLoggingEnabled())
        {
            // The log is read further down to tell a time-out from other failures, so logging has
            // to be on before the node runs.
            debug->RequestDebugData(m_world.m_controller);
            debug->TickLogging();
        }
        ASSERT_TRUE(debug->IsLoggingEnabled());
        // Each case starts from the same place and facing; the first one leaves the pawn moved and
        // turned.
        pawn->SetActorLocationAndRotation(FVector(0.0f, 0.0f, 90.0f), FRotator::ZeroRotator);
        QAISpecialActionNode* node = Build(&QAIBuildSpecialAction);
        node->SetSpecialAction(QAISA_Feasting);
        node->m_position = c.position;
        // Pitch and roll are set as well, though only the yaw of 90 may reach the pawn. A pitch of
        // 30 would tilt it and fail the pitch check below.
        node->m_rotation = FRotator(30.0f, 90.0f, 10.0f);
        node->m_positionInterpSpeed = c.speed;
        node->m_rotationInterpSpeed = 360.0f;
        node->m_failOnInterpTimeOut = c.failOnTimeOut;
        // The loop below runs up to 30 updates of 0.1 s, which is 3 s and well past this limit, so
        // a node that is told to fail has time to do so.
        node->m_interpTimeOut = 1.0f;
        // The log may already hold entries from earlier cases. Remembering its length makes the
        // search below look at new ones only.
        const int32 logBefore = debug->GetLog().Num();
        const float height = pawn->GetActorLocation().Z;
        EXPECT_EQ(Run(node, 1, 0.1f), QAINRS_Pending);
        EXPECT_NE(m_world.m_controller->GetSpecialAction(), QAISA_Feasting) << "not while it still moves";
        QAINodeResultStatus result = QAINRS_Pending;
        // The loop ends at an answer, when the action is requested, or after 30 updates. The third
        // case uses up all of them, since it neither arrives nor fails.
        for (int32 i = 0; i < 30 && result == QAINRS_Pending && m_world.m_controller->GetSpecialAction() != QAISA_Feasting; ++i)
        {
            if (c.worldMoves) m_world.Tick(1, 0.1f);
            result = node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
        }
        EXPECT_EQ(result, c.expected);
        // This picks out the first case. It and the waiting one both stay pending, and only
        // m_failOnInterpTimeOut tells them apart.
        if (c.expected == QAINRS_Pending && c.failOnTimeOut)
        {
            EXPECT_EQ(m_world.m_controller->GetSpecialAction(), QAISA_Feasting);
            EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), c.position), AQPawn::InterpolationLocationTolerance * 1.5f);
            EXPECT_NEAR(pawn->GetActorLocation().Z, height, 5.0f) << "the slide keeps the pawn's own height, not the goal's";
            EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, AQPawn::InterpolationRotationTolerance + 0.5f);
            EXPECT_NEAR(pawn->GetActorRotation().Pitch, 0.0f, 0.01f) << "only the yaw is taken";
        }
        else
        {
            EXPECT_NE(m_world.m_controller->GetSpecialAction(), QAISA_Feasting);
        }
        bool logged = false;
        for (int32 i = logBefore; i < debug->GetLog().Num(); ++i)
            logged = logged || debug->GetLog()[i].m_message.Contains(FString("QAISpecialActionNode::Execute - Could not reach interp destination - timeout"));
        // The message has to appear for the failing case and for no other, so waiting past the
        // limit stays silent.
        EXPECT_EQ(logged, c.expected == QAINRS_Failed);
        m_world.m_controller->SetSpecialAction(QAISA_NoAction, -1.0f, -1.0f, -1.0f);
    }
}

// Leaving some actions takes time, so an abort is answered with QAINRS_PendingAbort until the
// wind-down is over. The caller has to keep calling Execute with QAIUT_Aborted until it gets
// QAINRS_Aborted.
TEST_F(QAIInPlaceNodesTest, AnAbortedSpecialActionWindsDownForItsTransitionTimeOut)
{
    AQPawnAI* pawn = m_world.m_pawn;
    // The time is taken from the pawn and belongs to the corpse action; 0.5 s makes the wind-down
    // last for three updates of 0.2 s.
    pawn->m_transitionTimeOutFromCorpse = 0.5f;
    QAISpecialActionNode* node = Build(&QAIBuildSpecialAction);
    node->SetSpecialAction(QAISA_Corpse);
    // With no flag set the node lets the pawn collide with nobody while the action runs.
    node->m_collisionFlags = 0;
    // Two updates are needed: the first requests the action, the second finds it running.
    EXPECT_EQ(Run(node, 2, 0.2f), QAINRS_Pending);
    ASSERT_EQ(m_world.m_controller->GetSpecialAction(), QAISA_Corpse);
    EXPECT_EQ(PawnResponse(), ECR_Ignore) << "no collision while lying as a corpse";
    // 0.5 s of wind-down, 0.2 s per update: 0.3, 0.1 left, then over
    EXPECT_EQ(node->Execute(0.2f, QAIUT_Aborted, 0), QAINRS_PendingAbort);
    EXPECT_EQ(m_world.m_controller->GetSpecialAction(), QAISA_NoAction) << "the exit starts at once";
    // Collision comes back with the first abort update, not at the end of the wind-down.
    EXPECT_EQ(PawnResponse(), ECR_Block);
    EXPECT_EQ(node->Execute(0.2f, QAIUT_Aborted, 0), QAINRS_PendingAbort);
    EXPECT_EQ(node->Execute(0.2f, QAIUT_Aborted, 0), QAINRS_Aborted);

    // with behaviour switched off there is no wind-down
    QAISpecialActionNode* again = Build(&QAIBuildSpecialAction);
    again->SetSpecialAction(QAISA_Corpse);
    EXPECT_EQ(Run(again, 2, 0.2f), QAINRS_Pending);
    // Behaviour is switched off before the abort, as nobody would go on updating the node through
    // a wind-down. It has to finish in one call and still clear the action.
    m_world.m_component->TurnOffBehavior();
    EXPECT_EQ(again->Execute(0.2f, QAIUT_Aborted, 0), QAINRS_Aborted);
    EXPECT_EQ(m_world.m_controller->GetSpecialAction(), QAISA_NoAction);
}

TEST_F(QAIInPlaceNodesTest, SpecialActionsNameThemselves)
{
    QAISpecialActionNode* node = Build(&QAIBuildSpecialAction);
    // Actions are given by number, so the table also ties each value to its label. The values 4
    // and 0 both read "None".
    const struct
    {
        uint8 action;
        const char* label;
    } cases[] = {{1, "SpecialAction - Corpse"}, {2, "SpecialAction - Feasting"},   {3, "SpecialAction - InCover"},
                 {4, "SpecialAction - None"},   {5, "SpecialAction - Roar"},       {6, "SpecialAction - WindowClimb"},
                 {7, "SpecialAction - LeaderAlarm"}, {0, "SpecialAction - None"}};
    for (const auto& c : cases)
    {
        // The setter returns its node, so that calls can be chained while a tree is built.
        EXPECT_EQ(node->SetSpecialAction(static_cast<QE_AISpecialAction>(c.action)), node);
        EXPECT_EQ(node->GetDebugName(), FString::Printf("%s (%i)", c.label, node->m_id));
    }
}

// ---- idle interaction ------------------------------------------------------------------------------------

TEST_F(QAIInPlaceNodesTest, AnIdleInteractionRunsThroughThePawnsTraitAndFreesItsSpotWhenItEnds)
{
    AQPawnAI* pawn = m_world.m_pawn;
    // The node finds the trait by this name, so the trait's m_name below has to match it. Changing
    // the pawn's name later is how the test takes the trait away.
    pawn->m_traitSpecialIdleInteractionName = FName("QTrait_IdleInteraction");
    // The variation is passed to the trait as its second byte, next to the action, and comes back
    // as the 2 in "12 2".
    pawn->SetCorpseSpawnVariation(static_cast<EQCorpseSpawnVariation>(2));
    UQTestIdleInteractionTrait* trait = NewObject<UQTestIdleInteractionTrait>(pawn, UQTestIdleInteractionTrait::StaticClass(), FName("Idle"));
    trait->m_name = pawn->m_traitSpecialIdleInteractionName;
    pawn->m_traits.Add(trait);
    trait->RegisterComponent();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAIIdleInteractionActor* spot = m_world.World()->SpawnActor<AQAIIdleInteractionActor>(AQAIIdleInteractionActor::StaticClass(), FVector(0, 0, 0),
                                                                                          FRotator::ZeroRotator, params);
    spot->AddLocatorObject(50.0f, FTransform(FVector(0, 0, 90)), static_cast<QE_AISpecialAction>(12), false);
    // The id is fixed by hand, so that the calls below can name the spot as 1.
    spot->m_locatorObjects[0].m_collisionID = 1;
    // The pawn holds its spot before the node runs; the node's duty is to free it at the end.
    spot->OnAIWantsToInteractWithObject(pawn, 1);
    ASSERT_TRUE(spot->IsLocatorOccupied(1));

    QAISpecialActionIdleInteractionNode* node = Build(&QAIBuildSpecialActionIdleInteraction);
    node->SetSpecialAction(static_cast<QE_AISpecialAction>(12));
    node->m_idleInteractionActor = spot;
    EXPECT_EQ(node->m_ownerPawn.Get(), pawn) << "bound with the tree";
    EXPECT_EQ(node->GetDebugName(), FString::Printf("Special action idle node (%i)", node->m_id));
    // The first update starts the trait at once, since no position or rotation has to be reached.
    EXPECT_EQ(Run(node, 1, 0.1f), QAINRS_Pending);
    ASSERT_EQ(trait->m_starts.Num(), 1);
    EXPECT_EQ(trait->m_starts[0], FString("12 2")) << "the action and the corpse variation";
    EXPECT_TRUE(trait->IsTraitRunning());
    // the trait does not set the action here: the node keeps asking, and a running trait is not restarted
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_EQ(trait->m_starts.Num(), 1);
    // Setting the action by hand does what the trait would do in play. The node then sees its
    // action running and watches the trait for the end.
    pawn->SetSpecialAction(12);
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);

    // the trait ends: so does the interaction, and the spot is free again
    trait->FinishTrait();
    ASSERT_FALSE(trait->IsTraitRunning());
    // The end of the trait reaches the node as QAINRS_Failed, not as a success, and the clean-up
    // is the same: the spot is freed and the action cleared.
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Failed);
    EXPECT_FALSE(spot->IsLocatorOccupied(1));
    EXPECT_EQ(pawn->GetSpecialAction(), QAISA_NoAction);

    // without the trait nothing starts and the node waits for its positioning time-out
    pawn->m_traitSpecialIdleInteractionName = FName("QTrait_None");
    // The trait is still on the pawn, but no trait answers to the new name, so the node is pending
    // after its first update.
    QAISpecialActionIdleInteractionNode* lonely = Build(&QAIBuildSpecialActionIdleInteraction);
    lonely->SetSpecialAction(static_cast<QE_AISpecialAction>(12));
    EXPECT_EQ(Run(lonely, 1, 0.1f), QAINRS_Pending);
    // Calling the request directly shows that it reports false when no trait is found; the number
    // of recorded starts stays at 1.
    EXPECT_FALSE(lonely->ApplySpecialAction());
    EXPECT_EQ(trait->m_starts.Num(), 1);
}

// ---- custom montage --------------------------------------------------------------------------------------

TEST_F(QAIInPlaceNodesTest, ACustomMontagePlaysInItsStanceAndRestoresStanceAndCollision)
{
    UAnimMontage* montage = MakeTestMontage("Wave", 0.5f);
    // Only local pointers and plain node fields are sure to refer to the montage here, so it is
    // rooted against garbage collection. RemoveFromRoot at the end is the counterpart.
    montage->AddToRoot();
    AQPawnAI* pawn = m_world.m_pawn;
    const struct
    {
        const char* what;
        uint8 stance;
        QE_AIStance during;
    } cases[] = {
        {"in a stance of its own", QAIS_InCombat, QAIS_InCombat},
        {"keeping the stance", QAIS_NoneSet, QAIS_Searching},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Searching is the stance that has to come back at the end. It differs from the stance of
        // the first case, so a missing restore would show.
        pawn->SetStanceInternal(QAIS_Searching);
        QAIPlayCustomMontageNode* node = Build(&QAIBuildPlayCustomMontage);
        EXPECT_FLOAT_EQ(node->m_animationPriority, 2.0f);
        node->m_animMontage = montage;
        // QAIS_NoneSet leaves the stance alone: the second case stays in QAIS_Searching
        // throughout, the first changes to QAIS_InCombat and back.
        node->m_stance = c.stance;
        node->StartExecution(m_world.m_component);
        EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
        EXPECT_TRUE(pawn->IsPlayingCustomMontage());
        EXPECT_EQ(pawn->m_pendingMontage, montage);
        EXPECT_EQ(pawn->GetStance(), c.during);
        EXPECT_EQ(PawnResponse(), ECR_Ignore) << "no collision while it plays";
        QAINodeResultStatus result = QAINRS_Pending;
        // Twenty ticks of 0.1 s are 2 s, ample for a montage of 0.5 s. The node succeeds when the
        // montage ends by itself.
        for (int32 i = 0; i < 20 && result == QAINRS_Pending; ++i)
        {
            m_world.Tick(1, 0.1f);
            result = node->Execute(0.1f, QAIUT_ContinuousUpdate, 0);
        }
        EXPECT_EQ(result, QAINRS_Succeeded);
        EXPECT_EQ(pawn->GetStance(), QAIS_Searching);
        EXPECT_EQ(PawnResponse(), ECR_Block);
    }

    // an abort stops the montage and restores
    QAIPlayCustomMontageNode* node = Build(&QAIBuildPlayCustomMontage);
    node->m_animMontage = montage;
    node->m_stance = QAIS_InCombat;
    node->StartExecution(m_world.m_component);
    ASSERT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
    ASSERT_TRUE(pawn->IsPlayingCustomMontage());
    EXPECT_EQ(node->Execute(0.1f, QAIUT_Aborted, 0), QAINRS_Aborted);
    // A tick of zero length lets the pawn process the stop without time passing, so the montage
    // cannot simply have run out.
    m_world.Tick(1, 0.0f);
    EXPECT_FALSE(pawn->IsPlayingCustomMontage());
    EXPECT_EQ(pawn->GetStance(), QAIS_Searching);
    EXPECT_EQ(PawnResponse(), ECR_Block);

    // without montage it fails at once
    QAIPlayCustomMontageNode* empty = Build(&QAIBuildPlayCustomMontage);
    empty->StartExecution(m_world.m_component);
    // Without a montage the node fails on its very first update and does not wait for a second
    // one.
    EXPECT_EQ(empty->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Failed);
    EXPECT_EQ(empty->GetDebugName(), FString("PlayCustomMontage"));
    // The root is released after the last node that uses the montage is done.
    montage->RemoveFromRoot();
}

// The call builds a scripted behaviour of two nodes, a walk to the actor followed by the montage.
// The test first inspects that tree for several radii and then lets the last one run.
TEST_F(QAIInPlaceNodesTest, PlayCustomMontageAIWalksToTheActorWithinItsReachAndPlays)
{
    UAnimMontage* montage = MakeTestMontage("Kneel", 0.5f);
    montage->AddToRoot();
    AQPawnAI* pawn = m_world.m_pawn;
    // The scripted behaviour is run by the component itself, so its tick, switched off in SetUp,
    // has to be on here.
    m_world.m_component->SetComponentTickEnabled(true);
    // The level is lowered first so that the call can be seen to raise it to QAILOD_Active; a
    // disabled agent would not carry out the script.
    m_world.m_controller->SetLODLevel(QAILOD_Disabled);
    AActor* spot = m_world.m_nav.SpawnMarker(FVector(700.0f, 300.0f, 90.0f));
    // A rotation other than zero makes it visible that the montage node takes the actor's facing.
    spot->SetActorRotation(FRotator(0.0f, 45.0f, 0.0f));

    const struct
    {
        float reachRadius;
        // A radius of zero or below falls back to 100 units; 250 is taken as given.
        float expectedRadius;
    } radii[] = {{0.0f, 100.0f}, {-5.0f, 100.0f}, {250.0f, 250.0f}};
    for (const auto& r : radii)
    {
        SCOPED_TRACE(r.reachRadius);
        pawn->PlayCustomMontageAI(spot, QAIMVM_InCombat, r.reachRadius, montage, 0.5f, QAIS_InCombat, true, false);
        EXPECT_EQ(m_world.m_component->GetBehaviorState(), QAIBS_Scripted);
        EXPECT_EQ(m_world.m_controller->GetLODLevel(), QAILOD_Active);
        const QAIActiveBehaviorNode* root = m_world.m_component->GetMainBehavior();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(FString(root->m_behaviorName), FString("PlayCustomMontageAI"));
        // The cast is made before the type is known, so IsA is asserted before any field of the
        // node is read. The montage node below is handled in the same way.
        const QAIGotoActorNode* gotoNode = static_cast<const QAIGotoActorNode*>(root->GetFirstChild());
        ASSERT_NE(gotoNode, nullptr);
        ASSERT_TRUE(gotoNode->IsA<QAIGotoActorNode>());
        EXPECT_FLOAT_EQ(gotoNode->m_gotoProcedure.m_acceptanceRadius, r.expectedRadius);
        EXPECT_FLOAT_EQ(gotoNode->m_gotoProcedure.m_acceptanceHeight, 100.0f);
        EXPECT_EQ(gotoNode->m_target.Get(), spot);
        // The montage node is the sibling of the walk, so it runs once the walk has succeeded.
        const QAIPlayCustomMontageNode* montageNode = static_cast<const QAIPlayCustomMontageNode*>(gotoNode->m_sibling);
        ASSERT_NE(montageNode, nullptr);
        ASSERT_TRUE(montageNode->IsA<QAIPlayCustomMontageNode>());
        // The walk only comes within reach; the node carries the actor's exact place and facing,
        // so that the agent can close the remaining distance.
        EXPECT_TRUE(montageNode->m_position.Equals(spot->GetActorLocation()));
        EXPECT_TRUE(montageNode->m_rotation.Equals(spot->GetActorRotation()));
        // The call above passed true and then false, which gives collision with players only. The
        // later call passes them the other way round and gets collision with other AIs.
        EXPECT_EQ(montageNode->m_collisionFlags, QAIPlayCustomMontageNode::CollideWithPlayers);
        EXPECT_EQ(montageNode->m_stance, QAIS_InCombat);
        // Lowered again, so that the next pass proves that its own call raised the level.
        m_world.m_controller->SetLODLevel(QAILOD_Disabled);
    }

    // the last one runs: the agent walks within reach and slides onto the spot (an AI pawn's montage
    // with a start location only moves it there), then the scripted behaviour is over
    m_world.m_controller->SetLODLevel(QAILOD_Active);
    // The loop ends when the component has cleared the finished script. Its limit is 200 ticks of
    // 0.1 s, or 20 s, for the walk and the montage together.
    for (int32 i = 0; i < 200 && m_world.m_component->HasBehaviors(); ++i) m_world.Tick(1, 0.1f);
    EXPECT_FALSE(m_world.m_component->HasBehaviors()) << "a scripted behaviour is cleared when it ends";
    // The slide onto the spot may outlast the script, so it gets another 2 s before the position
    // is checked.
    m_world.Tick(20, 0.1f);
    EXPECT_FALSE(pawn->IsInterpolatingLocation());
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), spot->GetActorLocation()), AQPawn::InterpolationLocationTolerance * 1.5f);

    // without an actor the montage plays where the agent stands
    pawn->PlayCustomMontageAI(nullptr, QAIMVM_NoneSet, 0.0f, montage, 1.0f, QAIS_NoneSet, false, true);
    // With no actor there is nowhere to walk to, so the walk is left out: the montage node is the
    // first child and has no sibling.
    const QAIActiveBehaviorNode* root = m_world.m_component->GetMainBehavior();
    ASSERT_NE(root, nullptr);
    const QAINode* only = root->GetFirstChild();
    ASSERT_NE(only, nullptr);
    ASSERT_TRUE(only->IsA<QAIPlayCustomMontageNode>());
    EXPECT_EQ(only->m_sibling, nullptr);
    EXPECT_EQ(static_cast<const QAIPlayCustomMontageNode*>(only)->m_collisionFlags, QAIPlayCustomMontageNode::CollideWithOtherAIs);
    // One tick is enough to start the montage, since no walk comes before it.
    m_world.Tick(1, 0.1f);
    EXPECT_EQ(pawn->m_pendingMontage, montage);
    montage->RemoveFromRoot();
}
