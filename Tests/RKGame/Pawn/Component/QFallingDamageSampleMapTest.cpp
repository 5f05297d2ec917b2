// Falling damage on the sample map's floor, as a dedicated server runs it: the speed of the last
// falling tick, through the curve, as a fraction of the maximum health; a damage type that may not
// kill leaves the pawn alive; a pawn without authority or a component without setup deals nothing.
#include "Components/CapsuleComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QFallingDamageComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Core/Logging/LogCapture.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

#include <memory>

// Base of the two damage types that the falling component is given here; the derived one differs
// in a single flag, so the pair separates a fatal landing from one held at 0.1 health. The tests
// spawn a pawn on the sample map, register a falling damage component on it, let it see falling
// ticks and then a ground tick, and compare the pawn's health with the curve's answer. Three of
// them set the movement by hand; one lets the world simulate the fall.
class UQTestFallDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestFallDamageType, UQDamageType)
public:
    explicit UQTestFallDamageType(const FObjectInitializer& init) : Super(init)
    {
        // The expected health is worked out from the curve alone, so no resistance may change the
        // amount on its way.
        m_canBeResisted = false;
        bCausedByWorld = true;
    }
};
class UQTestFallNoKillDamageType : public UQTestFallDamageType
{
    DECLARE_CLASS(UQTestFallNoKillDamageType, UQTestFallDamageType)
public:
    explicit UQTestFallNoKillDamageType(const FObjectInitializer& init) : Super(init) { bCanKill = false; }
};
IMPLEMENT_CLASS(UQTestFallDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestFallNoKillDamageType, "/Script/RKGameTests", CLASS_None)

namespace
{
// open floor west of building A's yard, far from every building
const FVector FallGround(-4000.0f, 1500.0f, 0.0f);
constexpr float FallFrame = 1.0f / 30.0f;

class QFallingDamageSampleMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world belongs to the map object, so m_world is only borrowed from it. A failed
        // assertion in SetUp keeps the test body from running on a null world.
        m_map = std::make_unique<FSampleMapWorld>();
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
        m_curve = NewObject<UCurveFloat>(GetTransientPackage());
        // Between the two keys the fraction rises in a straight line: 1500 gives (1500 - 1000) /
        // 1000 = 0.5. Outside them the end values hold, so 900 gives 0 and 2500 gives 1.
        m_curve->FloatCurve.AddKey(1000.0f, 0.0f);
        m_curve->FloatCurve.AddKey(2000.0f, 1.0f);
    }
    void TearDown() override
    {
        // Cleared before the map is released, so that the pointer does not outlive its world.
        m_world = nullptr;
        m_map.reset();
    }
    AQPawnPlayer* SpawnPawn(const FVector& at, bool authority = true)
    {
        FActorSpawnParameters params;
        // The pawn is used below without a null check, so a collision at the spot must not stop
        // the spawn.
        params.bNoFail = true;
        AQPawnPlayer* pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), at, FRotator::ZeroRotator, params);
        // No controller possesses this pawn, and character movement does not simulate an
        // uncontrolled pawn unless this is set. The simulated fall depends on it.
        pawn->GetCharacterMovement()->bRunPhysicsWithNoController = true;
        // The role must change before AddFallingDamage registers the component, because
        // registration is where it is switched off on a copy.
        if (!authority) pawn->SetRole(ROLE_SimulatedProxy);
        return pawn;
    }
    UQFallingDamageComponent* AddFallingDamage(AQPawnPlayer* pawn, UClass* damageType, UCurveFloat* curve)
    {
        UQFallingDamageComponent* falling = NewObject<UQFallingDamageComponent>(pawn, UQFallingDamageComponent::StaticClass(), FName("FallingDamage"));
        // Curve and type have to be in place before RegisterComponent: OnRegister checks both and
        // leaves the component inactive if either is missing.
        falling->m_damageCurve = curve;
        falling->m_damageType = damageType;
        falling->RegisterComponent();
        return falling;
    }
    // One tick of the component with the pawn's movement state set by hand.
    static void TickWith(UQFallingDamageComponent* falling, AQPawnPlayer* pawn, bool isFalling, float velocityZ)
    {
        UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
        movement->SetMovementMode(isFalling ? MOVE_Falling : MOVE_Walking);
        // Set after the movement mode, so that nothing the mode change does to the velocity can
        // replace the value the component is to read.
        movement->Velocity = FVector(0.0f, 0.0f, velocityZ);
        // Only the component is ticked, not the world, so gravity and collision do not touch the
        // speed and the pawn stays where it was spawned.
        falling->TickComponent(FallFrame, LEVELTICK_All, nullptr);
    }
    void Tick() { m_world->Tick(LEVELTICK_All, FallFrame); }

    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
    UCurveFloat* m_curve = nullptr;
};
}

