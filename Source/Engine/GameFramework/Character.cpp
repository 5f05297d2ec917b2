/*
 * Binds a pawn's capsule, skeletal mesh and movement component together and turns input and
 * network state into requests on that movement component. Jump and Crouch only record a wish:
 * CheckJumpInput and then ClearJumpInput, run in that order for each movement step, spend a jump
 * press, while the crouch wish stays as a flag on the movement component. OnStartCrouch,
 * OnEndCrouch, Landed and OnMovementModeChanged react once a change has taken place. For the
 * network, PreReplication copies the current movement into replicated fields and marks those that
 * changed, and the OnRep functions apply received values on the other side.
 */
#include "GameFramework/Character.h"

#include "Components/CapsuleComponent.h"
// The mesh header uses the animation instance class without including it.
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "Net/UnrealNetwork.h"

#include <cstring>
#include <type_traits>

IMPLEMENT_CLASS(ACharacter, "/Script/Engine", CLASS_None)
IMPLEMENT_ENUM(EMovementMode, "/Script/Engine", MOVE_None, MOVE_Walking, MOVE_NavWalking, MOVE_Falling, MOVE_Swimming, MOVE_Flying,
               MOVE_Custom)

DEFINE_LOG_CATEGORY_STATIC(LogCharacter, Log, All);

// Default subobjects are looked up by name, so subclasses and saved data that refer to these
// components depend on the exact strings.
const FName ACharacter::CapsuleComponentName("CollisionCylinder");
const FName ACharacter::MeshComponentName("CharacterMesh0");
const FName ACharacter::CharacterMovementComponentName("CharMoveComp");

// The capsule comes first because the two later steps need it: the movement component moves it and
// the mesh attaches to it. Each result is checked for null, and the other methods check these
// pointers again before use.
ACharacter::ACharacter(const FObjectInitializer& init) : Super(init)
{
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
    if (CapsuleComponent)
    {
        // The size of a constructed capsule is its default: no body to update yet.
        CapsuleComponent->CapsuleRadius = 34.0f;
        CapsuleComponent->CapsuleHalfHeight = 88.0f;
        CapsuleComponent->SetCollisionProfileName(FName("Pawn"));
        // Characters do not stand on each other's heads.
        CapsuleComponent->CanCharacterStepUpOn = ECB_No;
        CapsuleComponent->bShouldUpdatePhysicsVolume = true;
        CapsuleComponent->bCanEverAffectNavigation = false;
        CapsuleComponent->bDynamicObstacle = true;
        RootComponent = CapsuleComponent;
    }

    // The engine makes the movement before the mesh; the order shows in the owned components.
    CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
    if (CharacterMovement)
    {
        CharacterMovement->UpdatedComponent = CapsuleComponent;
        // Derived from the crouched half height, so a half height of 40 gives an eye height of 32
        // above the capsule's centre. It is computed once here; changing CrouchedHalfHeight later
        // does not update it.
        CrouchedEyeHeight = CharacterMovement->CrouchedHalfHeight * 0.80f;
    }

    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>(MeshComponentName);
    if (Mesh)
    {
        // The pose is needed before the movement runs (root motion, sockets).
        Mesh->PrimaryComponentTick.TickGroup = TG_PrePhysics;
        if (CapsuleComponent) Mesh->SetupAttachment(CapsuleComponent);
        Mesh->SetCollisionProfileName(FName("CharacterMesh"));
        Mesh->bGenerateOverlapEvents = false;
        Mesh->bCanEverAffectNavigation = false;
    }
}

