// The AI pawn's actions on a server with an AI world and a navigation mesh: stance and speed by
// movement mode, the melee start's refusals, montages that only interpolate, roaming, target sharing,
// the direction test on the mesh, planned hits and misses, behaviours on the controller and the
// tick's spawning gate.
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "Animation/QAnimGraphInstance.h"
#include "Core/Misc/AssertionMacros.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Manager/QAudioManager.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "QAkAudioEngineModule.h"
#include "PlayerController/QPlayerController.h"

#include <gtest/gtest.h>

using namespace QAINavTest;

namespace
{
// An animation instance that writes down the alerts it hears of.
class UQTestAlertAnim : public UQAnimGraphInstance
{
    // Together with IMPLEMENT_CLASS below, this gives the class the StaticClass() that the alert
    // test hands to the mesh, so the engine can create the instance itself.
    DECLARE_CLASS(UQTestAlertAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    void OnNotifyCombatTargetActorChanged(FVector alertLocation, bool isAlerted) override
    {
        // The alert becomes one string with rounded coordinates, so FVector(1, 2, 3) with true is
        // stored as "1 2 3 1" and a test can compare whole calls at once.
        m_alerts.Add(FString::Printf("%.0f %.0f %.0f %d", alertLocation.X, alertLocation.Y, alertLocation.Z, isAlerted ? 1 : 0));
    }
    TArray<FString> m_alerts;
};

// The speeds of the row, chosen apart so that each one shows which rule picked it.
FQS_CharacterDataTableRow SpeedRow(float chargeSpeed)
{
    // The charge speed is the one value a test chooses: 540 gives charging a pace of its own,
    // while 0 lets a test see the fall back to the combat speed of 300.
    FQS_CharacterDataTableRow row;
    row.m_roamingMovementSpeed = 120.0f;
    row.m_searchingMovementSpeed = 180.0f;
    row.m_combatMovementSpeed = 300.0f;
    row.m_chargeMovementSpeed = chargeSpeed;
    row.m_outOfReachMovementSpeed = 420.0f;
    row.m_proneMovementSpeed = 60.0f;
    // Left and right differ in sign and in size on both axes, so a swapped side or a swapped axis
    // gives a point no test expects.
    row.m_shootingMissPointLeftOffsetY = -50.0f;
    row.m_shootingMissPointLeftOffsetZ = 10.0f;
    row.m_shootingMissPointRightOffsetY = 70.0f;
    row.m_shootingMissPointRightOffsetZ = -20.0f;
    return row;
}

// GoogleTest builds a new fixture for each test, so stances, targets and interpolations set on the
// pawn in one test do not reach the next.
class QPawnAIActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null pawn or with a world that was not built.
        ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
        m_controller = m_nav.SpawnAgent(FVector(-300, 0, 0));
        m_pawn = m_controller->GetPawnAI();
        ASSERT_NE(m_pawn, nullptr);
        m_controller->SetCharacterData(SpeedRow(540.0f));
        // The pawn keeps its speed as a fraction of this value and the tests divide by it, hence
        // the check above zero. With a maximum of 600, a row speed of 300 would read as 0.5.
        m_maxWalk = m_pawn->GetCharacterMovement()->MaxWalkSpeed;
        ASSERT_GT(m_maxWalk, 0.0f);
    }

    // The controller and pawn below are plain pointers to actors spawned in this world, so they
    // must not be used once it is gone.
    FQAINavTestWorld m_nav;
    AQAIController* m_controller = nullptr;
    AQPawnAI* m_pawn = nullptr;
    float m_maxWalk = 0.0f;
};
}

IMPLEMENT_CLASS(UQTestAlertAnim, "/Script/RKGameTests", CLASS_None)

