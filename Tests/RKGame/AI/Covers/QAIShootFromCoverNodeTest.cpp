// The shoot-from-cover node on the cover test world's human agent, armed with the weapon tests' rifle
// and the in-cover trait: it claims a cover point facing the player, runs there, ducks and stands up
// to fire bursts, reloads ducked, and gives the cover back when the cover no longer protects it or the
// cover time is over with the player in reach; after the cover time it moves on to a better cover.
#include "RKGame/AI/Covers/QAICoverTestWorld.h"
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "AI/Behavior/Nodes/QAIShootFromCoverNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Targets/QAITarget.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Trait/QTrait_InCover.h"

#include <functional>

namespace
{
// What the factory sets on the node it builds.
struct FCoverNodeSetup
{
    // Shots before a reload is due; zero means no budget, so the agent does not reload in tests
    // that leave it alone.
    int32 m_shotsPerReload = 0;
    // Seconds per phase. At 30 frames a second, 0.5 ducked is about 15 frames and 1.0 in the open
    // about 30; the frame limits in the tests leave room above these, so raise them together.
    float m_stayDuckedTime = 0.5f;
    float m_stayInOpenTime = 1.0f;
};
// Global because the builder is passed to RunBehavior as a plain function and cannot capture the
// fixture. SetUp restores the defaults, so a change made by one test does not reach the next.
FCoverNodeSetup g_coverSetup;

QAIBehaviorNode* BuildHumanCoverForTest(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    // The cover node becomes the first child of this selector, and RunCover relies on that when it
    // casts the first child.
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Selector, "Human Cover", "");
    QAIShootFromCoverNode* node = QAIBuildShootFromCover(behavior, "cover");
    if (!node) return nullptr;
    // Must be the same blackboard entry that SetUp fills with the player; with an empty entry the
    // node fails its evaluation.
    node->m_targetEntry = QAIBBE_Target;
    node->m_reloadProcedure.m_shotsPerReload = g_coverSetup.m_shotsPerReload;
    node->m_notVisTargetCombatTime = 100.0f;
    node->m_stayDuckedTime = g_coverSetup.m_stayDuckedTime;
    node->m_stayInOpenTime = g_coverSetup.m_stayInOpenTime;
    node->m_gotoProcedure.m_acceptanceRadius = 30.0f;
    // Only a root behavior is finished here; one built under a parent is returned as it is, for
    // the caller building the larger tree.
    return parent ? behavior : QAIFinishBehavior(behavior);
}

// The in-cover trait as the pawn's script plays it: a reaction, once started, runs.
class UQTestInCoverTrait : public UQTrait_InCover
{
    DECLARE_CLASS(UQTestInCoverTrait, UQTrait_InCover)

public:
    using Super::Super;
    // Reports activation at once, so IsTraitRunning holds as soon as the node starts the reaction,
    // and the trait stays running until something finishes it.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

UCurveFloat* CoverConstantCurve(UObject* outer, float value)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(outer);
    // A single key makes the curve flat: it gives the same value at every distance, so the firing
    // rhythm does not depend on where the player stands.
    curve->FloatCurve.AddKey(0.0f, value);
    return curve;
}

}  // namespace
IMPLEMENT_CLASS(UQTestInCoverTrait, "/Script/RKGameTests", CLASS_None)

namespace
{
class QAIShootFromCoverNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world is built by the member's constructor before SetUp runs; stopping here keeps a
        // failed navigation build from showing up as puzzling movement failures.
        ASSERT_TRUE(m_world.m_built);
        g_coverSetup = FCoverNodeSetup();
        AQPawnAI* pawn = m_world.m_pawn;
        FActorSpawnParameters params;
        params.Owner = pawn;
        params.Instigator = pawn;
        params.bNoFail = true;
        // armed by hand, a node unit test's stand-in for the spawn steps (SampleHordeFightNetTest draws the
        // pooled weapon through a spawn request)
        m_rifle = m_world.GetWorld()->SpawnActor<AQTestInstantRifle>(AQTestInstantRifle::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The next line dereferences the inventory, so one is spawned when the pawn has none. The
        // rifle must sit in the main-hand slot before it is activated for that slot.
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, m_rifle);
        ASSERT_TRUE(m_rifle->ActivateItem(pawn, QIST_MainHand, true));
        m_rifle->ActivateComponentShooting(m_rifle->m_shooting);
        m_rifle->m_shooting->Activate(true);
        // Together the curves give bursts of two shots 0.05 seconds apart with a pause of 0.2
        // seconds between bursts, short enough for several bursts in one open phase.
        pawn->m_shootPattern.m_refireIntervalOverDistance = CoverConstantCurve(pawn, 0.05f);
        pawn->m_shootPattern.m_pauseTimeOverDistance = CoverConstantCurve(pawn, 0.2f);
        pawn->m_shootPattern.m_numShotsOverDistance = CoverConstantCurve(pawn, 2.0f);