// RepNotify finds its handler by name, so each string given to it must match a function registered
// below. A property flagged CPF_Net here also needs its entry in GetLifetimeReplicatedProps, which
// sets the condition under which it is sent.
void ACharacter::DeclareReflection(FClassBuilder& c)
{
    c.Property("Mesh", &ACharacter::Mesh, CPF_InstancedReference | CPF_BlueprintVisible);
    c.Property("CharacterMovement", &ACharacter::CharacterMovement, CPF_InstancedReference | CPF_BlueprintVisible);
    c.Property("CapsuleComponent", &ACharacter::CapsuleComponent, CPF_InstancedReference | CPF_BlueprintVisible);
    c.Property("bIsCrouched", &ACharacter::bIsCrouched, CPF_Net).RepNotify("OnRep_IsCrouched");
    c.Property("ReplicatedMovementMode", &ACharacter::ReplicatedMovementMode, CPF_Net);
    c.Property("RepRootMotion", &ACharacter::RepRootMotion, CPF_Net).RepNotify("OnRep_RootMotion");
    c.Property("ReplicatedMovement", &ACharacter::ReplicatedMovement, CPF_Net).RepNotify("OnRep_ReplicatedMovement");
    c.Property("ReplicatedServerLastTransformUpdateTimeStamp", &ACharacter::ReplicatedServerLastTransformUpdateTimeStamp, CPF_Net);
    c.Property("CrouchedEyeHeight", &ACharacter::CrouchedEyeHeight, CPF_Edit);
    c.Property("JumpMaxHoldTime", &ACharacter::JumpMaxHoldTime, CPF_Edit | CPF_Net);
    c.Property("JumpMaxCount", &ACharacter::JumpMaxCount, CPF_Edit | CPF_Net);
    c.Property("AnimRootMotionTranslationScale", &ACharacter::AnimRootMotionTranslationScale, CPF_Net);
    c.Property("BaseTranslationOffset", &ACharacter::BaseTranslationOffset);
    c.Property("m_useEpicRootMotionPreReplication", &ACharacter::m_useEpicRootMotionPreReplication);
    c.Function("Jump", &ACharacter::Jump);
    c.Function("StopJumping", &ACharacter::StopJumping);
    c.Function("CanJump", &ACharacter::CanJump);
    c.Function("Crouch", &ACharacter::Crouch);
    c.Function("UnCrouch", &ACharacter::UnCrouch);
    c.Function("LaunchCharacter", &ACharacter::LaunchCharacter);
    c.Function("OnRep_IsCrouched", &ACharacter::OnRep_IsCrouched);
    c.Function("OnRep_RootMotion", &ACharacter::OnRep_RootMotion);
    c.Function("OnRep_ReplicatedMovement", &ACharacter::OnRep_ReplicatedMovement);
}

void ACharacter::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where they are written: an unchanged character is not compared
    FDoRepLifetimeParams marked;
    // With push-based replication a plain assignment is not noticed: code that writes one of these
    // properties must also mark it dirty, as GatherCurrentMovement does, or the new value may not
    // be sent.
    marked.bIsPushBased = true;
    FDoRepLifetimeParams markedSimulated = marked;
    markedSimulated.Condition = COND_SimulatedOnly;
    FDoRepLifetimeParams markedSimulatedOrPhysics = marked;
    markedSimulatedOrPhysics.Condition = COND_SimulatedOrPhysics;
    DOREPLIFETIME_WITH_PARAMS(ACharacter, RepRootMotion, markedSimulated);
    DOREPLIFETIME_WITH_PARAMS(ACharacter, ReplicatedMovement, markedSimulatedOrPhysics);
    DOREPLIFETIME_WITH_PARAMS(ACharacter, ReplicatedServerLastTransformUpdateTimeStamp, markedSimulated);
    DOREPLIFETIME_WITH_PARAMS(ACharacter, ReplicatedMovementMode, markedSimulated);
    DOREPLIFETIME_WITH_PARAMS(ACharacter, bIsCrouched, markedSimulated);
    // No condition is set on these three, so the owning client receives them too; its own CanJump
    // depends on the same hold time and count as the server's.
    DOREPLIFETIME_WITH_PARAMS(ACharacter, JumpMaxHoldTime, marked);
    DOREPLIFETIME_WITH_PARAMS(ACharacter, JumpMaxCount, marked);
    DOREPLIFETIME_WITH_PARAMS(ACharacter, AnimRootMotionTranslationScale, marked);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void ACharacter::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (IsPendingKill()) return;
    if (Mesh)
    {
        // Remembers where the mesh rests relative to the capsule. The crouch handlers later
        // rewrite only the Z of this offset, so X, Y and the rotation stay as captured here.
        BaseTranslationOffset = Mesh->RelativeLocation;
        BaseRotationOffset = Mesh->RelativeRotation.Quaternion();
    }
    if (CharacterMovement && CapsuleComponent) CharacterMovement->UpdateNavAgent();
}

