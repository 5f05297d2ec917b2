// The AI controller with its pawn: possession sets the pawn up (team by enemy type, stance, special
// action, activation, a movement slot of the game state), special-action perception, roaming and the
// reset check, level-of-detail switching, pooling with a pooled pawn, the control rotation, projection
// onto the sample map's navigation, and the AI pawn's replicated state over the loopback network.
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QInterface_CharacterData.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameInfo.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include "Net/UnrealNetwork.h"

namespace
{
// Each test gets its own world and its own log capture. The tests call the controller directly and
// move the clock by hand instead of ticking frames, so a check on time sees exactly the second
// that was set. A spawned agent arrives already possessed, and the controller leads to its pawn
// through GetPawnAI.
class QAIControllerTest : public ::testing::Test
{
protected:
    // A pawn of that enemy type, possessed by a new controller.
    AQAIController* Spawn(QE_EnemyType enemyType = QET_Walker) { return m_world.SpawnAgent(FVector::ZeroVector, enemyType); }
    // Writes the world's clock and does nothing else: no tick runs, so timers and movement do not
    // advance. Only code that compares TimeSeconds when it is called notices the step.
    void SetTime(float seconds) { m_world.m_world->TimeSeconds = seconds; }

    // Declared before the world, so it is constructed first and destroyed last. Messages from
    // building and tearing down the world therefore fall within its lifetime.
    FLogCapture m_logs;
    FQAIBehaviorTestWorld m_world{"/Game/Tests/BehaviorMap"};
};

// One row shared by the perception, roaming and reset tests. The feasting values (300, 20, 0.25)
// differ from the ordinary ones (2000, 60, 1.5), so an expectation shows which set a value was
// read from.
FQS_CharacterDataTableRow FeastingRow()
{
    FQS_CharacterDataTableRow row;
    row.m_hearingRangeMultiplier = 1.5f;
    row.m_visionRange = 2000.0f;
    row.m_visionAngle = 60.0f;
    row.m_specialActionFeastingRangeMultiplier = 0.25f;
    row.m_specialActionFeastingVisionRange = 300.0f;
    row.m_specialActionFeastingVisionAngle = 20.0f;
    row.m_roamingDistance = 800.0f;
    row.m_roamingDistanceAfterAlerted = 1500.0f;
    // Equal bounds leave nothing to chance: the drawn override time is exactly 5 seconds, which
    // the test of the override's duration counts on. Tests that need a spread overwrite both
    // bounds.
    row.m_roamingDurationAfterAlertedMin = 5.0f;
    row.m_roamingDurationAfterAlertedMax = 5.0f;
    // The reset tests place things on either side of this distance. Changing it means checking the
    // 5000 and 1500 unit offsets used there.
    row.m_resetRange = 1000.0f;
    row.m_resetEventRetriggerDelay = 3.0f;
    return row;
}
}

TEST_F(QAIControllerTest, PossessionSetsThePawnUpWithItsControllerBehaviourAndIdleState)
{
    AQAIController* controller = Spawn();
    AQPawnAI* pawn = controller->GetPawnAI();
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->GetAIController(), controller);
    EXPECT_TRUE(pawn->IsAIControlled());
    ASSERT_NE(controller->GetBehaviorComponent(), nullptr);
    EXPECT_TRUE(controller->GetBehaviorComponent()->IsActive());
    EXPECT_EQ(controller->GetStance(), QAIS_Idle);
    EXPECT_EQ(controller->GetSpecialAction(), QAISA_NoAction);
    EXPECT_FALSE(controller->IsHumanType());  // no spawn info yet

    // The pawn was kept in a local because it is inspected after the controller has let go. The
    // two sides then answer differently: the pawn's stance is cleared to NoneSet, while the
    // controller without a pawn still reports Idle.
    controller->UnPossess();
    EXPECT_EQ(pawn->m_stance, QAIS_NoneSet);
    EXPECT_EQ(controller->GetCharacterData(), nullptr);
    EXPECT_EQ(controller->GetStance(), QAIS_Idle);
}

TEST_F(QAIControllerTest, TheTeamFollowsTheEnemyType)
{
    // The zombie team is also the answer for QET_Invalid, so a pawn whose type was never set
    // counts as a zombie. The three human types listed join the raiders.
    const struct
    {
        QE_EnemyType enemyType;
        QE_TeamIndex team;
    } cases[] = {{QET_Invalid, QTI_TeamZombies}, {QET_Walker, QTI_TeamZombies}, {QET_Hyena, QTI_TeamZombies},
                 {QET_Assaulter, QTI_TeamRaiders}, {QET_Flanker, QTI_TeamRaiders}, {QET_Savage, QTI_TeamRaiders}};
    for (const auto& c : cases)
    {
        const AQPawnAI* pawn = Spawn(c.enemyType)->GetPawnAI();
        EXPECT_EQ(pawn->GetTeamIndex(), c.team) << static_cast<int32>(c.enemyType);
    }
}

TEST_F(QAIControllerTest, HumanTypeWithoutAControllerFollowsThePawnsOwnEnemyType)
{
    AQAIController* controller = Spawn(QET_Assaulter);
    AQPawnAI* pawn = controller->GetPawnAI();
    // An Assaulter would be human by its own type, yet the answer is false: while a controller is
    // attached the pawn goes by the controller.
    EXPECT_FALSE(pawn->IsHumanType());  // the controller's missing spawn info decides
    controller->UnPossess();
    // The back pointer is cleared by hand so that the pawn surely has no controller to ask,
    // whatever UnPossess leaves in it. From here the answer follows the pawn's own type, and
    // changes at once when the type does.
    pawn->m_aiCtrl = nullptr;
    EXPECT_TRUE(pawn->IsHumanType());
    pawn->SetEnemyType(QET_Runner);
    EXPECT_FALSE(pawn->IsHumanType());
}

