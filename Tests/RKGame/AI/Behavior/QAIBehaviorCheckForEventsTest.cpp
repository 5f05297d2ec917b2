// The events the behaviour component raises by itself from the controller's target list and the
// blackboard (a better attack target, the blackboard target just spotted, a target to investigate, a
// reset), the target records and list it reads them from, and stopping the agent's activity.
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <functional>
#include <memory>
#include <string>

// Gives the tests a behaviour component with its controller's target list, two other agents' pawns
// to use as targets, and a clock that stands still. Tests write target records straight into the
// list's slots instead of letting the agent sense anything, then look at the event left on the
// tree's root.
class QAIBehaviorCheckForEventsTest : public FQAIBehaviorTest
{
public:  // the case tables' set-ups reach in through the fixture
    using FQAIBehaviorTest::Action;
    static constexpr float Now = 100.0f;
    // With the clock at 100, a target sensed after 95 counts as recently sensed, and one sensed at
    // exactly 95 no longer does.
    static constexpr float RecentlyHeardTime = 5.0f;

    void SetUp() override
    {
        FQAIBehaviorTest::SetUp();
        m_list = m_component->GetTargetList();
        ASSERT_NE(m_list, nullptr) << "the behaviour component found the controller's target list";
        FQS_CharacterDataTableRow row;
        // Recency is measured against the controller's character row, so without this row no
        // record would count as recently sensed.
        row.m_recentlyHeardTime = RecentlyHeardTime;
        m_controller->SetCharacterData(row);
        // The time is set by hand, so the ages in the cases are exact and do not depend on how
        // long the test takes.
        m_world.m_world->TimeSeconds = Now;
        m_first = m_world.SpawnAgent(FVector(500.0f, 0.0f, 0.0f))->GetPawn();
        m_second = m_world.SpawnAgent(FVector(-500.0f, 0.0f, 0.0f))->GetPawn();
    }
    // A valid record of actor in slot; the best target when best.
    FQAITarget& Put(int32 slot, AActor* actor, bool best = true)
    {
        FQAITarget& target = m_list->m_targets[slot];
        // Replaces the whole record, so flags left by an earlier use of the slot are gone. The new
        // record is not valid by itself, hence the next line.
        target = FQAITarget(m_list, actor);
        target.m_isValidTarget = true;
        // Without best the index stays as it was; it is not cleared.
        if (best) m_list->m_bestTargetIndex = slot;
        // Refers to the list's own slot, so a case can go on to change flags that the component
        // will read.
        return target;
    }
    void SetBlackboardTarget(AActor* actor) { m_component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = actor; }
    // The event CheckForEvents leaves pending on the root (QAIBHE_COUNT for none).
    QAIBehaviorEvent Check()
    {
        // Called directly, without an update. In an update the walk that follows the checks would
        // take the event before it could be read.
        m_component->CheckForEvents(Root());
        return Root()->GetPendingEvent();
    }

    UQAITargetListComponent* m_list = nullptr;
    AActor* m_first = nullptr;
    AActor* m_second = nullptr;
};

namespace
{
// A tree whose action A runs below a decorator reacting to the events: they are registered for execution.
std::string ExecutionTree(const char* events) { return std::string("seq(@R[") + events + "](A:p))"; }
// A tree whose walk waits below the decorator on A's evaluation: registered for evaluation only.
std::string EvaluationTree(const char* events) { return std::string("sel(@R[") + events + "](A/p),B)"; }
}