TEST_F(QPawnAIActionsTest, EachMovementModeSetsItsStanceChargingAndSpeedAndIsReadBack)
{
    // A charge is the in-combat stance plus a flag, not a stance of its own. Reading the mode back
    // therefore needs both values: QAIS_InCombat gives QAIMVM_InCombat or QAIMVM_InCombatCharging
    // depending on the flag.
    const struct
    {
        QE_AIMovementMode mode;
        QE_AIStance stance;
        bool charging;
        float speed;  // of the row, over the maximum walking speed
    } cases[] = {
        {QAIMVM_Idle, QAIS_Idle, false, 0.0f},
        {QAIMVM_Roaming, QAIS_Roaming, false, 120.0f},
        {QAIMVM_Searching, QAIS_Searching, false, 180.0f},
        {QAIMVM_InCombat, QAIS_InCombat, false, 300.0f},
        {QAIMVM_InCombatCharging, QAIS_InCombat, true, 540.0f},
        {QAIMVM_InCombatOutOfReach, QAIS_InStuck, false, 420.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.mode));
        // The same pawn goes through the rows in order, so what one row leaves behind is visible
        // in the next: the last row follows the charge and passes only if the flag was cleared.
        m_pawn->SetStance(c.mode);
        EXPECT_EQ(m_pawn->GetStance(), c.stance);
        EXPECT_EQ(m_pawn->IsCharging(), c.charging);
        EXPECT_EQ(m_pawn->GetMovementMode(), c.mode);
        EXPECT_EQ(m_pawn->m_movementMode, c.mode);
        EXPECT_FLOAT_EQ(m_pawn->m_currentGroundSpeedModifier, c.speed / m_maxWalk);
        const UQAnimGraphInstance* anim = m_pawn->GetQAnimGraphInstance();
        ASSERT_NE(anim, nullptr);
        // The animation instance holds its own copy of the charging flag. It has to follow the
        // pawn's flag when a charge ends as well as when it starts.
        EXPECT_EQ(anim->m_isCharging, c.charging);
    }
    // The stance is set past SetStance here, because that function reports a mode without a
    // stance. This leaves just the way back, from no stance to no mode.
    m_pawn->SetStanceInternal(QAIS_NoneSet);
    EXPECT_EQ(m_pawn->GetMovementMode(), QAIMVM_NoneSet);
}

TEST_F(QPawnAIActionsTest, AModeWithoutAStanceIsReportedKeepsTheStanceAndClearsCharging)
{
    // Starting from a charge makes both effects visible: the flag goes from true to false and the
    // speed from 540 to 300, while the stance stays as it was.
    m_pawn->SetStance(QAIMVM_InCombatCharging);
    // The failure count is compared with its earlier value, so ensures that tripped before this
    // point do not matter.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    m_pawn->SetStance(QAIMVM_NoneSet);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    EXPECT_EQ(m_pawn->GetStance(), QAIS_InCombat);
    EXPECT_FALSE(m_pawn->IsCharging());
    EXPECT_FLOAT_EQ(m_pawn->m_currentGroundSpeedModifier, 300.0f / m_maxWalk) << "the stance's speed again";
}

TEST_F(QPawnAIActionsTest, ADownPawnCrawlsAtItsProneSpeedAndAChargeWithoutItsOwnSpeedRunsAtTheStances)
{
    m_pawn->SetIsDown(true);
    // Being down outranks the mode: the row offers 540 for a charge, yet the prone speed of 60 is
    // expected.
    m_pawn->SetStance(QAIMVM_InCombatCharging);
    EXPECT_FLOAT_EQ(m_pawn->m_currentGroundSpeedModifier, 60.0f / m_maxWalk);
    EXPECT_FALSE(m_pawn->IsAliveAndRunning()) << "down";
    // The pawn has to be up again before the second half, or the prone speed would hide which
    // speed a charge falls back to.
    m_pawn->SetIsDown(false);

    // A charge speed of 0 means the row has none. The pawn still counts as charging but moves at
    // the 300 of its in-combat stance, and SetStance is called again so that the new row is used.
    m_controller->SetCharacterData(SpeedRow(0.0f));
    m_pawn->SetStance(QAIMVM_InCombatCharging);
    EXPECT_TRUE(m_pawn->IsCharging());
    EXPECT_FLOAT_EQ(m_pawn->m_currentGroundSpeedModifier, 300.0f / m_maxWalk);
    EXPECT_TRUE(m_pawn->IsAliveAndRunning());
    // the controller's cap still bounds the speed
    m_pawn->m_currentDistanceToTargetSpeedModifier = 0.25f;
    // The result is a fraction, not a speed in units. It shows the cap as long as 300 / m_maxWalk
    // is above 0.25, that is with a maximum walking speed below 1200.
    EXPECT_FLOAT_EQ(m_pawn->GetCurrentMaxSpeed(), 0.25f);
}

