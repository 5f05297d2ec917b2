/*
 * Checks a spawned character and its movement component in a small test world, from construction
 * through jumping, possession, replication and teleporting. Each test spawns its own actors
 * through the fixture, sets input, flags or a replicated record, then either ticks the world or
 * calls the handler directly and reads back the state. The small classes at the top change the
 * subobject setup through the object initializer or record delegate calls. Order matters: a
 * character has no movement mode until a controller possesses it, and a crouch request or jump
 * press is checked after a tick.
 */
#include "CharacterTestWorld.h"

#include "CoreUObject/Class.h"
// The mesh header uses the animation instance class without including it.
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"

using namespace CharacterWorld;

namespace
{
// Its walk speed differs from the 600 that a plain movement component starts with, so a test can
// tell from the value alone that this constructor ran.
class UCustomCharacterMovement : public UCharacterMovementComponent
{
    DECLARE_CLASS(UCustomCharacterMovement, UCharacterMovementComponent)
public:
    // The speed is set in the body, after the base constructor has run, so the base default cannot
    // overwrite it.
    explicit UCustomCharacterMovement(const FObjectInitializer& init) : Super(init) { MaxWalkSpeed = 440.0f; }
};

// Swaps the movement for the game's kind, as the game's pawns do.
class ACustomMovementCharacter : public ARecordingCharacter
{
    DECLARE_CLASS(ACustomMovementCharacter, ARecordingCharacter)
public:
    // The class swap has to travel inside the initializer handed to Super, because the base
    // constructor is what creates the component. By the time this body runs it already exists with
    // its final class.
    explicit ACustomMovementCharacter(const FObjectInitializer& init)
        : Super(init.SetDefaultSubobjectClass<UCustomCharacterMovement>(ACharacter::CharacterMovementComponentName))
    {
    }
};

// Leaves out the optional mesh, so GetMesh() returns null for this class and code that works on it
// must cope with that.
class AMeshlessCharacter : public ARecordingCharacter
{
    DECLARE_CLASS(AMeshlessCharacter, ARecordingCharacter)
public:
    // As with the swap above, the request must reach the base constructor through the initializer,
    // before the mesh would be created.
    explicit AMeshlessCharacter(const FObjectInitializer& init) : Super(init.DoNotCreateDefaultSubobject(ACharacter::MeshComponentName)) {}
};

// Records the movement-mode multicast.
class UModeListener : public UObject
{
    DECLARE_CLASS(UModeListener, UObject)
public:
    using UObject::UObject;
    // Keeps just the mode being left, in call order. The mode being entered shows up as the next
    // entry, once it is left in turn. The parameter list must match the delegate's for the binding
    // to compile.
    void HandleModeChanged(ACharacter* character, EMovementMode prevMode, uint8 prevCustomMode) { m_previous.Add(prevMode); }
    void HandleLanded(const FHitResult& hit) { m_landings++; }
    TArray<EMovementMode> m_previous;
    int32 m_landings = 0;
};
}

// Every class that uses DECLARE_CLASS above needs its matching line here, so a new test class has
// to be added in both places.
IMPLEMENT_CLASS(UCustomCharacterMovement, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ACustomMovementCharacter, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AMeshlessCharacter, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UModeListener, "/Script/EngineTests", CLASS_None)

class CharacterTest : public CharacterWorldTest
{
};