TEST_F(QAIBehaviorCheckForEventsTest, TheTargetListAndTheBlackboardRaiseTheEventTheRunningTreeWaitsFor)
{
    using FSetup = std::function<void(QAIBehaviorCheckForEventsTest&)>;
    // The set-ups get the fixture as a parameter, because they can only run after the loop has
    // built the tree for their row.
    struct FCase
    {
        const char* m_why;
        bool m_isExecutionTree;
        // Event numbers as written in the tree's text: 1 is a better attack target, 3 the
        // blackboard target just seen, 4 a target to investigate and 7 a reset.
        const char* m_events;
        FSetup m_setup;
        QAIBehaviorEvent m_expected;
    };
    // Spotted, but at a time other than 0, since a spotted time of 0 means spotted in this very
    // update. A record made this way can be a better attack target and yet does not count as just
    // seen.
    auto visible = [](FQAITarget& t) { t.m_isSpotted = true; t.m_timeSpotted = 1.0f; };
    const FCase cases[] = {
        // a better attack target
        {"the walk waits and the best target is not the blackboard's", false, "1",
         [](auto& t) { t.Put(0, t.m_first); }, QAIBHE_BetterAttackTarget},
        {"the walk waits and the best target is the blackboard's", false, "1",
         [](auto& t) { t.Put(0, t.m_first); t.SetBlackboardTarget(t.m_first); }, QAIBHE_COUNT},
        {"no best target", false, "1", [](auto& t) { t.Put(0, t.m_first, false); }, QAIBHE_COUNT},
        {"an action runs without target and the best target is spotted", true, "1",
         [visible](auto& t) { visible(t.Put(0, t.m_first)); t.SetBlackboardTarget(t.m_first); }, QAIBHE_BetterAttackTarget},
        {"an action runs on another actor and the best target is in sight", true, "1",
         [](auto& t) { t.Put(0, t.m_first).m_isInSight = true; t.Action("A")->m_targetActor = t.m_second; }, QAIBHE_BetterAttackTarget},
        {"an action runs on the best target already", true, "1",
         [visible](auto& t) { visible(t.Put(0, t.m_first)); t.Action("A")->m_targetActor = t.m_first; }, QAIBHE_COUNT},
        {"the best target is held in combat by a sensing volume", true, "1",
         [](auto& t) { t.Put(0, t.m_first).m_isForcedToCombat = true; }, QAIBHE_BetterAttackTarget},
        {"the best target was sensed lately though not seen", true, "1",
         [](auto& t) { t.Put(0, t.m_first).m_lastSensedTime = Now - RecentlyHeardTime + 0.5f; }, QAIBHE_BetterAttackTarget},
        {"the best target was sensed too long ago and is not seen", true, "1",
         [](auto& t) { t.Put(0, t.m_first).m_lastSensedTime = Now - RecentlyHeardTime; }, QAIBHE_COUNT},
        {"the best target was never sensed nor seen", true, "1", [](auto& t) { t.Put(0, t.m_first); }, QAIBHE_COUNT},
        {"a best target without actor (a noise location) ends the checks, even a spotted blackboard target's", true, "1,3",
         [](auto& t) {
             // On its own this record would raise event 3: it is spotted at time 0 and its actor
             // is the blackboard's. The tree also waits for event 1, though, and the best target
             // below has no actor, which ends the checks before event 3 gets its turn.
             FQAITarget& seen = t.Put(1, t.m_first, false);
             seen.m_isSpotted = true;
             seen.m_timeSpotted = 0.0f;
             t.SetBlackboardTarget(t.m_first);
             t.m_list->m_targets[0] = FQAITarget(t.m_list, FName("Noise"));
             // Set by hand, because Put makes records of actors only.
             t.m_list->m_bestTargetIndex = 0;
         },
         QAIBHE_COUNT},
        // the blackboard target just spotted
        {"the blackboard target became spotted in this update, the walk waiting", false, "3",
         [](auto& t) {
             // Slot 2 is not made the best target. The record is found through the blackboard's
             // actor, so this check works with no best target at all.
             FQAITarget& seen = t.Put(2, t.m_first, false);
             seen.m_isSpotted = true;
             seen.m_timeSpotted = 0.0f;
             t.SetBlackboardTarget(t.m_first);
         },
         QAIBHE_AttackTargetWasSeen},
        {"the blackboard target became spotted in this update, an action running", true, "3",
         [](auto& t) {
             FQAITarget& seen = t.Put(2, t.m_first, false);
             seen.m_isSpotted = true;
             seen.m_timeSpotted = 0.0f;
             t.SetBlackboardTarget(t.m_first);
         },
         QAIBHE_AttackTargetWasSeen},
        {"a noise location as best target does not stop the check when no tree waits for a better one", true, "3",
         [](auto& t) {
             // The same records as in the noise case of the first group, but this tree waits for
             // event 3 alone. The check for a better target is not made, so a best target without
             // actor has nothing to end.
             FQAITarget& seen = t.Put(2, t.m_first, false);
             seen.m_isSpotted = true;
             seen.m_timeSpotted = 0.0f;
             t.SetBlackboardTarget(t.m_first);
             t.m_list->m_targets[0] = FQAITarget(t.m_list, FName("Noise"));
             t.m_list->m_bestTargetIndex = 0;
         },
         QAIBHE_AttackTargetWasSeen},
        {"the blackboard target has been spotted for a while", true, "3",
         [visible](auto& t) { visible(t.Put(2, t.m_first, false)); t.SetBlackboardTarget(t.m_first); }, QAIBHE_COUNT},
        {"a spotted time of 0 without the spotted flag", true, "3",
         [](auto& t) { t.Put(2, t.m_first, false).m_timeSpotted = 0.0f; t.SetBlackboardTarget(t.m_first); }, QAIBHE_COUNT},
        {"the spotted target is not the blackboard's", true, "3",
         [](auto& t) {
             FQAITarget& seen = t.Put(2, t.m_first, false);
             seen.m_isSpotted = true;
             seen.m_timeSpotted = 0.0f;
             // The blackboard names an actor without a record in the list, and the record that was
             // just spotted belongs to somebody else.
             t.SetBlackboardTarget(t.m_second);
         },
         QAIBHE_COUNT},
        // a target to investigate
        {"the best target has a new sensed location, an action running", true, "4",
         [](auto& t) {
             // Both conditions hold: the location is not yet used, and it was sensed at 99, one
             // second ago and within the five.
             FQAITarget& heard = t.Put(0, t.m_first);
             heard.m_needsInvestigation = true;
             heard.m_lastSensedTime = Now - 1.0f;
         },
         QAIBHE_TargetNeedsToBeInvestigated},
        {"the new location is too old", true, "4",
         [](auto& t) {
             FQAITarget& heard = t.Put(0, t.m_first);
             heard.m_needsInvestigation = true;
             // Sensed at 94, six seconds ago: the flag for a new location is still set, but it has
             // expired.
             heard.m_lastSensedTime = Now - RecentlyHeardTime - 1.0f;
         },
         QAIBHE_COUNT},
        {"sensed lately but the location was used already", true, "4",
         [](auto& t) { t.Put(0, t.m_first).m_lastSensedTime = Now - 1.0f; }, QAIBHE_COUNT},
        {"the walk waits and the target with the new location is the blackboard's", false, "4",
         [](auto& t) {
             // While the walk waits, the best target is compared with the blackboard's. They are
             // the same here, so there is nothing new; the next case changes only the blackboard
             // actor and gets the event.
             FQAITarget& heard = t.Put(0, t.m_first);
             heard.m_needsInvestigation = true;
             heard.m_lastSensedTime = Now - 1.0f;
             t.SetBlackboardTarget(t.m_first);
         },
         QAIBHE_COUNT},
        {"the walk waits and the target with the new location is another", false, "4",
         [](auto& t) {
             FQAITarget& heard = t.Put(0, t.m_first);
             heard.m_needsInvestigation = true;
             heard.m_lastSensedTime = Now - 1.0f;
             t.SetBlackboardTarget(t.m_second);
         },
         QAIBHE_TargetNeedsToBeInvestigated},
        // order and guards
        {"a better attack target comes before the investigation of the same target", true, "1,4",
         [](auto& t) {
             // This record satisfies both checks. Only one event can be pending, so the result
             // shows which of them is made first.
             FQAITarget& best = t.Put(0, t.m_first);
             best.m_isInSight = true;
             best.m_needsInvestigation = true;
             best.m_lastSensedTime = Now - 1.0f;
         },
         QAIBHE_BetterAttackTarget},
        {"a reset check that does not pass (no roaming location on a mesh) lets the others go on", true, "7,1",
         [](auto& t) { t.Put(0, t.m_first).m_isInSight = true; }, QAIBHE_BetterAttackTarget},
        {"the events the tree does not wait for are not raised", true, "6",
         [](auto& t) {
             // The record would raise events 1, 3 and 4 in a tree waiting for them. This one waits
             // only for 6, so none may appear.
             FQAITarget& best = t.Put(0, t.m_first);
             best.m_isSpotted = true;
             best.m_timeSpotted = 0.0f;
             best.m_needsInvestigation = true;
             best.m_lastSensedTime = Now - 1.0f;
             t.SetBlackboardTarget(t.m_first);
         },
         QAIBHE_COUNT},
    };
    for (const FCase& row : cases)
    {
        SCOPED_TRACE(row.m_why);
        // The rows share one target list, so each slot is overwritten and not only those the
        // previous row used.
        for (FQAITarget& slot : m_list->m_targets) slot = FQAITarget(m_list, FName("No target"));
        m_list->m_bestTargetIndex = -1;
        SetBlackboardTarget(nullptr);
        const std::string tree = row.m_isExecutionTree ? ExecutionTree(row.m_events) : EvaluationTree(row.m_events);
        // A new tree for each row also means a new root. An event left pending by the previous row
        // would keep the next one from being raised.
        Run(tree.c_str());
        // Brings the tree into the state that registers its events. An update makes the checks as
        // well, so it has to come before the set-up, while the list is still empty: otherwise its
        // walk would take the event and Check would find none.
        Update();
        ASSERT_NE(Root(), nullptr);
        // Events are registered separately for evaluation and for execution. In the wrong state a
        // row expecting no event would pass for the wrong reason.
        ASSERT_EQ(Root()->IsEvaluating(), !row.m_isExecutionTree) << "the tree is in the state the case needs";
        row.m_setup(*this);
        EXPECT_EQ(Check(), row.m_expected);
    }
}

