#include "CharacterTestWorld.h"

// The mesh header uses the animation instance class without including it.
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"

using namespace CharacterWorld;

namespace
{
// The walking integration from rest with full input: v += a dt up to the walk speed.
float ReferenceAccelerate(float speed, float maxAccel, float maxSpeed)
{
    return FMath::Min(speed + maxAccel * DeltaTime, maxSpeed);
}

// Braking without input: friction (ground friction times the braking friction factor) and the
// braking deceleration; it stops rather than turn round, and below 10 cm/s.
float ReferenceBrake(float speed, float friction, float deceleration)
{
    const float next = speed + (-friction * speed - deceleration) * DeltaTime;
    if (next <= 0.0f || next * next <= 100.0f) return 0.0f;
    return next;
}
}

class CharacterMovementTest : public CharacterWorldTest
{
};

TEST_F(CharacterMovementTest, StandsOnTheGroundWalkingWithTheFloorGap)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    ASSERT_EQ(movement->MovementMode, MOVE_Walking);
    EXPECT_TRUE(movement->IsMovingOnGround());
    EXPECT_TRUE(movement->IsWalking());
    EXPECT_FALSE(movement->IsFalling());
    Tick(5);
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);
    const FFindFloorResult& floor = movement->CurrentFloor;
    EXPECT_TRUE(floor.bBlockingHit);
    EXPECT_TRUE(floor.bWalkableFloor);
    EXPECT_GE(floor.FloorDist, 1.9f - 0.01f);
    EXPECT_LE(floor.FloorDist, 2.4f + 0.01f);
    EXPECT_NEAR(character->GetActorLocation().Z, StandingZ(0.0f), 0.3f);
    EXPECT_TRUE(movement->Velocity.IsNearlyZero());
    // Nothing happened to report.
    EXPECT_EQ(character->m_landedCount, 0);
    EXPECT_EQ(character->m_modes, TArray<EMovementMode>({MOVE_Walking}));
}

TEST_F(CharacterMovementTest, WalkingAcceleratesToTheWalkSpeedAndBrakesToAStop)
{
    ARecordingCharacter* character = SpawnCharacter(-1500.0f, OpenLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    const float startX = character->GetActorLocation().X;

    float expected = 0.0f;
    float expectedDistance = 0.0f;
    for (int32 frame = 0; frame < 25; ++frame)
    {
        SCOPED_TRACE(frame);
        const float before = expected;
        expected = ReferenceAccelerate(expected, movement->MaxAcceleration, movement->MaxWalkSpeed);
        expectedDistance += expected * DeltaTime;
        TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 1);
        ASSERT_NEAR(movement->Velocity.X, expected, 0.05f) << "from " << before;
        ASSERT_NEAR(movement->Velocity.Y, 0.0f, 1e-3f);
        ASSERT_EQ(movement->Velocity.Z, 0.0f);
    }
    EXPECT_NEAR(movement->Velocity.Size(), 600.0f, 0.05f);
    EXPECT_NEAR(character->GetActorLocation().X - startX, expectedDistance, 0.2f);
    EXPECT_NEAR(movement->GetCurrentAcceleration().X, movement->MaxAcceleration, 1e-2f);

    // Input ends: 2 x 8 friction and 2048 deceleration bring it to rest within a few frames.
    const float friction = movement->GroundFriction * movement->BrakingFrictionFactor;
    int32 framesToStop = 0;
    while (expected > 0.0f)
    {
        SCOPED_TRACE(framesToStop);
        expected = ReferenceBrake(expected, friction, movement->BrakingDecelerationWalking);
        Tick();
        ++framesToStop;
        ASSERT_NEAR(movement->Velocity.X, expected, 0.05f);
        ASSERT_LT(framesToStop, 30);
    }
    EXPECT_EQ(framesToStop, 6);
    EXPECT_TRUE(movement->Velocity.IsZero());
    EXPECT_TRUE(movement->GetCurrentAcceleration().IsZero());
    const FVector restingAt = character->GetActorLocation();
    Tick(5);
    EXPECT_TRUE(character->GetActorLocation().Equals(restingAt, 1e-3f));
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);
}

TEST_F(CharacterMovementTest, InputLongerThanOneIsClampedAndHalfInputWalksAtHalfSpeed)
{
    struct FCase
    {
        float InputScale;
        float ExpectedSpeed;
    };
    const FCase cases[] = {{4.0f, 600.0f}, {0.5f, 300.0f}, {0.25f, 150.0f}};
    float y = OpenLaneY - 300.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.InputScale);
        ARecordingCharacter* character = SpawnCharacter(-1500.0f, y);
        y += 150.0f;
        TickWithInput(character, FVector(0.0f, 1.0f, 0.0f) * c.InputScale, 60);
        EXPECT_NEAR(character->GetCharacterMovement()->Velocity.Size(), c.ExpectedSpeed, 0.1f);
        EXPECT_NEAR(character->GetCharacterMovement()->GetAnalogInputModifier(), FMath::Min(c.InputScale, 1.0f), 1e-4f);
        character->Destroy();
    }
}

