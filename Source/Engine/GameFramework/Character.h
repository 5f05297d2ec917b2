// ACharacter: a pawn that walks. It is made of a capsule ("CollisionCylinder", the root, what
// collides and what the movement sweeps), a skeletal mesh ("CharacterMesh0", attached to the capsule,
// shown and animated) and a character movement component ("CharMoveComp") that walks, falls, jumps,
// crouches, swims and flies it. Subclasses swap any of the three for their own classes through
// SetDefaultSubobjectClass with the names below.
//
// The character holds the requests its movement acts on in its next tick (a jump pressed, a crouch
// wanted) and hears back from it (landed, walked off a ledge, movement mode changed, crouch started
// or ended). For replication it keeps the records the server fills and simulated proxies apply:
// the replicated movement and the replicated root motion.
#pragma once

// GetMovementBase resolves a weak pointer to the primitive inline.
#include "Components/PrimitiveComponent.h"
#include "Core/Math/Vector_NetQuantize10.h"
#include "Core/Math/Vector_NetQuantize100.h"
#include "GameFramework/CharacterNetMove.h"
#include "GameFramework/MovementMode.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/RepMovement.h"
#include "GameFramework/RepRootMotionMontage.h"
#include "Net/RemoteCall.h"
#include "Physics/HitResult.h"

class ACharacter;
class UCapsuleComponent;
class UCharacterMovementComponent;
class UPrimitiveComponent;
class USkeletalMeshComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FLandedSignature, const FHitResult&, hit);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FMovementModeChangedSignature, ACharacter*, character, EMovementMode, prevMovementMode,
                                               uint8, previousCustomMode);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FCharacterReachedApexSignature, ACharacter*, character);

// The floor a character stands on, which it moves with.
struct FBasedMovementInfo
{
    TWeakObjectPtr<UPrimitiveComponent> MovementBase;
    FName BoneName;
};

class ACharacter : public APawn
{
    DECLARE_CLASS(ACharacter, APawn)

public:
    explicit ACharacter(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // The names of the default subobjects, for SetDefaultSubobjectClass in subclasses.
    static const FName CapsuleComponentName;
    static const FName MeshComponentName;
    static const FName CharacterMovementComponentName;

    USkeletalMeshComponent* GetMesh() const { return Mesh; }
    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }

    void PostInitializeComponents() override;
    void PossessedBy(AController* newController) override;
    void UnPossessed() override;
    void Restart() override;
    void RecalculateBaseEyeHeight() override;
    bool TeleportTo(const FVector& destination, const FRotator& rotation, bool bIsATest = false, bool bNoCheck = false) override;

    // ---- jumping ---------------------------------------------------------------------------
    // Asks for a jump: the movement tries it in its next tick (and keeps trying while held, up to
    // JumpMaxHoldTime).
    virtual void Jump();
    virtual void StopJumping();
    // Whether a jump may start now: not crouched, on the ground or falling (for a multi-jump), and
    // the jump count not used up.
    bool CanJump() const;
    // The movement's per-tick handling of the jump request: try it when pressed.
    virtual void CheckJumpInput(float deltaTime);
    // After the movement: a press without hold time is used up; releasing ends the jump.
    virtual void ClearJumpInput(float deltaTime);
    // Forgets the jump state (on landing, or when movement stops).
    virtual void ResetJumpState();
    virtual float GetJumpMaxHoldTime() const { return JumpMaxHoldTime; }
    bool IsJumpProvidingForce() const;
    // Script events.
    virtual void OnJumped() {}
    virtual void NotifyJumpApex() { OnReachedJumpApex.Broadcast(this); }

