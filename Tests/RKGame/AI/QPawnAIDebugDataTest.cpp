// The records a watched AI pawn fills on the server every tick: the eight target records, the
// followed path with its navigation-link marks, the reset check and the focus of its controller,
// the traits and stability texts, the root motion of its montage, its movement, the copies of its
// appearance, the AI log's note on root motion that outruns the pawn, and what an unwatched pawn or
// one without controller does.
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIGlobalQueryComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Navigation/NavMeshPath.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "RKGame/AI/Navigation/QAIPathTestAccess.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

namespace
{
// A root walk of 100 units a second along the mesh's X over the whole montage.
UAnimMontage* MakeRootWalkMontage(float length)
{
    // Builds a montage of one section and one slot around a single walk. Two keys are enough for a
    // steady speed: with a length of 2 the root goes from 0 to 200 units, so at 1 second it stands
    // at 100.
    UAnimSequence* walk = NewObject<UAnimSequence>();
    walk->SequenceLength = length;
    walk->bEnableRootMotion = true;
    walk->RootTranslationKeys = {FVector::ZeroVector, FVector(100.0f * length, 0.0f, 0.0f)};
    // One test makes several montages in the same package, so each needs a name of its own. A new
    // object given the name of an existing one would take that object's place.
    UAnimMontage* montage =
        NewObject<UAnimMontage>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UAnimMontage::StaticClass(), FName("AM_RootWalk")));
    montage->SequenceLength = length;
    // The sequence and the montage each have their own root motion switch, and both are turned on
    // here.
    montage->bEnableRootMotionTranslation = true;
    montage->AddAnimCompositeSection("Default", 0.0f);
    FAnimSegment& segment = montage->AddSlot("DefaultSlot").AnimTrack.AnimSegments.Emplace_GetRef();
    segment.AnimReference = walk;
    // The segment ends where the walk ends, so a montage position is also the time in the walk and
    // the expected distances can be worked out as 100 times the position.
    segment.AnimEndTime = length;
    return montage;
}

// Compared with the log entry as a whole string, so it has to match the logged message letter for
// letter.
const char* const RootMotionTooFast = "Running a root animation that is faster then the current speed.";

