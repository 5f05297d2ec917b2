/*
 * Compares projectile movement with results worked out by formula, mostly by calling TickComponent
 * by hand on a spawned actor, and once through the tick of the world. Spawning already turns
 * InitialSpeed into a velocity along the aim, so the speed is set in the actor's constructor,
 * while gravity, homing and bounce settings are read later and can be changed by a test after the
 * launch. The last test covers the plane constraint and the passing of input between a pawn and
 * its movement component. A new world is made for each test.
 */
#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"

#include <gtest/gtest.h>

namespace
{
class AProjectileForTest : public AActor
{
    DECLARE_CLASS(AProjectileForTest, AActor)
public:
    explicit AProjectileForTest(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_movement = CreateDefaultSubobject<UProjectileMovementComponent>("QProjectileMovementComponent");
        // These two values are the starting point for the tests below: a launch at 6000, and half
        // of the world's gravity of -980, which is -490.
        m_movement->InitialSpeed = 6000.0f;
        m_movement->ProjectileGravityScale = 0.5f;
    }
    UProjectileMovementComponent* m_movement = nullptr;
};

// Adds nothing, so the test sees the plain behaviour of the base class.
class UTestPawnMovement : public UPawnMovementComponent
{
    DECLARE_CLASS(UTestPawnMovement, UPawnMovementComponent)
public:
    using UPawnMovementComponent::UPawnMovementComponent;
};

class APawnForMovement : public APawn
{
    DECLARE_CLASS(APawnForMovement, APawn)
public:
    explicit APawnForMovement(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_movement = CreateDefaultSubobject<UTestPawnMovement>("Movement");
    }
    UTestPawnMovement* m_movement = nullptr;
};
}

