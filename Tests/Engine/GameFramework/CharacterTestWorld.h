// A small world for the character tests: a ground whose top is at z = 0 and, each in its own lane
// along +X, a wall, a 30 cm step, a 100 cm ledge, a slope steeper than walkable and a low ceiling.
// Characters are spawned standing on the ground of a lane (or on the ledge) and possessed by a plain
// controller, and the world is ticked at a fixed 60 Hz.
#pragma once

#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"

#include <gtest/gtest.h>

// Records what the movement tells its character.
class ARecordingCharacter : public ACharacter
{
    DECLARE_CLASS(ARecordingCharacter, ACharacter)

public:
    explicit ARecordingCharacter(const FObjectInitializer& init);

    void Landed(const FHitResult& hit) override;
    void OnMovementModeChanged(EMovementMode prevMovementMode, uint8 previousCustomMode) override;
    void OnWalkingOffLedge(const FVector& previousFloorImpactNormal, const FVector& previousFloorContactNormal, const FVector& previousLocation,
                           float timeDelta) override;
    void OnStartCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust) override;
    void OnEndCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust) override;
    void K2_UpdateCustomMovement(float deltaTime) override { m_customSteps++; }
    bool IsReplicatedMovementUnset() const override { return m_replicatedMovementUnset; }

    // the modes the movement went through, the first being the one it started in
    TArray<EMovementMode> m_modes;
    TArray<uint8> m_customModes;
    int32 m_landedCount = 0;
    FHitResult m_lastLandedHit;
    int32 m_ledgeCount = 0;
    TArray<float> m_crouchAdjusts;  // + on start, - on end
    int32 m_customSteps = 0;
    bool m_replicatedMovementUnset = false;
};

class AStaticBlock : public AActor
{
    DECLARE_CLASS(AStaticBlock, AActor)

public:
    explicit AStaticBlock(const FObjectInitializer& init);
    UBoxComponent* m_box = nullptr;
};

namespace CharacterWorld
{
constexpr float DeltaTime = 1.0f / 60.0f;
// The centre of a standing character on a floor at z: its half height plus the gap walking keeps.
constexpr float StandingZ(float floorZ) { return floorZ + 88.0f + 2.15f; }

// lanes (Y of each obstacle's lane)
constexpr float OpenLaneY = 0.0f;
constexpr float WallLaneY = 1000.0f;
constexpr float StepLaneY = 2000.0f;
constexpr float CeilingLaneY = 3000.0f;
constexpr float LedgeLaneY = -1000.0f;
constexpr float SlopeLaneY = -2000.0f;
constexpr float WallFaceX = 500.0f;
constexpr float StepFaceX = 300.0f;
constexpr float StepHeight = 30.0f;
constexpr float LedgeEdgeX = 300.0f;
constexpr float LedgeHeight = 100.0f;
constexpr float CeilingBottomZ = 120.0f;
constexpr float SlopeAngle = 60.0f;
}

class CharacterWorldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AStaticBlock* AddBlock(const FVector& center, const FVector& halfExtent, const FRotator& rotation = FRotator::ZeroRotator);
    // A character standing at (x, y) on a floor at floorZ, possessed by a controller.
    ARecordingCharacter* SpawnCharacter(float x, float y, float floorZ = 0.0f, float yaw = 0.0f, bool bPossess = true);
    void Tick(int32 frames = 1);
    // Ticks with the same movement input every frame.
    void TickWithInput(ARecordingCharacter* character, const FVector& input, int32 frames);

    UWorld* m_world = nullptr;
    class FPhysScene* m_ownScene = nullptr;
};