TEST_F(QAIBehaviorCheckForEventsTest, NothingIsRaisedWhileAnEventIsPendingOrTheRunningActionMayNotBeInterrupted)
{
    FQAITarget& best = Put(0, m_first);
    // In sight, and the action has no target: enough to raise event 1 in both trees below, were it
    // not for the pending event and the action that may not be interrupted.
    best.m_isInSight = true;

    // Waits for both events, so the better target is held back by the pending reset and not by a
    // missing registration.
    Run("seq(@R[1,7](A:p))");
    Update();
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_EQ(Check(), QAIBHE_Reset) << "the pending event stays";

    // The same tree as in the other tests but for the ^ after the action, which marks it as not to
    // be interrupted.
    Run("seq(@R[1](A:p^))");
    Update();
    EXPECT_EQ(Check(), QAIBHE_COUNT);
}

TEST_F(QAIBehaviorCheckForEventsTest, EachUpdateChecksBeforeTheWalkSoABetterTargetAbortsTheRunningActionAndTheTreeChoosesAgain)
{
    Run("seq(@R[1](A:p))");
    // Each bar in the log ends one update. The first update walks the tree and starts A, and the
    // second only goes on with it.
    EXPECT_EQ(Update(2), FString("R+e A? R+x A~e R-e A> A. | A. |"));
    Put(0, m_first).m_isInSight = true;
    // the update raised the event before its walk, which chose A anew: the old run is aborted, A starts again
    EXPECT_EQ(Update(), FString("R+e A? A~x R-x R+x A~e R-e A> A. |"));
    Action("A")->m_targetActor = m_first;  // the new run works on the better target
    EXPECT_EQ(Update(2), FString("A. | A. |")) << "nothing more to raise";
    // The best target has not changed. What differs is the actor the action works on, and that
    // alone is enough to raise the event again.
    Action("A")->m_targetActor = m_second;
    EXPECT_EQ(Update(), FString("R+e A? A~x R-x R+x A~e R-e A> A. |")) << "working on another actor, it is woken again";
}