TEST_F(QFallingDamageSampleMapTest, TheLastFallingSpeedPicksTheFractionOfTheMaximumHealth)
{
    struct FCase
    {
        const char* m_what;
        // Positive means downward; the loop negates each entry. 1500 becomes a Z velocity of
        // -1500, and -300 becomes +300, an upward move.
        TArray<float> m_fallingSpeeds;  // one falling tick each, then the landing
        float m_expectedFraction;
    } cases[] = {
        {"below the curve", {900.0f}, 0.0f},
        {"half way", {1500.0f}, 0.5f},
        {"beyond the curve: clamped to its end", {2500.0f}, 1.0f},
        {"the last tick counts, not the fastest", {2500.0f, 1500.0f}, 0.5f},
        {"upward at the end counts as no speed", {1500.0f, -300.0f}, 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQPawnPlayer* pawn = SpawnPawn(FallGround + FVector(0, 0, 200));
        UQFallingDamageComponent* falling = AddFallingDamage(pawn, UQTestFallNoKillDamageType::StaticClass(), m_curve);
        // An inactive component would also deal nothing, and the cases that expect a fraction of 0
        // would then pass for the wrong reason.
        ASSERT_TRUE(falling->IsActive());
        const float before = pawn->GetHealth();
        ASSERT_GT(before, 0.0f);
        for (float speed : c.m_fallingSpeeds) TickWith(falling, pawn, true, -speed);
        EXPECT_FLOAT_EQ(pawn->GetHealth(), before) << "nothing while falling";
        // The landing tick has zero velocity, so any damage must come from the speed remembered
        // from the last falling tick.
        TickWith(falling, pawn, false, 0.0f);
        // With health and maximum both at 100, half way leaves 100 - 50 = 50, while the full
        // fraction would leave 0 and is held at 0.1 by the damage type.
        const float expected = FMath::Max(0.1f, before - pawn->GetMaxHealth() * c.m_expectedFraction);
        EXPECT_NEAR(pawn->GetHealth(), expected, 0.01f);
        // the landing is judged once
        TickWith(falling, pawn, false, 0.0f);
        EXPECT_NEAR(pawn->GetHealth(), expected, 0.01f);
        pawn->Destroy();
    }
}

TEST_F(QFallingDamageSampleMapTest, AFatalFallOfADamageTypeThatMayNotKillLeavesATenthAndAKillingOneKills)
{
    AQPawnPlayer* survivor = SpawnPawn(FallGround + FVector(0, 0, 200));
    UQFallingDamageComponent* falling = AddFallingDamage(survivor, UQTestFallNoKillDamageType::StaticClass(), m_curve);
    // 2500 lies beyond the last key, so the fraction is 1 and the landing costs the whole maximum
    // health.
    TickWith(falling, survivor, true, -2500.0f);
    TickWith(falling, survivor, false, 0.0f);
    EXPECT_FLOAT_EQ(survivor->GetHealth(), 0.1f);
    EXPECT_FALSE(survivor->IsDead());

    // Set 300 units aside, as the survivor still stands at the first spot.
    AQPawnPlayer* victim = SpawnPawn(FallGround + FVector(300, 0, 200));
    UQFallingDamageComponent* killing = AddFallingDamage(victim, UQTestFallDamageType::StaticClass(), m_curve);
    TickWith(killing, victim, true, -2500.0f);
    TickWith(killing, victim, false, 0.0f);
    EXPECT_LE(victim->GetHealth(), 0.0f);
}

TEST_F(QFallingDamageSampleMapTest, AFallFromAboveTheFloorHurtsOnLandingByItsSpeed)
{
    // about 1150 units of free fall: some 1500 units per second at the floor
    AQPawnPlayer* pawn = SpawnPawn(FallGround + FVector(0, 0, 1250));
    UQFallingDamageComponent* falling = AddFallingDamage(pawn, UQTestFallNoKillDamageType::StaticClass(), m_curve);
    UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
    movement->SetMovementMode(MOVE_Falling);
    const float before = pawn->GetHealth();
    float lastFallSpeed = 0.0f;
    // The limit is 120 frames, or 4 seconds; a fall of 1150 units takes about 1.5 seconds, so the
    // loop normally ends on the landing.
    for (int32 i = 0; i < 120 && !movement->IsMovingOnGround(); ++i)
    {
        Tick();
        // Read only while the component reports a fall, so the value kept after the loop is that
        // of the last falling tick.
        if (falling->WasFalling()) lastFallSpeed = falling->GetFallSpeed();
    }
    ASSERT_TRUE(movement->IsMovingOnGround());
    // One more frame gives the component a tick that starts with the pawn on the ground, whichever
    // of movement and component ticks first.
    Tick();
    EXPECT_NEAR(pawn->GetActorLocation().Z, pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 5.0f) << "on the floor";
    // The band around 1500 covers fractions from 0.3 to 0.7, so the landing is judged on the
    // sloping part of the curve and not at a clamped end.
    EXPECT_GT(lastFallSpeed, 1300.0f);
    EXPECT_LT(lastFallSpeed, 1700.0f);
    // Based on the speed the component measured, not on the ideal 1500, so the frame length does
    // not shift the expectation.
    const float expected = pawn->GetMaxHealth() * m_curve->GetFloatValue(lastFallSpeed);
    EXPECT_NEAR(before - pawn->GetHealth(), expected, 0.5f);
}

TEST_F(QFallingDamageSampleMapTest, AClientCopyAndAComponentWithoutSetupDealNothing)
{
    FLogCapture log;
    AQPawnPlayer* copy = SpawnPawn(FallGround + FVector(0, 0, 200), false);
    UQFallingDamageComponent* onCopy = AddFallingDamage(copy, UQTestFallDamageType::StaticClass(), m_curve);
    EXPECT_FALSE(onCopy->IsActive());
    EXPECT_EQ(log.Count("UQFallingDamageComponent::OnRegister", "LogQPawn", ELogVerbosity::Error), 0) << "a client copy is switched off quietly";
    // Authority comes back after registration, yet the component must stay without effect: the
    // choice was made in OnRegister and is not made again by a later tick.
    copy->SetRole(ROLE_Authority);
    const float before = copy->GetHealth();
    TickWith(onCopy, copy, true, -2500.0f);
    TickWith(onCopy, copy, false, 0.0f);
    EXPECT_FLOAT_EQ(copy->GetHealth(), before);

    struct FCase
    {
        const char* m_what;
        UClass* m_damageType;
        // Tells whether the fixture's curve is handed over; inside this struct the name hides the
        // fixture's pointer.
        bool m_curve;
        const char* m_log;
    } cases[] = {
        {"no curve", UQTestFallDamageType::StaticClass(), false, "UQFallingDamageComponent::OnRegister: no damage curve set!"},
        {"no damage type", nullptr, true, "UQFallingDamageComponent::OnRegister: no damage type set!"},
        {"not a game damage type", UDamageType::StaticClass(), true, "UQFallingDamageComponent::OnRegister: no damage type set!"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Two cases expect the same message, so the log is emptied to make the count of one belong
        // to the current case.
        log.Clear();
        AQPawnPlayer* pawn = SpawnPawn(FallGround + FVector(0, 300, 200));
        UQFallingDamageComponent* falling = AddFallingDamage(pawn, c.m_damageType, c.m_curve ? m_curve : nullptr);
        EXPECT_FALSE(falling->IsActive());
        EXPECT_EQ(log.Count(c.m_log, "LogQPawn", ELogVerbosity::Error), 1);
        pawn->Destroy();
    }
}