        m_trait = NewObject<UQTestInCoverTrait>(pawn, UQTestInCoverTrait::StaticClass(), FName("InCoverTrait"));
        m_trait->m_name = FName("QTrait_InCover");
        pawn->m_traits.Add(m_trait);
        m_trait->RegisterComponent();

        m_world.m_takeCover->SetComponentTickEnabled(false);  // the pending cover is the test's
        // Avoidance starts switched on so that the node turning it off on the way, and restoring
        // it at the end, are both visible through Avoids.
        pawn->GetCharacterMovement()->bUseRVOAvoidance = true;
        SeePlayer();
        m_component = m_world.m_controller->GetBehaviorComponent();
        m_component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = m_world.m_player;
    }
    // The factory list is shared static state, so it is reset to keep behaviors from carrying over
    // into the next test.
    void TearDown() override { QAIBehaviorFactoryList::Reset(); }

    // The agent's record of the player: seen now, a valid target shot at lately.
    FQAITarget* SeePlayer()
    {
        UQAITargetListComponent* list = m_world.m_controller->GetTargetListComponent();
        FQAITarget* record = list->GetAndCreateTarget(m_world.m_player, true);
        if (!record) return nullptr;
        // The sighting is stamped with the current time and place, so it ages as the world ticks
        // and misses a player who moves; Step therefore repeats it before every frame.
        record->UpdateFromVision(m_world.Now(), m_world.m_player->GetActorLocation());
        record->m_isValidTarget = true;
        record->m_isInSight = true;
        record->m_isSpotted = true;
        record->MarkAttacked();
        return record;
    }
    // The pending cover facing the player from (0, 300).
    FQAICoverPoint* OfferCover(const FVector& location = FVector(0.0f, 300.0f, 0.0f), float yaw = 0.0f)
    {
        // The pointer leads into the zone's array of cover points. Offering a further cover may
        // grow that array and move its elements, so fetch earlier pointers again afterwards. When
        // no zone takes the point, the result is null and the pending cover stays as it was.
        FQAICoverPoint* cover = m_world.Cover(location, yaw);
        if (cover) m_world.m_takeCover->m_pendingCover = m_world.RefOf(cover);
        return cover;
    }
    QAIShootFromCoverNode* RunCover()
    {
        m_component->RunBehavior(&BuildHumanCoverForTest, FQS_AIBehaviorCreationData());
        QAIActiveBehaviorNode* root = m_component->GetMainBehavior();
        // The cast is unchecked and holds only because BuildHumanCoverForTest puts the cover node
        // first under the root. The result is null when no behavior is running.
        return root ? static_cast<QAIShootFromCoverNode*>(root->GetFirstChild()) : nullptr;
    }
    QAIActionNode* Running() const
    {
        // Null when no main behavior runs or no action is active, so a comparison with the node
        // also tells whether it has ended.
        const QAIActiveBehaviorNode* root = m_component->GetMainBehavior();
        return root ? root->m_activeAction : nullptr;
    }
    // World frames with the player seen in each.
    void Step(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            // Refreshed before the tick so that the behavior, updated within the tick, reads a
            // sighting from this very frame.
            SeePlayer();
            m_world.Tick();
        }
    }
    // Steps until done says so, at most frames times.
    bool StepUntil(const std::function<bool()>& done, int32 frames)
    {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step.
        for (int32 i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    // Steps until the pawn has reached its cover.
    bool ArriveAtCover(QAIShootFromCoverNode* node)
    {
        // A zero m_coverLocation marks arrival; while the pawn is under way it holds the
        // destination. The check of the running node keeps an inactive one from passing. From
        // (-1000, 0) to (0, 300) is about 1044 units, or some 3.5 seconds at speed 300: roughly
        // 105 frames of the 300 allowed.
        return StepUntil([&] { return Running() == node && node->m_coverLocation.IsZero(); }, 300);
    }
    bool BlocksPlayers() const
    {
        // The capsule's response on this channel decides whether players are blocked; the node
        // changes it during the run and restores it when the cover ends.
        return m_world.m_pawn->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_GameTraceChannel2) == ECR_Block;
    }
    bool Avoids() const { return m_world.m_pawn->GetCharacterMovement()->bUseRVOAvoidance; }

    FQAICoverTestWorld m_world;
    AQTestInstantRifle* m_rifle = nullptr;
    UQTrait_InCover* m_trait = nullptr;
    UQAIBehaviorComponent* m_component = nullptr;
};
}  // namespace