TEST_F(QAIBehaviorCheckForEventsTest, AnInteractionTreeIsCheckedAndEndsForTheEventItLeavesToTheMainTree)
{
    // The main tree waits for the same event as the interaction tree. That is what lets the event
    // be handed over once the interaction has ended.
    Run("seq(@M[4](X:p))");
    Update();
    RunInteraction("seq(@I[4](Y:p))");
    Update();
    ASSERT_NE(m_component->GetInteractionBehavior(), nullptr);
    FQAITarget& heard = Put(0, m_first);
    heard.m_needsInvestigation = true;
    heard.m_lastSensedTime = Now - 1.0f;
    // One update does it all: it checks the interaction tree, raises the event there, ends that
    // tree and passes the event on.
    Update();
    EXPECT_EQ(m_component->GetInteractionBehavior(), nullptr) << "the raised event ended the interaction";
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
    // Still pending after the update, so the main tree has not walked on it yet.
    EXPECT_EQ(Root()->GetPendingEvent(), QAIBHE_TargetNeedsToBeInvestigated) << "handed to the main tree";
}

TEST_F(QAIBehaviorCheckForEventsTest, WithoutATargetListNothingIsRaisedAndNoRecordIsFound)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    // Spawned directly instead of through the fixture's helper, so that the controller has no
    // target list component.
    AQAIController* bare = m_world.m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    UQAIBehaviorComponent* component = bare->GetBehaviorComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetTargetList(), nullptr);
    EXPECT_EQ(component->GetTargetByActor(m_first), nullptr);
    // The factory is a static function that takes its builder and its text from these two, so both
    // must be set before the behaviour is run.
    FQAITestTreeBuilder::s_current = &m_builder;
    FQAITestTreeBuilder::s_currentText = "seq(@R[1,4](A:p))";
    component->RunBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData());
    // The count covers the whole process, so the test compares with its value at this point and
    // not with zero.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    component->UpdateBehavior(0.1f);
    ASSERT_NE(component->GetMainBehavior(), nullptr);
    component->CheckForEvents(component->GetMainBehavior());
    EXPECT_FALSE(component->GetMainBehavior()->HasPendingEvent());
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 2) << "reported, not fatal";
    // This component is not the fixture's own, so its tree is removed here, while the builder that
    // made it still exists.
    component->ClearBehaviors();
}