void ACharacter::PossessedBy(AController* newController)
{
    Super::PossessedBy(newController);
    // A new controller starts the jump afresh (a press held for the old one does not carry over).
    ResetJumpState();
}

void ACharacter::UnPossessed()
{
    Super::UnPossessed();
    // A path move asked for by the old controller does not outlive it.
    if (CharacterMovement) CharacterMovement->bHasRequestedVelocity = false;
}

void ACharacter::Restart()
{
    Super::Restart();
    // Cleared explicitly because ResetJumpState keeps the count while the character is falling,
    // and a restart may happen in the air.
    JumpCurrentCount = 0;
    ResetJumpState();
    UnCrouch(true);
    if (CharacterMovement) CharacterMovement->SetDefaultMovementMode();
}

void ACharacter::RecalculateBaseEyeHeight()
{
    // The result depends on bIsCrouched, so the flag must already hold its new value when the
    // crouch handlers call this.
    if (!bIsCrouched) Super::RecalculateBaseEyeHeight();
    else BaseEyeHeight = CrouchedEyeHeight;
}

bool ACharacter::TeleportTo(const FVector& destination, const FRotator& rotation, bool bIsATest, bool bNoCheck)
{
    const bool bTeleported = Super::TeleportTo(destination, rotation, bIsATest, bNoCheck);
    // A failed teleport or a mere test leaves the movement state untouched.
    if (bTeleported && !bIsATest && CharacterMovement)
    {
        // The floor below the new place is looked for again.
        CharacterMovement->bJustTeleported = true;
        CharacterMovement->bForceNextFloorCheck = true;
        // Ground modes rely on a known floor, which the old place can no longer supply. Falling
        // lets the character land again at the destination; swimming or flying carries on
        // unchanged.
        if (CharacterMovement->IsMovingOnGround()) CharacterMovement->SetMovementMode(MOVE_Falling);
    }
    return bTeleported;
}

// ---------------------------------------------------------------------------------------------
// jumping

void ACharacter::Jump()
{
    // Only records the press; the jump itself starts in the next CheckJumpInput. Zeroing the hold
    // time gives each press its full hold.
    bPressedJump = true;
    JumpKeyHoldTime = 0.0f;
}

void ACharacter::StopJumping()
{
    bPressedJump = false;
    ResetJumpState();
}

// Answers two questions: whether a new jump may start, and whether one already running may go on.
// With JumpMaxCount 1, a character that walked off a ledge gets 0 + 1 < 1, so no jump; with 2 it
// still has one in the air. For a held jump the count has already been raised, so a count equal to
// the maximum is accepted as long as bWasJumping is set.
bool ACharacter::CanJump() const
{
    if (bIsCrouched || !CharacterMovement || !CharacterMovement->CanAttemptJump()) return false;
    // A jump held past its hold time, or the count used up, ends the possibility.
    if (!bWasJumping || GetJumpMaxHoldTime() <= 0.0f)
    {
        // Walking off a ledge counts as the first jump of the count.
        if (JumpCurrentCount == 0 && CharacterMovement->IsFalling()) return JumpCurrentCount + 1 < JumpMaxCount;
        return JumpCurrentCount < JumpMaxCount;
    }
    // Holding the key keeps the jump going while the hold time lasts.
    return bPressedJump && JumpKeyHoldTime < GetJumpMaxHoldTime() &&
           (JumpCurrentCount < JumpMaxCount || (bWasJumping && JumpCurrentCount == JumpMaxCount));
}

// Must run before ClearJumpInput in a step: without a hold time, that function drops the press at
// once and the jump would never be tried. For JumpMaxCount 2, a fall from a ledge raises the count
// to 1 here, and the jump that follows raises it to 2, after which CanJump refuses another.
void ACharacter::CheckJumpInput(float deltaTime)
{
    if (!CharacterMovement || !bPressedJump) return;
    // A fall that did not start with a jump uses up the first jump.
    if (JumpCurrentCount == 0 && CharacterMovement->IsFalling()) JumpCurrentCount++;
    // CanJump is tested first, so DoJump is not called when the jump is refused. During a hold,
    // DoJump is called again on every step that CanJump still allows.
    const bool bDidJump = CanJump() && CharacterMovement->DoJump(bClientUpdating);
    if (bDidJump)
    {
        // Only the first tick of a held jump counts it.
        if (!bWasJumping)
        {
            JumpCurrentCount++;
            JumpForceTimeRemaining = GetJumpMaxHoldTime();
            OnJumped();
        }
    }
    // Marks the next step as a continuation rather than a new jump. The early return above skips
    // this line, so after a release it is ClearJumpInput that lowers the flag.
    bWasJumping = bDidJump;
}