TEST_F(QAIControllerTest, SpecialActionTakesTheRowsValuesAndArgumentsOtherThanMinusOne)
{
    AQAIController* controller = Spawn();
    controller->SetCharacterData(FeastingRow());
    // An argument of -1 means "take the row's value". Here the range comes out as the row's 300
    // and the hearing multiplier as 0.25, while the angle of 45 is taken from the call in place of
    // the row's 20.
    controller->SetSpecialAction(QAISA_Feasting, -1.0f, 45.0f, -1.0f);
    EXPECT_EQ(controller->GetSpecialAction(), QAISA_Feasting);
    EXPECT_FLOAT_EQ(controller->GetSpecialActionVisionRange(), 300.0f);
    EXPECT_FLOAT_EQ(controller->GetSpecialActionVisionAngle(), 45.0f);
    EXPECT_FLOAT_EQ(controller->GetSpecialActionHearingMultiplier(), 0.25f);

    // Without an action the fallback is the row's ordinary values, so the -1 for the angle gives
    // 60. It does not keep the 45 of the previous call: each of the three values is settled anew
    // when the action is set.
    controller->SetSpecialAction(QAISA_NoAction, 100.0f, -1.0f, 2.0f);
    EXPECT_FLOAT_EQ(controller->GetSpecialActionVisionRange(), 100.0f);
    EXPECT_FLOAT_EQ(controller->GetSpecialActionVisionAngle(), 60.0f);
    EXPECT_FLOAT_EQ(controller->GetSpecialActionHearingMultiplier(), 2.0f);
}

namespace
{
// Keeps what it was handed, as an AI component copies its tuning from the row.
class UQAICharacterDataTestComponent : public UActorComponent, public IQInterface_CharacterData
{
    DECLARE_CLASS(UQAICharacterDataTestComponent, UActorComponent)

public:
    using Super::Super;
    // The counter tells how often a row was handed over and the copied distance tells which row it
    // was, so a repeated hand-over of an old row would show up too.
    void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) override
    {
        ++m_updates;
        m_roamingDistance = row.m_roamingDistance;
    }
    int32 m_updates = 0;
    float m_roamingDistance = 0.0f;
};
IMPLEMENT_CLASS(UQAICharacterDataTestComponent, "/Script/RKGameTests", CLASS_None)
}  // namespace

TEST_F(QAIControllerTest, EveryComponentThatTakesCharacterDataIsHandedTheRowEachTimeItIsSet)
{
    AQAIController* controller = Spawn();
    // The controller is the outer object, which makes this one of the controller's own components
    // and so lets it be found when the row is handed round.
    auto* taker = NewObject<UQAICharacterDataTestComponent>(controller, UQAICharacterDataTestComponent::StaticClass(), FName("Taker"));
    taker->RegisterComponent();
    ASSERT_EQ(controller->GetPawnAI()->GetCharacterData(), nullptr);
    controller->UpdateCharacterData();
    EXPECT_EQ(taker->m_updates, 0) << "without a row nothing is handed";

    // Setting the row and then updating must add up to a single hand-over, since the counter is
    // expected at exactly 1 after both calls.
    controller->SetCharacterData(FeastingRow());
    controller->UpdateCharacterData();
    EXPECT_EQ(taker->m_updates, 1);
    EXPECT_FLOAT_EQ(taker->m_roamingDistance, 800.0f);

    // A changed copy of the same row: the second hand-over must deliver 2500 and not the 800 seen
    // before, and the controller's own roaming radius has to move along with it.
    FQS_CharacterDataTableRow farther = FeastingRow();
    farther.m_roamingDistance = 2500.0f;
    controller->SetCharacterData(farther);
    controller->UpdateCharacterData();
    EXPECT_EQ(taker->m_updates, 2);
    EXPECT_FLOAT_EQ(taker->m_roamingDistance, 2500.0f);
    EXPECT_FLOAT_EQ(controller->GetRoamingRadius(), 2500.0f);
}

TEST_F(QAIControllerTest, RoamingRadiusComesFromTheRowAndIgnoresNegativeValues)
{
    AQAIController* controller = Spawn();
    controller->SetCharacterData(FeastingRow());
    EXPECT_FLOAT_EQ(controller->GetRoamingRadius(), 800.0f);
    controller->SetRoamingRadius(-1.0f);
    EXPECT_FLOAT_EQ(controller->GetRoamingRadius(), 800.0f);
    // Zero is the boundary and is accepted: it means no roaming distance at all, whereas a
    // negative value leaves the earlier radius standing.
    controller->SetRoamingRadius(0.0f);
    EXPECT_FLOAT_EQ(controller->GetRoamingRadius(), 0.0f);
}

TEST_F(QAIControllerTest, TheRoamingOverrideHoldsForItsDurationOnly)
{
    AQAIController* controller = Spawn();
    controller->SetCharacterData(FeastingRow());
    // The location is stored even though projecting it failed and an error was logged. It serves
    // below as the place to fall back to once the override has run out.
    controller->SetRoamingLocation(FVector(10.0f, 0.0f, 0.0f));  // no navigation mesh: kept unprojected
    EXPECT_FALSE(controller->IsRoamingLocationOnNavMesh());
    EXPECT_TRUE(m_logs.Contains("Roaming Location not acceptable (Cannot project to nav mesh): X=10.000 Y=0.000 Z=0.000. Pawn: ", "LogQAI",
                                ELogVerbosity::Error));
    EXPECT_EQ(controller->GetRoamingLocation(), FVector(10.0f, 0.0f, 0.0f));

    SetTime(100.0f);
    controller->SetRoamingOverride(FVector(500.0f, 0.0f, 0.0f));
    // The override was set at 100 and lasts 5 seconds. At 104.9 it still applies, at exactly 105
    // it no longer does, so the end time itself is outside the duration.
    SetTime(104.9f);
    EXPECT_EQ(controller->GetRoamingLocation(), FVector(500.0f, 0.0f, 0.0f));
    SetTime(105.0f);
    EXPECT_EQ(controller->GetRoamingLocation(), FVector(10.0f, 0.0f, 0.0f));
}