class QPawnAIDebugDataTest : public FQAIBehaviorTest
{
protected:
    AQPawnAI* Pawn() const { return m_controller->GetPawnAI(); }
    UQAITargetListComponent* Targets() const { return m_controller->GetTargetListComponent(); }
    // The follower has the controller as its outer and is registered, and nothing else is told
    // about it. The pawn's update finds its path from there.
    UQAIPathFollowerComponent* AddFollower()
    {
        auto* follower = NewObject<UQAIPathFollowerComponent>(m_controller, UQAIPathFollowerComponent::StaticClass(), FName("Follower"));
        follower->RegisterComponent();
        return follower;
    }
    // Lays the points 100 units apart along X and marks at most the one point at firstLink. Marks
    // on later points in the records must therefore come from the code under test. With -1 no
    // point is marked, and with 0 points the path is valid but empty.
    static FNavPathSharedPtr MakePath(int32 points, int32 firstLink)
    {
        FNavPathSharedPtr path = MakeShared<FNavMeshPath>();
        for (int32 i = 0; i < points; ++i)
        {
            FNavPathPoint& point = path->PathPoints.Emplace_GetRef(FVector(100.0f * i, 0.0f, 0.0f), 0);
            point.bIsNavLink = i == firstLink;
        }
        return path;
    }
    AActor* SpawnTargetActor(const char* name)
    {
        FActorSpawnParameters params;
        // The target records report the actor's name, so it is chosen by the test. It has to
        // differ from the names of the other actors in the level.
        params.Name = FName(name);
        return m_world.m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
};

TEST_F(QPawnAIDebugDataTest, AWatchedPawnAlwaysListsEightTargetRecordsAndTheEmptySlotsReadInvalid)
{
    FQS_CharacterDataTableRow row;
    row.m_aggroVisibleBonus = 10.0f;
    row.m_aggroRecentlyHeardBonus = 5.0f;
    row.m_recentlyHeardTime = 2.0f;
    row.m_becomeInvisibleTime = 4.0f;
    m_controller->SetCharacterData(row);
    UQAITargetListComponent* targets = Targets();
    ASSERT_NE(targets, nullptr);
    // Read once and used for all times below. The world does not tick during the test, so a target
    // heard "1 second ago" is still exactly that when the records are filled.
    const float now = m_world.m_world->GetTimeSeconds();
    struct Slot
    {
        int32 index;
        const char* name;
        bool spotted;
        float heardAgo;  // seconds since last heard
        bool needsInvestigation;
    };
    // The slots are filled with gaps, so a record must keep the index of its target and may not be
    // packed towards the front. With the row's 2 seconds of hearing memory, Bravo's 1 second still
    // counts, while Alpha's 100 and Charlie's 3 do not.
    const Slot slots[] = {
        {0, "Alpha", true, 100.0f, false},   // seen
        {2, "Bravo", false, 1.0f, true},     // heard just now, to be investigated
        {5, "Charlie", true, 3.0f, true},    // seen; heard too long ago to count as investigated
        {6, "Gone", true, 1.0f, false},      // its actor is gone
    };
    for (const Slot& slot : slots)
    {
        FQAITarget& target = targets->m_targets[slot.index];
        // The assignment replaces the whole target, so the fields have to be set after it.
        target = FQAITarget(targets, SpawnTargetActor(slot.name));
        target.m_isValidTarget = true;
        target.m_isSpotted = slot.spotted;
        // The index is added to give each spotted target a time of its own: 1.5 in slot 0 and 6.5
        // in slot 5. A record taken from the wrong slot would show it.
        target.m_timeSpotted = slot.spotted ? 1.5f + slot.index : 0.0f;
        target.m_lastHeardTime = now - slot.heardAgo;
        target.m_lastSensedTime = now - slot.heardAgo;
        target.m_needsInvestigation = slot.needsInvestigation;
    }
    // Done after the slot was filled, so the slot still claims a valid target while its actor can
    // no longer be found. Its record must read as an empty one.
    targets->m_targets[6].m_actor.Get()->Destroy();
    targets->m_targets[3].m_isValidTarget = false;  // a slot in use once, since let go
    // Makes Bravo the pawn's current target, which sets its m_isVisible and puts the attack target
    // bonus first in its list. The row leaves that bonus at 0, so the entry is listed without
    // raising the sum.
    Pawn()->m_currentAttackTarget = targets->m_targets[2].m_actor;

    Pawn()->StartDebugging();
    Pawn()->UpdateDebugData();

    const TArray<FQS_DebugTargetData>& records = Pawn()->m_targetDebugData;
    ASSERT_EQ(records.Num(), 8);
    struct Expected
    {
        const char* name;
        float visibleTime;
        float aggro;
        bool targeted;  // spotted
        bool investigated;
        bool visible;  // the behaviour's current target
        const char* firstAddend;
    };
    // An empty record has m_isVisible set, because that is its default. The flag therefore says
    // something about the current target only in a record that carries a name.
    const Expected invalid{"[INVALID]", -1.0f, -1.0f, false, false, true, nullptr};
    // The aggro is the sum of the bonuses that apply. Alpha and Charlie are spotted and get 10
    // each, with nothing for hearing. Bravo is not spotted and gets 0 for being the attack target
    // plus 5 for being heard recently. Charlie is marked for investigation but was heard 3 seconds
    // ago, more than the 2 allowed, so it does not read as investigated.
    const Expected expected[8] = {
        {"Alpha", 1.5f, 10.0f, true, false, false, "m_aggroVisibleBonus:10.000000"},
        invalid,
        {"Bravo", 0.0f, 5.0f, false, true, true, "m_aggroCurrentAttackTargetBonus:0.000000"},
        invalid,
        invalid,
        {"Charlie", 6.5f, 10.0f, true, false, false, "m_aggroVisibleBonus:10.000000"},
        invalid,
        invalid,
    };
    for (int32 slot = 0; slot < 8; ++slot)
    {
        SCOPED_TRACE(slot);
        const Expected& e = expected[slot];
        EXPECT_EQ(records[slot].m_targetName, FString(e.name));
        EXPECT_EQ(records[slot].m_visibleTime, e.visibleTime);
        EXPECT_EQ(records[slot].m_aggroCount, e.aggro);
        EXPECT_EQ(records[slot].m_isTargeted, e.targeted);
        EXPECT_EQ(records[slot].m_isInvestigated, e.investigated);
        EXPECT_EQ(records[slot].m_isVisible, e.visible);
        if (e.firstAddend)
        {
            ASSERT_FALSE(records[slot].m_aggroAffection.IsEmpty());
            EXPECT_EQ(records[slot].m_aggroAffection[0], FString(e.firstAddend));
        }
        else
        {
            EXPECT_TRUE(records[slot].m_aggroAffection.IsEmpty());
            EXPECT_TRUE(records[slot].m_timeUntilInvisibleSense.IsEmpty());
        }
    }
    // Looks for the entry anywhere in the list, since only the first addend's position is checked
    // above.
    EXPECT_TRUE(records[2].m_aggroAffection.Contains(FString("m_aggroRecentlyHeardBonus:5.000000")));

    // the next tick lists them again, not eight more
    Pawn()->UpdateDebugData();
    EXPECT_EQ(Pawn()->m_targetDebugData.Num(), 8);
}

TEST_F(QPawnAIDebugDataTest, TheTimesLeftCountDownFromTheLastSensingAndSighting)
{
    UQAITargetListComponent* targets = Targets();
    ASSERT_NE(targets, nullptr);
    const float now = m_world.m_world->GetTimeSeconds();
    FQAITarget& target = targets->m_targets[0];
    target = FQAITarget(targets, SpawnTargetActor("Seen"));
    target.m_isValidTarget = true;
    target.m_lastSeenTime = now - 1.0f;
    // With the row set below, sight is kept for 4 seconds and was last had 1 second ago, which
    // leaves 3. Hearing is kept for 2 seconds and the last sensing was 3 seconds ago, which would
    // give -1 and must be shown as 0.
    target.m_lastSensedTime = now - 3.0f;  // longer ago than the row remembers

    // without character data the record stays as it is
    FQS_DebugTargetData withoutRow;
    // The target in slot 0 is valid and has an actor, so the missing row alone keeps even the name
    // from being written.
    targets->GetTargetListState(withoutRow, 0);
    EXPECT_EQ(withoutRow.m_targetName, FString("[INVALID]"));

    FQS_CharacterDataTableRow row;
    row.m_becomeInvisibleTime = 4.0f;
    row.m_recentlyHeardTime = 2.0f;
    m_controller->SetCharacterData(row);
    FQS_DebugTargetData record;
    targets->GetTargetListState(record, 0);
    EXPECT_EQ(record.m_targetName, FString("Seen"));
    EXPECT_EQ(record.m_timeUntilInvisibleSense, FString("TLS:  3.000000 "));
    EXPECT_EQ(record.m_timeUntilInvisibleNoise, FString("TLH:  0.000000 "));

    // out of range: the record stays as it is
    FQS_DebugTargetData untouched;
    // Tests the index just below the first slot and the one just past the last. The row is set by
    // now, so the range check is the only reason left for the record to stay untouched.
    targets->GetTargetListState(untouched, -1);
    targets->GetTargetListState(untouched, UQAITargetListComponent::NumTargets);
    EXPECT_EQ(untouched.m_targetName, FString("[INVALID]"));
}

TEST_F(QPawnAIDebugDataTest, ThePathIsMarkedFromTheFirstPointThatStartsANavigationLink)
{
    UQAIPathFollowerComponent* follower = AddFollower();
    Pawn()->StartDebugging();
    struct Case
    {
        int32 points;
        int32 firstLink;  // -1: none
        bool marks[5];
    };
    // Marks run from the link point to the end of the path. A link at point 2 of 5 marks points 2,
    // 3 and 4, one at point 0 marks the whole path, and one at the last point marks only that.
    // Shorter paths leave the rest of the five marks unused.
    const Case cases[] = {
        {5, 2, {false, false, true, true, true}},
        {3, 0, {true, true, true}},
        {4, -1, {false, false, false, false}},
        {2, 1, {false, true}},
    };
    for (const Case& c : cases)
    {
        // Gives each case a number of its own in a failure message: 52, 30, 39 and 21.
        SCOPED_TRACE(c.points * 10 + c.firstLink);
        QAIPathTestAccess::SetPath(*follower, MakePath(c.points, c.firstLink));
        Pawn()->UpdateDebugData();
        const TArray<FQS_DebugPathPoint>& points = Pawn()->m_pathDebugData.m_pathForDebugging;
        ASSERT_EQ(points.Num(), c.points);
        for (int32 i = 0; i < c.points; ++i)
        {
            EXPECT_EQ(points[i].m_isNavLink, c.marks[i]) << i;
            EXPECT_EQ(points[i].m_location, FVector(100.0f * i, 0.0f, 0.0f));
        }
    }

    // a path without points keeps the last list
    QAIPathTestAccess::SetPath(*follower, MakePath(0, -1));
    // The list still has the 2 points of the last case, so an empty path does not clear it.
    Pawn()->UpdateDebugData();
    EXPECT_EQ(Pawn()->m_pathDebugData.m_pathForDebugging.Num(), 2);
}

TEST_F(QPawnAIDebugDataTest, AnUnwatchedPawnFillsNothingAndOneWithoutControllerOnlyCopiesItsStance)
{
    UQAITargetListComponent* targets = Targets();
    ASSERT_NE(targets, nullptr);
    AQPawnAI* pawn = Pawn();
    pawn->m_stance = QAIS_InCombat;
    // StartDebugging has not been called for this pawn, so the stance set just above must not show
    // up in its record, even though it has a controller.
    pawn->UpdateDebugData();
    EXPECT_TRUE(pawn->m_targetDebugData.IsEmpty());
    EXPECT_NE(pawn->m_debugData.m_currentStance, QAIS_InCombat);

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* alone = m_world.m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_EQ(alone->GetAIController(), nullptr);
    alone->StartDebugging();
    alone->m_stance = QAIS_Idle;
    alone->m_specialAction = QAISA_Feasting;
    // A value put there by hand. If the update went on to the reset record without a controller,
    // it would be overwritten.
    alone->m_debugData.m_resetAIDebugData.m_resetRange = 7.0f;
    alone->UpdateDebugData();
    EXPECT_EQ(alone->m_debugData.m_currentStance, QAIS_Idle);
    EXPECT_EQ(alone->m_debugData.m_specialAction, QAISA_Feasting);
    EXPECT_TRUE(alone->m_targetDebugData.IsEmpty());
    EXPECT_EQ(alone->m_debugData.m_resetAIDebugData.m_resetRange, 7.0f) << "nothing else is touched";
}

TEST_F(QPawnAIDebugDataTest, TheResetRecordNeedsARowAndAPawn)
{
    const FQS_AIResetData without = m_controller->GetResetDebugData();
    EXPECT_FALSE(without.m_isAIReactingToReset);
    EXPECT_FALSE(without.m_isRoamingLocationOnNavMesh);
    // Without a row the four numbers hold the lowest finite float, which tells "never filled"
    // apart from a real 0.
    for (float value : {without.m_timeSinceLastResetEventFired, without.m_delayRetriggerResetEvent, without.m_resetRange, without.m_currentRange})
        EXPECT_EQ(value, -3.4028235e38f);
    EXPECT_EQ(without.m_roamingLocation, FVector::ZeroVector);
    EXPECT_TRUE(without.m_stuckReaction.IsEmpty());

    FQS_CharacterDataTableRow row;
    row.m_resetRange = 1500.0f;
    row.m_resetEventRetriggerDelay = 4.0f;
    m_controller->SetCharacterData(row);
    // The roaming location stays at the origin, so the distance from it is that of a 3-4-5
    // triangle: 500 units, measured against a reset range of 1500.
    Pawn()->SetActorLocation(FVector(300.0f, 400.0f, 0.0f));
    Pawn()->StartDebugging();
    Pawn()->UpdateDebugData();
    const FQS_AIResetData& data = Pawn()->m_debugData.m_resetAIDebugData;
    EXPECT_EQ(data.m_resetRange, 1500.0f);
    EXPECT_EQ(data.m_delayRetriggerResetEvent, 4.0f);
    EXPECT_EQ(data.m_roamingLocation, FVector::ZeroVector);
    EXPECT_NEAR(data.m_currentRange, FVector(300.0f, 400.0f, 0.0f).Size(), 0.01f);
    EXPECT_FALSE(data.m_isAIReactingToReset);
}

TEST_F(QPawnAIDebugDataTest, TheFocusOfTheHighestPriorityThatHasOneIsReported)
{
    AActor* target = m_world.SpawnAgent(FVector(10.0f, 20.0f, 30.0f))->GetPawn();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->GetActorLocation(), FVector(10.0f, 20.0f, 30.0f));
    struct Case
    {
        const char* what;
        bool actorAtDefault;
        bool pointAtMove;
        bool pointAtGameplay;
        FVector location;
        bool isActor;
        uint8 priority;
    };
    const FVector movePoint(1.0f, 2.0f, 3.0f);
    const FVector gameplayPoint(4.0f, 5.0f, 6.0f);
    // The highest priority that holds a focus wins, whether it is an actor or a point. In the
    // third case the actor at priority 0 is still set, yet the point at priority 1 is reported and
    // isActor is false. With no focus at all the answer is the origin, no actor and 255.
    const Case cases[] = {
        {"no focus", false, false, false, FVector::ZeroVector, false, 255},
        {"an actor", true, false, false, FVector(10.0f, 20.0f, 30.0f), true, 0},
        {"a point above the actor", true, true, false, movePoint, false, 1},
        {"the highest point", true, true, true, gameplayPoint, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case sets only the focuses it names, so those of the case before have to go first.
        m_controller->ClearAllFocus();
        if (c.actorAtDefault) m_controller->SetFocus(target, EAIFocusPriority::Default);
        if (c.pointAtMove) m_controller->SetFocalPoint(movePoint, EAIFocusPriority::Move);
        if (c.pointAtGameplay) m_controller->SetFocalPoint(gameplayPoint, EAIFocusPriority::Gameplay);
        // The three outputs start with values that are wrong for every case: a point that is not
        // expected, the opposite flag and an unused priority. An output that is left unwritten
        // therefore fails, also in the case without a focus.
        FVector location(-1.0f);
        bool isActor = !c.isActor;
        uint8 priority = 77;
        m_controller->GetFocusDebugInfo(location, isActor, priority);
        EXPECT_EQ(location, c.location);
        EXPECT_EQ(isActor, c.isActor);
        EXPECT_EQ(priority, c.priority);
    }
}

TEST_F(QPawnAIDebugDataTest, TheStabilityTextAndThePerceptionValuesComeFromThePawnAndItsRow)
{
    FQS_CharacterDataTableRow row;
    // The six values differ from each other, so two fields swapped in the copy would be noticed.
    row.m_hearPlayerWhileWalkingAngle = 1.0f;
    row.m_hearPlayerWhileCrouchingAngle = 2.0f;
    row.m_notifyAIRangeCrouching = 3.0f;
    row.m_notifyAIRangeWalking = 4.0f;
    row.m_timeUntilNotifyAICrouching = 5.0f;
    row.m_timeUntilNotifyAIWalking = 6.0f;
    row.m_visionAngle = 70.0f;
    m_controller->SetCharacterData(row);
    AQPawnAI* pawn = Pawn();
    ASSERT_NE(pawn->m_stabilityComponent, nullptr);
    ASSERT_NE(pawn->m_aiDebugComponent, nullptr);
    pawn->StartDebugging();
    pawn->UpdateDebugData();

    const UQStabilityComponent* stability = pawn->m_stabilityComponent;
    // The numbers are read from the component and not written out here, so the test holds for
    // whatever stability the pawn starts with. The layout of the text itself must match exactly.
    EXPECT_EQ(pawn->m_debugData.m_stabilityDebugOutput,
              FString::Printf("MAX STABILITY: %i \n CURRENT STABILITY %f \n CURRENT CAPPED STABLITY %i", stability->GetMaxStabilityLevel(),
                              stability->GetStability(), stability->GetStabilityLevel()));
    const FQS_AIPerceptionDebugData& perception = pawn->m_debugData.m_perceptionDebugData;
    EXPECT_EQ(perception.m_hearPlayerWhileWalkingAngle, 1.0f);
    EXPECT_EQ(perception.m_hearPlayerWhileCrouchingAngle, 2.0f);
    EXPECT_EQ(perception.m_notifyAIRangeCrouching, 3.0f);
    EXPECT_EQ(perception.m_notifyAIRangeWalking, 4.0f);
    EXPECT_EQ(perception.m_timeUntilNotifyAICrouching, 5.0f);
    EXPECT_EQ(perception.m_timeUntilNotifyAIWalking, 6.0f);
    EXPECT_EQ(pawn->m_debugData.m_visionAngle, 70.0f);
    EXPECT_TRUE(pawn->m_debugData.m_isAIEnabledDebug);
    EXPECT_TRUE(pawn->m_debugData.m_traitsList.IsEmpty()) << "no trait runs";
}

TEST(QAIDebugComponentRootMotionTest, TheRootMotionVelocityIsStampedWithTheWorldTime)
{
    // Created without an outer that belongs to a world, so there is no clock to take the stamp
    // from. The velocity must be kept all the same, and the time reads 0.
    UQAIDebugComponent* component = NewObject<UQAIDebugComponent>();
    EXPECT_EQ(component->GetRootMotionVelocity(), FVector::ZeroVector);
    component->SetRootMotionVelocity(FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(component->GetRootMotionVelocity(), FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(component->GetRootMotionTime(), 0.0f) << "no world: no time";
}
TEST_F(QPawnAIDebugDataTest, TheRootMotionRecordSamplesWhereTheMontageStillTakesThePawn)
{
    AQPawnAI* pawn = Pawn();
    // The pawn is moved away from the origin and turned, so samples left in the montage's own
    // space, or only moved and not rotated, would miss the expected world positions.
    pawn->SetActorLocation(FVector(500.0f, -200.0f, 0.0f));
    pawn->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));
    USkeletalMeshComponent* mesh = pawn->GetMesh();
    UQAnimGraphInstance* anim = Cast<UQAnimGraphInstance>(mesh->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(pawn->m_aiDebugComponent, nullptr);
    // A known velocity for the text that is compared at the end of each case. No movement update
    // runs in between to replace it.
    pawn->m_aiDebugComponent->SetRootMotionVelocity(FVector(1.0f, 2.0f, 3.0f));
    pawn->m_hasRootMotionTranslation = true;

    // without a montage only the flags are set
    const FQRootMotionDebugData idle = pawn->GetRuntimeAnimationDebugInfo();
    EXPECT_FALSE(idle.m_isAnimMontage);
    EXPECT_EQ(idle.m_rootMotionMode, anim->RootMotionMode);
    EXPECT_TRUE(idle.m_enableRootTranslation);
    EXPECT_FALSE(idle.m_enableRootRotation);
    EXPECT_TRUE(idle.m_rootMotionSnapshotData.IsEmpty());
    EXPECT_TRUE(idle.m_activeAnimationName.IsEmpty());

    struct Case
    {
        float length;
        float position;
        float movedSoFar;  // along the walk
        float firstStep;   // distance to the first sample; sample k lies k times as far
    };
    // Ten samples divide the time that is left. At 1 second of 2 the step is 0.1 seconds, which is
    // 10 units at 100 a second, and 100 units are already behind. From the start the step is 0.2
    // seconds, or 20 units. At 3 seconds of 4 it is 0.1 seconds again, with 300 units behind.
    const Case cases[] = {
        {2.0f, 1.0f, 100.0f, 10.0f},  // samples at 1.1 .. 2.0
        {2.0f, 0.0f, 0.0f, 20.0f},    // samples at 0.2 .. 2.0
        {4.0f, 3.0f, 300.0f, 10.0f},  // samples at 3.1 .. 4.0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length * 10 + c.position);
        // Stopped without a blend, so the montage of the case before cannot be taken for the one
        // playing now.
        anim->StopAllMontages(0.0f);
        UAnimMontage* montage = MakeRootWalkMontage(c.length);
        ASSERT_GT(anim->Montage_Play(montage, 1.0f, EMontagePlayReturnType::MontageLength, c.position), 0.0f);
        // Nothing ticks the animation between the start and the record, so the position stays
        // exactly where the montage was started. The expected distances depend on that.
        ASSERT_EQ(anim->Montage_GetPosition(montage), c.position);

        const FQRootMotionDebugData data = pawn->GetRuntimeAnimationDebugInfo();
        EXPECT_TRUE(data.m_isAnimMontage);
        EXPECT_NEAR(data.m_amountOfMovedTranslation.X, c.movedSoFar, 1e-3f);
        EXPECT_NEAR(data.m_amountOfMovedTranslation.Y, 0.0f, 1e-3f);
        EXPECT_EQ(data.m_amountOfRotatedRotation, FRotator::ZeroRotator);
        ASSERT_EQ(data.m_rootMotionSnapshotData.Num(), 10);
        // the walk runs along the mesh's forward from where the mesh stands
        const FVector start = mesh->GetComponentLocation();
        const FVector forward = mesh->GetComponentQuat().RotateVector(FVector(1.0f, 0.0f, 0.0f));
        for (int32 k = 1; k <= 10; ++k)
        {
            // Sample k lies k steps ahead of the mesh. The first is one step away and not at the
            // mesh itself, and the tenth is where the montage ends.
            const FVector expected = start + forward * (c.firstStep * k);
            const FVector& sample = data.m_rootMotionSnapshotData[k - 1].m_currentWorldLoc;
            EXPECT_NEAR(FVector::Dist(sample, expected), 0.0f, 1e-2f) << k << ": " << *sample.ToString();
        }
        // Position and length come from the case. The blend time and the time stamp are asked from
        // their objects, as the test does not set them. The velocity is the one given to the debug
        // component above, printed with three decimals.
        EXPECT_EQ(data.m_activeAnimationName,
                  FString::Printf("Active animation: %s \n Time running: %f . of total %f \n blend time %f \n applied root motion veloctiy %s \n last "
                                  "time applied root motion time: %f ",
                                  *montage->GetName(), c.position, c.length, anim->Montage_GetBlendTime(montage), "X=1.000 Y=2.000 Z=3.000",
                                  pawn->m_aiDebugComponent->GetRootMotionTime()));
    }

    // the watched pawn's tick keeps the record
    pawn->StartDebugging();
    pawn->UpdateDebugData();
    EXPECT_EQ(pawn->m_debugData.m_rootMotionDebugData.m_rootMotionSnapshotData.Num(), 10);
    EXPECT_TRUE(pawn->m_debugData.m_rootMotionDebugData.m_isAnimMontage);
}

TEST_F(QPawnAIDebugDataTest, TheMovementRecordShowsTheAIMovementItsFocusAndTheRoamingZombies)
{
    AQPawnAI* pawn = Pawn();
    pawn->SetActorLocation(FVector(100.0f, 200.0f, 300.0f));
    auto* movement = Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement());
    ASSERT_NE(movement, nullptr);
    // Velocity, acceleration, scales and speed modifier are set directly, with different numbers
    // in each. No movement tick follows, so the record must give them back unchanged.
    movement->Velocity = FVector(30.0f, 40.0f, 0.0f);
    movement->SetAcceleration(FVector(1.0f, 2.0f, 3.0f));
    movement->SetInputVelScales(FVector(0.5f, 0.6f, 0.7f), FVector(0.2f, 0.3f, 0.4f));
    movement->m_currentSpeedModifier = 0.75f;

    struct Case
    {
        const char* what;
        bool withAIWorld;
        bool withFocus;
        bool cheap;
        int32 roaming;
        uint8 priority;
    };
    // The plain case has to come first, because the AI world made for the second one stays in
    // place for the rest of the test. Without a focus the priority is 255, and a focal point at
    // gameplay priority gives 2.
    const Case cases[] = {
        {"alone", false, false, false, 0, 255},
        {"in an AI world, focused, moving cheaply", true, true, true, 3, 2},
    };
    const FVector focalPoint(7.0f, 8.0f, 9.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.withAIWorld)
        {
            AQTestGameInfo* gameMode = m_world.m_world->SpawnActor<AQTestGameInfo>();
            // The AI world is looked up through the world's game mode, so both links are made
            // here. The assertion below checks the lookup before the count of roaming zombies
            // relies on it.
            m_world.m_world->AuthorityGameMode = gameMode;
            gameMode->m_aiWorld = m_world.m_world->SpawnActor<AQAIWorld>();
            ASSERT_EQ(AQAIWorld::GetInstance(pawn), gameMode->m_aiWorld);
            gameMode->m_aiWorld->m_globalQueryComponent->m_currentNumberOfRoamingZombies = c.roaming;
        }
        m_controller->ClearAllFocus();
        if (c.withFocus) m_controller->SetFocalPoint(focalPoint, EAIFocusPriority::Gameplay);
        movement->SetUseCheapMovement(c.cheap);

        // A new record for each case, so nothing left from the first can satisfy the checks of the
        // second.
        FQMovementDebugData data;
        pawn->GetMovementDebugData(data);
        EXPECT_TRUE(data.m_dataTransferedGood);
        EXPECT_EQ(data.m_acceleration, FVector(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(data.m_movementMode, static_cast<uint8>(movement->MovementMode));
        EXPECT_EQ(data.m_velocity, FVector(30.0f, 40.0f, 0.0f));
        EXPECT_EQ(data.m_positiveVelScale, FVector(0.5f, 0.6f, 0.7f));
        EXPECT_EQ(data.m_negativeVelScale, FVector(0.2f, 0.3f, 0.4f));
        EXPECT_EQ(data.m_maxSpeedModifier, 0.75f);
        EXPECT_EQ(data.m_modifiedAcceleration, movement->GetMaxAcceleration());
        const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
        EXPECT_EQ(data.m_capsuleLoc, capsule->GetComponentLocation());
        EXPECT_EQ(data.m_capsuleRot, FRotator::ZeroRotator);
        // The extents are those of a box around the capsule: the radius in X and Y and the half
        // height in Z.
        EXPECT_EQ(data.m_capsuleExtents,
                  FVector(capsule->GetScaledCapsuleRadius(), capsule->GetScaledCapsuleRadius(), capsule->GetScaledCapsuleHalfHeight()));
        EXPECT_EQ(data.m_serverPawnLocation, FVector(100.0f, 200.0f, 300.0f));
        EXPECT_FALSE(data.m_isSimulatingPhysics);
        EXPECT_FALSE(data.m_isInRagdol);
        EXPECT_FALSE(data.m_clientIsSimulatingPhysics);
        EXPECT_EQ(data.m_currentFocusLocation, c.withFocus ? focalPoint : FVector::ZeroVector);
        EXPECT_FALSE(data.m_isFocusActor);
        EXPECT_EQ(data.m_focusPriority, c.priority);
        EXPECT_EQ(data.m_isUsingCheapMovement, c.cheap);
        EXPECT_EQ(data.m_numberActiveRoamingZombies, c.roaming);
    }

    // the watched pawn's tick fills the record
    pawn->StartDebugging();
    pawn->UpdateDebugData();
    EXPECT_TRUE(pawn->m_debugData.m_movementDebugData.m_dataTransferedGood);
    EXPECT_EQ(pawn->m_debugData.m_movementDebugData.m_velocity, FVector(30.0f, 40.0f, 0.0f));
}

TEST_F(QPawnAIDebugDataTest, WithoutAnAIMovementTheMovementRecordOnlySaysItWasNotFilled)
{
    AQPawnAI* pawn = Pawn();
    UCharacterMovementComponent* movement = pawn->CharacterMovement;
    ASSERT_NE(movement, nullptr);
    FQMovementDebugData data;
    // Starts as true, so the call has to clear it. The velocity of 5 set next to it shows that no
    // other value is reset along the way.
    data.m_dataTransferedGood = true;
    data.m_velocity = FVector(5.0f, 0.0f, 0.0f);
    pawn->CharacterMovement = nullptr;
    pawn->GetMovementDebugData(data);
    // Put back before the checks, so the pawn has its movement component again by the time the
    // world is torn down.
    pawn->CharacterMovement = movement;
    EXPECT_FALSE(data.m_dataTransferedGood);
    EXPECT_EQ(data.m_velocity, FVector(5.0f, 0.0f, 0.0f)) << "the rest stays";
}

TEST_F(QPawnAIDebugDataTest, AWatchedPawnCopiesItsAppearanceAndLeavesTheInteractionSensorRecordEmpty)
{
    AQPawnAI* pawn = Pawn();
    pawn->m_spawnRuleParameters.m_seed = 42;
    pawn->m_visualDefinition.m_isFemale = true;
    pawn->m_visualDefinition.m_additionalVoiceOverString = "Raspy";
    pawn->m_visualDefinition.m_baseSkeletalMeshRecord.Asset = "/Game/Characters/Zombie_Female_01.Zombie_Female_01";
    pawn->StartDebugging();
    pawn->UpdateDebugData();

    const FQPawnDebugData& data = pawn->m_debugData;
    EXPECT_EQ(data.m_spawnRuleParameters.m_seed, 42);
    // The test sets only the seed, so the spawn rule in the copy must still be null.
    EXPECT_EQ(data.m_spawnRuleParameters.m_visualDefinitionSpawnRule, nullptr);
    EXPECT_TRUE(data.m_visualDefinition.m_isFemale);
    EXPECT_EQ(data.m_visualDefinition.m_additionalVoiceOverString, FString("Raspy"));
    EXPECT_EQ(data.m_visualDefinition.m_baseSkeletalMeshRecord.Asset, pawn->m_visualDefinition.m_baseSkeletalMeshRecord.Asset);
    EXPECT_FALSE(data.m_interactionSensorDebug.m_boxSensor.IsValid);
    EXPECT_TRUE(data.m_interactionSensorDebug.m_interactionSensorDebugObjects.IsEmpty());

    // a later appearance shows on the next tick
    pawn->m_spawnRuleParameters.m_seed = 43;
    pawn->m_visualDefinition.m_isFemale = false;
    pawn->UpdateDebugData();
    EXPECT_EQ(pawn->m_debugData.m_spawnRuleParameters.m_seed, 43);
    EXPECT_FALSE(pawn->m_debugData.m_visualDefinition.m_isFemale);
}

TEST_F(QPawnAIDebugDataTest, TheAILogNotesARootMotionFasterThanThePawnMoves)
{
    AQPawnAI* pawn = Pawn();
    auto* movement = Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement());
    ASSERT_NE(movement, nullptr);
    UQAIDebugComponent* debug = pawn->m_aiDebugComponent;
    ASSERT_NE(debug, nullptr);
    ASSERT_EQ(pawn->Role, ROLE_Authority);
    pawn->m_hasRootMotionTranslation = true;

    struct Case
    {
        const char* what;
        bool logging;
        float currentSpeed;
        bool noted;
    };
    // the root motion: 10 units in a tenth of a second, 100 units a second
    const Case cases[] = {
        {"not logging", false, 50.0f, false},
        {"faster than the pawn", true, 50.0f, true},
        {"slower than the pawn", true, 150.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Logging is switched on by the first case that wants it and stays on for the next. The
        // case without logging must therefore come first, and the assertion below catches a wrong
        // order.
        if (c.logging && !debug->IsLoggingEnabled())
        {
            // The request alone is followed by a logging tick before the state is checked, so both
            // calls are made, in this order.
            debug->RequestDebugData(m_controller);
            debug->TickLogging();
        }
        ASSERT_EQ(debug->IsLoggingEnabled(), c.logging);
        // The log is kept between cases, so each case counts only the entries it adds.
        const int32 before = debug->GetLog().Num();
        // The velocity set here is the pawn's speed before the update, which the root motion is
        // compared with. It points along Y while the root motion points along X, and it must have
        // given way to the root motion's 100 afterwards.
        movement->Velocity = FVector(0.0f, c.currentSpeed, 0.0f);
        // Set anew for each case, together with the velocity, because the call below replaces the
        // velocity with that of the root motion.
        movement->RootMotionParams.Set(FTransform(FVector(10.0f, 0.0f, 0.0f)));
        movement->CalcVelocity(0.1f, 0.0f, false, 0.0f);
        EXPECT_NEAR(movement->Velocity.Size(), 100.0f, 1e-2f) << "the root motion drives the pawn";
        EXPECT_EQ(debug->GetRootMotionVelocity(), movement->Velocity);
        ASSERT_EQ(debug->GetLog().Num(), before + (c.noted ? 1 : 0));
        if (!c.noted) continue;
        const FQAIDebugLogEntry& entry = debug->GetLog().Last();
        EXPECT_EQ(entry.m_type, QEADLET_Other);
        EXPECT_EQ(entry.m_message, FString(RootMotionTooFast));
        EXPECT_EQ(entry.m_ownerName, pawn->GetName());
    }
}
}  // namespace