TEST_F(QPawnAIActionsTest, APathFollowedInAModeTakesThatModesStanceAndSpeed)
{
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(m_controller);
    ASSERT_NE(follower, nullptr);
    // The goal comes first, since the arguments of FollowPath below contain no location to go to.
    follower->ChangeGoalLocation(FVector(-1000, 0, 0), false, false);
    follower->FollowPath(0.1f, FVector2D(50.0f, 100.0f), QAIMVM_InCombatOutOfReach, false, false);
    // The test itself never calls SetStance, so the stance and the 420 can come only from the mode
    // handed to FollowPath.
    EXPECT_EQ(m_pawn->GetStance(), QAIS_InStuck);
    EXPECT_FLOAT_EQ(m_pawn->m_currentGroundSpeedModifier, 420.0f / m_maxWalk);
}

TEST_F(QPawnAIActionsTest, AMeleeStartWithoutWeaponIsRefusedWithItsWarning)
{
    // The refusal depends on slot 0 being empty; with a weapon there the two calls below would
    // test something else.
    ASSERT_EQ(m_pawn->GetActiveWeapon(0), nullptr);
    EXPECT_FALSE(m_pawn->StartMeleeAttack(FName("Swing"), nullptr, 0, true));
    // A second call with no name and the other flag is refused as well, so the missing weapon
    // alone decides.
    EXPECT_FALSE(m_pawn->StartMeleeAttack(NAME_None, nullptr, 0, false));
    // Counting instead of searching shows that both refusals logged. The text is compared
    // literally, pawn name included, so a changed wording in the pawn has to be changed here too.
    EXPECT_EQ(m_nav.m_logs.Count(*FString::Printf("AQPawnAI::StartMeleeAttack %s Tried starting an attack however the weapon did not exists, aborting. !",
                                                   *m_pawn->GetName()),
                                 "LogQAI", ELogVerbosity::Warning),
              2);
    m_pawn->AbortMeleeAttack();  // nothing to cancel
}

TEST_F(QPawnAIActionsTest, AMontageWithAWorldLocationOnlyInterpolatesAndAvoidanceComesBackWithTheReset)
{
    UCharacterMovementComponent* movement = m_pawn->GetCharacterMovement();
    // Avoidance is switched on by hand, so that finding it off after the call can be put down to
    // the call.
    movement->bUseRVOAvoidance = true;
    // A rotation of (-1, -1, -1) means that none is given: the location starts to interpolate and
    // the rotation does not.
    const float result = m_pawn->PlayCustomMontage(nullptr, 1.0f, FVector(10, 20, 30), FRotator(-1, -1, -1), 5.0f, FRotator::ZeroRotator, false,
                                                   false, 1.0f, true);
    // The -1 says that no montage plays, not that nothing happened, because the interpolation has
    // started all the same.
    EXPECT_FLOAT_EQ(result, -1.0f);
    EXPECT_TRUE(m_pawn->IsInterpolatingLocation());
    EXPECT_FALSE(m_pawn->IsInterpolatingRotation());
    EXPECT_FALSE(m_pawn->IsPlayingCustomMontage()) << "no montage started";
    EXPECT_FALSE(movement->bUseRVOAvoidance);
    // This world has no avoidance manager, which is logged as an error, yet the movement
    // component's own flag is still switched off and later restored.
    EXPECT_TRUE(m_nav.m_logs.Contains("AQPawnAI::DisableAvoidanceOnPawn. No valid avoidance manager, no state change will be valid !", "LogQAI",
                                      ELogVerbosity::Error));
    m_pawn->ResetCustomMontageState();
    EXPECT_TRUE(movement->bUseRVOAvoidance);

    // a rotation alone turns the pawn, again without a montage
    AQPawnAI* other = m_nav.SpawnAgent(FVector(-600, 0, 0))->GetPawnAI();
    // A second pawn is used because the first one already interpolates its location. Here (-1, -1,
    // -1) stands for the missing location.
    EXPECT_FLOAT_EQ(other->PlayCustomMontage(nullptr, 1.0f, FVector(-1, -1, -1), FRotator(0, 90, 0), 5.0f, FRotator::ZeroRotator, false, false, 1.0f,
                                             false),
                    -1.0f);
    EXPECT_FALSE(other->IsInterpolatingLocation());
    EXPECT_TRUE(other->IsInterpolatingRotation());
}