TEST_F(QAIControllerTest, TheRoamingOverrideLastsADrawnTimeBetweenTheRowsBounds)
{
    AQAIController* controller = Spawn();
    FQS_CharacterDataTableRow row = FeastingRow();
    row.m_roamingDurationAfterAlertedMin = 2.0f;
    row.m_roamingDurationAfterAlertedMax = 4.0f;
    controller->SetCharacterData(row);
    controller->SetRoamingLocation(FVector(10.0f, 0.0f, 0.0f));
    // The duration is random, so single values cannot be checked, only the bounds over many draws.
    // The starts lie 100 seconds apart, so an override has long ended before the next begins. The
    // first one starts at 100 and is looked at just inside 2 seconds (101.99) and just past 4
    // (104.01).
    for (int32 draw = 0; draw < 20; ++draw)
    {
        SetTime(100.0f * (draw + 1));
        controller->SetRoamingOverride(FVector(500.0f, 0.0f, 0.0f));
        SetTime(100.0f * (draw + 1) + 1.99f);
        EXPECT_EQ(controller->GetRoamingLocation(), FVector(500.0f, 0.0f, 0.0f)) << "at least the row's minimum";
        SetTime(100.0f * (draw + 1) + 4.01f);
        EXPECT_EQ(controller->GetRoamingLocation(), FVector(10.0f, 0.0f, 0.0f)) << "at most the row's maximum";
    }
}

TEST_F(QAIControllerTest, ResetNeedsAProjectedRoamingLocation)
{
    AQAIController* controller = Spawn();
    controller->SetCharacterData(FeastingRow());
    // The pawn is 5000 units away with a reset range of 1000, and at 50 seconds the 3 second
    // retrigger delay has passed as well. That leaves the failed projection as the reason for the
    // refusal.
    controller->SetRoamingLocation(FVector(5000.0f, 0.0f, 0.0f));
    SetTime(50.0f);
    EXPECT_FALSE(controller->ShouldReset());  // not on a navigation mesh: the check is off
}

TEST_F(QAIControllerTest, ADisabledLevelSwitchesTheCostlyComponentsOffAndBackOn)
{
    AQAIController* controller = Spawn();
    AQPawnAI* pawn = controller->GetPawnAI();
    // The pawn's LOD flag exists for the debug display, so it is set only while this is on. The
    // first half of the test needs it on, the last part shows the other case.
    pawn->m_shouldUpdateDebugTexts = true;
    UQInteractionSensorAIComponent* sensor = controller->m_interactionSensor;
    ASSERT_NE(sensor, nullptr);

    controller->SetLODLevel(QAILOD_Disabled);
    EXPECT_FALSE(controller->GetBehaviorComponent()->IsActive());
    EXPECT_FALSE(sensor->IsActive());
    EXPECT_TRUE(pawn->IsLODDisabled());
    // A count of exactly one also shows that the message is written for the switch as a whole and
    // not once for each component that goes to sleep.
    EXPECT_EQ(m_logs.Count("AI deactivates its pathfinding and behavior.", "LogQAI", ELogVerbosity::Display), 1);

    controller->SetLODLevel(QAILOD_Active);
    EXPECT_TRUE(controller->GetBehaviorComponent()->IsActive());
    EXPECT_TRUE(sensor->IsActive());
    EXPECT_FALSE(pawn->IsLODDisabled());

    pawn->m_shouldUpdateDebugTexts = false;
    // The flag was cleared by the return to Active above, so finding it false here means that this
    // second switch did not set it.
    controller->SetLODLevel(QAILOD_Disabled);
    EXPECT_FALSE(pawn->IsLODDisabled());  // shown only while debug texts are asked for
}

TEST_F(QAIControllerTest, ADisabledAIWithAValidTargetKeepsRunningUntilTheLastTargetGoes)
{
    AQAIController* controller = Spawn();
    UQAITargetListComponent* targetList = controller->GetTargetListComponent();
    ASSERT_NE(targetList, nullptr);
    // The slot is written directly, so nobody is told that the list changed. That is why the test
    // calls UpdateComponentActivation itself after later edits. Slot 5 rather than the first one
    // shows that the whole list is searched.
    targetList->m_targets[5].m_isValidTarget = true;
    ASSERT_TRUE(controller->HasValidTarget());

    // The level is disabled from here to the end of the test and is not set again. What changes
    // afterwards is the target list alone, so activation depends on level and targets together.
    controller->SetLODLevel(QAILOD_Disabled);
    EXPECT_TRUE(controller->GetBehaviorComponent()->IsActive());
    EXPECT_TRUE(controller->m_interactionSensor->IsActive());
    EXPECT_EQ(m_logs.Count("AI deactivates its pathfinding and behavior.", "LogQAI", ELogVerbosity::Display), 0);

    // the list changed: the last valid target is gone
    targetList->m_targets[5].m_isValidTarget = false;
    // Decides again from the stored level and the current targets. The sleep that was put off when
    // the level changed happens now, and its message is logged now.
    controller->UpdateComponentActivation();
    EXPECT_FALSE(controller->GetBehaviorComponent()->IsActive());
    EXPECT_FALSE(controller->m_interactionSensor->IsActive());
    EXPECT_EQ(m_logs.Count("AI deactivates its pathfinding and behavior.", "LogQAI", ELogVerbosity::Display), 1);

    // a new valid target wakes it again
    targetList->m_targets[0].m_isValidTarget = true;
    // The level is still Disabled, yet a target in another slot is enough to start the behaviour
    // again.
    controller->UpdateComponentActivation();
    EXPECT_TRUE(controller->GetBehaviorComponent()->IsActive());
}