// Reads the character straight after the spawn with no tick in between, so the values come from
// construction, spawning and possession alone.
TEST_F(CharacterTest, DefaultSubobjectsHaveTheEnginesNamesAndSetup)
{
    // Subclasses pass these constants to the initializer to swap or drop a component, so the names
    // are part of the contract and not mere labels.
    EXPECT_EQ(ACharacter::CapsuleComponentName, FName("CollisionCylinder"));
    EXPECT_EQ(ACharacter::MeshComponentName, FName("CharacterMesh0"));
    EXPECT_EQ(ACharacter::CharacterMovementComponentName, FName("CharMoveComp"));

    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    UCapsuleComponent* capsule = character->GetCapsuleComponent();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetFName(), ACharacter::CapsuleComponentName);
    EXPECT_EQ(character->GetRootComponent(), capsule);
    EXPECT_FLOAT_EQ(capsule->GetUnscaledCapsuleRadius(), 34.0f);
    EXPECT_FLOAT_EQ(capsule->GetUnscaledCapsuleHalfHeight(), 88.0f);
    EXPECT_EQ(capsule->GetCollisionProfileName(), FName("Pawn"));
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_Pawn);
    // Characters do not stand on one another.
    EXPECT_EQ(capsule->CanCharacterStepUpOn, ECB_No);
    EXPECT_FALSE(capsule->CanCharacterStepUp(character));

    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->GetFName(), ACharacter::CharacterMovementComponentName);
    EXPECT_EQ(movement->GetClass(), UCharacterMovementComponent::StaticClass());
    // The component being moved must be the root capsule, otherwise movement would shift a child
    // and leave the actor behind.
    EXPECT_EQ(movement->UpdatedComponent, capsule);
    EXPECT_EQ(movement->UpdatedPrimitive, capsule);
    EXPECT_EQ(movement->GetCharacterOwner(), character);
    EXPECT_EQ(movement->GetPawnOwner(), character);
    EXPECT_EQ(movement->PrimaryComponentTick.TickGroup, TG_PrePhysics);
    // With the default crouched half height of 40 this gives an eye height of 32.
    EXPECT_FLOAT_EQ(character->CrouchedEyeHeight, movement->CrouchedHalfHeight * 0.8f);
    // The nav agent takes the capsule's size.
    EXPECT_FLOAT_EQ(movement->GetNavAgentPropertiesRef().AgentRadius, 34.0f);
    // The agent height is the full capsule, twice the half height: 2 * 88 = 176.
    EXPECT_FLOAT_EQ(movement->GetNavAgentPropertiesRef().AgentHeight, 176.0f);

    // The engine's order: capsule, movement, then the mesh.
    const TArray<UActorComponent*>& components = character->GetComponents();
    // The count is asserted before indexing, so a missing component ends the test here instead of
    // reading past the array.
    ASSERT_GE(components.Num(), 2);
    EXPECT_EQ(components[0], capsule);
    EXPECT_EQ(components[1], movement);
    ASSERT_NE(character->GetMesh(), nullptr);
    ASSERT_EQ(components.Num(), 3);
    EXPECT_EQ(components[2], character->GetMesh());
    EXPECT_EQ(character->GetMesh()->GetFName(), ACharacter::MeshComponentName);
    EXPECT_EQ(character->GetMesh()->GetAttachParent(), capsule);
    EXPECT_EQ(character->GetMesh()->GetCollisionProfileName(), FName("CharacterMesh"));
    EXPECT_FALSE(character->GetMesh()->bGenerateOverlapEvents);
    EXPECT_EQ(character->GetMesh()->PrimaryComponentTick.TickGroup, TG_PrePhysics);
}

// Other tests lean on these defaults: 600 is the speed a walk must reach, 420 the launch speed of
// a jump, and 40 the crouched half height.
TEST_F(CharacterTest, EngineDefaultsOfTheMovement)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    const UCharacterMovementComponent* movement = character->GetCharacterMovement();
    EXPECT_FLOAT_EQ(movement->MaxWalkSpeed, 600.0f);
    EXPECT_FLOAT_EQ(movement->MaxWalkSpeedCrouched, 300.0f);
    EXPECT_FLOAT_EQ(movement->MaxAcceleration, 2048.0f);
    EXPECT_FLOAT_EQ(movement->BrakingDecelerationWalking, 2048.0f);
    EXPECT_FLOAT_EQ(movement->GroundFriction, 8.0f);
    EXPECT_FLOAT_EQ(movement->BrakingFrictionFactor, 2.0f);
    EXPECT_FLOAT_EQ(movement->JumpZVelocity, 420.0f);
    EXPECT_FLOAT_EQ(movement->AirControl, 0.05f);
    EXPECT_FLOAT_EQ(movement->GravityScale, 1.0f);
    EXPECT_FLOAT_EQ(movement->MaxStepHeight, 45.0f);
    EXPECT_FLOAT_EQ(movement->CrouchedHalfHeight, 40.0f);
    // The limit is given in degrees; the cosine of 44.765 degrees is about 0.71, the matching
    // vertical part of a floor normal.
    EXPECT_FLOAT_EQ(movement->GetWalkableFloorAngle(), 44.765f);
    EXPECT_FLOAT_EQ(movement->MaxSimulationTimeStep, 0.05f);
    EXPECT_EQ(movement->MaxSimulationIterations, 8);
    EXPECT_TRUE(movement->RotationRate.Equals(FRotator(0.0f, 360.0f, 0.0f)));
    EXPECT_FALSE(movement->bOrientRotationToMovement);
    EXPECT_FALSE(movement->bUseControllerDesiredRotation);
    EXPECT_TRUE(movement->bEnablePhysicsInteraction);
    EXPECT_FALSE(movement->m_runAuthorityMovementOnSimulatedProxy);
    EXPECT_TRUE(movement->ShouldUseEpicRootMotionPreReplication());
    EXPECT_TRUE(character->m_useEpicRootMotionPreReplication);
    EXPECT_TRUE(movement->CanEverJump());
    EXPECT_TRUE(movement->CanEverMoveOnGround());
}

