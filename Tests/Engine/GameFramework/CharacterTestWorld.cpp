/*
 * Builds a small physics world for each test and fills it with static blocks, then spawns
 * characters that log what their movement reports. SetUp creates the world and lays out the lanes,
 * tests place a character with SpawnCharacter and advance time with Tick or TickWithInput, and
 * TearDown destroys it all. The recording overrides append to public fields during those ticks, so
 * a test reads them after ticking. The obstacles, characters and ticks all go through the
 * fixture's single m_world.
 */
#include "CharacterTestWorld.h"

#include "CoreUObject/GarbageCollection.h"

IMPLEMENT_CLASS(ARecordingCharacter, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AStaticBlock, "/Script/EngineTests", CLASS_None)

using namespace CharacterWorld;

ARecordingCharacter::ARecordingCharacter(const FObjectInitializer& init) : Super(init)
{
    AutoPossessAI = EAutoPossessAI::Disabled;
    if (CharacterMovement) CharacterMovement->NavAgentProps.bCanCrouch = true;
}

void ARecordingCharacter::Landed(const FHitResult& hit)
{
    m_landedCount++;
    m_lastLandedHit = hit;
    Super::Landed(hit);
}

void ARecordingCharacter::OnMovementModeChanged(EMovementMode prevMovementMode, uint8 previousCustomMode)
{
    // The first change also stores the mode being left, unless that was MOVE_None. A first change
    // from walking to falling gives m_modes two entries but m_customModes one, so indexes in the
    // two arrays need not match. MovementMode already holds the new mode when this is called.
    if (m_modes.IsEmpty() && prevMovementMode != MOVE_None) m_modes.Add(prevMovementMode);
    m_modes.Add(GetCharacterMovement()->MovementMode);
    m_customModes.Add(previousCustomMode);
    Super::OnMovementModeChanged(prevMovementMode, previousCustomMode);
}

void ARecordingCharacter::OnWalkingOffLedge(const FVector& previousFloorImpactNormal, const FVector& previousFloorContactNormal,
                                            const FVector& previousLocation, float timeDelta)
{
    m_ledgeCount++;
}

void ARecordingCharacter::OnStartCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust)
{
    m_crouchAdjusts.Add(halfHeightAdjust);
    Super::OnStartCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

void ARecordingCharacter::OnEndCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust)
{
    // Stored with a minus sign so that one array shows both the order and the direction of
    // crouches. A full crouch and stand with the same adjustment sums to zero.
    m_crouchAdjusts.Add(-halfHeightAdjust);
    Super::OnEndCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

AStaticBlock::AStaticBlock(const FObjectInitializer& init) : Super(init)
{
    m_box = CreateDefaultSubobject<UBoxComponent>("Block");
    m_box->SetCollisionProfileName(FName("BlockAll"));
    m_box->SetMobility(EComponentMobility::Static);
    RootComponent = m_box;
}

void CharacterWorldTest::SetUp()
{
    m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/CharacterMap");
    // A failed ASSERT leaves SetUp at once, so no blocks are added and the test body is skipped,
    // but gtest still calls TearDown, which then destroys the world.
    ASSERT_NE(m_world->GetPhysicsScene(), nullptr);
    m_world->BeginPlay();

    // the ground, top at z = 0
    AddBlock(FVector(0.0f, 0.0f, -50.0f), FVector(4000.0f, 4000.0f, 50.0f));
    // a wall across the wall lane
    AddBlock(FVector(WallFaceX + 50.0f, WallLaneY, 150.0f), FVector(50.0f, 300.0f, 150.0f));
    // a 30 cm step from x = 300 to 1500
    AddBlock(FVector(StepFaceX + 600.0f, StepLaneY, StepHeight * 0.5f), FVector(600.0f, 300.0f, StepHeight * 0.5f));
    // a platform 100 cm high ending at x = 300
    AddBlock(FVector(LedgeEdgeX - 300.0f, LedgeLaneY, LedgeHeight * 0.5f), FVector(300.0f, 300.0f, LedgeHeight * 0.5f));
    // a low ceiling from x = -200 to 200, its underside at 120 (crouched fits, standing does not)
    AddBlock(FVector(0.0f, CeilingLaneY, CeilingBottomZ + 50.0f), FVector(200.0f, 300.0f, 50.0f));
    // a slope of 60 degrees rising toward +X, meeting the ground near x = 484
    AddBlock(FVector(600.0f, SlopeLaneY, 0.0f), FVector(300.0f, 300.0f, 100.0f), FRotator(SlopeAngle, 0.0f, 0.0f));
}

void CharacterWorldTest::TearDown()
{
    if (m_world) m_world->DestroyWorld();
    m_world = nullptr;
    // Collected after the world is destroyed and the pointer cleared, so that its actors can be
    // reclaimed before the next test builds a world.
    CollectGarbage();
}

// Takes half sizes: the ground, centred at z = -50 with a half height of 50, has its top at 0. A
// pitched block turns about its centre, so the 60 degree slope meets z = 0 at 600 - 100 / sin 60,
// about 484.5.
AStaticBlock* CharacterWorldTest::AddBlock(const FVector& center, const FVector& halfExtent, const FRotator& rotation)
{
    FActorSpawnParameters params;
    // Blocks may touch or cut into each other, as the slope does with the ground, so overlap must
    // not stop the spawn.
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AStaticBlock* block = m_world->SpawnActor<AStaticBlock>(nullptr, center, rotation, params);
    EXPECT_NE(block, nullptr);
    if (block) block->m_box->SetBoxExtent(halfExtent);
    return block;
}

// Spawns one unit above the resting height: a centre at z = 91.15 for floor 0, 191.15 for the
// ledge at 100. A failed spawn marks the test failed and returns null, so callers must expect
// null.
ARecordingCharacter* CharacterWorldTest::SpawnCharacter(float x, float y, float floorZ, float yaw, bool bPossess)
{
    FActorSpawnParameters params;
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    ARecordingCharacter* character =
        m_world->SpawnActor<ARecordingCharacter>(nullptr, FVector(x, y, StandingZ(floorZ) + 1.0f), FRotator(0.0f, yaw, 0.0f), params);
    EXPECT_NE(character, nullptr);
    if (!character) return nullptr;
    if (bPossess)
    {
        AController* controller = m_world->SpawnActor<AController>();
        EXPECT_NE(controller, nullptr);
        if (controller) controller->Possess(character);
    }
    return character;
}

void CharacterWorldTest::Tick(int32 frames)
{
    for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, DeltaTime);
}

void CharacterWorldTest::TickWithInput(ARecordingCharacter* character, const FVector& input, int32 frames)
{
    for (int32 i = 0; i < frames; ++i)
    {
        // Movement input is used up by the tick that reads it, so it is added again before each
        // one.
        if (!input.IsZero()) character->AddMovementInput(input);
        m_world->Tick(LEVELTICK_All, DeltaTime);
    }
}