TEST_F(QAIControllerTest, TheCurrentTargetIsThePawnsAttackTargetWhileTheBehaviourRuns)
{
    AQAIController* controller = Spawn();
    AQPawnAI* pawn = controller->GetPawnAI();
    AQAIController* other = Spawn();
    pawn->m_currentAttackTarget = other->GetPawnAI();
    // The property is written without its setter, so it has to be marked as changed: push-model
    // replication does not compare properties that nobody marked.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_currentAttackTarget, pawn);
    EXPECT_EQ(controller->GetCurrentTargetActor(), other->GetPawnAI());
    pawn->m_currentAttackTarget = nullptr;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_currentAttackTarget, pawn);
    EXPECT_EQ(controller->GetCurrentTargetActor(), nullptr);
    controller->UnPossess();
    EXPECT_EQ(controller->GetCurrentTargetActor(), nullptr) << "no pawn, no target";
}

TEST_F(QAIControllerTest, SeeingTheTargetAgainAtTheSameTimeIsNoNews)
{
    AQPawnAI* pawn = Spawn()->GetPawnAI();
    // The most negative finite float lies before any possible world time, so a pawn that has not
    // seen its target yet cannot be mistaken for one that saw it at time zero.
    EXPECT_EQ(pawn->m_timestampAIStartedSeeingTarget, -3.4028235e38f);
    pawn->SetTimeVisibleToTarget(12.5f);
    EXPECT_EQ(pawn->m_timestampAIStartedSeeingTarget, 12.5f);
    // A Walker is already on the zombie team after possession, so this sets the value it has and
    // must leave it standing.
    pawn->SetTeamIndex(QTI_TeamZombies);
    EXPECT_EQ(pawn->GetTeamIndex(), QTI_TeamZombies);
}

// ---- pooling ---------------------------------------------------------------------------------

TEST_F(QAIControllerTest, APooledPawnsControllerStaysForThePoolWhileAnyOtherIsDestroyedWithItsPawn)
{
    struct Case
    {
        const char* what;
        QE_DecidedSpawningState state;
        bool controllerStays;
    };
    for (const Case& c : {Case{"taken from the pool", QE_DecidedSpawningState::FromPool, true},
                          Case{"spawned at runtime", QE_DecidedSpawningState::Runtime, false},
                          Case{"not decided", QE_DecidedSpawningState::NotDecided, false}})
    {
        AQAIController* controller = Spawn();
        AQPawnAI* pawn = controller->GetPawnAI();
        // Has to be set before the pawn is destroyed, because the pawn's going is the moment at
        // which its controller either stays or goes with it.
        pawn->m_spawningState = c.state;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawningState, pawn);
        pawn->Destroy();
        // The controller may still be read after it was destroyed: the engine only marks it, and
        // the memory stays until garbage is collected. No collection runs between these lines.
        EXPECT_EQ(!controller->IsPendingKillPending(), c.controllerStays) << c.what;
        EXPECT_EQ(controller->GetPawn(), nullptr) << c.what;
        if (c.controllerStays)
        {
            // Staying is not enough: the controller must also be parked in the inactive state with
            // no link to the dead pawn left, or it could not be given another one.
            EXPECT_TRUE(controller->IsInState(NAME_Inactive)) << c.what;
            EXPECT_EQ(controller->GetPawnAI(), nullptr) << c.what;
            // the pool hands it out again with a new pawn
            FActorSpawnParameters params;
            params.bNoFail = true;
            AQPawnAI* next = m_world.m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            controller->Possess(next);
            EXPECT_EQ(next->GetAIController(), controller) << c.what;
        }
    }
}

TEST_F(QAIControllerTest, ThePoolHandsTheControllerOutDisabledAndTakesItBackUnpossessed)
{
    AQAIController* controller = Spawn();
    IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(controller);
    ASSERT_NE(pooled, nullptr);
    EXPECT_FALSE(pooled->ShouldEnableWhenTakenFromPool()) << "its pawn enables it once spawning finishes";
    AQPawnAI* pawn = controller->GetPawnAI();
    // The release lets go of the pawn by itself, so the caller need not call UnPossess first. The
    // outcome matches a plain UnPossess: no pawn, no character row, and the old pawn's stance
    // cleared.
    pooled->PrepareAndReleaseActorToPool();
    EXPECT_EQ(controller->GetPawn(), nullptr);
    EXPECT_EQ(pawn->m_stance, QAIS_NoneSet);
    EXPECT_EQ(controller->GetCharacterData(), nullptr);
}

// ---- control rotation ------------------------------------------------------------------------