TEST_F(QAIShootFromCoverNodeTest, TheAgentClaimsTheCoverRunsThereAndAlternatesDuckingWithBursts)
{
    FQAICoverPoint* cover = OfferCover();
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(BlocksPlayers());
    // The cover has to be pending before the behavior starts, since the node fails its evaluation
    // without one.
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Running() == node; }, 5));
    EXPECT_EQ(m_world.m_takeCover->GetCurrentCover(), cover) << "claimed";
    EXPECT_EQ(cover->m_occupant.Get(), m_world.m_pawn);
    EXPECT_TRUE(m_world.m_takeCover->IsRunningToCover());
    EXPECT_FALSE(BlocksPlayers()) << "on its way it passes through players";
    EXPECT_FALSE(Avoids());
    EXPECT_TRUE(node->m_isDucking);

    ASSERT_TRUE(ArriveAtCover(node));
    // Wider than the acceptance radius of 30, because the pawn may stop anywhere within that
    // radius and need not stand on the point.
    EXPECT_LT(FVector::Dist2D(m_world.m_pawn->GetActorLocation(), cover->m_location), 60.0f);
    EXPECT_TRUE(m_trait->IsTraitRunning()) << "the cover reaction plays";
    // The running flag and the cover timer are read one frame after arrival, giving the node an
    // update in which to settle them.
    Step();
    EXPECT_FALSE(m_world.m_takeCover->IsRunningToCover());
    // Zero would mean a timer that never started; the world was ticked in its constructor, so a
    // real start time is above zero.
    EXPECT_GT(m_world.m_takeCover->m_coverTimerStart, 0.0f) << "the cover time runs";
    EXPECT_FALSE(m_world.m_pawn->IsAiming()) << "ducked: no fire";
    EXPECT_EQ(m_world.m_pawn->GetShotsFiredWithoutReload(), 0);

    // after the ducking phase it stands up and fires bursts
    ASSERT_TRUE(StepUntil([&] { return !node->m_isDucking; }, 30));
    // The trait keeps a ducking flag of its own, which has to follow the node's for the animation
    // to match the behavior.
    EXPECT_FALSE(m_trait->m_isDucking);
    // Two bursts of two, 0.05 seconds apart with a 0.2 second pause, take roughly 0.3 seconds,
    // well inside both the 30 frames and the open phase of one second.
    ASSERT_TRUE(StepUntil([&] { return m_world.m_pawn->GetShotsFiredWithoutReload() >= 4; }, 30)) << "two bursts of two";
    EXPECT_TRUE(m_world.m_pawn->IsAiming());
    EXPECT_TRUE(m_world.m_controller->GetFocalPoint().Equals(m_world.m_player->GetActorLocation(), 100.0f));
    // and ducks again when the shooting phase is over
    ASSERT_TRUE(StepUntil([&] { return node->m_isDucking; }, 40));
    EXPECT_TRUE(m_trait->m_isDucking);
    const int32 shots = m_world.m_pawn->GetShotsFiredWithoutReload();
    // Five frames are about 0.17 seconds, less than the ducked phase of 0.5, so the agent cannot
    // have stood up again and the shot count must hold still.
    Step(5);
    EXPECT_EQ(m_world.m_pawn->GetShotsFiredWithoutReload(), shots) << "no bursts while ducked";
    EXPECT_EQ(Running(), node);
}