TEST_F(CharacterMovementTest, TheWallBlocksAndTheStepIsClimbed)
{
    ARecordingCharacter* blocked = SpawnCharacter(0.0f, WallLaneY);
    TickWithInput(blocked, FVector(1.0f, 0.0f, 0.0f), 120);
    const FVector wallStop = blocked->GetActorLocation();
    // Against the wall face, with the capsule's radius in between.
    EXPECT_NEAR(wallStop.X, WallFaceX - 34.0f, 1.0f);
    EXPECT_NEAR(wallStop.Y, WallLaneY, 0.5f);
    EXPECT_NEAR(wallStop.Z, StandingZ(0.0f), 0.5f);
    EXPECT_LT(blocked->GetCharacterMovement()->Velocity.Size(), 1.0f);
    EXPECT_EQ(blocked->GetCharacterMovement()->MovementMode, MOVE_Walking);

    ARecordingCharacter* climber = SpawnCharacter(0.0f, StepLaneY);
    TickWithInput(climber, FVector(1.0f, 0.0f, 0.0f), 90);
    const FVector onStep = climber->GetActorLocation();
    EXPECT_GT(onStep.X, StepFaceX + 100.0f);
    EXPECT_NEAR(onStep.Z, StandingZ(StepHeight), 0.5f);
    // Up a step is walking all the way: no fall, no landing.
    EXPECT_EQ(climber->m_modes, TArray<EMovementMode>({MOVE_Walking}));
    EXPECT_EQ(climber->m_landedCount, 0);
    EXPECT_NEAR(climber->GetCharacterMovement()->CurrentFloor.HitResult.ImpactPoint.Z, StepHeight, 0.5f);
}

// A capsule has no face to find: the impact normal of a move that meets another character is the
// contact's, from the other's axis toward the mover, as the engine reports round bodies.
TEST_F(CharacterMovementTest, ACharacterMetAtAnAngleReportsTheContactNormal)
{
    const float laneY = OpenLaneY - 4000.0f;
    ARecordingCharacter* mover = SpawnCharacter(0.0f, laneY);
    ARecordingCharacter* other = SpawnCharacter(200.0f, laneY + 30.0f);
    Tick(2);
    UCharacterMovementComponent* movement = mover->GetCharacterMovement();
    FHitResult hit(1.0f);
    movement->SafeMoveUpdatedComponent(FVector(200.0f, 0.0f, 0.0f), mover->GetActorQuat(), true, hit);
    ASSERT_TRUE(hit.IsValidBlockingHit());
    ASSERT_FALSE(hit.bStartPenetrating);
    EXPECT_EQ(hit.GetActor(), other);
    const FVector axisToMover = (FVector(hit.Location) - other->GetActorLocation()).GetSafeNormal2D();
    EXPECT_GT(FMath::Abs(axisToMover.Y), 0.3f);
    EXPECT_TRUE(FVector(hit.Normal).Equals(axisToMover, 2e-3f)) << *FVector(hit.Normal).ToString();
    EXPECT_TRUE(FVector(hit.ImpactNormal).Equals(axisToMover, 2e-3f)) << *FVector(hit.ImpactNormal).ToString();
}

TEST_F(CharacterMovementTest, MaxStepHeightDecidesWhatIsAStep)
{
    // A thin capsule, whose lower hemisphere ends below the step's edge: only MaxStepHeight decides.
    // (A capsule that meets the edge with its hemisphere rides up on it as on a floor.)
    struct FCase
    {
        float MaxStepHeight;
        bool bClimbs;
    };
    const FCase cases[] = {{45.0f, true}, {31.0f, true}, {25.0f, false}, {0.0f, false}};
    float y = StepLaneY - 240.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.MaxStepHeight);
        ARecordingCharacter* character = SpawnCharacter(0.0f, y);
        y += 160.0f;
        character->GetCapsuleComponent()->SetCapsuleSize(15.0f, 88.0f);
        character->GetCharacterMovement()->MaxStepHeight = c.MaxStepHeight;
        TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 60);
        if (c.bClimbs)
        {
            EXPECT_GT(character->GetActorLocation().X, StepFaceX + 100.0f);
            EXPECT_NEAR(character->GetActorLocation().Z, StandingZ(StepHeight), 0.5f);
        }
        else
        {
            EXPECT_NEAR(character->GetActorLocation().X, StepFaceX - 15.0f, 1.0f);
            EXPECT_NEAR(character->GetActorLocation().Z, StandingZ(0.0f), 0.5f);
        }
        EXPECT_EQ(character->m_modes, TArray<EMovementMode>({MOVE_Walking}));
        character->Destroy();
    }
}

TEST_F(CharacterMovementTest, WalkingOffTheLedgeFallsAndLandsOnce)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, LedgeLaneY, LedgeHeight);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    ASSERT_EQ(movement->MovementMode, MOVE_Walking);
    bool bSawFalling = false;
    for (int32 frame = 0; frame < 120; ++frame)
    {
        TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 1);
        bSawFalling |= movement->IsFalling();
    }
    EXPECT_TRUE(bSawFalling);
    EXPECT_EQ(character->m_modes, TArray<EMovementMode>({MOVE_Walking, MOVE_Falling, MOVE_Walking}));
    EXPECT_EQ(character->m_landedCount, 1);
    EXPECT_EQ(character->m_ledgeCount, 1);
    EXPECT_GT(character->GetActorLocation().X, LedgeEdgeX);
    EXPECT_NEAR(character->GetActorLocation().Z, StandingZ(0.0f), 0.5f);
    EXPECT_NEAR(character->m_lastLandedHit.ImpactNormal.Z, 1.0f, 1e-3f);
    EXPECT_TRUE(movement->CurrentFloor.IsWalkableFloor());
}