TEST_F(QPawnAIActionsTest, RoamingTakesAnActorsLocationAnOffsetAsALocationOrOnlyTheRadius)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* marker = m_nav.GetWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // A plain actor has no root component and so no location of its own. It needs one before it
    // can be placed at (-1000, -500, 0).
    USceneComponent* root = NewObject<USceneComponent>(marker, USceneComponent::StaticClass(), FName("Root"));
    marker->SetRootComponent(root);
    root->RegisterComponent();
    root->SetWorldLocation(FVector(-1000, -500, 0));

    // With an actor the vector is added to the actor's location: -500 + 100 gives the Y of -400
    // checked below. Height is left out of the comparison.
    m_pawn->SetRoaming(marker, FVector(0, 100, 0), 300.0f);
    EXPECT_LT(FVector::Dist2D(m_controller->GetRoamingLocation(), FVector(-1000, -400, 0)), 1.0f);
    EXPECT_FLOAT_EQ(m_controller->GetRoamingRadius(), 300.0f);

    // Without an actor the vector is the location itself, and a radius of 0 means that the current
    // 300 stays.
    m_pawn->SetRoaming(nullptr, FVector(-1200, 300, 0), 0.0f);
    EXPECT_LT(FVector::Dist2D(m_controller->GetRoamingLocation(), FVector(-1200, 300, 0)), 1.0f);
    EXPECT_FLOAT_EQ(m_controller->GetRoamingRadius(), 300.0f) << "0 keeps the radius";

    // Without an actor a zero vector counts as no location, so just the radius changes. The
    // world's origin can therefore not be set as a roaming location this way.
    m_pawn->SetRoaming(nullptr, FVector::ZeroVector, 450.0f);
    EXPECT_LT(FVector::Dist2D(m_controller->GetRoamingLocation(), FVector(-1200, 300, 0)), 1.0f) << "a zero offset keeps the location";
    EXPECT_FLOAT_EQ(m_controller->GetRoamingRadius(), 450.0f);

    // Unlike SetRoaming, this setter takes 0 at its word; callers who want to keep the radius must
    // not pass it here.
    m_pawn->SetRoamingRadius(0.0f);
    EXPECT_FLOAT_EQ(m_controller->GetRoamingRadius(), 0.0f) << "0 is a radius here";
    m_pawn->SetRoamingRadius(-5.0f);
    EXPECT_FLOAT_EQ(m_controller->GetRoamingRadius(), 0.0f);
}