TEST_F(QAIShootFromCoverNodeTest, TheMagazineBudgetIsReloadedOnlyWhileDuckedAndStandingStill)
{
    struct FCase
    {
        const char* Name;
        int32 ShotsPerReload;
        int32 ShotsFired;
        bool Moving;
        bool Reloads;
    };
    // A reload needs a budget of at least one, a shot count that has reached it, and a pawn at
    // rest. The negative budget matters because a bare comparison, 40 against -2, would count as
    // used up.
    const FCase cases[] = {
        {"no budget: never", 0, 40, false, false},
        {"a budget below one from the data: never", -2, 40, false, false},
        {"the budget used up, standing still: reloads", 10, 10, false, true},
        {"beyond the budget: reloads", 10, 12, false, true},
        {"the budget used up, still moving: not yet", 10, 10, true, false},
        {"below the budget: not yet", 10, 9, false, false},
    };
    OfferCover();
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_TRUE(ArriveAtCover(node));
    // With its tick left on, the movement component would work out a new velocity and overwrite
    // the one each case sets.
    m_world.m_pawn->GetCharacterMovement()->SetComponentTickEnabled(false);  // the test sets the velocity
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        node->m_reloadProcedure.m_shotsPerReload = c.ShotsPerReload;
        node->m_isDucking = true;
        // The phase starts now in each case, so the ducked time of 0.5 seconds has not run out and
        // UpdateDucking has no cause to stand the pawn up.
        node->m_phaseStartTime = m_world.Now();
        m_world.m_pawn->m_numShotsFiredWithoutReload = c.ShotsFired;
        m_world.m_pawn->m_isAIReloading = false;
        UCharacterMovementComponent* movement = m_world.m_pawn->GetCharacterMovement();
        movement->Velocity = c.Moving ? FVector(50.0f, 0.0f, 0.0f) : FVector::ZeroVector;
        // Copies the velocity to the component being moved, so the pawn's speed reads the same
        // from the movement component and from its root.
        movement->UpdateComponentVelocity();
        node->UpdateDucking();
        EXPECT_EQ(m_world.m_pawn->m_isAIReloading, c.Reloads);
        EXPECT_EQ(node->m_reloadProcedure.m_isActive, c.Reloads);
        // Starting the reload clears the count at once: 12 shots on a budget of 10 become 0, while
        // 9 stay 9.
        EXPECT_EQ(m_world.m_pawn->GetShotsFiredWithoutReload(), c.Reloads ? 0 : c.ShotsFired);
        EXPECT_TRUE(node->m_isDucking);
        // The pawn and the node's procedure each hold a reload state, and both are cleared so that
        // the next case starts without a reload under way.
        m_world.m_pawn->StopAIReload();
        node->m_reloadProcedure.m_isActive = false;
    }
}

TEST_F(QAIShootFromCoverNodeTest, ABurstStillFiringPostponesDucking)
{
    OfferCover();
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_TRUE(ArriveAtCover(node));
    // Twenty shots 0.1 seconds apart last about two seconds, longer than the open phase. The
    // curves are replaced while the agent is still ducked, before its first burst.
    m_world.m_pawn->m_shootPattern.m_numShotsOverDistance = CoverConstantCurve(m_world.m_pawn, 20.0f);
    m_world.m_pawn->m_shootPattern.m_refireIntervalOverDistance = CoverConstantCurve(m_world.m_pawn, 0.1f);
    ASSERT_TRUE(StepUntil([&] { return m_rifle->IsShooting(); }, 60));
    ASSERT_FALSE(node->m_isDucking);
    // Puts the start of the open phase two seconds back, one more than it lasts, so that only the
    // running burst can hold off ducking.
    node->m_phaseStartTime = m_world.Now() - node->m_stayInOpenTime - 1.0f;
    Step(3);
    EXPECT_TRUE(m_rifle->IsShooting());
    EXPECT_FALSE(node->m_isDucking) << "the burst runs to its end first";
    ASSERT_TRUE(StepUntil([&] { return !m_rifle->IsShooting(); }, 200));
    // The burst may end after the node's update in that frame, so the node gets one more frame to
    // notice it and duck.
    Step();
    EXPECT_TRUE(node->m_isDucking);
}

