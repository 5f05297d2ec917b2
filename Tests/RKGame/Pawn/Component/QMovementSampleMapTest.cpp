// The game's character movement on the sample map's floor, as a dedicated server runs it: a pawn
// walks at its speed, a forward speed modifier halves a straight walk and slows a diagonal one to
// about 0.65, and jumps and evade jumps leave the floor and land on it again.
#include "Pawn/QPawn.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Misc/Paths.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Engine.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Physics/CollisionProfile.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A spot of the sample map's ground with open floor for the walks below: about 1800 units east and
// 500 north of it are clear (the platform and the ramp east of (2000, 2000) would stop a pawn there).
const FVector OpenGround(-4000.0f, 1500.0f, 0.0f);
constexpr float Frame = 1.0f / 30.0f;

class QMovementSampleMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map = std::make_unique<FSampleMapWorld>();
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
    }
    void TearDown() override
    {
        m_world = nullptr;
        m_map.reset();
    }
    // A pawn standing on the floor at the spot (it falls there first).
    AQPawn* SpawnOnFloor(const FVector& spot)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawn* pawn = m_world->SpawnActor<AQPawn>(AQPawn::StaticClass(), spot + FVector(0, 0, 150), FRotator::ZeroRotator, params);
        pawn->GetCharacterMovement()->bRunPhysicsWithNoController = true;
        pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        for (int32 i = 0; i < 60 && !pawn->GetCharacterMovement()->IsMovingOnGround(); ++i) Tick();
        EXPECT_TRUE(pawn->GetCharacterMovement()->IsMovingOnGround());
        return pawn;
    }
    void Tick() { m_world->Tick(LEVELTICK_All, Frame); }
    // Walks along the world direction for the seconds; returns the distance covered in the last one.
    float WalkAndMeasure(AQPawn* pawn, const FVector& direction, float seconds)
    {
        UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
        const int32 frames = static_cast<int32>(seconds / Frame);
        FVector lastSecondStart = pawn->GetActorLocation();
        for (int32 i = 0; i < frames; ++i)
        {
            if (i == frames - 30) lastSecondStart = pawn->GetActorLocation();
            movement->AddInputVector(direction);
            Tick();
        }
        return FVector::Dist2D(pawn->GetActorLocation(), lastSecondStart);
    }

    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
};
}

TEST_F(QMovementSampleMapTest, AForwardModifierHalvesAStraightWalkAndSlowsADiagonalOne)
{
    AQPawn* pawn = SpawnOnFloor(OpenGround);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);
    const float walk = movement->MaxWalkSpeed;
    const float plain = WalkAndMeasure(pawn, FVector(1, 0, 0), 2.0f);
    EXPECT_NEAR(plain, walk, walk * 0.03f);
    EXPECT_NEAR(pawn->GetActorLocation().Z, 0.0f + pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 5.0f);  // on the floor

    movement->AddSpeedModifier(0.5f, QSMD_Forward, 0.0f, "Test", false, false);
    EXPECT_NEAR(WalkAndMeasure(pawn, FVector(1, 0, 0), 2.0f), walk * 0.5f, walk * 0.03f);
    EXPECT_NEAR(WalkAndMeasure(pawn, FVector(1, 1, 0).GetSafeNormal(), 2.0f), walk * 0.646f, walk * 0.03f);
    EXPECT_NEAR(movement->GetCurrentSpeedModifier(), 0.646f, 0.01f);
    EXPECT_NEAR(WalkAndMeasure(pawn, FVector(-1, 0, 0), 2.0f), walk, walk * 0.03f);  // walking backward: untouched
}

TEST_F(QMovementSampleMapTest, JumpsAndEvadeJumpsLandOnTheFloorAgain)
{
    AQPawn* pawn = SpawnOnFloor(OpenGround);
    pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    UQAnimGraphInstance* anim = Cast<UQAnimGraphInstance>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    const FVector start = pawn->GetActorLocation();

    pawn->bPressedJump = true;  // no input, no player controller: a normal jump
    Tick();
    EXPECT_TRUE(movement->IsFalling());
    EXPECT_TRUE(anim->m_isJumping);
    EXPECT_FALSE(movement->IsDoingEvadeJump());
    float highest = 0.0f;
    for (int32 i = 0; i < 90 && !movement->IsMovingOnGround(); ++i)
    {
        Tick();
        highest = FMath::Max(highest, pawn->GetActorLocation().Z - start.Z);
    }
    ASSERT_TRUE(movement->IsMovingOnGround());
    EXPECT_TRUE(anim->m_isLanded);
    const float jumpZ = movement->JumpZVelocity;
    EXPECT_NEAR(highest, jumpZ * jumpZ / (2.0f * -movement->GetGravityZ()), 15.0f);
    EXPECT_NEAR(pawn->GetActorLocation().Z, start.Z, 2.0f);

    ASSERT_TRUE(movement->CanEvadeJump());
    ASSERT_TRUE(movement->DoEvadeJump(FVector(0, 1, 0)));  // to the right
    EXPECT_TRUE(movement->IsDoingEvadeJump());
    for (int32 i = 0; i < 90 && !movement->IsMovingOnGround(); ++i) Tick();
    ASSERT_TRUE(movement->IsMovingOnGround());
    EXPECT_FALSE(movement->IsDoingEvadeJump());  // the landing blend clears it
    const float airTime = 2.0f * movement->m_evadeJumpZ / -movement->GetGravityZ();
    EXPECT_NEAR(pawn->GetActorLocation().Y - start.Y, movement->m_evadeJumpXY * airTime, 60.0f);
    EXPECT_NEAR(pawn->GetActorLocation().Z, start.Z, 2.0f);
}