    // ---- crouching -------------------------------------------------------------------------
    // Asks the movement to crouch (or stand) in its next tick; nothing when crouching is not possible.
    virtual void Crouch(bool bClientSimulation = false);
    virtual void UnCrouch(bool bClientSimulation = false);
    bool CanCrouch() const;
    // The capsule shrank by halfHeightAdjust (unscaled; scaled is the world size): the mesh and eye
    // height follow so that the feet stay where they were.
    virtual void OnStartCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust);
    virtual void OnEndCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust);
    virtual void K2_OnStartCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust) {}
    virtual void K2_OnEndCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust) {}

    // ---- movement events -------------------------------------------------------------------
    // Sets the velocity (added to the current one on the axes not overridden) and makes the
    // character fall from its next movement tick on.
    virtual void LaunchCharacter(FVector launchVelocity, bool bXYOverride, bool bZOverride);
    virtual void OnLaunched(FVector launchVelocity, bool bXYOverride, bool bZOverride) {}
    // The movement came down on a walkable floor; OnLanded is the script event, LandedDelegate the multicast.
    virtual void Landed(const FHitResult& hit);
    virtual void OnLanded(const FHitResult& hit) {}
    virtual bool ShouldNotifyLanded(const FHitResult& hit) { return true; }
    // The movement started falling (the mode changed to Falling).
    virtual void Falling() {}
    // The movement is about to walk off a ledge and fall.
    virtual void OnWalkingOffLedge(const FVector& previousFloorImpactNormal, const FVector& previousFloorContactNormal,
                                   const FVector& previousLocation, float timeDelta) {}
    virtual void OnMovementModeChanged(EMovementMode prevMovementMode, uint8 previousCustomMode = 0);
    virtual void K2_OnMovementModeChanged(EMovementMode prevMovementMode, EMovementMode newMovementMode, uint8 prevCustomMode,
                                          uint8 newCustomMode) {}
    // The custom mode's physics step, for script (the movement's PhysCustom calls it).
    virtual void K2_UpdateCustomMovement(float deltaTime) {}
    // Whether a character may stand on this actor (default: yes).
    virtual bool CanBeBaseForCharacter(APawn* pawn) const { return true; }

    // ---- movement base ---------------------------------------------------------------------
    UPrimitiveComponent* GetMovementBase() const { return BasedMovement.MovementBase.Get(); }
    void SetBase(UPrimitiveComponent* newBase, FName boneName = NAME_None);

    // ---- replication (records kept for the replication layer) -------------------------------
    // The server's copy of the movement, refreshed before each replication pass.
    virtual void GatherCurrentMovement();
    // Server, before each replication pass: gathers the movement when the character replicates
    // movement or is attached to another actor.
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // A simulated proxy received the movement record: the movement takes it on.
    virtual void OnRep_ReplicatedMovement();
    // Places a simulated proxy at ReplicatedMovement's location and rotation (the game may adjust
    // the location first).
    virtual void PostNetReceiveLocationAndRotation();
    // The owning client of a character that moves itself keeps its own facing: it follows the
    // player's view, which the server only learns from the moves.
    void PostNetReceiveTransform(const FVector& location, const FRotator& rotation) override;
    virtual void OnRep_ReplicatedBasedMovement() {}
    virtual void OnRep_IsCrouched();
    // The replicated root-motion record arrived: the movement applies it through the hook below.
    virtual void OnRep_RootMotion();
    // Applies a received root-motion location and rotation to a simulated proxy (the game adjusts
    // the location to its floor first).
    virtual void ReceiveReplicatedRootMotion(const FRepRootMotionMontage& rootMotion);
    // Whether a simulated proxy is still waiting for its first movement record.
    virtual bool IsReplicatedMovementUnset() const { return false; }
    // Plays root motion now (the animation layer's montage instance, or the received record).
    virtual bool IsPlayingRootMotion() const;
    bool IsPlayingNetworkedRootMotionMontage() const { return IsPlayingRootMotion() && RepRootMotion.bIsActive; }
    // Whether the movement is driven by a matinee (never here; kept for the rules that ask).
    virtual bool IsMatineeControlled() const { return false; }

    // ---- the owning client's moves (the movement component runs both ends) -------------------
    // The moves since the last report, the time stamp of the last, and where they left the client.
    DECLARE_SERVER_RPC(ServerMovePacked, Unreliable, NoValidation, float, timeStamp, TArray<FCharacterNetMove>, moves, FVector_NetQuantize100,
                       clientLocation, uint8, clientMovementMode)
    // The server's state after the move at timeStamp (mode: low four bits, custom sub-mode high four)
    // and the view it ran that move with (FRotator::CompressAxisToShort).
    DECLARE_CLIENT_RPC(ClientAdjustPosition, Unreliable, float, timeStamp, FVector_NetQuantize100, location, FVector_NetQuantize10, velocity, uint8,
                       movementMode, uint16, viewPitch, uint16, viewYaw)

    // ---- members (the engine's names) ------------------------------------------------------
    USkeletalMeshComponent* Mesh = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;
    UCapsuleComponent* CapsuleComponent = nullptr;

    FBasedMovementInfo BasedMovement;
    FRepMovement ReplicatedMovement;
    FRepRootMotionMontage RepRootMotion;
    uint8 ReplicatedMovementMode = 0;
    float ReplicatedServerLastTransformUpdateTimeStamp = 0.0f;
    // The mesh's offset from the capsule at construction (crouching moves it with the capsule).
    FVector BaseTranslationOffset = FVector::ZeroVector;
    FQuat BaseRotationOffset = FQuat::Identity;

    float CrouchedEyeHeight = 0.0f;
    bool bIsCrouched = false;
    bool bPressedJump = false;
    bool bWasJumping = false;
    bool bClientUpdating = false;
    bool bClientWasFalling = false;
    bool bClientResimulateRootMotion = false;
    bool bSimGravityDisabled = false;
    bool bClientCheckEncroachmentOnNetUpdate = true;
    // How long the jump key has been held, and for how long holding it keeps the jump going.
    float JumpKeyHoldTime = 0.0f;
    float JumpForceTimeRemaining = 0.0f;
    float JumpMaxHoldTime = 0.0f;
    int32 JumpMaxCount = 1;
    int32 JumpCurrentCount = 0;
    float AnimRootMotionTranslationScale = 1.0f;

    // The game's additions: pre-replication of root motion by the engine's own path (on unless the
    // game's pawn turns it off), and whether the root motion that plays lets the movement physics run.
    bool m_useEpicRootMotionPreReplication = true;
    bool m_isRootMotionPhysicsEnabled = false;

    FLandedSignature LandedDelegate;
    FMovementModeChangedSignature MovementModeChangedDelegate;
    FCharacterReachedApexSignature OnReachedJumpApex;
};