TEST_F(CharacterMovementTest, MayNotWalkOffLedgesStopsAtTheEdge)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, LedgeLaneY, LedgeHeight);
    character->GetCharacterMovement()->bCanWalkOffLedges = false;
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 120);
    // It never falls: it goes over the edge only as far as the edge stays under the capsule's
    // rounded bottom (sinking as the bottom rolls over it), and no further.
    EXPECT_EQ(character->m_modes, TArray<EMovementMode>({MOVE_Walking}));
    EXPECT_EQ(character->m_landedCount, 0);
    EXPECT_LE(character->GetActorLocation().X, LedgeEdgeX + 34.0f - 0.15f);
    EXPECT_GT(character->GetActorLocation().Z, LedgeHeight + 88.0f - 34.0f);
    EXPECT_TRUE(character->GetCharacterMovement()->CurrentFloor.IsWalkableFloor());
    const FVector held = character->GetActorLocation();
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 30);
    EXPECT_TRUE(character->GetActorLocation().Equals(held, 0.5f)) << *character->GetActorLocation().ToString();
}

TEST_F(CharacterMovementTest, AJumpRisesToJumpZVelocitySquaredOverTwoG)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    Tick(2);
    const float startZ = character->GetActorLocation().Z;
    ASSERT_TRUE(character->CanJump());
    character->Jump();
    Tick();
    EXPECT_TRUE(movement->IsFalling());
    EXPECT_EQ(character->JumpCurrentCount, 1);
    // A press without hold time is used up by the jump.
    EXPECT_FALSE(character->bPressedJump);
    EXPECT_FALSE(character->CanJump());

    const float g = -movement->GetGravityZ();
    float apex = character->GetActorLocation().Z;
    int32 frames = 1;
    while (movement->IsFalling() && frames < 200)
    {
        Tick();
        ++frames;
        apex = FMath::Max(apex, character->GetActorLocation().Z);
    }
    const float expectedHeight = movement->JumpZVelocity * movement->JumpZVelocity / (2.0f * g);
    EXPECT_NEAR(expectedHeight, 90.0f, 0.01f);
    EXPECT_NEAR(apex - startZ, expectedHeight, 0.5f);
    // Up and down again take 2 v / g.
    EXPECT_NEAR(frames * DeltaTime, 2.0f * movement->JumpZVelocity / g, 2.5f * DeltaTime);
    EXPECT_EQ(character->m_modes, TArray<EMovementMode>({MOVE_Walking, MOVE_Falling, MOVE_Walking}));
    EXPECT_EQ(character->m_landedCount, 1);
    EXPECT_NEAR(character->GetActorLocation().Z, startZ, 0.5f);
    EXPECT_EQ(character->JumpCurrentCount, 0);
    EXPECT_TRUE(character->CanJump());
}

TEST_F(CharacterMovementTest, GravityScaleAndTerminalVelocity)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 400.0f, 0.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    movement->GravityScale = 0.5f;
    EXPECT_NEAR(movement->GetGravityZ(), -490.0f, 1e-3f);
    character->Jump();
    Tick(20);
    // After the jump frame and 19 more, the speed lost is g/2 each second.
    EXPECT_NEAR(movement->Velocity.Z, movement->JumpZVelocity - 490.0f * 20.0f * DeltaTime, 0.05f);

    // The fall speed is capped by the terminal velocity of the default physics volume.
    const FVector fast = movement->NewFallVelocity(FVector(100.0f, 0.0f, -3990.0f), FVector(0.0f, 0.0f, -980.0f), 0.1f);
    EXPECT_NEAR(fast.Z, -movement->GetTerminalVelocity(), 1e-2f);
    EXPECT_NEAR(fast.X, 100.0f, 1e-3f);
    EXPECT_NEAR(movement->GetTerminalVelocity(), 4000.0f, 1e-3f);
}

TEST_F(CharacterMovementTest, CrouchLowersTheCapsuleAndTheSpeedAndUncrouchNeedsRoom)
{
    ARecordingCharacter* character = SpawnCharacter(-400.0f, CeilingLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    UCapsuleComponent* capsule = character->GetCapsuleComponent();
    const float standingZ = character->GetActorLocation().Z;
    const float standingBottom = standingZ - capsule->GetScaledCapsuleHalfHeight();

    character->Crouch();
    EXPECT_TRUE(movement->bWantsToCrouch);
    EXPECT_FALSE(character->bIsCrouched);  // the movement does it in its tick
    Tick();
    ASSERT_TRUE(character->bIsCrouched);
    EXPECT_TRUE(movement->IsCrouching());
    EXPECT_NEAR(capsule->GetUnscaledCapsuleHalfHeight(), 40.0f, 1e-4f);
    // The feet stay on the floor: the centre went down by 88 - 40.
    EXPECT_NEAR(character->GetActorLocation().Z, standingZ - 48.0f, 0.3f);
    EXPECT_NEAR(character->GetActorLocation().Z - 40.0f, standingBottom, 0.3f);
    EXPECT_EQ(character->m_crouchAdjusts, TArray<float>({48.0f}));
    // The mesh moves up in the capsule by as much, so that it stays where it was.
    ASSERT_NE(character->GetMesh(), nullptr);
    EXPECT_NEAR(character->GetMesh()->RelativeLocation.Z, 48.0f, 1e-4f);
    EXPECT_NEAR(character->GetMesh()->GetComponentLocation().Z, standingZ, 0.3f);
    EXPECT_NEAR(character->BaseTranslationOffset.Z, 48.0f, 1e-4f);
    EXPECT_NEAR(character->BaseEyeHeight, character->CrouchedEyeHeight, 1e-4f);
    EXPECT_FLOAT_EQ(movement->GetMaxSpeed(), movement->MaxWalkSpeedCrouched);
    EXPECT_FALSE(character->CanJump());

    // Crouched it walks at the crouched speed, in under the low ceiling.
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 80);
    EXPECT_NEAR(movement->Velocity.Size(), 300.0f, 0.1f);
    TickWithInput(character, FVector::ZeroVector, 30);
    ASSERT_GT(character->GetActorLocation().X, -150.0f);
    ASSERT_LT(character->GetActorLocation().X, 150.0f);

    // No room to stand: it stays crouched, and keeps trying.
    character->UnCrouch();
    Tick(3);
    EXPECT_TRUE(character->bIsCrouched);
    EXPECT_NEAR(capsule->GetUnscaledCapsuleHalfHeight(), 40.0f, 1e-4f);

    // Out from under it, the wish to stand is granted.
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 90);
    EXPECT_FALSE(character->bIsCrouched);
    EXPECT_NEAR(capsule->GetUnscaledCapsuleHalfHeight(), 88.0f, 1e-4f);
    EXPECT_GT(character->GetActorLocation().X, 250.0f);
    EXPECT_NEAR(character->GetActorLocation().Z, standingZ, 0.5f);
    EXPECT_EQ(character->m_crouchAdjusts, TArray<float>({48.0f, -48.0f}));
    EXPECT_NEAR(character->GetMesh()->RelativeLocation.Z, 0.0f, 1e-4f);
    EXPECT_NEAR(character->BaseEyeHeight, 64.0f, 1e-4f);
}