TEST_F(QAIShootFromCoverNodeTest, WithoutAnOccupiedOrPendingCoverTheNodeNeverStarts)
{
    ASSERT_EQ(m_world.m_takeCover->GetCurrentCover(), nullptr);
    ASSERT_EQ(m_world.m_takeCover->GetPendingCover(), nullptr);
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_NE(node, nullptr);
    // From here the test alone evaluates the node; a behavior tick in between could claim or
    // release the cover.
    m_component->SetComponentTickEnabled(false);
    // A failed evaluation must leave the pawn as it was, so avoidance is still on afterwards.
    EXPECT_EQ(node->EvaluateForExecution(FQAICoverTestWorld::Frame, QAIUT_FirstUpdate), QAINRS_Failed);
    EXPECT_TRUE(Avoids());
    OfferCover();
    EXPECT_EQ(node->EvaluateForExecution(FQAICoverTestWorld::Frame, QAIUT_FirstUpdate), QAINRS_Succeeded);
    // Evaluation claimed the pending cover, so EndCover is needed to release it and restore
    // avoidance and blocking.
    node->EndCover();
    EXPECT_EQ(m_world.m_takeCover->GetCurrentCover(), nullptr) << "given back";
    EXPECT_TRUE(Avoids());
    EXPECT_TRUE(BlocksPlayers());
    m_component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = nullptr;
    // A cover is offered again because the earlier one was given back; the missing target is then
    // the only reason left to fail.
    OfferCover();
    EXPECT_EQ(node->EvaluateForExecution(FQAICoverTestWorld::Frame, QAIUT_FirstUpdate), QAINRS_Failed) << "no target";
}

TEST_F(QAIShootFromCoverNodeTest, APlayerOnTheCoversUnprotectedSideEndsTheNodeAndTheCoverIsGivenBack)
{
    FQAICoverPoint* cover = OfferCover();
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_TRUE(ArriveAtCover(node));
    // Waits for aiming so that the check below shows the node stopping it, not an agent that had
    // yet to begin.
    ASSERT_TRUE(StepUntil([&] { return m_world.m_pawn->IsAiming(); }, 40));
    // behind the cover's back
    m_world.m_player->SetActorLocation(FVector(-800.0f, 1200.0f, 90.0f));
    // The cover at (0, 300) faces along X. The player now lies about 132 degrees off that
    // direction, far beyond the face angle of 60 in the cover row; before, at (1000, 0), it was
    // about 17.
    Step(2);
    EXPECT_NE(Running(), node);
    EXPECT_EQ(m_world.m_takeCover->GetCurrentCover(), nullptr);
    EXPECT_EQ(cover->m_occupant.Get(), nullptr);
    EXPECT_FALSE(m_world.m_pawn->IsAiming());
    EXPECT_FALSE(m_trait->IsTraitRunning());
    EXPECT_TRUE(Avoids());
    EXPECT_TRUE(BlocksPlayers());
    // Ending early has to undo everything the node set: claim, aim, cover reaction, avoidance,
    // blocking and focus. Anything left over would affect the next behavior.
    EXPECT_EQ(m_world.m_controller->GetFocusActor(), nullptr);
}