TEST_F(QPawnAIActionsTest, OnlyAPawnInCombatSharesAKnownTargetAndStampsTheTime)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* enemy = m_nav.GetWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(-900, 0, 90), FRotator::ZeroRotator, params);
    m_pawn->m_currentAttackTarget = enemy;
    UQAITargetListComponent* targets = m_controller->GetTargetListComponent();
    ASSERT_NE(targets, nullptr);
    // The list's first entry is written directly instead of letting the AI sense the enemy. The
    // pawn's attack target and the list have to agree before a target is shared.
    targets->m_targets[0].m_actor = enemy;
    ASSERT_EQ(m_controller->GetCurrentTargetActor(), enemy);

    const float unstamped = m_pawn->m_callForSupportTimeStamp;
    m_pawn->SetStance(QAIMVM_Roaming);
    // The enemy is already known at this point, so the stance is the one reason for the refusal. A
    // last range of -1 means nothing was shared so far.
    m_pawn->ShareTargetWithNearbyAIs(700.0f);
    EXPECT_EQ(m_pawn->m_callForSupportTimeStamp, unstamped) << "not in combat";
    EXPECT_FLOAT_EQ(m_pawn->GetLastSharedTargetRange(), -1.0f);

    m_pawn->SetStance(QAIMVM_InCombat);
    m_pawn->ShareTargetWithNearbyAIs(700.0f);
    EXPECT_FLOAT_EQ(m_pawn->m_callForSupportTimeStamp, m_nav.GetWorld()->GetTimeSeconds());
    EXPECT_FLOAT_EQ(m_pawn->GetLastSharedTargetRange(), 700.0f);
    // A negative range asks for the default, which the AI world looks up from the pawn's own
    // call-for-support setting.
    m_pawn->ShareTargetWithNearbyAIs(-1.0f);
    EXPECT_FLOAT_EQ(m_pawn->GetLastSharedTargetRange(), m_nav.m_aiWorld->GetNoiseRange(m_pawn->m_noiseRangeCallForSupport));

    // a target the list does not know is not shared
    targets->m_targets[0].m_actor = nullptr;
    // The pawn still has its attack target, but the list has lost it. A share would have stored
    // 900, so the unchanged range shows the refusal.
    m_pawn->ShareTargetWithNearbyAIs(900.0f);
    EXPECT_FLOAT_EQ(m_pawn->GetLastSharedTargetRange(), m_nav.m_aiWorld->GetNoiseRange(m_pawn->m_noiseRangeCallForSupport));
}

TEST_F(QPawnAIActionsTest, ADirectionCountsAsBlockedWhenTheMeshEndsWithinTheOffset)
{
    // the pawn stands 100 west of the block's face at X -200
    EXPECT_TRUE(m_pawn->IsDirectionNavigable(FVector(400, 0, 0))) << "into the block";
    EXPECT_FALSE(m_pawn->IsDirectionNavigable(FVector(-400, 0, 0))) << "open floor";
    EXPECT_FALSE(m_pawn->IsDirectionNavigable(FVector(0, -300, 0))) << "along the face";
}

TEST_F(QPawnAIActionsTest, PlannedShotsAimAtThePointAndPlannedMissesAtTheRowsSideOffsets)
{
    // Origin and target differ in X alone, so a straight aim has no sideways or vertical part and
    // each side offset shows up clearly in the rotation.
    const FVector origin(-300, 0, 150);
    const FVector point(-1300, 0, 150);
    FVector location = origin;
    FRotator rotation = FRotator::ZeroRotator;
    m_pawn->GetAimOrigin(location, rotation, 0);
    EXPECT_EQ(rotation, FRotator::ZeroRotator) << "no shoot-at point: the base pawn's aim";

    m_pawn->m_shootAtLocation = point;
    // Each entry plans one shot by its index: 1 is a hit and 0 a miss. Shot 0 therefore hits, shot
    // 1 misses and shot 5 has no plan.
    m_pawn->m_hitData = {1, 0};
    // the base aim of a pawn without weapon leaves the origin as it is
    m_pawn->GetAimOrigin(location, rotation, 0);
    EXPECT_TRUE(rotation.Equals((point - origin).Rotation(), 1e-3f)) << "a planned hit";
    m_pawn->GetAimOrigin(location, rotation, 5);
    EXPECT_TRUE(rotation.Equals((point - origin).Rotation(), 1e-3f)) << "beyond the plan: at the point";

    // the frame looks from the point back to the origin (+X): its Y axis is world +Y, its Z world +Z
    const FVector left = m_pawn->GetMissAimPoint(origin, false);
    const FVector right = m_pawn->GetMissAimPoint(origin, true);
    EXPECT_TRUE(left.Equals(point + FVector(0, -50, 10), 1e-2f)) << *left.ToString();
    EXPECT_TRUE(right.Equals(point + FVector(0, 70, -20), 1e-2f)) << *right.ToString();
    // The side of a miss is not fixed, so either one is accepted. The straight aim of a hit would
    // match neither.
    m_pawn->GetAimOrigin(location, rotation, 1);
    const bool atLeft = rotation.Equals((left - origin).Rotation(), 1e-3f);
    const bool atRight = rotation.Equals((right - origin).Rotation(), 1e-3f);
    EXPECT_TRUE(atLeft || atRight) << "a planned miss aims beside the point: " << *rotation.ToString();
}