// Adds the step to the hold time after the jump was tried. With a hold time of 0.25 and steps of
// 0.1, CheckJumpInput sees 0, 0.1 and 0.2; the third addition passes 0.25 and drops the press. The
// step after that takes the other branch and ends the jump's force and its held state.
void ACharacter::ClearJumpInput(float deltaTime)
{
    if (bPressedJump)
    {
        JumpKeyHoldTime += deltaTime;
        // Released automatically once held for the longest hold (at once without hold time).
        if (JumpKeyHoldTime >= GetJumpMaxHoldTime()) bPressedJump = false;
    }
    else
    {
        JumpForceTimeRemaining = 0.0f;
        bWasJumping = false;
    }
}

void ACharacter::ResetJumpState()
{
    bPressedJump = false;
    bWasJumping = false;
    JumpKeyHoldTime = 0.0f;
    JumpForceTimeRemaining = 0.0f;
    // The count survives while falling, otherwise releasing and pressing the key in the air would
    // give unlimited jumps. It returns to zero once the character is no longer falling, usually
    // through OnMovementModeChanged on landing.
    if (CharacterMovement && !CharacterMovement->IsFalling()) JumpCurrentCount = 0;
}

bool ACharacter::IsJumpProvidingForce() const
{
    return JumpForceTimeRemaining > 0.0f;
}

// ---------------------------------------------------------------------------------------------
// crouching

bool ACharacter::CanCrouch() const
{
    // Refused while physics simulates the capsule, since its motion is then not driven by the
    // movement component. An already crouched character also gets false, so this is not a test for
    // being crouched.
    return !bIsCrouched && CharacterMovement && CharacterMovement->CanEverCrouch() && GetRootComponent() &&
           !(CapsuleComponent && CapsuleComponent->IsSimulatingPhysics());
}

void ACharacter::Crouch(bool bClientSimulation)
{
    // Sets a wish only; bIsCrouched and the capsule are not changed here.
    if (CharacterMovement && CanCrouch()) CharacterMovement->bWantsToCrouch = true;
}

void ACharacter::UnCrouch(bool bClientSimulation)
{
    // Needs no check like CanCrouch: withdrawing the wish is harmless when the character already
    // stands.
    if (CharacterMovement) CharacterMovement->bWantsToCrouch = false;
}