IMPLEMENT_CLASS(AProjectileForTest, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UTestPawnMovement, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(APawnForMovement, "/Script/EngineTests", CLASS_None)

class ProjectileMovementTest : public ::testing::Test
{
protected:
    void SetUp() override { m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ProjectileTest"); }
    // The world goes first, so that its actors are no longer held when garbage is collected and do
    // not live on into the next test.
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    AProjectileForTest* Launch(const FVector& at, const FRotator& aim) { return m_world->SpawnActor<AProjectileForTest>(nullptr, at, aim); }
    // Steps the component alone, with an exact time and without the rest of the world.
    void Tick(UProjectileMovementComponent* movement, float deltaTime) { movement->TickComponent(deltaTime, LEVELTICK_All, nullptr); }
    UWorld* m_world = nullptr;
};

TEST_F(ProjectileMovementTest, InitialSpeedAlongTheForwardAxis)
{
    AProjectileForTest* projectile = Launch(FVector::ZeroVector, FRotator(30.0f, 90.0f, 0.0f));
    UProjectileMovementComponent* movement = projectile->m_movement;
    // The constructor never sets UpdatedComponent; the component has to find the actor's root by
    // itself.
    EXPECT_EQ(movement->UpdatedComponent, projectile->GetRootComponent());
    const FVector expected = FRotator(30.0f, 90.0f, 0.0f).Vector() * 6000.0f;
    EXPECT_TRUE(movement->Velocity.Equals(expected, 1e-2f)) << *movement->Velocity.ToString();
    // The velocity must also reach the moved component, where other code reads it.
    EXPECT_TRUE(projectile->GetRootComponent()->GetComponentVelocity().Equals(expected, 1e-2f));
    EXPECT_FLOAT_EQ(movement->GetGravityZ(), -490.0f);
    EXPECT_TRUE(movement->ShouldUseSubStepping());
}

TEST_F(ProjectileMovementTest, FollowsTheBallisticCurveExactly)
{
    // High above zero, so even the strongest gravity here stays clear of the kill height.
    const FVector start(0.0f, 0.0f, 1000.0f);
    // Every case adds up to one second but with a different frame length, so the result must not
    // depend on the frame rate. With scale 0.5 the drop is 0.5 * 490 * 1 = 245: Z ends at 1000 +
    // 4242.6 - 245, about 4997.6. Simply moving by the velocity at the end of each frame would be
    // off by about 8 at 30 frames per second, far beyond the tolerance of 0.05.
    struct FCase
    {
        float gravityScale;
        float deltaTime;
        int32 frames;
    } cases[] = {{0.5f, 1.0f / 30.0f, 30}, {1.0f, 0.1f, 10}, {2.0f, 0.25f, 4}, {0.0f, 0.2f, 5}};
    for (const FCase& c : cases)
    {
        AProjectileForTest* projectile = Launch(start, FRotator(45.0f, 0.0f, 0.0f));
        UProjectileMovementComponent* movement = projectile->m_movement;
        movement->ProjectileGravityScale = c.gravityScale;
        // Read after the launch, which has already set it; the gravity scale changed just before
        // has no effect on it.
        const FVector v0 = movement->Velocity;
        const float g = -980.0f * c.gravityScale;
        for (int32 i = 0; i < c.frames; ++i) Tick(movement, c.deltaTime);
        const float t = c.deltaTime * c.frames;
        const FVector expected = start + v0 * t + FVector(0.0f, 0.0f, 0.5f * g * t * t);
        const FVector at = projectile->GetActorLocation();
        EXPECT_NEAR(at.X, expected.X, 0.05f) << c.gravityScale;
        EXPECT_NEAR(at.Y, expected.Y, 0.05f) << c.gravityScale;
        EXPECT_NEAR(at.Z, expected.Z, 0.05f) << c.gravityScale;
        EXPECT_NEAR(movement->Velocity.Z, v0.Z + g * t, 0.01f);
        // Gravity acts along Z only and there is no drag, so the sideways speed stays the same.
        EXPECT_NEAR(movement->Velocity.X, v0.X, 1e-3f);
    }
}

TEST_F(ProjectileMovementTest, RotationFollowsTheVelocityOfEachStep)
{
    AProjectileForTest* projectile = Launch(FVector::ZeroVector, FRotator(10.0f, 0.0f, 0.0f));
    UProjectileMovementComponent* movement = projectile->m_movement;
    movement->InitialSpeed = 1000.0f;
    movement->ProjectileGravityScale = 1.0f;
    // The launch has already used the speed of 6000, so a new InitialSpeed alone would change
    // nothing; the velocity is written directly.
    movement->Velocity = FRotator(10.0f, 0.0f, 0.0f).Vector() * 1000.0f;
    movement->bRotationFollowsVelocity = true;
    const FVector v0 = movement->Velocity;
    // One step per tick (0.05 is the longest step): each step faces the velocity it starts with.
    Tick(movement, 0.05f);
    EXPECT_NEAR(projectile->GetActorRotation().Pitch, 10.0f, 1e-3f);
    Tick(movement, 0.05f);
    // After one step the upward speed is 173.6 - 49 = 124.6 against 984.8 forward, which is a
    // pitch of about 7.2 degrees. The second tick faces this way, one step behind the current
    // velocity.
    const float pitchAfterFirst = FMath::RadiansToDegrees(FMath::Atan2(v0.Z - 980.0f * 0.05f, v0.X));
    EXPECT_NEAR(projectile->GetActorRotation().Pitch, pitchAfterFirst, 1e-3f);
    for (int i = 0; i < 10; ++i) Tick(movement, 0.05f);
    // The last of the twelve ticks starts after 0.55 s with an upward speed of 173.6 - 539, about
    // -365. Normalizing matters because a downward pitch may be stored as an angle just under 360.
    EXPECT_LT(projectile->GetActorRotation().GetNormalized().Pitch, 0.0f);  // coming down
}

TEST_F(ProjectileMovementTest, SubStepsSpeedLimitAndHoming)
{
    UProjectileMovementComponent* movement = Launch(FVector::ZeroVector, FRotator::ZeroRotator)->m_movement;
    // A rest longer than 0.05 is cut to half of itself, but to no more than 0.05. So 0.06 becomes
    // 0.03 and not 0.05, which would leave a tiny last step of 0.01. A rest of 0.04 is taken
    // whole, and so is 0.5 at iteration 8, so that no time is lost when the steps run out. Zero is
    // raised to the minimum, which keeps later divisions by the step possible.
    struct FStepCase
    {
        float remaining;
        int32 iteration;
        float step;
    } steps[] = {{0.1f, 1, 0.05f}, {0.06f, 1, 0.03f}, {0.04f, 1, 0.04f}, {0.5f, 8, 0.5f}, {0.0f, 1, UProjectileMovementComponent::MIN_TICK_TIME}};
    for (const FStepCase& c : steps) EXPECT_FLOAT_EQ(movement->GetSimulationTimeStep(c.remaining, c.iteration), c.step);

    movement->MaxSpeed = 3000.0f;
    EXPECT_TRUE(movement->LimitVelocity(FVector(5000.0f, 0.0f, 0.0f)).Equals(FVector(3000.0f, 0.0f, 0.0f), 1e-2f));
    // The limit allows one percent on the square: 3010 squared is 9,060,100 and stays below
    // 9,090,000, while 3100 squared is 9,610,000 and does not.
    movement->Velocity = FVector(3010.0f, 0.0f, 0.0f);
    EXPECT_FALSE(movement->IsExceedingMaxSpeed(3000.0f));  // the squared speed within one percent
    movement->Velocity = FVector(3100.0f, 0.0f, 0.0f);
    EXPECT_TRUE(movement->IsExceedingMaxSpeed(3000.0f));

    AProjectileForTest* target = Launch(FVector(0.0f, 1000.0f, 0.0f), FRotator::ZeroRotator);
    // With gravity off, the acceleration measured below comes from homing alone.
    movement->ProjectileGravityScale = 0.0f;
    movement->bIsHomingProjectile = true;
    movement->HomingTargetComponent = target->GetRootComponent();
    movement->HomingAccelerationMagnitude = 500.0f;
    // The target lies 1000 away along Y, but the pull is the set 500: only the direction depends
    // on the target, not the distance.
    EXPECT_TRUE(movement->ComputeAcceleration(FVector::ZeroVector, 0.1f).Equals(FVector(0.0f, 500.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(movement->ShouldUseSubStepping());
}

TEST_F(ProjectileMovementTest, BounceVelocity)
{
    UProjectileMovementComponent* movement = Launch(FVector::ZeroVector, FRotator::ZeroRotator)->m_movement;
    movement->Bounciness = 0.5f;
    movement->Friction = 0.2f;
    // The part of the velocity along the normal is turned round and multiplied by 0.5, the part
    // along the surface by 1 - 0.2 = 0.8. So (100, 0, -100) on a floor becomes (80, 0, 50), and
    // (-300, 40, 0) on a wall facing X becomes (150, 32, 0).
    struct FCase
    {
        FVector velocity;
        FVector normal;
        FVector expected;
    } cases[] = {
        {FVector(100.0f, 0.0f, -100.0f), FVector(0.0f, 0.0f, 1.0f), FVector(80.0f, 0.0f, 50.0f)},
        {FVector(0.0f, 0.0f, -200.0f), FVector(0.0f, 0.0f, 1.0f), FVector(0.0f, 0.0f, 100.0f)},
        {FVector(0.0f, 0.0f, 10.0f), FVector(0.0f, 0.0f, 1.0f), FVector(0.0f, 0.0f, 10.0f)},  // moving away: unchanged
        {FVector(-300.0f, 40.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), FVector(150.0f, 32.0f, 0.0f)},
    };
    for (const FCase& c : cases)
    {
        EXPECT_TRUE(movement->ComputeBounceVelocity(c.velocity, c.normal).Equals(c.expected, 1e-3f)) << *c.velocity.ToString();
    }
    // The threshold is left at its default, and a speed of 4 must be slow enough to count as
    // stopped.
    movement->Velocity = FVector(4.0f, 0.0f, 0.0f);
    EXPECT_TRUE(movement->IsVelocityUnderSimulationThreshold());
}

TEST_F(ProjectileMovementTest, WithoutUpdatedComponentNothingMoves)
{
    AProjectileForTest* projectile = Launch(FVector(5.0f, 6.0f, 7.0f), FRotator::ZeroRotator);
    projectile->m_movement->SetUpdatedComponent(nullptr);
    // Having nothing to move is how the component marks a finished simulation, so a tick in this
    // state must leave the actor where it is.
    EXPECT_TRUE(projectile->m_movement->HasStoppedSimulation());
    Tick(projectile->m_movement, 0.1f);
    EXPECT_EQ(projectile->GetActorLocation(), FVector(5.0f, 6.0f, 7.0f));

    // Given back its root it flies on, and under the kill height the owner falls out of the world.
    projectile->m_movement->SetUpdatedComponent(projectile->GetRootComponent());
    projectile->SetActorLocation(FVector(0.0f, 0.0f, -2000000.0f));
    // The component's own tick notices that the actor is below the kill height; the world is not
    // ticked here.
    Tick(projectile->m_movement, 0.1f);
    EXPECT_TRUE(projectile->IsPendingKillPending());
}

TEST_F(ProjectileMovementTest, WorldTickDrivesTheMovementBeforePhysics)
{
    AProjectileForTest* projectile = Launch(FVector::ZeroVector, FRotator::ZeroRotator);
    projectile->m_movement->ProjectileGravityScale = 0.0f;
    EXPECT_EQ(projectile->m_movement->PrimaryComponentTick.TickGroup, TG_PrePhysics);
    m_world->BeginPlay();
    m_world->Tick(LEVELTICK_All, 0.1f);
    // One tick of 0.1 s at 6000 gives 600. If the component were ticked twice in a frame, it would
    // be 1200.
    EXPECT_NEAR(projectile->GetActorLocation().X, 600.0f, 1e-2f);
}

TEST_F(ProjectileMovementTest, PlaneConstraintAndPawnInput)
{
    UProjectileMovementComponent* movement = Launch(FVector::ZeroVector, FRotator::ZeroRotator)->m_movement;
    movement->SetPlaneConstraintEnabled(true);
    movement->SetPlaneConstraintAxisSetting(EPlaneConstraintAxisSetting::Z);
    // A direction only loses its part along the plane's normal, whereas a location, checked below,
    // is moved onto the plane and so takes its Z of 50 from the origin.
    EXPECT_EQ(movement->ConstrainDirectionToPlane(FVector(1.0f, 2.0f, 3.0f)), FVector(1.0f, 2.0f, 0.0f));
    movement->SetPlaneConstraintOrigin(FVector(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(movement->ConstrainLocationToPlane(FVector(1.0f, 2.0f, 3.0f)), FVector(1.0f, 2.0f, 50.0f));

    APawnForMovement* pawn = m_world->SpawnActor<APawnForMovement>();
    UTestPawnMovement* pawnMovement = pawn->m_movement;
    EXPECT_EQ(pawnMovement->GetPawnOwner(), pawn);
    // Input given to the component is gathered for its pawn: two calls add up, and consuming
    // clears the sum but keeps it as the last input.
    pawnMovement->AddInputVector(FVector(1.0f, 0.0f, 0.0f));
    pawnMovement->AddInputVector(FVector(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(pawnMovement->GetPendingInputVector(), FVector(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(pawnMovement->ConsumeInputVector(), FVector(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(pawnMovement->GetPendingInputVector(), FVector::ZeroVector);
    EXPECT_EQ(pawnMovement->GetLastInputVector(), FVector(1.0f, 0.5f, 0.0f));

    // A component of another actor does not make a pawn move.
    FLogCapture capture;
    // The log capture has to exist before this call to catch the warning. The root used here
    // belongs to a projectile, not a pawn.
    pawnMovement->SetUpdatedComponent(Launch(FVector::ZeroVector, FRotator::ZeroRotator)->GetRootComponent());
    EXPECT_TRUE(capture.Contains("does not belong to a pawn", "LogPawnMovement", ELogVerbosity::Warning));
    // After the refusal the component is left with nothing to move and no pawn; it does not fall
    // back to its former root.
    EXPECT_EQ(pawnMovement->UpdatedComponent, nullptr);
    EXPECT_EQ(pawnMovement->GetPawnOwner(), nullptr);
}