TEST_F(CharacterMovementTest, CrouchNeedsTheAbility)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    character->GetCharacterMovement()->NavAgentProps.bCanCrouch = false;
    EXPECT_FALSE(character->CanCrouch());
    character->Crouch();
    Tick();
    EXPECT_FALSE(character->bIsCrouched);
    EXPECT_FALSE(character->GetCharacterMovement()->bWantsToCrouch);
}

TEST_F(CharacterMovementTest, LaunchSetsTheVelocityAndFalls)
{
    struct FCase
    {
        const char* Name;
        FVector Launch;
        bool bXYOverride;
        bool bZOverride;
        FVector ExpectedBeforeGravity;
    };
    // Moving at 600 along X when launched.
    const FCase cases[] = {
        {"adds to the current velocity", FVector(0.0f, 200.0f, 500.0f), false, false, FVector(600.0f, 200.0f, 500.0f)},
        {"replaces the horizontal velocity", FVector(0.0f, 200.0f, 500.0f), true, false, FVector(0.0f, 200.0f, 500.0f)},
        {"replaces both", FVector(-100.0f, 0.0f, 300.0f), true, true, FVector(-100.0f, 0.0f, 300.0f)},
    };
    float y = OpenLaneY - 800.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ARecordingCharacter* character = SpawnCharacter(-1500.0f, y);
        y -= 150.0f;
        UCharacterMovementComponent* movement = character->GetCharacterMovement();
        TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 40);
        ASSERT_NEAR(movement->Velocity.X, 600.0f, 0.05f);
        character->LaunchCharacter(c.Launch, c.bXYOverride, c.bZOverride);
        EXPECT_TRUE(movement->PendingLaunchVelocity.Equals(c.ExpectedBeforeGravity, 0.05f)) << *movement->PendingLaunchVelocity.ToString();
        EXPECT_TRUE(movement->IsMovingOnGround());
        Tick();
        EXPECT_TRUE(movement->IsFalling());
        EXPECT_TRUE(movement->PendingLaunchVelocity.IsZero());
        const FVector expected = c.ExpectedBeforeGravity + FVector(0.0f, 0.0f, movement->GetGravityZ() * DeltaTime);
        EXPECT_TRUE(movement->Velocity.Equals(expected, 0.05f)) << *movement->Velocity.ToString();
        character->Destroy();
    }
}

TEST_F(CharacterMovementTest, AnUpwardImpulseLiftsOffTheGround)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    // An impulse is divided by the mass; a velocity change is not.
    movement->AddImpulse(FVector(0.0f, 0.0f, 30000.0f));
    EXPECT_TRUE(movement->PendingImpulseToApply.Equals(FVector(0.0f, 0.0f, 300.0f), 1e-3f));
    Tick();
    EXPECT_TRUE(movement->IsFalling());
    EXPECT_NEAR(movement->Velocity.Z, 300.0f + movement->GetGravityZ() * DeltaTime, 0.05f);

    // One weaker than a frame of gravity does not.
    ARecordingCharacter* other = SpawnCharacter(0.0f, OpenLaneY + 200.0f);
    other->GetCharacterMovement()->AddImpulse(FVector(0.0f, 0.0f, 10.0f), true);
    Tick();
    EXPECT_TRUE(other->GetCharacterMovement()->IsMovingOnGround());
}

TEST_F(CharacterMovementTest, TheSteepSlopeIsNotWalkable)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, SlopeLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 120);
    // Up to the foot of the slope and no further up than a step's rise.
    EXPECT_LT(character->GetActorLocation().Z, StandingZ(0.0f) + 1.0f);
    EXPECT_LT(character->GetActorLocation().X, 490.0f);
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);

    // The slope under the capsule is something, but nothing to stand on.
    const float normalZ = FMath::Cos(FMath::DegreesToRadians(SlopeAngle));
    EXPECT_LT(normalZ, movement->GetWalkableFloorZ());
    FFindFloorResult floor;
    const FVector above(560.0f, SlopeLaneY, 300.0f);
    movement->FindFloor(above, floor, false);
    EXPECT_FALSE(floor.IsWalkableFloor());

    // Set down over it, it falls and slides off rather than landing on it.
    ARecordingCharacter* dropped = SpawnCharacter(560.0f, SlopeLaneY + 50.0f, 260.0f, 0.0f);
    Tick(90);
    EXPECT_LT(dropped->GetActorLocation().Z, 200.0f);
    for (int32 i = 0; i < dropped->m_modes.Num(); ++i)
    {
        SCOPED_TRACE(i);
        // Any landing is on the ground, never on the slope.
        if (dropped->m_modes[i] == MOVE_Walking && i > 0)
        {
            EXPECT_NEAR(dropped->m_lastLandedHit.ImpactNormal.Z, 1.0f, 1e-2f);
        }
    }
}