TEST_F(QAIBehaviorCheckForEventsTest, TheComponentFindsTheRecordOfAnActorWhateverItsValidity)
{
    // Kept out of the best target index on purpose: the lookup goes by actor and not by rank.
    FQAITarget& valid = Put(3, m_first, false);
    m_list->m_targets[5] = FQAITarget(m_list, m_second);  // a slot not in use still holds its record
    // Addresses are compared, not contents: callers get the record in the list itself, so what
    // they change there is seen by the checks.
    EXPECT_EQ(m_component->GetTargetByActor(m_first), &valid);
    EXPECT_EQ(m_component->GetTargetByActor(m_second), &m_list->m_targets[5]);
    // A null actor must find nothing, even where a slot holds a record without an actor.
    EXPECT_EQ(m_component->GetTargetByActor(nullptr), nullptr);
    EXPECT_EQ(m_component->GetTargetByActor(m_controller), nullptr);
    // Cleared slots are not removed. Each goes back to an invalid record named "No target", the
    // same form the case loop above gives them.
    m_list->ClearTargets();
    EXPECT_EQ(m_component->GetTargetByActor(m_first), nullptr);
    EXPECT_EQ(m_list->m_targets[3].m_name, FName("No target"));
    EXPECT_FALSE(m_list->m_targets[3].IsValidTarget());
}

TEST_F(QAIBehaviorCheckForEventsTest, OnlyABestTargetIndexWithinTheSlotsNamesTheBestTarget)
{
    // The list has eight slots, 0 to 7. So 8 is the first index past the end, and -1 is the value
    // that the tests use for no best target.
    for (const int32 index : {-1, 8, 100, -7})
    {
        m_list->m_bestTargetIndex = index;
        EXPECT_EQ(m_list->GetTargetWithHighestAggro(), nullptr) << index;
    }
    // The last slot. Nothing was put there, so it is the index alone that decides, not whether the
    // record is valid.
    m_list->m_bestTargetIndex = 7;
    EXPECT_EQ(m_list->GetTargetWithHighestAggro(), &m_list->m_targets[7]);
}