TEST_F(QPawnAIActionsTest, BehaviourRequestsReachTheControllersBehaviourComponent)
{
    UQAIBehaviorComponent* behavior = m_controller->GetBehaviorComponent();
    ASSERT_NE(behavior, nullptr);
    // The level is lowered first, so that finding it active afterwards is the work of DoNothing.
    m_controller->SetLODLevel(QAILOD_Disabled);
    m_pawn->DoNothing();
    EXPECT_FALSE(behavior->HasBehaviors());
    EXPECT_EQ(m_controller->GetLODLevel(), QAILOD_Active) << "an interrupted behaviour wakes the AI";

    // without controller nothing happens and nothing trips
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* lonely = m_nav.GetWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(-900, 0, 90), FRotator::ZeroRotator, params);
    // The count is taken once around all five calls; a single one that trips over the missing
    // controller is enough to fail the test.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    lonely->DoNothing();
    lonely->CallStumbleBehaviorEvent();
    lonely->OnStumbleDone();
    lonely->RunDefaultBehavior();
    lonely->SetRoaming(nullptr, FVector(1, 2, 3), 5.0f);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore);
}

TEST_F(QPawnAIActionsTest, ATurnTowardsAControllerUsesItsPawnAndAMissingTraitIsAnError)
{
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    m_pawn->TryPlayTurnAnimationTowardsTarget(nullptr);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    AQAIController* other = m_nav.SpawnAgent(FVector(-900, 0, 0));
    // The missing trait is reported only after the target has been accepted, so this error also
    // shows that a controller will do as a target. The name in it is that of the turning pawn.
    m_pawn->TryPlayTurnAnimationTowardsTarget(other);
    EXPECT_TRUE(m_nav.m_logs.Contains(*FString::Printf("TryPlayTurnAnimation: Can not find trait named QTrait_AITurnAnimation on pawn %s", *m_pawn->GetName()),
                                      "LogQAI", ELogVerbosity::Error));
}

TEST_F(QPawnAIActionsTest, TheAlertReachesTheGameAnimationInstance)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = m_nav.GetWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(-900, 0, 90), FRotator::ZeroRotator, params);
    // The class is set before the instance is fetched. With another class the cast would give null
    // and the assertion would end the test.
    pawn->GetMesh()->SetAnimInstanceClass(UQTestAlertAnim::StaticClass());
    UQTestAlertAnim* anim = Cast<UQTestAlertAnim>(pawn->GetQAnimGraphInstance());
    ASSERT_NE(anim, nullptr);
    pawn->MulticastSetAlertLocation(FVector(1, 2, 3), true);
    EXPECT_EQ(anim->m_alerts, TArray<FString>({"1 2 3 1"}));
}

TEST_F(QPawnAIActionsTest, APawnStillSpawningDoesNotTickAndAFinishedOneCountsItsWallStumbleDown)
{
    m_pawn->m_timeDurationUntilWallStumbleAgain = 0.5f;
    // An interpolation is started so that a tick of the base pawn would be seen as movement,
    // besides the stumble timer counting down.
    m_pawn->InterpolateToLocation(FVector(-1000, 0, 90), 1.0f);
    const FVector before = m_pawn->GetActorLocation();
    ASSERT_FALSE(m_pawn->m_finishedSpawning);
    m_pawn->Tick(0.1f);
    EXPECT_FLOAT_EQ(m_pawn->m_timeDurationUntilWallStumbleAgain, 0.5f);
    EXPECT_EQ(m_pawn->GetActorLocation(), before) << "not even the base pawn's interpolation";

    m_pawn->m_finishedSpawning = true;
    // The same tick now has both effects: the timer goes from 0.5 to 0.4, with a small tolerance
    // for float rounding, and the pawn moves.
    m_pawn->Tick(0.1f);
    EXPECT_NEAR(m_pawn->m_timeDurationUntilWallStumbleAgain, 0.4f, 1e-5f);
    EXPECT_NE(m_pawn->GetActorLocation(), before);

    // the server drops a reload flag the animation no longer holds
    m_pawn->m_isAIReloading = true;
    m_pawn->Tick(0.1f);
    EXPECT_FALSE(m_pawn->m_isAIReloading);
}