TEST_F(CharacterMovementTest, WalkableFloorAngleAndZFollowEachOther)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    EXPECT_NEAR(movement->GetWalkableFloorAngle(), 44.765f, 1e-4f);
    EXPECT_NEAR(movement->GetWalkableFloorZ(), 0.71f, 1e-4f);

    struct FCase
    {
        float NormalAngle;  // of the surface from horizontal
        bool bWalkable;
    };
    const FCase cases[] = {{0.0f, true}, {30.0f, true}, {44.7f, true}, {44.9f, false}, {60.0f, false}, {90.0f, false}, {120.0f, false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.NormalAngle);
        FHitResult hit(0.5f);
        hit.bBlockingHit = true;
        const float radians = FMath::DegreesToRadians(c.NormalAngle);
        hit.ImpactNormal = FVector(FMath::Sin(radians), 0.0f, FMath::Cos(radians));
        hit.Normal = hit.ImpactNormal;
        EXPECT_EQ(movement->IsWalkable(hit), c.bWalkable);
        // A hit that started inside is never a floor.
        hit.bStartPenetrating = true;
        EXPECT_FALSE(movement->IsWalkable(hit));
    }

    movement->SetWalkableFloorZ(0.5f);
    EXPECT_NEAR(movement->GetWalkableFloorAngle(), 60.0f, 1e-3f);
    movement->SetWalkableFloorAngle(45.0f);
    EXPECT_NEAR(movement->GetWalkableFloorZ(), FMath::Sqrt(0.5f), 1e-5f);
    movement->SetWalkableFloorAngle(120.0f);
    EXPECT_NEAR(movement->GetWalkableFloorAngle(), 90.0f, 1e-4f);
}

TEST_F(CharacterMovementTest, StopMovementImmediately)
{
    ARecordingCharacter* character = SpawnCharacter(-1500.0f, OpenLaneY + 600.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 40);
    ASSERT_NEAR(movement->Velocity.Size(), 600.0f, 0.05f);
    movement->RequestDirectMove(FVector(0.0f, 300.0f, 0.0f), false);
    movement->StopMovementImmediately();
    EXPECT_TRUE(movement->Velocity.IsZero());
    EXPECT_FALSE(movement->HasRequestedVelocity());
    EXPECT_TRUE(character->GetCapsuleComponent()->GetComponentVelocity().IsZero());
    const FVector at = character->GetActorLocation();
    Tick(3);
    EXPECT_TRUE(character->GetActorLocation().Equals(at, 1e-3f));
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);
}

TEST_F(CharacterMovementTest, OrientRotationToMovementTurnsAtTheRotationRate)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 2500.0f);
    character->bUseControllerRotationYaw = false;
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    movement->bOrientRotationToMovement = true;
    movement->RotationRate = FRotator(0.0f, 180.0f, 0.0f);

    // Toward +Y (yaw 90) at 180 degrees a second: 3 degrees a frame.
    for (int32 frame = 1; frame <= 40; ++frame)
    {
        TickWithInput(character, FVector(0.0f, 1.0f, 0.0f), 1);
        SCOPED_TRACE(frame);
        ASSERT_NEAR(character->GetActorRotation().Yaw, FMath::Min(3.0f * frame, 90.0f), 1e-2f);
        ASSERT_NEAR(character->GetActorRotation().Pitch, 0.0f, 1e-3f);
    }
    // The short way round: toward yaw -45 turns down through zero.
    for (int32 frame = 1; frame <= 20; ++frame) TickWithInput(character, FVector(1.0f, -1.0f, 0.0f), 1);
    EXPECT_NEAR(character->GetActorRotation().Yaw, 90.0f - 60.0f, 1e-2f);
    // Without input it keeps its facing.
    const float yaw = character->GetActorRotation().Yaw;
    Tick(20);
    EXPECT_NEAR(character->GetActorRotation().Yaw, yaw, 1e-2f);

    // A negative rate turns at once.
    movement->RotationRate = FRotator(0.0f, -1.0f, 0.0f);
    TickWithInput(character, FVector(-1.0f, 0.0f, 0.0f), 1);
    EXPECT_NEAR(FRotator::ClampAxis(character->GetActorRotation().Yaw), 180.0f, 1e-2f);
}