TEST_F(QAIShootFromCoverNodeTest, AfterTheCoverTimeAReachablePlayerEndsTheNodeAndOtherwiseABetterCoverIsTaken)
{
    FQAICoverPoint* first = OfferCover();
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_TRUE(ArriveAtCover(node));
    Step();
    // CheckCover is called by hand below; a behavior tick could react to the elapsed timer first
    // and end the node.
    m_component->SetComponentTickEnabled(false);
    UQAITakeCoverComponent* takeCover = m_world.m_takeCover;
    // The row allows 8 seconds in cover, so the timer is set to have started 9 seconds ago.
    takeCover->m_coverTimerStart = m_world.Now() - takeCover->m_maxCoverTime - 1.0f;
    ASSERT_TRUE(takeCover->HasCoverTimerElapsed());

    // the player stands on the floor: reachable
    EXPECT_FALSE(node->CheckCover());

    // the player hovers high above the floor: no path leads to him, and a second cover is offered
    m_world.m_player->SetActorLocation(FVector(1000.0f, 0.0f, 1500.0f));
    FQAICoverPoint* second = OfferCover(FVector(0.0f, -300.0f, 0.0f));
    ASSERT_NE(second, nullptr);
    // Adding the second cover may have moved the zone's array, so the first is looked up again;
    // Cover finds the existing point by its location and adds none.
    first = m_world.Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f);
    EXPECT_TRUE(node->CheckCover());
    EXPECT_EQ(takeCover->GetCurrentCover(), second) << "moved on to the better cover";
    EXPECT_EQ(first->m_occupant.Get(), nullptr);
    // The location is set again, no longer zero as after arrival, so the node is back in its
    // running state with the second cover as destination.
    EXPECT_TRUE(node->m_coverLocation.Equals(second->m_location, 1.0f)) << "it runs there";
    EXPECT_TRUE(node->m_isDucking);
    EXPECT_TRUE(takeCover->IsRunningToCover());
    EXPECT_FALSE(takeCover->HasCoverTimerElapsed()) << "a new cover time once there";
    node->EndCover();
}

TEST_F(QAIShootFromCoverNodeTest, TheCoverReactionTellsTheSideThePawnMeetsItsCoverFrom)
{
    struct FCase
    {
        const char* Name;
        float PawnYaw;
        QE_ReactToCover State;
        // The size of the turn without its sign: a yaw of -90 gives 90, and the side is told by
        // State alone.
        float Angle;
    };
    // The cover's yaw is 0, so the pawn's yaw is the whole difference between them. Positive
    // differences count as left and negative ones as right; 10 degrees still counts as front and
    // 20 no longer does.
    const FCase cases[] = {
        {"facing the cover's way", 0.0f, QRTC_FromFront, 0.0f},
        {"10 degrees off: still head-on", 10.0f, QRTC_FromFront, 10.0f},
        {"20 degrees to the left", 20.0f, QRTC_FromLeft, 20.0f},
        {"across, from its right", -90.0f, QRTC_FromRight, 90.0f},
        {"across, from its left", 90.0f, QRTC_FromLeft, 90.0f},
    };
    OfferCover();
    QAIShootFromCoverNode* node = RunCover();
    ASSERT_TRUE(StepUntil([&] { return Running() == node; }, 5));
    // The pawn is still on its way here; with the tick stopped, only the direct calls below start
    // a reaction.
    m_component->SetComponentTickEnabled(false);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The test trait keeps running once started, so the previous case's reaction is finished
        // before a new one is begun.
        m_trait->FinishTraitIfRunning();
        m_world.m_pawn->SetActorRotation(FRotator(0.0f, c.PawnYaw, 0.0f));
        // A time the world cannot have, so the comparison at the end of the case proves that
        // StartCoverReaction set the phase start itself.
        node->m_phaseStartTime = -1.0f;
        node->StartCoverReaction();
        EXPECT_TRUE(m_trait->IsTraitRunning());
        EXPECT_EQ(m_trait->m_reactToCoverState, c.State);
        EXPECT_NEAR(m_trait->m_angleTurn, c.Angle, 0.1f);
        EXPECT_TRUE(m_trait->m_enterCover);
        EXPECT_FLOAT_EQ(node->m_phaseStartTime, m_world.Now());
    }
    node->EndCover();
}

TEST_F(QAIShootFromCoverNodeTest, TheNodeIsAShootingNodeWithItsOwnName)
{
    // Built on its own, without a component or parent, as only its name, type and procedure count
    // are asked for.
    QAIShootFromCoverNode node;
    EXPECT_EQ(node.GetDebugName(), FString("Shoot From Cover (0)"));
    EXPECT_TRUE(node.IsA<QAIShootWeaponNode>());
    EXPECT_TRUE(node.IsA<QAIProceduralActionNode>());
    // The reload and goto procedures set up by the builder are among these three.
    EXPECT_EQ(node.GetProcedureCount(), 3);
}