TEST_F(QAIBehaviorCheckForEventsTest, ATargetRecordTellsWhetherItIsVisibleRememberedOrRecentlySensed)
{
    struct FCase
    {
        const char* m_why;
        std::function<void(FQAITarget&)> m_setup;
        bool m_visibleOrRemembered;
        bool m_recentlySensed;
        bool m_newLocation;
    };
    // The limit is exclusive. Sensed at 95.01 the record is 4.99 seconds old and recent; at
    // exactly 95 it is 5 seconds old and is not. A new location needs both the flag and a recent
    // time, so in the last case the flag alone gives false. Being sensed also does not make a
    // target visible or remembered.
    const FCase cases[] = {
        {"a fresh record", [](FQAITarget&) {}, false, false, false},
        {"in sight now", [](FQAITarget& t) { t.m_isInSight = true; }, true, false, false},
        {"spotted and not yet forgotten", [](FQAITarget& t) { t.m_isSpotted = true; }, true, false, false},
        {"held in combat by a sensing volume", [](FQAITarget& t) { t.m_isForcedToCombat = true; }, true, false, false},
        {"sensed just now", [](FQAITarget& t) { t.m_lastSensedTime = Now; }, false, true, false},
        {"sensed just under the row's time ago, with a location to investigate",
         [](FQAITarget& t) { t.m_lastSensedTime = Now - RecentlyHeardTime + 0.01f; t.m_needsInvestigation = true; }, false, true, true},
        {"sensed exactly the row's time ago", [](FQAITarget& t) { t.m_lastSensedTime = Now - RecentlyHeardTime; t.m_needsInvestigation = true; },
         false, false, false},
    };
    for (const FCase& row : cases)
    {
        SCOPED_TRACE(row.m_why);
        // The record is not in one of the list's slots but names the list as its owner, which is
        // how it gets to the character row and its time limit.
        FQAITarget target(m_list, m_first);
        row.m_setup(target);
        EXPECT_EQ(target.IsVisibleOrRemembered(), row.m_visibleOrRemembered);
        EXPECT_EQ(target.IsRecentlySensed(), row.m_recentlySensed);
        EXPECT_EQ(target.HasNewSensedLocation(), row.m_newLocation);
    }

    // without the owner's row nothing counts as recent
    FQAITarget orphan(nullptr, m_first);
    // The world is set by hand, so the clock can be read and the missing owner is the only reason
    // left for the record not to be recent.
    orphan.m_world = m_world.m_world;
    orphan.m_lastSensedTime = Now;
    orphan.m_needsInvestigation = true;
    EXPECT_FALSE(orphan.IsRecentlySensed());
    EXPECT_FALSE(orphan.HasNewSensedLocation());
}

TEST_F(QAIBehaviorCheckForEventsTest, ARecordKnowsItsActorKindAndAResetForgetsAllButItsNameWorldAndOwner)
{
    FQAITarget pawnTarget(m_list, m_first);
    EXPECT_EQ(pawnTarget.m_kind, EQAITargetKind::OtherPawn) << "an AI's pawn is no player's";
    EXPECT_EQ(pawnTarget.m_name, m_first->GetFName());
    EXPECT_EQ(pawnTarget.m_world.Get(), m_world.m_world);
    // A new record has never been sensed, and this value keeps it from passing as recently sensed.
    EXPECT_EQ(pawnTarget.m_lastSensedTime, FQAITarget::Unset);

    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* thing = m_world.m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    EXPECT_EQ(FQAITarget(m_list, thing).m_kind, EQAITargetKind::Actor);
    EXPECT_EQ(FQAITarget(m_list, FName("Noise")).m_kind, EQAITargetKind::None) << "a noise location until the hearing says so";

    // Gives the fields values other than their defaults first, so that the checks after the reset
    // cannot pass on fields that were never set.
    pawnTarget.m_isSpotted = true;
    pawnTarget.m_isValidTarget = true;
    pawnTarget.m_needsInvestigation = true;
    pawnTarget.m_lastSensedTime = Now;
    pawnTarget.m_lastSensedLocation = FVector(1.0f, 2.0f, 3.0f);
    pawnTarget.Reset();
    EXPECT_FALSE(pawnTarget.m_isSpotted);
    EXPECT_FALSE(pawnTarget.IsValidTarget());
    EXPECT_FALSE(pawnTarget.m_needsInvestigation);
    EXPECT_EQ(pawnTarget.m_lastSensedTime, FQAITarget::Unset);
    EXPECT_EQ(pawnTarget.m_lastSensedLocation, FVector::ZeroVector);
    EXPECT_EQ(pawnTarget.m_actor.Get(), nullptr);
    EXPECT_EQ(pawnTarget.m_kind, EQAITargetKind::None);
    // The name outlives the actor reference, so a reset record can still be told apart by it.
    EXPECT_EQ(pawnTarget.m_name, m_first->GetFName());
    EXPECT_EQ(pawnTarget.m_owner.Get(), m_list);
}