TEST_F(CharacterTest, SubclassesSwapOrLeaveOutDefaultSubobjects)
{
    FActorSpawnParameters params;
    // Spawning must not fail or be refused because of an overlap, as the test is about the
    // components and not about the place.
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    ACustomMovementCharacter* custom =
        m_world->SpawnActor<ACustomMovementCharacter>(nullptr, FVector(0.0f, OpenLaneY + 300.0f, StandingZ(0.0f)), FRotator::ZeroRotator, params);
    ASSERT_NE(custom, nullptr);
    // The cast gives null if the base constructor still made the plain component, and the assert
    // below then stops the test.
    UCustomCharacterMovement* movement = Cast<UCustomCharacterMovement>(custom->GetCharacterMovement());
    ASSERT_NE(movement, nullptr);
    // The swap changes the class but keeps the name, so lookups by the constant still find the
    // component.
    EXPECT_EQ(movement->GetFName(), ACharacter::CharacterMovementComponentName);
    EXPECT_FLOAT_EQ(movement->MaxWalkSpeed, 440.0f);
    EXPECT_EQ(movement->UpdatedComponent, custom->GetCapsuleComponent());

    // Without a mesh the character still walks and crouches.
    AMeshlessCharacter* meshless =
        m_world->SpawnActor<AMeshlessCharacter>(nullptr, FVector(-1500.0f, OpenLaneY - 300.0f, StandingZ(0.0f)), FRotator::ZeroRotator, params);
    ASSERT_NE(meshless, nullptr);
    EXPECT_EQ(meshless->GetMesh(), nullptr);
    // Capsule and movement remain, one less than the three of a full character.
    EXPECT_EQ(meshless->GetComponents().Num(), 2);
    // This actor is spawned directly and not through SpawnCharacter, so it needs a controller by
    // hand; without one its mode would stay MOVE_None and it would not walk.
    m_world->SpawnActor<AController>()->Possess(meshless);
    // At 2048 units per second squared, reaching 600 takes about 0.3 seconds, which the 30 frames
    // cover.
    TickWithInput(meshless, FVector(1.0f, 0.0f, 0.0f), 30);
    EXPECT_NEAR(meshless->GetCharacterMovement()->Velocity.X, 600.0f, 0.1f);
    meshless->Crouch();
    // Crouch() only asks for the crouch; the movement carries it out in its next update.
    Tick();
    EXPECT_TRUE(meshless->bIsCrouched);
    // The offset makes up for the lowered capsule centre, 88 - 40 = 48, and is kept up even with
    // no mesh to apply it to.
    EXPECT_NEAR(meshless->BaseTranslationOffset.Z, 48.0f, 1e-4f);
}

// Blocks the jump for one reason at a time and undoes each flag before the next, so every refusal
// has a single cause. Nothing ticks here, since an update could act on the flags.
TEST_F(CharacterTest, CanJumpFollowsTheCharactersState)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    EXPECT_TRUE(character->CanJump());

    character->bIsCrouched = true;
    EXPECT_FALSE(character->CanJump());
    character->bIsCrouched = false;

    // The wish to crouch is enough to refuse a jump, even though bIsCrouched is false again.
    movement->bWantsToCrouch = true;
    EXPECT_FALSE(character->CanJump());
    movement->bWantsToCrouch = false;

    movement->NavAgentProps.bCanJump = false;
    EXPECT_FALSE(character->CanJump());
    movement->NavAgentProps.bCanJump = true;

    movement->SetMovementMode(MOVE_Flying);
    EXPECT_FALSE(character->CanJump());
    movement->SetMovementMode(MOVE_None);
    EXPECT_FALSE(character->CanJump());

    // Falling without a jump uses up the only jump there is.
    movement->SetMovementMode(MOVE_Falling);
    EXPECT_FALSE(character->CanJump());
    // The fall counts as one jump although Jump() was never called, so a maximum of two leaves
    // exactly one to use in the air.
    character->JumpMaxCount = 2;
    EXPECT_TRUE(character->CanJump());
}