TEST_F(CharacterMovementTest, ControllerDesiredRotationAndTheAvoidanceFacingRule)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 2200.0f);
    character->bUseControllerRotationYaw = false;
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    movement->bUseControllerDesiredRotation = true;
    movement->RotationRate = FRotator(0.0f, -1.0f, 0.0f);
    character->GetController()->SetControlRotation(FRotator(20.0f, 50.0f, 0.0f));
    Tick();
    // Walking keeps it upright: the control pitch does not tilt the capsule.
    EXPECT_NEAR(character->GetActorRotation().Yaw, 50.0f, 1e-2f);
    EXPECT_NEAR(character->GetActorRotation().Pitch, 0.0f, 1e-3f);

    struct FCase
    {
        FVector Velocity;
        bool bIgnoreAvoidance;
        float ExpectedYaw;
    };
    const FCase cases[] = {
        {FVector(1.9f, 1.9f, 0.0f), false, 50.0f},   // too slow to face the velocity
        {FVector(2.0f, 0.0f, 0.0f), false, 0.0f},    // faces +X
        {FVector(0.0f, -30.0f, 0.0f), true, 50.0f},  // the controller wins when ignored
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.Velocity.ToString());
        movement->m_changedAvoidancePath = true;
        movement->m_ignoreMovingAvoidance = c.bIgnoreAvoidance;
        movement->Velocity = c.Velocity;
        movement->PhysicsRotation(DeltaTime);
        EXPECT_NEAR(FRotator::NormalizeAxis(character->GetActorRotation().Yaw), c.ExpectedYaw, 1e-2f);
        EXPECT_FALSE(movement->m_changedAvoidancePath);
        character->SetActorRotation(FRotator(0.0f, 50.0f, 0.0f));
    }
}

TEST_F(CharacterMovementTest, RootMotionRotationOfThePawnKeepsPhysicsRotationOut)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 2000.0f);
    character->bUseControllerRotationYaw = false;
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    movement->bOrientRotationToMovement = true;
    character->m_hasRootMotionRotation = true;
    TickWithInput(character, FVector(0.0f, 1.0f, 0.0f), 10);
    EXPECT_NEAR(character->GetActorRotation().Yaw, 0.0f, 1e-3f);
    character->m_hasRootMotionRotation = false;
    TickWithInput(character, FVector(0.0f, 1.0f, 0.0f), 1);
    EXPECT_NEAR(character->GetActorRotation().Yaw, 6.0f, 1e-2f);
}

TEST_F(CharacterMovementTest, RequestDirectMoveDrivesPathFollowing)
{
    ARecordingCharacter* character = SpawnCharacter(-1500.0f, OpenLaneY + 800.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    // Half the walk speed, accelerated to like input.
    for (int32 frame = 0; frame < 30; ++frame)
    {
        movement->RequestDirectMove(FVector(0.0f, 300.0f, 50.0f), false);
        Tick();
    }
    EXPECT_NEAR(movement->Velocity.Y, 300.0f, 0.1f);
    EXPECT_NEAR(movement->Velocity.X, 0.0f, 1e-3f);
    EXPECT_EQ(movement->Velocity.Z, 0.0f);
    // A request lasts one update.
    EXPECT_FALSE(movement->HasRequestedVelocity());

    // With bForceMaxSpeed the direction counts, not the length.
    for (int32 frame = 0; frame < 30; ++frame)
    {
        movement->RequestDirectMove(FVector(0.0f, 10.0f, 0.0f), true);
        Tick();
    }
    EXPECT_NEAR(movement->Velocity.Y, movement->MaxWalkSpeed, 0.1f);

    // Without acceleration it slows at once (no sliding past the goal).
    movement->bRequestedMoveUseAcceleration = false;
    movement->RequestDirectMove(FVector(0.0f, 100.0f, 0.0f), false);
    Tick();
    EXPECT_NEAR(movement->Velocity.Y, 100.0f, 0.1f);

    // Falling keeps path following from steering.
    EXPECT_TRUE(movement->CanStopPathFollowing());
    EXPECT_TRUE(movement->CanStartPathFollowing());
}

TEST_F(CharacterMovementTest, MovementModesAndTheirSpeeds)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 1500.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    struct FCase
    {
        EMovementMode Mode;
        uint8 Custom;
        float MaxSpeed;
        float Braking;
    };
    movement->BrakingDecelerationFalling = 11.0f;
    movement->BrakingDecelerationSwimming = 12.0f;
    movement->BrakingDecelerationFlying = 13.0f;
    const FCase cases[] = {
        {MOVE_Walking, 0, 600.0f, 2048.0f}, {MOVE_NavWalking, 0, 600.0f, 2048.0f}, {MOVE_Falling, 0, 600.0f, 11.0f},
        {MOVE_Swimming, 0, 300.0f, 12.0f},  {MOVE_Flying, 0, 600.0f, 13.0f},       {MOVE_Custom, 3, 600.0f, 0.0f},
        {MOVE_None, 0, 0.0f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.Mode));
        movement->SetMovementMode(c.Mode, c.Custom);
        EXPECT_EQ(movement->MovementMode, c.Mode);
        EXPECT_EQ(movement->CustomMovementMode, c.Custom);
        EXPECT_FLOAT_EQ(movement->GetMaxSpeed(), c.MaxSpeed);
        EXPECT_FLOAT_EQ(movement->GetMaxBrakingDeceleration(), c.Braking);
        EXPECT_EQ(movement->IsFlying(), c.Mode == MOVE_Flying);
        EXPECT_EQ(movement->IsSwimming(), c.Mode == MOVE_Swimming);
        EXPECT_EQ(movement->IsCustomMovementMode(3), c.Mode == MOVE_Custom);
    }
    // Walking was the mode already: six changes after the first.
    EXPECT_EQ(character->m_modes.Num(), 7);

    // The same mode again is no change; a new custom sub-mode is.
    movement->SetMovementMode(MOVE_Custom, 3);
    movement->SetMovementMode(MOVE_Custom, 3);
    movement->SetMovementMode(MOVE_Custom, 4);
    EXPECT_EQ(character->m_modes.Num(), 9);
    EXPECT_EQ(character->m_customModes.Last(), 3);  // the previous sub-mode is reported
    EXPECT_TRUE(movement->IsCustomMovementMode(4));
    // A custom sub-mode means nothing outside MOVE_Custom.
    movement->SetMovementMode(MOVE_Flying, 7);
    EXPECT_EQ(movement->CustomMovementMode, 0);

    // An unknown mode is refused with a warning.
    FLogCapture capture;
    movement->SetMovementMode(static_cast<EMovementMode>(42));
    EXPECT_EQ(movement->MovementMode, MOVE_Flying);
    EXPECT_TRUE(capture.Contains("movement mode 42"));

    // MOVE_None stops everything and drops what was asked for.
    movement->Velocity = FVector(100.0f, 0.0f, 0.0f);
    movement->Launch(FVector(0.0f, 0.0f, 500.0f));
    movement->SetMovementMode(MOVE_None);
    EXPECT_TRUE(movement->Velocity.IsZero());
    EXPECT_TRUE(movement->PendingLaunchVelocity.IsZero());
    const FVector at = character->GetActorLocation();
    Tick(10);
    EXPECT_TRUE(character->GetActorLocation().Equals(at, 1e-3f));
    // And a launch is not taken while switched off.
    movement->Launch(FVector(0.0f, 0.0f, 500.0f));
    EXPECT_TRUE(movement->PendingLaunchVelocity.IsZero());
}