TEST_F(QAIBehaviorCheckForEventsTest, ATargetListOnAnotherOwnerThanAnAIControllerIsReportedAndHasNoController)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* thing = m_world.m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The owner is a plain actor, where the list expects an AI controller. It has to come back
    // with a null controller instead of treating the owner as one.
    UQAITargetListComponent* list = NewObject<UQAITargetListComponent>(thing, UQAITargetListComponent::StaticClass(), FName("TargetList"));
    // A component created at run time takes no part in the world until it is registered.
    list->RegisterComponent();
    EXPECT_EQ(list->GetController(), nullptr);
    EXPECT_EQ(m_list->GetController(), m_controller);
}

TEST_F(QAIBehaviorCheckForEventsTest, StoppingTheAgentsActivityStopsItsMovementAndKeepsItsMovementFocus)
{
    NewObject<UQAIPathFinderComponent>(m_controller, UQAIPathFinderComponent::StaticClass(), FName("PathFinder"))->RegisterComponent();
    AQPawnAI* pawn = m_controller->GetPawnAI();
    ASSERT_NE(pawn, nullptr);
    UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
    ASSERT_NE(movement, nullptr);

    // Deactivating the component must stop the agent just as the direct call does, so both ways go
    // through the same checks.
    for (const bool throughDeactivation : {false, true})
    {
        SCOPED_TRACE(throughDeactivation ? "the component deactivated" : "asked directly");
        // Set up again in each round, because the first round has already stopped the movement and
        // removed the gameplay focus.
        movement->Velocity = FVector(300.0f, 0.0f, 0.0f);
        m_controller->SetFocus(m_first, EAIFocusPriority::Move);
        // Gameplay outranks Move, so until the stop the agent looks at the second actor. Getting
        // the first one afterwards proves that the higher focus was removed and the lower one was
        // kept.
        m_controller->SetFocus(m_second, EAIFocusPriority::Gameplay);
        if (throughDeactivation) m_component->SetActive(false, false);
        else m_component->StopAIActivity();
        EXPECT_EQ(movement->Velocity, FVector::ZeroVector);
        EXPECT_EQ(m_controller->GetFocusActor(), m_first) << "the gameplay focus went, the movement focus stays";
    }
}

TEST_F(QAIBehaviorCheckForEventsTest, ANewInteractionBehaviourOrAWatchingPlayerAsksForTheDebugDataAgain)
{
    EXPECT_FALSE(m_component->IsDebugDataOutOfDate());
    m_component->RequestDebugDataRefresh();
    EXPECT_TRUE(m_component->IsDebugDataOutOfDate());

    // A second agent, because the flag of the fixture's component has just been set and could not
    // show another change.
    AQAIController* other = m_world.SpawnAgent(FVector(0.0f, 900.0f, 0.0f));
    UQAIBehaviorComponent* component = other->GetBehaviorComponent();
    component->RunInteractionBehavior(FQS_AIKismetBehavior());  // no factory: only the state changes
    EXPECT_EQ(component->GetBehaviorState(), QAIBS_Interaction);
    EXPECT_TRUE(component->IsDebugDataOutOfDate());

    // a player starts watching a pawn: its behaviour's debug data is rebuilt
    AQAIController* watched = m_world.SpawnAgent(FVector(0.0f, -900.0f, 0.0f));
    ASSERT_NE(watched->GetPawnAI(), nullptr);
    // Checked before the call, so that the flag seen afterwards can only come from the start of
    // the debugging.
    EXPECT_FALSE(watched->GetBehaviorComponent()->IsDebugDataOutOfDate());
    watched->GetPawnAI()->StartDebugging();
    EXPECT_TRUE(watched->GetPawnAI()->m_serverWantsBehaviorDebugData);
    EXPECT_TRUE(watched->GetBehaviorComponent()->IsDebugDataOutOfDate());
}

// The reset check needs a roaming location on a navigation mesh: the sample map's.
class QAIBehaviorResetEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project configuration is put in place before the sample map is loaded, and TearDown
        // removes the two in the opposite order.
        m_config = std::make_unique<FProjectConfigScope>();
        m_map = std::make_unique<FSampleMapWorld>();
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
    }
    void TearDown() override
    {
        // The static pointer leads to a builder that was a local of the test body and no longer
        // exists.
        FQAITestTreeBuilder::s_current = nullptr;
        // The world belongs to the map released on the next line, so the plain pointer to it is
        // dropped first.
        m_world = nullptr;
        m_map.reset();
        m_config.reset();
    }

    FLogCapture m_logs;
    std::unique_ptr<FProjectConfigScope> m_config;
    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
};

