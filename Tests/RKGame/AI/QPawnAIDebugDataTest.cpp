// The records a watched AI pawn fills on the server every tick: the eight target records, the
// followed path with its navigation-link marks, the reset check and the focus of its controller,
// the traits and stability texts, and what an unwatched pawn or one without controller does.
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Components/QStabilityComponent.h"
#include "Engine/World.h"
#include "Navigation/NavMeshPath.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "RKGame/AI/Navigation/QAIPathTestAccess.h"

namespace
{
class QPawnAIDebugDataTest : public FQAIBehaviorTest
{
protected:
    AQPawnAI* Pawn() const { return m_controller->GetPawnAI(); }
    UQAITargetListComponent* Targets() const { return m_controller->GetTargetListComponent(); }
    UQAIPathFollowerComponent* AddFollower()
    {
        auto* follower = NewObject<UQAIPathFollowerComponent>(m_controller, UQAIPathFollowerComponent::StaticClass(), FName("Follower"));
        follower->RegisterComponent();
        return follower;
    }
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
        params.Name = FName(name);
        return m_world.m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
};

TEST_F(QPawnAIDebugDataTest, AWatchedPawnAlwaysListsEightTargetRecordsAndTheEmptySlotsReadInvalid)
{
    UQAITargetListComponent* targets = Targets();
    ASSERT_NE(targets, nullptr);
    const int32 validSlots[] = {0, 2, 5};
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    for (int32 k = 0; k < 3; ++k)
    {
        FQAITarget& target = targets->m_targets[validSlots[k]];
        target = FQAITarget(targets, SpawnTargetActor(names[k]));
        target.m_isValidTarget = true;
        target.m_timeInSight = 1.5f + k;
        target.m_aggro = 10.0f * (k + 1);
        target.m_needsInvestigation = k == 1;
    }
    targets->m_targets[3].m_isValidTarget = false;  // a slot in use once, since let go
    targets->m_bestTargetIndex = 2;

    Pawn()->StartDebugging();
    Pawn()->UpdateDebugData();

    const TArray<FQS_DebugTargetData>& records = Pawn()->m_targetDebugData;
    ASSERT_EQ(records.Num(), 8);
    struct Expected
    {
        const char* name;
        float visibleTime;
        float aggro;
        bool targeted;
        bool investigated;
    };
    const Expected expected[8] = {
        {"Alpha", 1.5f, 10.0f, false, false},  {"[INVALID]", -1.0f, -1.0f, false, false}, {"Bravo", 2.5f, 20.0f, true, true},
        {"[INVALID]", -1.0f, -1.0f, false, false}, {"[INVALID]", -1.0f, -1.0f, false, false}, {"Charlie", 3.5f, 30.0f, false, false},
        {"[INVALID]", -1.0f, -1.0f, false, false}, {"[INVALID]", -1.0f, -1.0f, false, false},
    };
    for (int32 slot = 0; slot < 8; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(records[slot].m_targetName, FString(expected[slot].name));
        EXPECT_EQ(records[slot].m_visibleTime, expected[slot].visibleTime);
        EXPECT_EQ(records[slot].m_aggroCount, expected[slot].aggro);
        EXPECT_EQ(records[slot].m_isTargeted, expected[slot].targeted);
        EXPECT_EQ(records[slot].m_isInvestigated, expected[slot].investigated);
        const bool valid = expected[slot].visibleTime > 0.0f;
        // without a row nothing is remembered: the times left are 0
        EXPECT_EQ(records[slot].m_timeUntilInvisibleSense, valid ? FString("TLS:  0.000000 ") : FString());
        EXPECT_EQ(records[slot].m_timeUntilInvisibleNoise, valid ? FString("TLH:  0.000000 ") : FString());
    }

    // the next tick lists them again, not eight more
    Pawn()->UpdateDebugData();
    EXPECT_EQ(Pawn()->m_targetDebugData.Num(), 8);
}

TEST_F(QPawnAIDebugDataTest, TheTimesLeftCountDownFromTheLastSightingAndHearing)
{
    FQS_CharacterDataTableRow row;
    row.m_becomeInvisibleTime = 4.0f;
    row.m_recentlyHeardTime = 2.0f;
    m_controller->SetCharacterData(row);
    UQAITargetListComponent* targets = Targets();
    ASSERT_NE(targets, nullptr);
    const float now = m_world.m_world->GetTimeSeconds();
    FQAITarget& target = targets->m_targets[0];
    target = FQAITarget(targets, SpawnTargetActor("Seen"));
    target.m_isValidTarget = true;
    target.m_lastSeenTime = now - 1.0f;
    target.m_lastHeardTime = now - 3.0f;  // longer ago than the row remembers

    FQS_DebugTargetData record;
    targets->GetTargetListState(0, record);
    EXPECT_EQ(record.m_timeUntilInvisibleSense, FString("TLS:  3.000000 "));
    EXPECT_EQ(record.m_timeUntilInvisibleNoise, FString("TLH:  0.000000 "));

    // out of range: the record stays as it is
    FQS_DebugTargetData untouched;
    targets->GetTargetListState(-1, untouched);
    targets->GetTargetListState(UQAITargetListComponent::NumTargets, untouched);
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
    const Case cases[] = {
        {5, 2, {false, false, true, true, true}},
        {3, 0, {true, true, true}},
        {4, -1, {false, false, false, false}},
        {2, 1, {false, true}},
    };
    for (const Case& c : cases)
    {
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
    Pawn()->UpdateDebugData();
    EXPECT_EQ(Pawn()->m_pathDebugData.m_pathForDebugging.Num(), 2);
}

TEST_F(QPawnAIDebugDataTest, AnUnwatchedPawnFillsNothingAndOneWithoutControllerOnlyCopiesItsStance)
{
    UQAITargetListComponent* targets = Targets();
    ASSERT_NE(targets, nullptr);
    AQPawnAI* pawn = Pawn();
    pawn->m_stance = QAIS_InCombat;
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
    for (float value : {without.m_timeSinceLastResetEventFired, without.m_delayRetriggerResetEvent, without.m_resetRange, without.m_currentRange})
        EXPECT_EQ(value, -3.4028235e38f);
    EXPECT_EQ(without.m_roamingLocation, FVector::ZeroVector);
    EXPECT_TRUE(without.m_stuckReaction.IsEmpty());

    FQS_CharacterDataTableRow row;
    row.m_resetRange = 1500.0f;
    row.m_resetEventRetriggerDelay = 4.0f;
    m_controller->SetCharacterData(row);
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
    const Case cases[] = {
        {"no focus", false, false, false, FVector::ZeroVector, false, 255},
        {"an actor", true, false, false, FVector(10.0f, 20.0f, 30.0f), true, 0},
        {"a point above the actor", true, true, false, movePoint, false, 1},
        {"the highest point", true, true, true, gameplayPoint, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_controller->ClearAllFocus();
        if (c.actorAtDefault) m_controller->SetFocus(target, EAIFocusPriority::Default);
        if (c.pointAtMove) m_controller->SetFocalPoint(movePoint, EAIFocusPriority::Move);
        if (c.pointAtGameplay) m_controller->SetFocalPoint(gameplayPoint, EAIFocusPriority::Gameplay);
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
    UQAIDebugComponent* component = NewObject<UQAIDebugComponent>();
    EXPECT_EQ(component->GetRootMotionVelocity(), FVector::ZeroVector);
    component->SetRootMotionVelocity(FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(component->GetRootMotionVelocity(), FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(component->GetRootMotionTime(), 0.0f) << "no world: no time";
}
}  // namespace