TEST_F(CharacterMovementTest, CustomModeRunsTheCharactersStepAndFlyingIgnoresGravity)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 1200.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    movement->SetMovementMode(MOVE_Custom, 1);
    Tick(4);
    EXPECT_EQ(character->m_customSteps, 4);

    movement->SetMovementMode(MOVE_Flying);
    const float z = character->GetActorLocation().Z;
    TickWithInput(character, FVector(0.0f, 0.0f, 1.0f), 30);
    // Up under its own power.
    EXPECT_GT(character->GetActorLocation().Z, z + 50.0f);
    EXPECT_GT(movement->Velocity.Z, 0.0f);
    // Without input nothing pulls it down: fluid friction only slows it.
    float lastZ = character->GetActorLocation().Z;
    float lastSpeed = movement->Velocity.Size();
    for (int32 frame = 0; frame < 30; ++frame)
    {
        Tick();
        SCOPED_TRACE(frame);
        ASSERT_GT(character->GetActorLocation().Z, lastZ);
        ASSERT_LT(movement->Velocity.Size(), lastSpeed);
        lastZ = character->GetActorLocation().Z;
        lastSpeed = movement->Velocity.Size();
    }
    // With a flying braking deceleration it comes to a stop in the air.
    movement->BrakingDecelerationFlying = 2048.0f;
    Tick(30);
    EXPECT_TRUE(movement->Velocity.IsZero());
    EXPECT_EQ(movement->MovementMode, MOVE_Flying);
    const float restZ = character->GetActorLocation().Z;
    EXPECT_GT(restZ, lastZ);
    Tick(10);
    EXPECT_NEAR(character->GetActorLocation().Z, restZ, 1e-3f);
}

TEST_F(CharacterMovementTest, SubSteppingLongFramesKeepsTheJumpHeight)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 1400.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    EXPECT_FLOAT_EQ(movement->MaxSimulationTimeStep, 0.05f);
    EXPECT_EQ(movement->MaxSimulationIterations, 8);
    EXPECT_FLOAT_EQ(movement->GetSimulationTimeStep(0.03f, 1), 0.03f);
    EXPECT_FLOAT_EQ(movement->GetSimulationTimeStep(0.2f, 1), 0.05f);
    EXPECT_FLOAT_EQ(movement->GetSimulationTimeStep(0.08f, 1), 0.04f);
    // The last iteration takes what is left.
    EXPECT_FLOAT_EQ(movement->GetSimulationTimeStep(0.2f, 8), 0.2f);

    const float startZ = character->GetActorLocation().Z;
    character->Jump();
    float apex = startZ;
    for (int32 frame = 0; frame < 20 && (frame == 0 || movement->IsFalling()); ++frame)
    {
        m_world->Tick(LEVELTICK_All, 0.1f);
        apex = FMath::Max(apex, character->GetActorLocation().Z);
    }
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);
    // Sampled at 10 Hz the top may be missed by up to g dt^2 / 8.
    EXPECT_NEAR(apex - startZ, 90.0f, 1.5f);
    EXPECT_EQ(character->m_landedCount, 1);
}

TEST_F(CharacterMovementTest, NoControllerNoWalking)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 1600.0f, 0.0f, 0.0f, false);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    // Never possessed: it does not move at all.
    EXPECT_EQ(movement->MovementMode, MOVE_None);
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 10);
    EXPECT_TRUE(movement->Velocity.IsZero());

    // Told to run without one, it walks.
    movement->bRunPhysicsWithNoController = true;
    movement->SetDefaultMovementMode();
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 10);
    EXPECT_GT(movement->Velocity.X, 300.0f);
}