void ACharacter::OnStartCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust)
{
    RecalculateBaseEyeHeight();
    const ACharacter* defaults = GetClass()->GetDefaultObject<ACharacter>();
    USkeletalMeshComponent* mesh = Mesh;
    const USkeletalMeshComponent* defaultMesh = defaults->Mesh;
    if (mesh && defaultMesh)
    {
        // The capsule's centre went down by the adjustment: the mesh goes up by it to keep its feet.
        mesh->SetRelativeLocation(FVector(mesh->RelativeLocation.X, mesh->RelativeLocation.Y, defaultMesh->RelativeLocation.Z + halfHeightAdjust));
        BaseTranslationOffset.Z = mesh->RelativeLocation.Z;
    }
    else
    {
        BaseTranslationOffset.Z = defaults->BaseTranslationOffset.Z + halfHeightAdjust;
    }
    K2_OnStartCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

void ACharacter::OnEndCrouch(float halfHeightAdjust, float scaledHalfHeightAdjust)
{
    RecalculateBaseEyeHeight();
    const ACharacter* defaults = GetClass()->GetDefaultObject<ACharacter>();
    USkeletalMeshComponent* mesh = Mesh;
    const USkeletalMeshComponent* defaultMesh = defaults->Mesh;
    if (mesh && defaultMesh)
    {
        // Restores the default Z directly instead of subtracting the adjustment, so no rounding or
        // missed call can leave the mesh displaced.
        mesh->SetRelativeLocation(FVector(mesh->RelativeLocation.X, mesh->RelativeLocation.Y, defaultMesh->RelativeLocation.Z));
        BaseTranslationOffset.Z = mesh->RelativeLocation.Z;
    }
    else
    {
        BaseTranslationOffset.Z = defaults->BaseTranslationOffset.Z;
    }
    K2_OnEndCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

// ---------------------------------------------------------------------------------------------
// movement events

void ACharacter::LaunchCharacter(FVector launchVelocity, bool bXYOverride, bool bZOverride)
{
    if (!CharacterMovement) return;
    // Each axis group is either added to the current velocity or replaces it. Moving at (300, 0,
    // -200), a launch of (0, 0, 500) gives (300, 0, 300); with bZOverride the fall is discarded
    // and the result is (300, 0, 500).
    FVector finalVelocity = launchVelocity;
    const FVector current = GetVelocity();
    if (!bXYOverride)
    {
        finalVelocity.X += current.X;
        finalVelocity.Y += current.Y;
    }
    if (!bZOverride) finalVelocity.Z += current.Z;
    CharacterMovement->Launch(finalVelocity);
    // The event receives the velocity that was asked for, not the combined one handed to the
    // movement component.
    OnLaunched(launchVelocity, bXYOverride, bZOverride);
}

void ACharacter::Landed(const FHitResult& hit)
{
    OnLanded(hit);
    LandedDelegate.Broadcast(hit);
}

void ACharacter::OnMovementModeChanged(EMovementMode prevMovementMode, uint8 previousCustomMode)
{
    // A jump still held keeps its state while in the air; anything else starts over.
    if (!bPressedJump || !CharacterMovement || !CharacterMovement->IsFalling()) ResetJumpState();
    if (CharacterMovement)
    {
        // Runs after the jump state was settled above, so handlers of this event and of the
        // delegate see the jump count already cleared on landing.
        K2_OnMovementModeChanged(prevMovementMode, CharacterMovement->MovementMode, previousCustomMode, CharacterMovement->CustomMovementMode);
    }
    MovementModeChangedDelegate.Broadcast(this, prevMovementMode, previousCustomMode);
}

void ACharacter::SetBase(UPrimitiveComponent* newBase, FName boneName)
{
    BasedMovement.MovementBase = newBase;
    // Without a base the bone name is cleared too, so no stale bone remains paired with a null
    // base.
    BasedMovement.BoneName = newBase ? boneName : NAME_None;
}

// ---------------------------------------------------------------------------------------------
// replication records

void ACharacter::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // An attached character is gathered even when bReplicateMovement is off.
    if (bReplicateMovement || (RootComponent && RootComponent->GetAttachParent())) GatherCurrentMovement();
}

void ACharacter::GatherCurrentMovement()
{
    // each part is marked only when its bytes moved (-0 is not 0 on the wire)
    FRepMovement movement = ReplicatedMovement;
    // The record began as a copy of the last one sent, so fields not assigned here compare equal
    // and cannot cause a send by themselves.
    movement.Location = GetActorLocation();
    movement.Rotation = GetActorRotation();
    movement.LinearVelocity = GetVelocity();
    movement.AngularVelocity = FVector::ZeroVector;
    movement.bRepPhysics = CapsuleComponent && CapsuleComponent->IsSimulatingPhysics();
    // The byte comparison below is only meaningful for a type that can be copied as raw bytes;
    // adding a member such as a string or an array stops the build here.
    static_assert(std::is_trivially_copyable_v<FRepMovement>);
    if (std::memcmp(&movement, &ReplicatedMovement, sizeof(FRepMovement)) != 0)
    {
        ReplicatedMovement = movement;
        MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, ReplicatedMovement, this);
    }
    if (CharacterMovement)
    {
        // Packs both values into one byte: mode 3 with sub-mode 2 gives 3 | 32 = 35, which
        // OnRep_ReplicatedMovement splits back into 35 & 15 = 3 and 35 >> 4 = 2. Each half has
        // four bits, so sub-modes must stay within 0 to 15.
        const uint8 mode = static_cast<uint8>(CharacterMovement->MovementMode) | static_cast<uint8>(CharacterMovement->CustomMovementMode << 4);
        if (mode != ReplicatedMovementMode)
        {
            ReplicatedMovementMode = mode;
            MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, ReplicatedMovementMode, this);
        }
    }
    if (UWorld* world = GetWorld())
    {
        const float now = world->GetTimeSeconds();
        if (std::memcmp(&now, &ReplicatedServerLastTransformUpdateTimeStamp, sizeof(float)) != 0)
        {
            ReplicatedServerLastTransformUpdateTimeStamp = now;
            MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, ReplicatedServerLastTransformUpdateTimeStamp, this);
        }
    }
}