TEST_F(QAIControllerTest, TheControlRotationFacesTheFocusWithItsYawWrappedAndLeavesThePawnAlone)
{
    AQAIController* controller = Spawn();
    AQPawnAI* pawn = controller->GetPawnAI();
    struct Case
    {
        const char* what;
        FVector focus;
        float yaw;
        float pitch;
    };
    // Yaw is kept in the range from 0 to 360, so a focus at (0, -100, 0), which is -90 degrees, is
    // expected as 270. The focus at (100, 0, 100) gives a pitch of 45 that must survive, although
    // the engine's own AI controller flattens the pitch for a focal point that is not a pawn.
    for (const Case& c : {Case{"ahead", FVector(100.0f, 0.0f, 0.0f), 0.0f, 0.0f}, Case{"to the right", FVector(0.0f, 100.0f, 0.0f), 90.0f, 0.0f},
                          Case{"yaw -90", FVector(0.0f, -100.0f, 0.0f), 270.0f, 0.0f}, Case{"behind", FVector(-100.0f, 0.0f, 0.0f), 180.0f, 0.0f},
                          Case{"above ahead: the pitch stays", FVector(100.0f, 0.0f, 100.0f), 0.0f, 45.0f}})
    {
        controller->SetFocalPoint(pawn->GetActorLocation() + c.focus);
        // The second argument asks for the pawn to be updated as well. The pawn must stay
        // unrotated all the same, which the last check of each round makes sure of.
        controller->UpdateControlRotation(0.1f, true);
        EXPECT_NEAR(controller->GetControlRotation().Yaw, c.yaw, 0.01f) << c.what;
        EXPECT_NEAR(controller->GetControlRotation().Pitch, c.pitch, 0.01f) << c.what;
        EXPECT_EQ(pawn->GetActorRotation(), FRotator::ZeroRotator) << c.what << ": the pawn turns by its own rotation logic";
    }

    // The focal point of the last case would still win otherwise. With none left the pawn's facing
    // is used and wrapped in the same way: -45 becomes 315.
    controller->ClearAllFocus();
    pawn->SetActorRotation(FRotator(0.0f, -45.0f, 0.0f));
    controller->UpdateControlRotation(0.1f, true);
    EXPECT_NEAR(controller->GetControlRotation().Yaw, 315.0f, 0.01f) << "no focus: the pawn's own facing";
}

TEST_F(QAIControllerTest, TheControlRotationFollowsTheVelocityInLookAtOnlyModeAndRestsWhileThePawnStands)
{
    AQAIController* controller = Spawn();
    AQPawnAI* pawn = controller->GetPawnAI();
    // A starting rotation that neither the focus (yaw 0) nor the later velocity (yaw 270) could
    // produce, so "unchanged" can be told from a newly computed result.
    controller->SetControlRotation(FRotator(10.0f, 30.0f, 0.0f));
    controller->SetFocalPoint(pawn->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    controller->m_focusLookAtOnly = true;
    pawn->GetCharacterMovement()->Velocity = FVector::ZeroVector;
    // Copies the velocity from the movement component to the component it moves, so that both
    // places it can be read from agree without a movement tick.
    pawn->GetCharacterMovement()->UpdateComponentVelocity();
    controller->UpdateControlRotation(0.1f, true);
    EXPECT_EQ(controller->GetControlRotation(), FRotator(10.0f, 30.0f, 0.0f)) << "standing: unchanged";

    // Moving along negative Y gives a yaw of 270. The downward part of -50 would tilt the view if
    // it were used, but pitch and roll are expected at exactly zero, which also drops the pitch of
    // 10 from the start.
    pawn->GetCharacterMovement()->Velocity = FVector(0.0f, -200.0f, -50.0f);
    pawn->GetCharacterMovement()->UpdateComponentVelocity();
    controller->UpdateControlRotation(0.1f, true);
    EXPECT_NEAR(controller->GetControlRotation().Yaw, 270.0f, 0.01f);
    EXPECT_EQ(controller->GetControlRotation().Pitch, 0.0f);
    EXPECT_EQ(controller->GetControlRotation().Roll, 0.0f);
}

TEST_F(QAIControllerTest, RootMotionRotationDropsTheMoveFocusAndAScriptedTurnKeepsTheControlRotation)
{
    AQAIController* controller = Spawn();
    AQPawnAI* pawn = controller->GetPawnAI();
    // Seen from the pawn this point lies at yaw 90, while the control rotation starts at 10. If
    // either focus were followed below, the yaw would leave 10.
    const FVector ahead = pawn->GetActorLocation() + FVector(0.0f, 100.0f, 0.0f);
    controller->SetControlRotation(FRotator(0.0f, 10.0f, 0.0f));

    // The same point is set at two priorities so that the effect on each can be told apart: root
    // motion clears the movement focus and must leave the gameplay focus alone.
    controller->SetFocalPoint(ahead, EAIFocusPriority::Move);
    controller->SetFocalPoint(ahead, EAIFocusPriority::Gameplay);
    pawn->m_hasRootMotionRotation = true;
    controller->UpdateControlRotation(0.1f, true);
    EXPECT_FALSE(FAISystem::IsValidLocation(controller->GetFocusInformation().Priorities[EAIFocusPriority::Move].Position));
    EXPECT_TRUE(FAISystem::IsValidLocation(controller->GetFocusInformation().Priorities[EAIFocusPriority::Gameplay].Position));
    EXPECT_NEAR(controller->GetControlRotation().Yaw, 10.0f, 0.01f) << "the root motion turns the pawn";
    // Switched off so that the scripted turn is the only thing left to hold the rotation. The
    // gameplay focus is still set and would pull the yaw to 90.
    pawn->m_hasRootMotionRotation = false;

    // No frame is ticked between starting the turn and the update, so the turn is still under way
    // when the control rotation is asked for.
    pawn->InterpolateToRotation(FRotator(0.0f, 120.0f, 0.0f), 90.0f);
    controller->UpdateControlRotation(0.1f, true);
    EXPECT_NEAR(controller->GetControlRotation().Yaw, 10.0f, 0.01f) << "while the scripted turn runs";
}

// ---- navigation ------------------------------------------------------------------------------

TEST(QAIControllerNavTargetTest, APathPointCountsAsAheadWhenItLiesTowardTheInteraction)
{
    struct Case
    {
        const char* what;
        FVector pathPoint;
        bool ahead;
    };
    const FVector from(0.0f, 0.0f, 0.0f);
    const FVector interaction(1000.0f, 0.0f, 0.0f);
    // The expected answers follow the sign of the dot product of the two directions. For (10, 500,
    // 0) it is 10 * 1000 = 10000, which counts as ahead despite the large sideways part. Square to
    // the target, or with no distance at all, it is 0, and zero does not count.
    for (const Case& c : {Case{"straight toward it", FVector(100.0f, 0.0f, 0.0f), true},
                          Case{"off to the side but forward", FVector(10.0f, 500.0f, 0.0f), true},
                          Case{"square to it", FVector(0.0f, 500.0f, 0.0f), false},
                          Case{"behind", FVector(-100.0f, 20.0f, 0.0f), false},
                          Case{"on the pawn itself", from, false}})
    {
        EXPECT_EQ(AQAIController::IsPathPointTowards(from, c.pathPoint, interaction), c.ahead) << c.what;
    }
}

TEST_F(QAIControllerTest, WithoutAPathFollowerNoNavTargetIsInTheRightDirection)
{
    EXPECT_FALSE(Spawn()->IsNavTargetCorrectDirection(FVector(1000.0f, 0.0f, 0.0f)));
}

TEST_F(QAIControllerTest, NothingProjectsWithoutNavigation)
{
    // Filled with recognisable values beforehand, so that a write to the output on failure would
    // be noticed. Callers may therefore keep their old location when the projection fails, also
    // when there is no world context.
    FVector projected(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(AQAIController::CanProjectToNavMesh(Spawn(), FVector::ZeroVector, projected));
    EXPECT_FALSE(AQAIController::CanProjectToNavMesh(nullptr, FVector::ZeroVector, projected));
    EXPECT_EQ(projected, FVector(1.0f, 2.0f, 3.0f)) << "nothing written";
}

TEST(QAIControllerSampleMapTest, RoamingLocationsProjectOntoTheSampleMapsNavigationAndTheResetCheckWorksFromThem)
{
    // Comes before the map so that the project's configuration is in place while the map loads,
    // and is taken back only after the map has gone.
    FProjectConfigScope config;
    FSampleMapWorld map;
    UWorld* world = map.GetWorld();
    ASSERT_NE(world, nullptr) << *map.GetError();
    const FVector openGround(-4000.0f, 1500.0f, 0.0f);  // open floor of the sample map

    FVector projected;
    // The start point is lifted 40 units off the floor. The result has to keep X and Y and come
    // back closer to the floor than it started, which shows that the projected point is returned
    // and not the input.
    ASSERT_TRUE(AQAIController::CanProjectToNavMesh(world, openGround + FVector(0.0f, 0.0f, 40.0f), projected));
    EXPECT_NEAR(projected.X, openGround.X, 1.0f);
    EXPECT_NEAR(projected.Y, openGround.Y, 1.0f);
    EXPECT_LT(FMath::Abs(projected.Z - openGround.Z), 40.0f) << "onto the floor's mesh";
    EXPECT_FALSE(AQAIController::CanProjectToNavMesh(world, openGround + FVector(0.0f, 0.0f, 5000.0f), projected))
        << "far above the mesh: beyond the default extent";

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), openGround + FVector(0.0f, 0.0f, 150.0f), FRotator::ZeroRotator, params);
    AQAIController* controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    controller->Possess(pawn);
    // The row brings the reset range of 1000, so it has to be set before the reset checks below
    // mean anything.
    controller->SetCharacterData(FeastingRow());
    // Here the projection succeeds, and the location that is kept is the projected one. This is
    // also what switches the reset check on, which stays off for a location that could not be
    // projected.
    controller->SetRoamingLocation(openGround + FVector(0.0f, 0.0f, 40.0f));
    EXPECT_TRUE(controller->IsRoamingLocationOnNavMesh());
    EXPECT_NEAR(controller->GetRoamingLocation().X, openGround.X, 1.0f);
    EXPECT_LT(FMath::Abs(controller->GetRoamingLocation().Z - openGround.Z), 40.0f);

    EXPECT_FALSE(controller->ShouldReset()) << "within the reset range";
    // Moves the pawn 1500 units along X from a roaming location straight below where it stood.
    // Only the distance changes between the two checks.
    pawn->SetActorLocation(openGround + FVector(1500.0f, 0.0f, 150.0f));
    EXPECT_TRUE(controller->ShouldReset()) << "beyond the reset range of 1000";
}

