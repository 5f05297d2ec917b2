// Aiming, accuracy and the fire entry of the base pawn: the accuracy model as a table of cases, GetAim
// as a table of rotations, which inputs traits see and which reach the weapon, reloads and busy
// weapons.
#include "Core/Logging/LogCapture.h"
#include "GameFramework/Controller.h"
#include "Interaction/QInteractionComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_Melee.h"
#include "Weapons/QMeleeAttack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A controller whose control rotation is the aim of a pawn that uses its camera socket view point.
class AQAimTestController : public AController
{
    DECLARE_CLASS(AQAimTestController, AController)
public:
    using Super::Super;
};

// Accepts a melee request and logs the attack without calling the base trait, so a test sees just
// whether the pawn chose this trait.
class UQTestMeleeTrait : public UQTrait_Melee
{
    DECLARE_CLASS(UQTestMeleeTrait, UQTrait_Melee)
public:
    using Super::Super;
    bool StartMeleeAttack(const FQS_MeleeStartingData& meleeData) override
    {
        m_requests.Add(meleeData.m_meleeAttack);
        return true;
    }
    TArray<UQMeleeAttack*> m_requests;
};
}
IMPLEMENT_CLASS(AQAimTestController, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestMeleeTrait, "/Script/RKGameTests", CLASS_None)

class QPawnAimingTest : public FQPawnTest
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_pawn without a
    // null check.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        m_pawn = SpawnPawn();
        ASSERT_NE(m_pawn, nullptr);
    }
    AQTestPawn* m_pawn = nullptr;
};

// The expected numbers follow from three rules. Movement accuracy is capped at 1 minus the square
// of speed over maximum speed, and is 0 while falling. Both accuracies regain 0.75 per second, up
// to 1. The total is their sum minus one, but not below 0. Half speed caps at 1 - 0.25 = 0.75, so
// a pawn at 0.5 climbs in 0.1 seconds to 0.575, still under the cap.
TEST_F(QPawnAimingTest, AccuracyFollowsSpeedFallingShotsAndRegeneration)
{
    struct FCase
    {
        const char* m_what;
        // Both must lie between 0 and 1: the square root below needs it, and the action value is
        // reached by lowering a full 1.
        float m_movementBefore, m_actionBefore;
        float m_speed;  // share of the maximum speed
        bool m_falling;
        float m_delta;
        float m_movementAfter, m_actionAfter, m_accuracyAfter;
    } cases[] = {
        {"standing regenerates", 0.9f, 1.0f, 0.0f, false, 0.1f, 0.975f, 1.0f, 0.975f},
        {"full speed drops at once", 1.0f, 1.0f, 1.0f, false, 0.1f, 0.0f, 1.0f, 0.0f},
        {"half speed limits", 1.0f, 1.0f, 0.5f, false, 0.1f, 0.75f, 1.0f, 0.75f},
        {"below the limit regenerates", 0.5f, 1.0f, 0.5f, false, 0.1f, 0.575f, 1.0f, 0.575f},
        {"falling zeroes movement", 1.0f, 1.0f, 0.0f, true, 0.1f, 0.0f, 1.0f, 0.0f},
        {"falling whatever the action", 1.0f, 0.2f, 0.0f, true, 0.1f, 0.0f, 0.275f, 0.0f},
        {"action regenerates and is clamped", 1.0f, 0.99f, 0.0f, false, 1.0f, 1.0f, 1.0f, 1.0f},
        {"sum minus one", 0.8f, 0.5f, 0.0f, false, 0.0f, 0.8f, 0.5f, 0.3f},
        // pushed past the top speed: the limit stays at 0 instead of going negative
        {"faster than the top speed", 1.0f, 1.0f, 2.0f, false, 0.1f, 0.0f, 1.0f, 0.0f},
    };
    UQMovementComp_Character* movement = m_pawn->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Bring both accuracies to their starting values through the public steps.
        movement->SetMovementMode(MOVE_Walking);
        // Standing still lifts the cap, adding 1 fills the action accuracy from any value, and ten
        // seconds refill the movement accuracy. Walking is set again because an earlier case may
        // have left the pawn falling.
        movement->Velocity = FVector::ZeroVector;
        m_pawn->ModifyAccuracy(1.0f);
        m_pawn->TickAccuracy(10.0f);
        ASSERT_FLOAT_EQ(m_pawn->GetMovementAccuracy(), 1.0f);
        if (c.m_movementBefore < 1.0f)
        {
            // Inverts the speed rule: for 0.9 the speed is sqrt(0.1), about 0.316 of the maximum,
            // and 1 - 0.1 gives 0.9 back. The tick of zero seconds then applies the cap without
            // regenerating.
            movement->Velocity = FVector(movement->GetMaxSpeed() * std::sqrt(1.0f - c.m_movementBefore), 0.0f, 0.0f);
            m_pawn->TickAccuracy(0.0f);
        }
        // Starts from a full 1, so 0.2 needs a change of -0.8. It comes after the ten-second tick,
        // which would refill it.
        m_pawn->ModifyAccuracy(c.m_actionBefore - 1.0f);
        ASSERT_NEAR(m_pawn->GetMovementAccuracy(), c.m_movementBefore, 1e-4f);
        ASSERT_NEAR(m_pawn->GetActionAccuracy(), c.m_actionBefore, 1e-4f);

        movement->Velocity = FVector(movement->GetMaxSpeed() * c.m_speed, 0.0f, 0.0f);
        // Set only once the starting values are in place, because a tick while falling drops the
        // movement accuracy to 0.
        if (c.m_falling) movement->SetMovementMode(MOVE_Falling);
        m_pawn->TickAccuracy(c.m_delta);
        EXPECT_NEAR(m_pawn->GetMovementAccuracy(), c.m_movementAfter, 1e-4f);
        EXPECT_NEAR(m_pawn->GetActionAccuracy(), c.m_actionAfter, 1e-4f);
        EXPECT_NEAR(m_pawn->GetAccuracy(), c.m_accuracyAfter, 1e-4f);
    }
}