// Jumps once from the ground and once in the air, then presses a third time to show that the limit
// holds.
TEST_F(CharacterTest, DoubleJumpWithTwoJumps)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 500.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    character->JumpMaxCount = 2;
    character->Jump();
    Tick(10);
    ASSERT_TRUE(movement->IsFalling());
    EXPECT_EQ(character->JumpCurrentCount, 1);
    const float before = movement->Velocity.Z;
    // Gravity must have slowed the rise first, otherwise the reset of the speed by the second jump
    // could not be seen.
    ASSERT_LT(before, movement->JumpZVelocity);
    ASSERT_TRUE(character->CanJump());
    character->Jump();
    Tick();
    EXPECT_EQ(character->JumpCurrentCount, 2);
    // The second jump replaces the vertical speed instead of adding to it: the full launch speed,
    // less one frame of gravity.
    EXPECT_NEAR(movement->Velocity.Z, movement->JumpZVelocity + movement->GetGravityZ() * DeltaTime, 0.05f);
    EXPECT_FALSE(character->CanJump());
    character->Jump();
    Tick();
    EXPECT_EQ(character->JumpCurrentCount, 2);
    // The refused press leaves gravity working, so the speed keeps dropping. Had it been accepted,
    // the speed would be back at the value checked after the second jump.
    EXPECT_LT(movement->Velocity.Z, movement->JumpZVelocity - 30.0f);
}

TEST_F(CharacterTest, HoldingJumpKeepsItGoingForTheHoldTime)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 700.0f);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    // The ten frames below must fit inside this hold time and twenty must exceed it, so a change
    // to it or to DeltaTime has to respect both.
    character->JumpMaxHoldTime = 0.25f;
    character->Jump();
    // Held: no gravity while the jump pushes, the key stays pressed.
    for (int32 frame = 0; frame < 10; ++frame)
    {
        Tick();
        SCOPED_TRACE(frame);
        ASSERT_TRUE(movement->IsFalling());
        // The speed stays at the launch value frame after frame, which shows that the push renews
        // it while the key is held.
        ASSERT_NEAR(movement->Velocity.Z, movement->JumpZVelocity, 0.05f);
        ASSERT_TRUE(character->bPressedJump);
    }
    // Holding is one long jump, so the repeated push must not count as further jumps.
    EXPECT_EQ(character->JumpCurrentCount, 1);
    // Past the hold time the key counts as released and gravity takes over.
    Tick(10);
    EXPECT_FALSE(character->bPressedJump);
    // Gravity only for the time after the hold: 20 frames less the quarter second.
    EXPECT_NEAR(movement->Velocity.Z, movement->JumpZVelocity + movement->GetGravityZ() * (20.0f * DeltaTime - 0.25f), 0.1f);

    // Releasing early ends the push at once.
    ARecordingCharacter* other = SpawnCharacter(0.0f, OpenLaneY + 900.0f);
    other->JumpMaxHoldTime = 0.25f;
    other->Jump();
    // These three frames and the two after the release stay within the hold time, so the loss of
    // speed can only come from letting go.
    Tick(3);
    other->StopJumping();
    Tick(2);
    // Here movement still belongs to the first character and only supplies the launch speed, which
    // neither character changes.
    EXPECT_LT(other->GetCharacterMovement()->Velocity.Z, movement->JumpZVelocity - 20.0f);
}