// ---- over the network -------------------------------------------------------------------------

class QAIPawnReplicationTest : public FGameFrameworkNetTest
{
protected:
    // Spawns a replicated pawn on the server and possesses it there, in the order the tests rely
    // on: animation and enemy type first, possession last.
    AQPawnAI* SpawnPossessed(QE_EnemyType enemyType)
    {
        AQPawnAI* pawn = SpawnReplicated<AQPawnAI>(FVector(300.0f, 0.0f, 100.0f));
        // Gives the pawn an animation instance of the type that GetQAnimGraphInstance returns. The
        // look direction test switches a flag on it.
        pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        // Must come before Possess, because possession picks the team from the enemy type. Set
        // afterwards, a Savage would still have the team of a fresh pawn.
        pawn->SetEnemyType(enemyType);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* controller =
            ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        return pawn;
    }
    // The game singleton's character table with a human row and a zombie row (before the server starts).
    void UseCharacterTable()
    {
        m_engine = std::make_unique<FScopedGameEngine>();
        m_table = NewObject<UQDataTable>();
        // The fixture holds the table by a raw pointer, which does not keep it from garbage
        // collection. Rooting it does, and TearDown has to undo that.
        m_table->AddToRoot();
        ASSERT_TRUE(m_table->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Human]\nm_maxHealth=100\n[Zombie]\nm_maxHealth=250\n",
                                          "characters.tablesrc"));
        m_engine->Singleton()->SetCharacterDataTable(m_table);
    }
    void TearDown() override
    {
        // The network session is shut down first, while the table and the engine that its pawns
        // may still use exist. A test that never called UseCharacterTable has a null table and an
        // empty engine pointer, and both steps then do nothing.
        FGameFrameworkNetTest::TearDown();
        if (m_table) m_table->RemoveFromRoot();
        m_engine.reset();
    }

    std::unique_ptr<FScopedGameEngine> m_engine;
    UQDataTable* m_table = nullptr;
};