TEST_F(QPawnAimingTest, ModifyAccuracyKeepsTheActionAccuracyInRangeAndRefusesNonFiniteChanges)
{
    // The first two changes overshoot the range and end at its bounds; the third stays inside.
    struct FCase
    {
        float m_delta;
        float m_expected;
    } cases[] = {{-2.0f, 0.0f}, {5.0f, 1.0f}, {-0.25f, 0.75f}};
    for (const FCase& c : cases)
    {
        m_pawn->ModifyAccuracy(1.0f);
        m_pawn->ModifyAccuracy(c.m_delta);
        EXPECT_FLOAT_EQ(m_pawn->GetActionAccuracy(), c.m_expected) << c.m_delta;
    }
    FLogCapture log;
    m_pawn->ModifyAccuracy(1.0f);
    // Starts the refused changes from 0.5, away from both bounds, so an infinity that was merely
    // clamped would show up as 0.
    m_pawn->ModifyAccuracy(-0.5f);
    m_pawn->ModifyAccuracy(std::numeric_limits<float>::quiet_NaN());
    m_pawn->ModifyAccuracy(-std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(m_pawn->GetActionAccuracy(), 0.5f);
    EXPECT_EQ(log.Count("AQPawn::ModifyAccuracy: ignoring non-finite change"), 2);
}

TEST_F(QPawnAimingTest, APawnThatMayNotMoveKeepsAFiniteAccuracy)
{
    UQMovementComp_Character* movement = m_pawn->GetQMovementComponent();
    movement->SetMovementMode(MOVE_Walking);
    // With a top speed of 0, speed over maximum speed is 0 / 0 for a standing pawn, which is NaN.
    // The checks pin finite answers: full accuracy when standing, none when pushed.
    movement->MaxWalkSpeed = 0.0f;
    movement->Velocity = FVector::ZeroVector;
    m_pawn->TickAccuracy(0.1f);
    EXPECT_FLOAT_EQ(m_pawn->GetMovementAccuracy(), 1.0f);
    movement->Velocity = FVector(10.0f, 0.0f, 0.0f);  // pushed while it may not walk
    m_pawn->TickAccuracy(0.1f);
    EXPECT_FLOAT_EQ(m_pawn->GetMovementAccuracy(), 0.0f);
    EXPECT_TRUE(std::isfinite(m_pawn->GetAccuracy()));
}

TEST_F(QPawnAimingTest, GetAimNormalisesEachAxisOfTheBaseAimRotation)
{
    AQAimTestController* controller =
        ServerWorld()->SpawnActor<AQAimTestController>(AQAimTestController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    controller->Possess(m_pawn);
    m_pawn->m_useCamSocketAsViewPoint = true;
    // GetAim puts yaw in X, pitch in Y and roll in Z, each wrapped into (-180, 180] and divided by
    // 180. Yaw 270 wraps to -90 and gives -0.5, yaw 540 wraps to 180 and gives 1, and pitch 315
    // wraps to -45 and gives -0.25.
    struct FCase
    {
        FRotator m_aim;  // pitch, yaw, roll
        FVector m_expected;  // yaw, pitch, roll
    } cases[] = {
        {FRotator(90.0f, 270.0f, 0.0f), FVector(-0.5f, 0.5f, 0.0f)},
        {FRotator(0.0f, 180.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f)},
        {FRotator(0.0f, -180.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f)},
        {FRotator(-45.0f, 90.0f, 360.0f), FVector(0.5f, -0.25f, 0.0f)},
        {FRotator(0.0f, 540.0f, -90.0f), FVector(1.0f, 0.0f, -0.5f)},
        {FRotator(315.0f, -270.0f, 45.0f), FVector(0.5f, -0.25f, 0.25f)},
    };
    for (const FCase& c : cases)
    {
        controller->SetControlRotation(c.m_aim);
        const FVector aim = m_pawn->GetAim();
        EXPECT_TRUE(aim.Equals(c.m_expected, 1e-4f)) << *c.m_aim.ToString() << " gave " << *aim.ToString();
        // The range excludes -1 and includes 1, so straight behind has one value: yaw 180 and yaw
        // -180 both read 1.
        EXPECT_GT(aim.X, -1.0f);
        EXPECT_LE(aim.X, 1.0f);
    }
}

TEST_F(QPawnAimingTest, SecondaryFireIsNeverOfferedToTraitsAndPrimaryStopsAtTheTraitThatStopsIt)
{
    AQTestWeapon* mainHand = GiveWeapon(m_pawn, QIST_MainHand);
    AQTestWeapon* offHand = GiveWeapon(m_pawn, QIST_OffHand);
    // The offer counts run on through the whole test, so each expected number is a total. By the
    // end the front trait has been asked three times, the first twice and the second once.
    UQTestFireTrait* front = AddRunningTrait(m_pawn, "Front", true);
    UQTestFireTrait* first = AddRunningTrait(m_pawn, "First", false);
    UQTestFireTrait* second = AddRunningTrait(m_pawn, "Second", false);

    EXPECT_TRUE(m_pawn->StartFire(1));
    EXPECT_EQ(front->m_offers + first->m_offers + second->m_offers, 0);
    EXPECT_EQ(offHand->m_started, TArray<uint8>({1}));

    // Nobody handles it: every trait is asked, then the main hand fires.
    EXPECT_TRUE(m_pawn->StartFire(0));
    EXPECT_EQ(front->m_offers, 1);
    EXPECT_EQ(first->m_offers, 1);
    EXPECT_EQ(second->m_offers, 1);
    EXPECT_EQ(mainHand->m_started, TArray<uint8>({0}));

    // The first background trait handles it and stops it: the second is not asked, no weapon fires.
    first->m_handles = true;
    first->m_stops = true;
    // The front trait is still asked before the others here, but it neither handles nor stops the
    // input, so the first background trait gets its turn.
    EXPECT_TRUE(m_pawn->StartFire(0));
    EXPECT_EQ(second->m_offers, 1);
    EXPECT_EQ(mainHand->m_started.Num(), 1);

    // The foreground trait stops it: no background trait is asked.
    front->m_stops = true;
    front->m_handles = true;
    EXPECT_TRUE(m_pawn->StartFire(0));
    EXPECT_EQ(first->m_offers, 2);
    EXPECT_EQ(mainHand->m_started.Num(), 1);

    // StopFire still reaches the weapon: traits are not asked.
    m_pawn->StopFire(0);
    EXPECT_EQ(mainHand->m_stopped, TArray<uint8>({0}));
    EXPECT_EQ(front->m_offers, 3);
}

TEST_F(QPawnAimingTest, WithoutInventoryOrItemFireIsNotHandled)
{
    EXPECT_FALSE(m_pawn->StartFire(0));
    m_pawn->StopFire(0);  // nothing to stop
    // From here the pawn has an inventory with no item in it, a different cause for the same
    // refusal.
    m_pawn->SpawnInventory();
    EXPECT_FALSE(m_pawn->StartFire(0));
    EXPECT_FALSE(m_pawn->StartFire(7));
    // A trait that handles the input answers for it even without an inventory item.
    UQTestFireTrait* trait = AddRunningTrait(m_pawn, "Grab", true);
    trait->m_handles = true;
    EXPECT_TRUE(m_pawn->StartFire(0));
}

TEST_F(QPawnAimingTest, MeleeGoesThroughTheNamedMeleeTraitOnly)
{
    FQS_MeleeStartingData data;
    data.m_meleeAttack = NewObject<UQMeleeAttack>(m_pawn);
    EXPECT_FALSE(m_pawn->StartMeleeAttack(data));
    UQTestMeleeTrait* melee = NewObject<UQTestMeleeTrait>(m_pawn, UQTestMeleeTrait::StaticClass(), FName("Melee"));
    // The pawn looks the trait up by m_name, not by the object name "Melee": the request succeeds
    // once m_traitMeleeName holds this value.
    melee->m_name = FName("QTrait_Melee");
    m_pawn->m_traits.Add(melee);
    EXPECT_FALSE(m_pawn->StartMeleeAttack(data));  // the pawn names no melee trait yet
    m_pawn->m_traitMeleeName = FName("QTrait_Melee");
    EXPECT_TRUE(m_pawn->StartMeleeAttack(data));
    // One entry after three calls: the two refused ones did not reach the trait.
    EXPECT_EQ(melee->m_requests, TArray<UQMeleeAttack*>({data.m_meleeAttack}));
    AddRunningTrait(m_pawn, "NotMelee", false);
    m_pawn->m_traitMeleeName = FName("NotMelee");  // a trait of another class
    EXPECT_FALSE(m_pawn->StartMeleeAttack(data));
}

TEST_F(QPawnAimingTest, ReloadsAndBusyWeaponsFollowTheActiveWeapons)
{
    AQTestWeapon* mainHand = GiveWeapon(m_pawn, QIST_MainHand);
    AQTestWeapon* offHand = GiveWeapon(m_pawn, QIST_OffHand);
    // Only the main hand gets a shooting component, which is why the reload counts below differ.
    mainHand->AddShootingComponent();
    ASSERT_EQ(m_pawn->GetActiveWeapon(QIST_MainHand), mainHand);
    ASSERT_NE(mainHand->GetActiveShootingComponent(), nullptr);
    m_pawn->ReloadActiveWeapons();
    EXPECT_EQ(mainHand->m_reloadRequests, 1);
    EXPECT_EQ(offHand->m_reloadRequests, 0);  // nothing to shoot with: nothing to reload

    EXPECT_FALSE(m_pawn->IsWeaponBusy(QIST_MainHand));
    mainHand->m_isReloading = true;
    EXPECT_TRUE(m_pawn->IsWeaponBusy(QIST_MainHand));
    offHand->m_isShooting = true;
    EXPECT_TRUE(m_pawn->IsWeaponBusy(QIST_OffHand));
    // Both hands are busy by now, so this false shows that slot 1 does not pick up the state of
    // either.
    EXPECT_FALSE(m_pawn->IsWeaponBusy(1));

    EXPECT_TRUE(m_pawn->CanAimWithActiveWeapon());
    // A refusal by the main-hand weapon is enough; nothing changed on the off-hand one.
    mainHand->m_canAim = false;
    EXPECT_FALSE(m_pawn->CanAimWithActiveWeapon());
}

TEST_F(QPawnAimingTest, AnAIControlledPawnAimsFromItsMuzzleOthersFromTheirEyes)
{
    // Recognisable start values, so the first call can be seen to leave the location untouched.
    FVector location(1.0f, 2.0f, 3.0f);
    FRotator rotation(1.0f, 2.0f, 3.0f);
    m_pawn->m_isAIControlledForTest = true;
    m_pawn->GetAimOrigin(location, rotation);  // no weapon: nothing written
    EXPECT_EQ(location, FVector(1.0f, 2.0f, 3.0f));
    AQTestWeapon* weapon = GiveWeapon(m_pawn, QIST_MainHand);
    m_pawn->GetAimOrigin(location, rotation);
    EXPECT_EQ(location, weapon->GetActorLocation());
    // Keeps the two expected points apart. If they coincided, the last check would pass whichever
    // origin was used.
    EXPECT_NE(location, m_pawn->GetPawnViewLocation());
    m_pawn->m_isAIControlledForTest = false;
    m_pawn->GetAimOrigin(location, rotation);
    EXPECT_EQ(location, m_pawn->GetPawnViewLocation());
}

TEST_F(QPawnAimingTest, OnlyALocallyControlledPawnTellsItsWeaponAboutAiming)
{
    AQTestWeapon* weapon = GiveWeapon(m_pawn, QIST_MainHand);
    // The pawn's own aiming state changes even so; just the weapon is not told. Its last event
    // stays at -1, while 0 marks a stop and 1 a start.
    m_pawn->StartAiming();  // nobody controls it
    EXPECT_TRUE(m_pawn->IsAiming());
    EXPECT_EQ(weapon->m_lastAimingEvent, -1);
    AAIController* controller = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    controller->Possess(m_pawn);
    ASSERT_TRUE(m_pawn->IsLocallyControlled());
    // The pawn is still aiming from the uncontrolled start, so stopping comes first and each call
    // is a real change of state.
    m_pawn->StopAiming();
    EXPECT_FALSE(m_pawn->IsAiming());
    EXPECT_EQ(weapon->m_lastAimingEvent, 0);
    m_pawn->StartAiming();
    EXPECT_EQ(weapon->m_lastAimingEvent, 1);
}