TEST_F(CharacterMovementTest, SimulatedProxiesExtrapolateOrRunTheFullMovement)
{
    ARecordingCharacter* proxy = SpawnCharacter(0.0f, OpenLaneY + 1800.0f);
    UCharacterMovementComponent* movement = proxy->GetCharacterMovement();
    proxy->SetRole(ROLE_SimulatedProxy);
    movement->Velocity = FVector(120.0f, 0.0f, 0.0f);
    const FVector start = proxy->GetActorLocation();
    Tick(30);
    // Along the replicated velocity, on the floor, input or no input.
    EXPECT_NEAR(proxy->GetActorLocation().X - start.X, 120.0f * 30.0f * DeltaTime, 0.5f);
    EXPECT_NEAR(movement->Velocity.X, 120.0f, 1e-3f);
    EXPECT_EQ(movement->MovementMode, MOVE_Walking);

    // Nothing received yet: it waits.
    proxy->m_replicatedMovementUnset = true;
    const FVector held = proxy->GetActorLocation();
    Tick(10);
    EXPECT_TRUE(proxy->GetActorLocation().Equals(held, 1e-3f));

    // The game's switch makes it run the authority's movement (braking with no input here).
    proxy->m_replicatedMovementUnset = false;
    movement->m_runAuthorityMovementOnSimulatedProxy = true;
    Tick(30);
    EXPECT_TRUE(movement->Velocity.IsNearlyZero());
}

TEST_F(CharacterMovementTest, AirControlSteersALittleWhileFalling)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 2000.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    character->Jump();
    // Nearly still in the air the control is boosted (twice 5 percent of the acceleration), then
    // it is 5 percent once the horizontal speed passes 25 cm/s.
    float expected = 0.0f;
    for (int32 frame = 0; frame < 40 && (frame == 0 || movement->IsFalling()); ++frame)
    {
        const float control = expected < movement->AirControlBoostVelocityThreshold ? movement->AirControl * movement->AirControlBoostMultiplier
                                                                                    : movement->AirControl;
        expected += control * movement->MaxAcceleration * DeltaTime;
        TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 1);
        SCOPED_TRACE(frame);
        ASSERT_NEAR(movement->Velocity.X, expected, 0.01f);
    }
    EXPECT_GT(expected, 25.0f);

    // No input, no falling friction: the horizontal speed is kept in the air.
    ARecordingCharacter* runner = SpawnCharacter(-1500.0f, OpenLaneY + 2200.0f);
    TickWithInput(runner, FVector(1.0f, 0.0f, 0.0f), 40);
    runner->Jump();
    Tick(20);
    ASSERT_TRUE(runner->GetCharacterMovement()->IsFalling());
    EXPECT_NEAR(runner->GetCharacterMovement()->Velocity.X, 600.0f, 0.05f);
}

TEST_F(CharacterMovementTest, WalkingIntoASimulatedBodyPushesIt)
{
    AStaticBlock* crate = AddBlock(FVector(300.0f, OpenLaneY - 3000.0f, 30.0f), FVector(30.0f, 30.0f, 30.0f));
    crate->m_box->SetMobility(EComponentMobility::Movable);
    crate->m_box->SetCollisionProfileName(FName("PhysicsActor"));
    crate->m_box->SetSimulatePhysics(true);
    ASSERT_TRUE(crate->m_box->IsSimulatingPhysics());
    Tick(30);
    const FVector crateStart = crate->GetActorLocation();

    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 3000.0f);
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 60);
    EXPECT_GT(crate->GetActorLocation().X, crateStart.X + 20.0f);

    // Without physics interaction the crate is (nearly) a wall: only the capsule's contact nudges it.
    AStaticBlock* other = AddBlock(FVector(300.0f, OpenLaneY - 3300.0f, 30.0f), FVector(30.0f, 30.0f, 30.0f));
    other->m_box->SetMobility(EComponentMobility::Movable);
    other->m_box->SetCollisionProfileName(FName("PhysicsActor"));
    other->m_box->SetSimulatePhysics(true);
    Tick(30);
    const FVector otherStart = other->GetActorLocation();
    ARecordingCharacter* gentle = SpawnCharacter(0.0f, OpenLaneY - 3300.0f);
    gentle->GetCharacterMovement()->bEnablePhysicsInteraction = false;
    TickWithInput(gentle, FVector(1.0f, 0.0f, 0.0f), 60);
    EXPECT_LT(other->GetActorLocation().X - otherStart.X, 5.0f);
    EXPECT_LT(gentle->GetActorLocation().X, otherStart.X - 30.0f - 34.0f + 5.0f);
}

TEST_F(CharacterMovementTest, RootMotionMovesAndTurnsTheCharacter)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 2800.0f);
    character->bUseControllerRotationYaw = false;
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    const FVector start = character->GetActorLocation();
    for (int32 frame = 0; frame < 10; ++frame)
    {
        // 5 cm forward and 3 degrees of yaw per frame, in the character's own space.
        movement->RootMotionParams.Set(FTransform(FRotator(0.0f, 3.0f, 0.0f), FVector(5.0f, 0.0f, 0.0f)));
        EXPECT_TRUE(movement->HasAnimRootMotion());
        Tick();
    }
    EXPECT_FALSE(movement->HasAnimRootMotion());
    EXPECT_NEAR(character->GetActorRotation().Yaw, 30.0f, 0.05f);
    // Forward along the turning facing: ten steps of 5 cm on an arc.
    float expectedX = 0.0f;
    float expectedY = 0.0f;
    for (int32 frame = 0; frame < 10; ++frame)
    {
        const float yaw = FMath::DegreesToRadians(3.0f * frame);
        expectedX += 5.0f * FMath::Cos(yaw);
        expectedY += 5.0f * FMath::Sin(yaw);
    }
    EXPECT_NEAR(character->GetActorLocation().X - start.X, expectedX, 0.1f);
    EXPECT_NEAR(character->GetActorLocation().Y - start.Y, expectedY, 0.1f);
    EXPECT_NEAR(character->GetActorLocation().Z, start.Z, 0.5f);
}