TEST_F(QAIPawnReplicationTest, APossessedPawnGetsAMovementSlotAndClientsSeeItsFreshState)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed(QET_Savage);
    EXPECT_NE(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);  // registered with the game state
    // The client has no copy until the server has replicated the pawn, so frames must run before
    // FindClientCopy can find anything.
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_spawningState, QE_DecidedSpawningState::NotDecided);
    EXPECT_EQ(copy->m_poolReplicationID, 0xFFFFFFFFu);
    // A fresh pawn starts as a zombie, so seeing the raiders here proves that the team given at
    // possession came across, and not just the default.
    EXPECT_EQ(copy->GetTeamIndex(), QTI_TeamRaiders);
    EXPECT_EQ(copy->GetEnemyType(), QET_Savage);
    EXPECT_EQ(copy->m_stance, QAIS_Idle);
}

TEST_F(QAIPawnReplicationTest, TheServersStateReachesTheClient)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed(QET_Walker);
    // The values are chosen away from what a possessed Walker starts with, such as combat instead
    // of idle and the defenders instead of the zombies. A property that did not travel would leave
    // its old value on the client.
    pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
    pawn->m_stance = QAIS_InCombat;
    pawn->m_specialAction = QAISA_Feasting;
    pawn->m_isAIReloading = true;
    pawn->m_isAIShooting = true;
    pawn->SetCombatIdleStance(QAICIS_ReachHigh);
    pawn->SetTeamIndex(QTI_TeamDefenders);
    pawn->m_isLODDisabled = true;
    pawn->m_lastPathSearchFailed = true;
    pawn->m_corpseSpawnVariation = QCSV_FromCar;
    pawn->SetTimeVisibleToTarget(7.0f);
    pawn->m_poolReplicationID = 12;
    pawn->m_characterAttribute = QCA_Fat;
    pawn->m_aimOffsetVertical = 9;  // stays on the server
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_spawningState, QE_DecidedSpawningState::Runtime);
    EXPECT_EQ(copy->m_stance, QAIS_InCombat);
    EXPECT_EQ(copy->m_specialAction, QAISA_Feasting);
    EXPECT_TRUE(copy->m_isAIReloading);
    EXPECT_TRUE(copy->m_isAIShooting);
    EXPECT_EQ(copy->GetCombatIdleStance(), QAICIS_ReachHigh);
    EXPECT_EQ(copy->GetTeamIndex(), QTI_TeamDefenders);
    EXPECT_TRUE(copy->IsLODDisabled());
    EXPECT_TRUE(copy->IsLastPathSearchFailed());
    EXPECT_EQ(copy->m_corpseSpawnVariation, QCSV_FromCar);
    EXPECT_EQ(copy->m_timestampAIStartedSeeingTarget, 7.0f);
    EXPECT_EQ(copy->m_poolReplicationID, 12u);
    EXPECT_EQ(copy->m_characterAttribute, QCA_Fat);
    EXPECT_EQ(copy->m_aimOffsetVertical, 0);
}

TEST_F(QAIPawnReplicationTest, TheLookDirectionTravelsOnlyWhileTheAnimationUsesIt)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed(QET_Walker);
    UQAnimGraphInstance* anim = pawn->GetQAnimGraphInstance();
    ASSERT_NE(anim, nullptr);
    anim->m_useLookAtDir = false;
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // Three different directions with frames after each give the server repeated occasions to send
    // one. The client must still hold the zero vector at the end.
    for (int32 i = 1; i <= 3; ++i)
    {
        pawn->SetDesiredLookAtDir(FVector(static_cast<float>(i), 0.0f, 0.0f));
        TickFrames(2);
    }
    EXPECT_EQ(copy->GetAimDirection(), FVector::ZeroVector);

    // No new direction is set after this. The client receives (3, 0, 0), the last one set above,
    // so the server had stored the directions all along and merely held back the sending.
    anim->m_useLookAtDir = true;
    TickFrames(3);
    EXPECT_EQ(copy->GetAimDirection(), FVector(3.0f, 0.0f, 0.0f));
}

TEST_F(QAIPawnReplicationTest, ClientsTakeTheCharacterRowByItsIndexAndDropAnIndexTheyDoNotHave)
{
    // Runs before StartServer because server and client pawns look up their rows in the
    // singleton's table, which has to be filled by then.
    UseCharacterTable();
    FLogCapture logs;
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed(QET_Walker);
    // The row is chosen by name but travels as an index. A maximum health of 250 tells the Zombie
    // row from the Human row with its 100.
    pawn->SetCharacterData(FName("Zombie"));
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCharacterDataName(), FName("Zombie"));
    ASSERT_NE(copy->GetCharacterData(), nullptr);
    EXPECT_EQ(copy->GetCharacterData()->m_maxHealth, 250.0f) << "the row itself, looked up on the client";

    // The table has two rows, so 7 is out of range. It is written past the setter to bring a bad
    // index to the client, which warns, resets its own copy to -1 and thereby answers with no row
    // and no name.
    pawn->m_characterDataIndex = 7;  // a row the client's table does not have
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_characterDataIndex, pawn);
    TickFrames(3);
    EXPECT_TRUE(logs.Contains("AQPawnAI::OnRep_CharacterDataNameSet: no character row 7 for ", "LogQAI", ELogVerbosity::Warning));
    EXPECT_EQ(copy->m_characterDataIndex, -1);
    EXPECT_EQ(copy->GetCharacterData(), nullptr) << "no row rather than a stale one";
    EXPECT_EQ(copy->GetCharacterDataName(), NAME_None);
}