TEST_F(QAIBehaviorResetEventTest, AnAgentBeyondItsResetRangeRaisesAResetInTheModeTheTreeWaitsInAgainOnlyAfterTheRetriggerDelay)
{
    const FVector roaming(-4000.0f, 1500.0f, 0.0f);  // open floor of the sample map
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), roaming + FVector(0, 0, 150), FRotator::ZeroRotator, params);
    AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The list and the path finder are added by hand, since this test spawns its controller
    // directly and not through the agent helper of the other fixture.
    NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
    NewObject<UQAIPathFinderComponent>(controller, UQAIPathFinderComponent::StaticClass(), FName("PathFinder"))->RegisterComponent();
    controller->Possess(pawn);
    FQS_CharacterDataTableRow row;
    row.m_resetRange = 1000.0f;
    row.m_resetEventRetriggerDelay = 3.0f;
    controller->SetCharacterData(row);
    controller->SetRoamingLocation(roaming);
    // Without a roaming location on the mesh the reset check does not pass, and the rest of the
    // test would wait for an event that cannot come.
    ASSERT_TRUE(controller->IsRoamingLocationOnNavMesh());
    UQAIBehaviorComponent* component = controller->GetBehaviorComponent();
    ASSERT_NE(component->GetTargetList(), nullptr);

    FQAITestLog log;
    FQAITestTreeBuilder builder(&log);
    FQAITestTreeBuilder::s_current = &builder;
    float now = 100.0f;
    // One tree for each way of waiting: the first has its action running, the second is still
    // evaluating. The same component runs both, so the time of its last reset carries over from
    // one to the other.
    for (const char* tree : {"seq(@R[7](A:p))", "sel(@R[7](A/p),B)"})
    {
        SCOPED_TRACE(tree);
        FQAITestTreeBuilder::s_currentText = tree;
        component->RunBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData());
        component->UpdateBehavior(0.1f);
        QAIActiveBehaviorNode* root = component->GetMainBehavior();
        ASSERT_NE(root, nullptr);
        // The third letter tells the trees apart: q in "seq", l in "sel".
        const bool forExecution = tree[2] == 'q';  // the sequence's action runs; the selector's walk waits on A
        ASSERT_TRUE(root->IsEventRegistered(QAIBHE_Reset, forExecution));
        // Registered in one mode only, so an event raised below can only have come through the
        // mode that this tree waits in.
        ASSERT_FALSE(root->IsEventRegistered(QAIBHE_Reset, !forExecution));

        // The first tree works from 110 and raises its last reset at 113. The second starts at
        // 120, seven seconds later and past the delay of three, so the first tree's reset does not
        // hold it back.
        now += 10.0f;
        m_world->TimeSeconds = now;
        // Back above the roaming location, because the round before left the pawn out of range.
        pawn->SetActorLocation(roaming + FVector(0, 0, 150));
        component->CheckForEvents(root);
        EXPECT_FALSE(root->HasPendingEvent()) << "within the range";

        // 1500 units out, against a reset range of 1000.
        pawn->SetActorLocation(roaming + FVector(1500.0f, 0, 150));
        component->CheckForEvents(root);
        EXPECT_EQ(root->GetPendingEvent(), QAIBHE_Reset);
        // The event has to be taken first, since nothing more is raised while one is pending. The
        // clock has not moved, so this update's own check is still within the delay and adds no
        // new reset.
        component->UpdateBehavior(0.1f);  // the walk takes it
        ASSERT_FALSE(root->HasPendingEvent());

        m_world->TimeSeconds = now + 2.9f;
        component->CheckForEvents(root);
        EXPECT_FALSE(root->HasPendingEvent()) << "within the retrigger delay";
        // The delay is inclusive: 2.9 seconds after the last reset nothing is raised, and at
        // exactly 3.0 it is raised again, with the pawn still out of range.
        m_world->TimeSeconds = now + 3.0f;
        component->CheckForEvents(root);
        EXPECT_EQ(root->GetPendingEvent(), QAIBHE_Reset);
    }
    // The trees were made by a builder and write to a log that are both locals of this test, so
    // they are removed before those go.
    component->ClearBehaviors();
}