TEST_F(CharacterTest, TheMulticastsHearModeChangesAndLandings)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY - 600.0f);
    UModeListener* listener = NewObject<UModeListener>();
    // Bound after the spawn, so mode changes made while spawning and possessing are not in the
    // list.
    character->MovementModeChangedDelegate.AddDynamic(listener, &UModeListener::HandleModeChanged);
    character->LandedDelegate.AddDynamic(listener, &UModeListener::HandleLanded);
    character->Jump();
    Tick(60);
    // Taking off leaves walking and landing leaves falling. The exact comparison also fails on any
    // extra mode change in between.
    EXPECT_EQ(listener->m_previous, TArray<EMovementMode>({MOVE_Walking, MOVE_Falling}));
    EXPECT_EQ(listener->m_landings, 1);
}

TEST_F(CharacterTest, PossessionSetsTheDefaultModeAndRestartResetsTheJump)
{
    // The last argument keeps the character without a controller, so the test can look at the
    // state before possession.
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY + 1100.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(character->GetCharacterMovement()->MovementMode, MOVE_None);
    // Leaves traces of an unfinished jump, so that the reset on possession has something to clear.
    character->bPressedJump = true;
    character->JumpCurrentCount = 1;
    m_world->SpawnActor<AController>()->Possess(character);
    EXPECT_EQ(character->GetCharacterMovement()->MovementMode, MOVE_Walking);
    EXPECT_FALSE(character->bPressedJump);
    EXPECT_EQ(character->JumpCurrentCount, 0);

    // Possessed in the air, it falls from the start.
    ARecordingCharacter* high = SpawnCharacter(0.0f, OpenLaneY + 1300.0f, 300.0f, 0.0f, false);
    m_world->SpawnActor<AController>()->Possess(high);
    // Checked before any tick: possession itself picks falling when there is no floor within
    // reach.
    EXPECT_EQ(high->GetCharacterMovement()->MovementMode, MOVE_Falling);
    Tick(60);
    EXPECT_EQ(high->GetCharacterMovement()->MovementMode, MOVE_Walking);
    EXPECT_NEAR(high->GetActorLocation().Z, StandingZ(0.0f), 0.5f);
}

// Compares the replicated properties with a table, then fills the movement record from a moving
// character and reads it back.
TEST_F(CharacterTest, ReplicatedPropertiesAndTheMovementRecord)
{
    ARecordingCharacter* character = SpawnCharacter(-1500.0f, OpenLaneY + 1500.0f);
    TArray<FLifetimeProperty> props;
    character->GetLifetimeReplicatedProps(props);
    const struct
    {
        const char* Name;
        ELifetimeCondition Condition;
    } expected[] = {
        {"RepRootMotion", COND_SimulatedOnly},       {"ReplicatedMovement", COND_SimulatedOrPhysics},
        {"ReplicatedMovementMode", COND_SimulatedOnly}, {"bIsCrouched", COND_SimulatedOnly},
        {"JumpMaxHoldTime", COND_None},              {"Controller", COND_None},
    };
    for (const auto& e : expected)
    {
        // Names the table row in the failure output, since all rows share the same checks.
        SCOPED_TRACE(e.Name);
        const FLifetimeProperty* prop = UE::Net::FindLifetimeProperty(props, FName(e.Name));
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->Condition, e.Condition);
    }

    // Gives the character a real speed, so the velocity check below does not merely compare zero
    // with zero.
    TickWithInput(character, FVector(1.0f, 0.0f, 0.0f), 20);
    character->GetCharacterMovement()->SetMovementMode(MOVE_Custom, 5);
    character->GatherCurrentMovement();
    EXPECT_TRUE(FVector(character->ReplicatedMovement.Location).Equals(character->GetActorLocation(), 0.01f));
    EXPECT_TRUE(FVector(character->ReplicatedMovement.LinearVelocity).Equals(character->GetVelocity(), 0.1f));
    // The mode sits in the low four bits and the custom mode above them, so custom mode 5 adds 5
    // << 4 = 80.
    EXPECT_EQ(character->ReplicatedMovementMode, MOVE_Custom | (5 << 4));

    // The record is reflected for the replication layer, the game's flag included.
    UScriptStruct* rootMotionStruct = FRepRootMotionMontage::StaticStruct();
    ASSERT_NE(rootMotionStruct, nullptr);
    EXPECT_NE(rootMotionStruct->FindPropertyByName(FName("m_useCheapMovement")), nullptr);
    EXPECT_NE(rootMotionStruct->FindPropertyByName(FName("Location")), nullptr);
    EXPECT_NE(ACharacter::StaticClass()->FindPropertyByName(FName("RepRootMotion")), nullptr);
    EXPECT_NE(UCharacterMovementComponent::StaticClass()->FindPropertyByName(FName("m_ignoreMovingAvoidance")), nullptr);
}