TEST_F(QAIPawnReplicationTest, AFreshPawnIsAZombieWithFiveInactiveBuffsUntilPossessionGivesItTheEnemyTypesTeam)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnReplicated<AQPawnAI>(FVector(300.0f, 0.0f, 100.0f));
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTeamIndex(), QTI_TeamZombies);
    EXPECT_EQ(copy->m_spawningState, QE_DecidedSpawningState::NotDecided);
    EXPECT_EQ(copy->m_poolReplicationID, 0xFFFFFFFFu);
    ASSERT_EQ(copy->m_buffStates.Num(), 5);
    for (const EQUiZombieBuffActiveStates state : copy->m_buffStates) EXPECT_EQ(state, EQUiZombieBuffActiveStates::Inactive);

    FActorSpawnParameters params;
    params.bNoFail = true;
    // Changing the type alone is not what the last check waits for: the team follows when the
    // controller takes the pawn, so the type has to be in place before that call.
    pawn->SetEnemyType(QET_Assaulter);
    ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params)->Possess(pawn);
    TickFrames(3);
    EXPECT_EQ(copy->GetTeamIndex(), QTI_TeamRaiders);
}

TEST_F(QAIPawnReplicationTest, TheAttackTargetLevelRuleBuffsAndVariationsReachTheClientAndTheMovementModeStays)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed(QET_Walker);
    // The target must itself be replicated. A reference to an actor can be resolved on the client
    // only when the client has its own copy of that actor.
    AQPawnAI* target = SpawnReplicated<AQPawnAI>(FVector(900.0f, 0.0f, 100.0f));
    TickFrames(2);  // the animation has drawn its variations by now
    pawn->m_currentAttackTarget = target;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_currentAttackTarget, pawn);
    pawn->UpdateActorLevel(2, 5, 30);
    pawn->SetBuffState(EQUiZombieBuffStates::SlowDown, EQUiZombieBuffActiveStates::Active);
    pawn->SetBuffState(EQUiZombieBuffStates::ConfusionFear, EQUiZombieBuffActiveStates::AboutToGetInactive);
    // Each kind gets its own number, starting at 1, so swapped or missing entries are noticed.
    // Setting them before the animation made its draw would risk having them overwritten.
    for (int32 kind = 0; kind < AQPawnAI::NumAnimVariations; ++kind) pawn->SetAnimVariation(kind, static_cast<uint8>(kind + 1));
    pawn->m_movementMode = QAIMVM_InCombat;
    TickFrames(3);

    const AQPawnAI* copy = FindClientCopy(0, pawn);
    const AQPawnAI* targetCopy = FindClientCopy(0, target);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(targetCopy, nullptr);
    // Server and client live in one process, so comparing pointers matters: the client's pawn must
    // point at the client's copy of the target and not at the server's pawn.
    EXPECT_EQ(copy->m_currentAttackTarget.Get(), targetCopy);
    // The three numbers of the level rule travel together. The level component is then expected to
    // hold the same 2, 5 and 30, worked out on the client from this data.
    EXPECT_EQ(copy->m_spawnReplicationData, (FQSPawnSpawnReplicationData{2, 5u, 30u}));
    ASSERT_NE(copy->m_levelComponent, nullptr);
    EXPECT_EQ(copy->m_levelComponent->m_relativeLevel, 2) << "the client rebuilt the levels from the rule";
    EXPECT_EQ(copy->m_levelComponent->m_minimumLevel, 5);
    EXPECT_EQ(copy->m_levelComponent->m_maximumLevel, 30);
    EXPECT_EQ(copy->GetBuffState(EQUiZombieBuffStates::SlowDown), EQUiZombieBuffActiveStates::Active);
    EXPECT_EQ(copy->GetBuffState(EQUiZombieBuffStates::ConfusionFear), EQUiZombieBuffActiveStates::AboutToGetInactive);
    EXPECT_EQ(copy->GetBuffState(EQUiZombieBuffStates::LessDamage), EQUiZombieBuffActiveStates::Inactive);
    for (int32 kind = 0; kind < AQPawnAI::NumAnimVariations; ++kind) EXPECT_EQ(copy->GetAnimVariation(kind), kind + 1) << "kind " << kind;
    EXPECT_EQ(copy->m_movementMode, QAIMVM_Idle) << "a server-side request only";

    // Losing the target has to travel as well, or the client's pawn would go on pointing at an
    // enemy the server has already given up.
    pawn->m_currentAttackTarget = nullptr;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_currentAttackTarget, pawn);
    TickFrames(3);
    EXPECT_EQ(copy->m_currentAttackTarget.Get(), nullptr);
}

TEST_F(QAIPawnReplicationTest, TheControllerIsInTheAIWorldsListFromPossessionUntilItLetsGo)
{
    StartServer(1);
    AQAIWorld* aiWorld = ServerWorld()->SpawnActor<AQAIWorld>();
    // The game mode has to know the AI world before the pawn is possessed, since possession is
    // when the controller enters its list.
    GameMode()->m_aiWorld = aiWorld;
    AQPawnAI* pawn = SpawnPossessed(QET_Walker);
    AQAIController* controller = pawn->GetAIController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(aiWorld->GetAIControllerCount(), 1);
    EXPECT_EQ(aiWorld->GetAIController(0), controller);
    controller->Possess(pawn);  // again: still once
    EXPECT_EQ(aiWorld->GetAIControllerCount(), 1);

    controller->UnPossess();
    EXPECT_EQ(aiWorld->GetAIControllerCount(), 0);
    // Possessed once more so that the controller is in the list again. Otherwise the count of zero
    // after Destroy would prove nothing.
    controller->Possess(pawn);
    EXPECT_EQ(aiWorld->GetAIControllerCount(), 1);
    controller->Destroy();  // lets its pawn go on the way out
    EXPECT_EQ(aiWorld->GetAIControllerCount(), 0);
}