TEST_F(QPawnAIActionsTest, FootstepsNeedAudioAndAreDroppedFartherFromTheLocalPlayersPawnThanTheManagersDistance)
{
    // the base footstep of a sprinting pawn is a noise for the AI's hearing: it shows that the step was played
    m_pawn->m_noiseRangeFootstepSprint = QAINR_Medium;
    // noises are heard only in a world with its zone
    if (!m_nav.m_aiWorld->GetAIWorldZone()) m_nav.m_aiWorld->SetAIWorldZone(m_nav.GetWorld()->SpawnActor<AQAIWorldZone>());
    m_pawn->GetCharacterMovement()->SetMovementMode(MOVE_Walking);
    // Sprinting is asserted because a step without its noise would look the same as a step that
    // was dropped.
    ASSERT_TRUE(m_pawn->GetQMovementComponent()->StartSprinting());
    const TArray<FQAINoiseEvent>& noises = m_nav.m_aiWorld->GetRecentNoises();
    // One step is played and judged by whether the list of noises grew. The list is held by
    // reference, so it is read afresh after the step.
    auto stepPlayed = [&] {
        const int32 before = noises.Num();
        m_pawn->SpawnFootStepFX(0, true, NAME_None);
        return noises.Num() > before;
    };

    // The stages take away one obstacle at a time: first no device, then a device without manager,
    // then a manager without player. The test needs a start without a device left over from
    // elsewhere.
    ASSERT_EQ(QAkAudioDevice::Get(), nullptr);
    EXPECT_FALSE(stepPlayed()) << "a machine without audio";
    FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
    ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    EXPECT_FALSE(stepPlayed()) << "no audio manager in the world";

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAudioManager* audio = m_nav.GetWorld()->SpawnActor<AQAudioManager>(AQAudioManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The limit is set here so that the distances 999 and 1001 below fall on either side of it.
    audio->m_playFootstepSoundDistance = 1000.0f;
    EXPECT_TRUE(stepPlayed()) << "no local player";

    // a machine that plays sound and has a player of its own
    m_nav.GetWorld()->SetNetMode(NM_Standalone);
    AQPlayerController* local = m_nav.GetWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_EQ(AQPlayerController::GetFirstLocalPlayerController(m_nav.GetWorld()), local);
    AQPawnPlayer* player = m_nav.GetWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    local->SetPawn(player);
    const struct
    {
        float distance;
        bool played;
    } cases[] = {{0.0f, true}, {999.0f, true}, {1001.0f, false}, {5000.0f, false}};
    for (const auto& c : cases)
    {
        // The player is teleported without a sweep, so nothing between the places can stop it
        // short of the distance under test, not even the pawn itself at distance 0.
        player->SetActorLocation(m_pawn->GetActorLocation() + FVector(0, c.distance, 0), false, nullptr, ETeleportType::TeleportPhysics);
        EXPECT_EQ(stepPlayed(), c.played) << "player at " << c.distance;
    }
    // Without a pawn there is no distance to measure, and the step is played rather than dropped.
    local->SetPawn(nullptr);
    EXPECT_TRUE(stepPlayed()) << "a local player without a pawn";
    // The main audio device outlives the test's world unless it is shut down, and the next run of
    // this test would fail its check for a missing device.
    FAudioDeviceManager::ShutdownMainAudioDevice();
}