// Plays the receiving side by writing the records by hand and calling the handlers that
// replication would call. No tick runs, so the results come from the handlers and not from
// simulation.
TEST_F(CharacterTest, SimulatedProxiesTakeTheReplicatedRecords)
{
    ARecordingCharacter* proxy = SpawnCharacter(0.0f, OpenLaneY + 1700.0f);
    proxy->ReplicatedMovement.Location = FVector(50.0f, OpenLaneY + 1700.0f, StandingZ(0.0f));
    proxy->ReplicatedMovement.Rotation = FRotator(0.0f, 90.0f, 0.0f);
    proxy->ReplicatedMovement.LinearVelocity = FVector(0.0f, 200.0f, 0.0f);
    proxy->ReplicatedMovementMode = MOVE_Falling;

    // The authority ignores what it sent itself.
    proxy->OnRep_ReplicatedMovement();
    // The record says 50, so an X still at 0 shows that the handler changed nothing under the
    // authority role.
    EXPECT_NEAR(proxy->GetActorLocation().X, 0.0f, 1e-3f);

    proxy->SetRole(ROLE_SimulatedProxy);
    // The same call with the same record now takes effect; the role is the only thing that
    // changed.
    proxy->OnRep_ReplicatedMovement();
    EXPECT_TRUE(proxy->GetActorLocation().Equals(proxy->ReplicatedMovement.Location, 0.01f));
    EXPECT_NEAR(proxy->GetActorRotation().Yaw, 90.0f, 1e-2f);
    EXPECT_TRUE(proxy->GetCharacterMovement()->Velocity.Equals(FVector(0.0f, 200.0f, 0.0f), 0.1f));
    EXPECT_EQ(proxy->GetCharacterMovement()->MovementMode, MOVE_Falling);

    // A compact root-motion record moves the proxy where it says.
    proxy->RepRootMotion.Clear();
    // Clear() must leave the flag off, so the record counts as a compact one only after the flag
    // is set again below.
    EXPECT_FALSE(proxy->RepRootMotion.m_useCheapMovement);
    proxy->RepRootMotion.m_useCheapMovement = true;
    proxy->RepRootMotion.Location = FVector(80.0f, OpenLaneY + 1700.0f, StandingZ(0.0f));
    proxy->RepRootMotion.Rotation = FRotator(0.0f, -45.0f, 0.0f);
    proxy->OnRep_RootMotion();
    // The target of 80 differs from the 50 applied earlier, so the move must come from this
    // record.
    EXPECT_NEAR(proxy->GetActorLocation().X, 80.0f, 0.01f);
    EXPECT_NEAR(proxy->GetActorRotation().Yaw, -45.0f, 1e-2f);

    // Crouching replicates as the flag; the proxy's movement shrinks the capsule to match.
    proxy->bIsCrouched = true;
    // Setting the flag alone does not resize anything; the handler compares it with the present
    // state and takes the capsule from 88 to 40, and back again below.
    proxy->OnRep_IsCrouched();
    EXPECT_NEAR(proxy->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 40.0f, 1e-4f);
    proxy->bIsCrouched = false;
    proxy->OnRep_IsCrouched();
    EXPECT_NEAR(proxy->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 88.0f, 1e-4f);
}

TEST_F(CharacterTest, TeleportFindsTheFloorAgain)
{
    ARecordingCharacter* character = SpawnCharacter(0.0f, OpenLaneY);
    // The target is 50 units above standing height on the ledge, so the walking character arrives
    // with no floor under it.
    ASSERT_TRUE(character->TeleportTo(FVector(0.0f, LedgeLaneY, StandingZ(LedgeHeight) + 50.0f), FRotator::ZeroRotator));
    // No tick has run yet, so the teleport itself must have made the movement drop its old floor
    // and start falling.
    EXPECT_TRUE(character->GetCharacterMovement()->IsFalling());
    Tick(40);
    EXPECT_EQ(character->GetCharacterMovement()->MovementMode, MOVE_Walking);
    EXPECT_NEAR(character->GetActorLocation().Z, StandingZ(LedgeHeight), 0.5f);
}