void ACharacter::OnRep_ReplicatedMovement()
{
    // Only simulated proxies take their movement from this record; for other roles it is ignored.
    if (Role != ROLE_SimulatedProxy) return;
    if (CharacterMovement) CharacterMovement->PostNetReceiveVelocity(ReplicatedMovement.LinearVelocity);
    PostNetReceiveLocationAndRotation();
    if (CharacterMovement)
    {
        // The low four bits are the mode, the high four the custom sub-mode.
        const uint8 mode = ReplicatedMovementMode & 0x0F;
        // Four bits can hold values beyond the enumeration, so anything from MOVE_MAX up is
        // dropped and the current mode stays. ReplicatedMovementMode has no notify of its own; it
        // is applied here.
        if (mode < MOVE_MAX) CharacterMovement->SetMovementMode(static_cast<EMovementMode>(mode), ReplicatedMovementMode >> 4);
        CharacterMovement->bJustTeleported = true;
    }
}

void ACharacter::PostNetReceiveLocationAndRotation()
{
    // Moves without a sweep, so geometry in between cannot stop the character short of the
    // received place.
    SetActorLocationAndRotation(ReplicatedMovement.Location, ReplicatedMovement.Rotation, false, nullptr, ETeleportType::TeleportPhysics);
}

void ACharacter::PostNetReceiveTransform(const FVector& location, const FRotator& rotation)
{
    // An owning client that steers its own movement keeps its local rotation, so a received one
    // does not turn it away from where the player is looking; the location is taken in either
    // case.
    const bool bFacesOwnView = CharacterMovement && CharacterMovement->IsOwningClientMovement();
    SetActorLocationAndRotation(location, bFacesOwnView ? GetActorRotation() : rotation);
}

void ACharacter::OnRep_IsCrouched()
{
    // The flag has already changed by the time this runs. The movement component is called
    // directly, rather than through the wish set by Crouch, to bring the rest of the character in
    // line with it.
    if (!CharacterMovement) return;
    if (bIsCrouched) CharacterMovement->Crouch(true);
    else CharacterMovement->UnCrouch(true);
}

void ACharacter::OnRep_RootMotion()
{
    if (Role != ROLE_SimulatedProxy) return;
    if (RepRootMotion.bIsActive || RepRootMotion.m_useCheapMovement) ReceiveReplicatedRootMotion(RepRootMotion);
}

// Location and rotation can each be relative to the movement base, independently of the other.
// With an unrotated, unscaled base at (100, 0, 0), a relative location of (10, 0, 50) becomes
// (110, 0, 50). Without a base both values are used as world values, whatever the flags say.
void ACharacter::ReceiveReplicatedRootMotion(const FRepRootMotionMontage& rootMotion)
{
    if (Role != ROLE_SimulatedProxy) return;
    FVector location = rootMotion.Location;
    FRotator rotation = rootMotion.Rotation;
    if (rootMotion.MovementBase && (rootMotion.bRelativePosition || rootMotion.bRelativeRotation))
    {
        const FTransform baseTransform = rootMotion.MovementBase->GetComponentTransform();
        if (rootMotion.bRelativePosition) location = baseTransform.TransformPosition(location);
        // The order matters: the base's rotation on the left is applied after the relative one,
        // which turns a rotation local to the base into a world rotation.
        if (rootMotion.bRelativeRotation) rotation = (baseTransform.GetRotation() * rotation.Quaternion()).Rotator();
    }
    SetActorLocationAndRotation(location, rotation, false, nullptr, ETeleportType::TeleportPhysics);
}

bool ACharacter::IsPlayingRootMotion() const
{
    // Root motion may come from a local animation or from the replicated record, which covers a
    // proxy whose movement component reports none.
    return (CharacterMovement && CharacterMovement->HasAnimRootMotion()) || RepRootMotion.HasRootMotion();
}
