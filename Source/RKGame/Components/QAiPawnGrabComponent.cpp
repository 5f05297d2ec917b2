/*
 * Lets AI pawns grab on to sockets of the owning actor, usually a vehicle, hurt it while they
 * hold, and drop off again. SetupGrabLocation ties a trigger volume to a socket; an overlap there
 * queues a pending attach, which the next tick claims in TryToAttach and multicasts, so that each
 * machine welds its own copy of the pawn. On the server the tick then deals damage and checks spin
 * and speed. Every release goes through Detach, which undoes the attachment and empties the
 * location for the next pawn.
 */
#include "Components/QAiPawnGrabComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/PhysicsConstraintComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameDebugFlags.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Actor.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/GameplayStatics.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Pawn/QTraitReplicationData.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <utility>

IMPLEMENT_CLASS(UQAiPawnGrabComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQAiPawnGrabLocation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQAiPawnGrabComponentPendingAttach, "/Script/RKGame")

int32 UQAiPawnGrabComponent::s_constraintCounter = 0;

void FQAiPawnGrabLocation::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_supportTypes", &FQAiPawnGrabLocation::m_supportTypes);
}

void FQAiPawnGrabComponentPendingAttach::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pawn", &FQAiPawnGrabComponentPendingAttach::m_pawn);
}

// An empty type list supports no pawn at all.
bool FQAiPawnGrabLocation::SupportsPawn(const AQPawnAI* pawn) const
{
    return pawn && m_supportTypes.Contains(pawn->GetEnemyType());
}

// Claims the location. The holder is a weak reference, so a destroyed pawn no longer counts and
// the location can be taken again. A second claim is refused even for the same pawn, and leaves
// the damage timer running.
bool FQAiPawnGrabLocation::SetGrabbingPawn(AQPawnAI* pawn)
{
    if (m_grabbingPawn.IsValid()) return false;
    m_grabbingPawn = pawn;
    m_damageTimer = 0.0f;
    return true;
}

bool FQAiPawnGrabLocation::SetConstraint(UPhysicsConstraintComponent* constraint)
{
    if (m_constraint.IsValid()) return false;
    m_constraint = constraint;
    return true;
}

// Clears only the state of the current grab. Trigger, socket and damage settings stay, so the
// location can be used again, and the detach countdown is set anew by the next TryToAttach. The
// weld is destroyed here, so nobody may keep using it afterwards.
void FQAiPawnGrabLocation::Reset()
{
    m_grabbingPawn.Reset();
    m_damageTimer = 0.0f;
    if (UActorComponent* constraint = m_constraint.Get()) constraint->DestroyComponent();
    m_constraint.Reset();
}

namespace
{
FString GrabOwnerName(const AActor* owner)
{
    return owner ? owner->GetName() : FString("None");
}

// Null both when the pawn names no such trait and when the lookup finds none; callers have to test
// the result.
UQTrait* SpecialIdleTrait(const AQPawnAI& pawn)
{
    return pawn.m_traitSpecialIdleInteractionName.IsNone() ? nullptr : pawn.GetTraitByName(pawn.m_traitSpecialIdleInteractionName);
}

void CancelSpecialIdleTrait(const AQPawnAI& pawn)
{
    UQTrait* trait = SpecialIdleTrait(pawn);
    if (trait && trait->IsTraitRunning()) trait->CancelTrait();
}

void StopCapsulePhysics(const AQPawnAI& pawn)
{
    UCapsuleComponent* capsule = pawn.GetCapsuleComponent();
    if (capsule && capsule->IsSimulatingPhysics()) capsule->SetSimulatePhysics(false);
}

// Tells the animation which socket the pawn hangs on; Detach passes -1 for none. A mesh without
// this kind of animation instance is skipped.
void SetGrabSocketId(const AQPawnAI& pawn, int32 socketId)
{
    const USkeletalMeshComponent* mesh = pawn.GetMesh();
    if (UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr) anim->m_grabSocketId = socketId;
}

// The speed is taken without its sign, so reversing counts like driving forward: -600 gives 600. A
// vehicle without a movement component counts as standing still.
float VehicleSpeed(const AQVehicle& vehicle)
{
    return vehicle.m_vehicleMovement ? FMath::Abs(vehicle.m_vehicleMovement->GetForwardSpeed()) : 0.0f;
}
}  // namespace

UQAiPawnGrabComponent::UQAiPawnGrabComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    bAutoActivate = true;
    // Default bones, both legs from the hip down, that are made dynamic during a grab so that they
    // dangle while the rest stays animated.
    m_ragdollBones = {FName("Leg_L"), FName("Knee_L"), FName("Ankle_L"), FName("Ball_L"),
                      FName("Leg_R"), FName("Knee_R"), FName("Ankle_R"), FName("Ball_R")};
}

void UQAiPawnGrabComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQAiPawnGrabComponent;
    const auto edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_detachDamageType", &T::m_detachDamageType, edit);
    c.Property("m_ragdollBones", &T::m_ragdollBones, edit);
    c.Property("m_boneApplyDamageAt", &T::m_boneApplyDamageAt, edit);
    c.Property("m_detachBlendoutRagdollTime", &T::m_detachBlendoutRagdollTime, edit);
    c.Property("m_linearBreakThreshold", &T::m_linearBreakThreshold, edit);
    c.Property("m_angularBreakThresholdSquared", &T::m_angularBreakThresholdSquared, edit);
    c.Property("m_angularBreakThresholdSquaredHighSpeed", &T::m_angularBreakThresholdSquaredHighSpeed, edit);
    c.Property("m_highSpeedLowerLimit", &T::m_highSpeedLowerLimit, edit);
    c.Property("m_boneConstraint1", &T::m_boneConstraint1, edit);
    c.Property("m_boneConstraint2", &T::m_boneConstraint2, edit);
    c.Property("m_pendingAttach", &T::m_pendingAttach);
    c.Property("m_grabLocations", &T::m_grabLocations);
    c.Property("m_blockedGrabLocations", &T::m_blockedGrabLocations);
    c.Function("SetupGrabLocation", &T::SetupGrabLocation, FUNC_BlueprintCallable);
    c.Function("OnTriggerOverlap", &T::OnTriggerOverlap, FUNC_BlueprintCallable);
    c.Function("HandleTriggerBeginOverlap", &T::HandleTriggerBeginOverlap);
    c.Function("OnPawnJointBroken", &T::OnPawnJointBroken, FUNC_BlueprintCallable);
    c.Function("DetachAll", &T::DetachAll, FUNC_BlueprintCallable);
    c.Function("PlayerLeftVehicle", &T::PlayerLeftVehicle, FUNC_BlueprintCallable);
    c.Function("IsPawnGrabbing", &T::IsPawnGrabbing, FUNC_BlueprintCallable);
    c.Function("IsAnyPawnGrabbing", &T::IsAnyPawnGrabbing, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// locations and overlaps

void UQAiPawnGrabComponent::SetupGrabLocation(FName socketName, int32 socketId, UPrimitiveComponent* triggerVolume,
                                              const TArray<QE_EnemyType>& enemyTypes, float damagePerHit, float damageIntervalInSec,
                                              TSubclassOf<UQDamageType> damageType)
{
    AActor* owner = GetOwner();
    const FString ownerName = GrabOwnerName(owner);
    if (socketName.IsNone())
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Socket name is NONE. Actor=%s", *ownerName);
        return;
    }
    if (!triggerVolume)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Missing trigger volume. Actor=%s", *ownerName);
        return;
    }
    if (!owner || !owner->GetRootComponent())
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Owner missing or invalid (no root component). Actor=%s", *ownerName);
        return;
    }
    // Checked at setup so that a misspelt socket shows up here; TryToAttach checks again, as the
    // root may have changed by then.
    if (!owner->GetRootComponent()->DoesSocketExist(socketName))
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Socket does not exist. Socket=%s, Actor=%s", *socketName.ToString(),
               *ownerName);
        return;
    }
    // The reference is good only until the array grows again, so it must not be kept beyond this
    // call.
    FQAiPawnGrabLocation& location = m_grabLocations.Emplace_GetRef();
    location.m_triggerVolume = triggerVolume;
    location.m_supportTypes = enemyTypes;
    location.m_socketName = socketName;
    location.m_socketId = socketId;
    location.m_damagePerHit = damagePerHit;
    location.m_damageIntervalInSec = damageIntervalInSec;
    location.m_damageType = damageType;
    // Unique binding keeps a trigger that is set up twice from reporting each overlap twice. The
    // lookup by trigger returns the first match, so each location needs a trigger of its own.
    triggerVolume->OnComponentBeginOverlap.AddUniqueDynamic(this, &UQAiPawnGrabComponent::HandleTriggerBeginOverlap);
}

// Adapts the engine's event to OnTriggerOverlap. What is passed on as the component is the trigger
// itself, not the pawn's component, because the location is looked up by trigger.
void UQAiPawnGrabComponent::HandleTriggerBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                                      int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult)
{
    OnTriggerOverlap(otherActor, overlappedComponent, otherBodyIndex, bFromSweep, sweepResult);
}

void UQAiPawnGrabComponent::OnTriggerOverlap(AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                                             const FHitResult& SweepResult)
{
    AQPawnAI* pawn = Cast<AQPawnAI>(OtherActor);
    if (!pawn)
    {
        UE_LOG(LogQVehicle, Warning,
               "UQAiPawnGrabComponent::OnActorOverlap. Performance warning. Trigger volumes for vehicle pawn grab locations should not trigger "
               "overlap with non AI pawns as those are not relevant.");
        return;
    }
    // Without authority over the pawn nothing is queued here. The overlap is handed to the local
    // player's controller with its arguments unchanged, and this call ends.
    if (!pawn->HasAuthority())
    {
        AQPlayerController* player = Cast<AQPlayerController>(UQKismetFunctionLibrary::GetFirstLocalPlayerController(this));
        if (!player)
        {
            UE_LOG(LogQVehicle, Error, " No valid player when triggering an overlap on client. Aborting UQAiPawnGrabComponent::OnTriggerOverlap");
            return;
        }
        player->ServerInitiateCarGrab(this, OtherActor, OtherComp, OtherBodyIndex, bFromSweep, SweepResult);
        return;
    }
    if (IsPawnGrabbing(pawn))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::OnActorOverlap. Pawn is already grabbing one of the components locations. Ignoring overlap.");
        return;
    }
    // Only vehicles have this test; other owners can be grabbed at any time. The vehicle must be
    // under control and no faster than the pawn's own limit: with a limit of 500, a speed of 500
    // passes and 501 does not. A pawn without a data row cannot grab a vehicle.
    if (const AQVehicle* vehicle = Cast<AQVehicle>(GetOwner()))
    {
        const FQS_CharacterDataTableRow* row = pawn->GetCharacterData();
        if (!vehicle->IsControlled() || !row || VehicleSpeed(*vehicle) > row->m_maxCarGrabVehicleSpeed) return;
    }
    FQAiPawnGrabLocation* location = FindGrabLocationByTrigger(OtherComp);
    if (!location)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::OnActorOverlap. Unknown pawn grab location trigger volume. Actor=%s",
               *GrabOwnerName(GetOwner()));
        return;
    }
    if (!location->SupportsPawn(pawn))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::OnActorOverlap. Pawn is not a supported enemy type for this location. Ignoring overlap.");
        return;
    }
    // The attachment waits for the tick instead of moving the pawn and building physics inside the
    // overlap callback.
    FQAiPawnGrabComponentPendingAttach& pending = m_pendingAttach.Emplace_GetRef();
    pending.m_pawn = pawn;
    // The location is stored as an index, because the array may grow before the tick and a pointer
    // into it would then dangle.
    pending.m_grabLocation = static_cast<int32>(location - m_grabLocations.GetData());
}

// ---------------------------------------------------------------------------------------------
// tick

void UQAiPawnGrabComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AActor* owner = GetOwner();
    if (!owner)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::TickComponent. Internal Error. Unassigned grab component");
        return;
    }
    // entries the attachment adds while this runs wait for the next tick
    TArray<FQAiPawnGrabComponentPendingAttach> pending = std::move(m_pendingAttach);
    // A moved-from array is not promised to be empty, so it is reset before new entries can
    // arrive.
    m_pendingAttach.Reset();
    for (const FQAiPawnGrabComponentPendingAttach& entry : pending)
    {
        AQPawnAI* pawn = entry.m_pawn.Get();
        // The pawn may have died or been destroyed since the overlap, so the weak reference and
        // the index are both tested again.
        if (!m_grabLocations.IsValidIndex(entry.m_grabLocation) || !pawn || pawn->IsDead()) continue;
        if (TryToAttach(m_grabLocations[entry.m_grabLocation], pawn)) continue;
        // A pawn that did not get the location must not stay in the grab pose or with a simulated
        // capsule.
        CancelSpecialIdleTrait(*pawn);
        StopCapsulePhysics(*pawn);
    }
    // Everything below is the server's work and is needed only while somebody holds on. The
    // angular accumulator is not advanced in the meantime.
    if (!owner->HasAuthority() || !IsAnyPawnGrabbing()) return;
    ApplyGrabDamage(owner, deltaTime);
    AQVehicle* vehicle = Cast<AQVehicle>(owner);
    if (!vehicle) return;
    // In debug mode the check runs each tick, because it also draws the text that shows the
    // current values.
    if (QGameDebugFlags::s_debugVehicle)
    {
        CheckAngularBreak(vehicle);
    }
    else
    {
        m_angularCheckAccumulator += deltaTime;
        // The remainder is kept so that the checks hold their average rate, but a long tick makes
        // only one check, since the velocity read would be the same. With an interval of 0.25, an
        // accumulated 0.6 leaves 0.1 after one check.
        if (m_angularCheckAccumulator >= AngularCheckInterval)
        {
            while (m_angularCheckAccumulator >= AngularCheckInterval) m_angularCheckAccumulator -= AngularCheckInterval;
            CheckAngularBreak(vehicle);
        }
    }
    // Runs on each tick, outside the angular interval, because it counts down by this tick's time.
    UpdateSpeedDetach(vehicle, deltaTime);
}

// ---------------------------------------------------------------------------------------------
// attaching

bool UQAiPawnGrabComponent::TryToAttach(FQAiPawnGrabLocation& location, AQPawnAI* pawn)
{
    if (!pawn)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::TryToAttach. Missing pawn.");
        return false;
    }
    if (location.m_socketName.IsNone())
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::TryToAttach. Aborting attachment. Invalid grab location.");
        return false;
    }
    // Blocking goes by socket name, so a blocked location stays set up and its trigger still
    // reports; only the attachment is refused.
    if (m_blockedGrabLocations.Contains(location.m_socketName))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::TryToAttach. Aborting attachment. Grab location is blocked.");
        return false;
    }
    if (!location.SetGrabbingPawn(pawn))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::TryToAttach. Pawn grab location is already taken.");
        return false;
    }
    const FQS_CharacterDataTableRow* row = pawn->GetCharacterData();
    // Starts the full grace time that UpdateSpeedDetach counts down. The 0 for a missing row does
    // not cause a release, as that method skips pawns without a row.
    location.m_detachCountdown = row ? row->m_maxCarGrabPendingAIDeAttachTime : 0.0f;
    StopCapsulePhysics(*pawn);
    AActor* owner = GetOwner();
    if (!owner)
    {
        UE_LOG(LogQVehicle, Error, "UQAiPawnGrabComponent::TryToAttach. Internal Error. Unassigned grab component");
        return false;
    }
    const USceneComponent* root = owner->GetRootComponent();
    if (!root || !root->DoesSocketExist(location.m_socketName))
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::TryToAttach. Pawn grab target socket does not exist. Socket=%s",
               *location.m_socketName.ToString());
        return false;
    }
    UPrimitiveComponent* trigger = location.m_triggerVolume.Get();
    if (!trigger)
    {
        UE_LOG(LogQVehicle, Warning,
               "UQAiPawnGrabComponent::TryToAttach. Volume that encompasses the car grab grab is not valid for socket. Aborting: Socket=%s",
               *location.m_socketName.ToString());
        return false;
    }
    // Trigger and pawn are sent because each machine finds its own location entry from the
    // trigger. The true below means that the attachment was sent out, not that the pawn holds: the
    // implementation may still let go if the pawn cannot be moved.
    MulticastAttachAIPawnToCarGrabLocation(trigger, pawn);
    return true;
}

// Runs on the server and on the clients. The steps are ordered: the pawn is first moved to the
// socket, then its own movement is stopped, then its capsule becomes a physics body, and only then
// is the weld made, so that it fixes the pawn in the right place.
void UQAiPawnGrabComponent::MulticastAttachAIPawnToCarGrabLocation_Implementation(UPrimitiveComponent* primitiveComponent, APawn* pawn)
{
    AQPawnAI* attachingPawn = Cast<AQPawnAI>(pawn);
    if (!primitiveComponent || !attachingPawn)
    {
        UE_LOG(LogQVehicle, Warning,
               "UQAiPawnGrabComponent::MulticastAttachAIPawnToCarGrabLocation. Invalid primitive component or attaching pawn to car grab. Aborting ");
        return;
    }
    AActor* owner = GetOwner();
    if (!owner)
    {
        UE_LOG(LogQVehicle, Error, "UQAiPawnGrabComponent::MulticastAttachAIPawnToCarGrabLocation. Internal Error. Invalid owner");
        return;
    }
    FQAiPawnGrabLocation* location = FindGrabLocationByTrigger(primitiveComponent);
    if (!location)
    {
        UE_LOG(LogQVehicle, Error, "UQAiPawnGrabComponent::MulticastAttachAIPawnToCarGrabLocation. Internal Error. Could not find valid grab location.");
        return;
    }
    USceneComponent* root = owner->GetRootComponent();
    // The identity value only fills the variable when there is no root; the next condition gives
    // up in that case before it is used.
    const FTransform socket = root ? root->GetSocketTransform(location->m_socketName) : FTransform::Identity;
    // The move is done without a sweep, so the vehicle's own collision does not stop the pawn
    // short of the socket.
    if (!root || !attachingPawn->SetActorLocationAndRotation(socket.GetLocation(), socket.Rotator(), false))
    {
        UE_LOG(LogQVehicle, Verbose,
               "UQAiPawnGrabComponent::MulticastAttachAIPawnToCarGrabLocation. Aborting attachment. Can't move pawn to target grab location.");
        Detach(*location, 0.0f);
        return;
    }
    SetGrabSocketId(*attachingPawn, location->m_socketId);
    // Character movement is switched off so that it does not work against the weld.
    if (UCharacterMovementComponent* movement = attachingPawn->GetCharacterMovement()) movement->SetMovementMode(MOVE_None);
    // Each machine's weld now carries its own copy of the pawn; replicated positions would pull
    // against it. Detach turns replication back on.
    attachingPawn->SetReplicateMovement(false);
    // Removed before it is added so that a repeated attachment leaves one binding.
    attachingPawn->OnDied.RemoveAll(this);
    attachingPawn->OnDied.AddUObject(this, &UQAiPawnGrabComponent::OnPawnDied);
    UCapsuleComponent* capsule = attachingPawn->GetCapsuleComponent();
    if (capsule) capsule->SetSimulatePhysics(true);

    // The weld is set up completely before it is registered and initialized, because the physics
    // joint is built from these settings. Bones, break limit and locked motions therefore have to
    // stay above InitComponentConstraint.
    UPhysicsConstraintComponent* constraint = NewObject<UPhysicsConstraintComponent>(owner);
    constraint->SetConstrainedActors(owner, attachingPawn);
    // The index is how OnPawnJointBroken finds the location again. The counter is shared by all
    // grab components and counts up before use, so the first weld gets 1.
    constraint->ConstraintIndex = ++s_constraintCounter;
    // A threshold of 0 or less makes the weld unbreakable by linear force; the pawn can still be
    // released by the other checks.
    constraint->SetLinearBreakable(m_linearBreakThreshold > 0.0f, m_linearBreakThreshold);
    constraint->ConstraintInstance.ConstraintBone1 = m_boneConstraint1;
    constraint->ConstraintInstance.ConstraintBone2 = m_boneConstraint2;
    constraint->ConstraintInstance.bDisableCollision = true;
    constraint->LockAllMotions();
    owner->AddOwnedComponent(constraint);
    constraint->RegisterComponent();
    constraint->InitComponentConstraint();
    constraint->OnConstraintBroken.AddUniqueDynamic(this, &UQAiPawnGrabComponent::OnPawnJointBroken);
    location->SetConstraint(constraint);
    // On the server TryToAttach has already claimed the location, so this call is refused and
    // changes nothing. On a client it is what records the holder.
    location->SetGrabbingPawn(attachingPawn);
    if (!constraint->HasConstraint())
    {
        // without bodies to weld the pawn rides on the socket instead
        if (capsule) capsule->SetSimulatePhysics(false);
        // This attachment is the reason why Detach looks for an attach parent; a welded pawn is
        // not attached to the root in this way.
        attachingPawn->AttachToComponent(root, FAttachmentTransformRules::SnapToTargetNotIncludingScale, location->m_socketName);
    }

    if (!m_ragdollBones.IsEmpty()) attachingPawn->SetNamedBodiesDynamic(m_ragdollBones, 0.9f, false);
    UQTrait* trait = SpecialIdleTrait(*attachingPawn);
    if (trait && !trait->IsTraitRunning())
    {
        // The special action is set before the trait starts, so it is already in place while the
        // trait activates. A trait that is already running is not restarted.
        attachingPawn->SetSpecialAction(QAISA_Grab);
        FQS_TraitExecutionData data;
        data.m_byteParam1 = QAISA_Grab;
        trait->ActivateTrait(data);
    }
}

// ---------------------------------------------------------------------------------------------
// releasing

void UQAiPawnGrabComponent::Detach(FQAiPawnGrabLocation& location, float damageMultiplier)
{
    // The pawn is kept in a local because the location is emptied at the end. Without a live
    // holder only the weld and the location's grab state are cleared, which is why DetachAll can
    // call this for free locations too.
    AQPawnAI* released = location.m_grabbingPawn.Get();
    // the clients' copies were attached by the multicast and do not follow the server's release; told
    // first, while the location still names its holder and before damage may kill and tear it off
    const AActor* grabOwner = GetOwner();
    if (released && grabOwner && grabOwner->HasAuthority()) MulticastDetachAIPawnFromCarGrabLocation(location.m_triggerVolume.Get(), released);
    if (AQPawnAI* pawn = released)
    {
        // Must come before the damage below. The location still names this pawn, so if the damage
        // killed it while bound, OnPawnDied would call Detach for the same location again from
        // inside this call.
        pawn->OnDied.RemoveAll(this);
        pawn->SetReplicateMovement(true);
        if (USceneComponent* root = pawn->GetRootComponent(); root && root->GetAttachParent())
            root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        SetGrabSocketId(*pawn, -1);
        // The pawn lets go in mid-air, so it goes on as falling instead of standing still with
        // movement off.
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->SetMovementMode(MOVE_Falling);
        CancelSpecialIdleTrait(*pawn);
        pawn->BlendoutRagdoll(m_detachBlendoutRagdollTime, QRA_Gameplay);
        StopCapsulePhysics(*pawn);
        // Damage belongs to the server and to a positive multiplier. Only the angular break passes
        // one, 1.0; the other releases pass 0 and let the pawn drop without damage from here.
        if (pawn->HasAuthority() && damageMultiplier > 0.0f)
        {
            AActor* owner = GetOwner();
            const UClass* damageClass = m_detachDamageType.Get();
            if (!owner)
            {
                UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::Detach. Component owner missing.");
            }
            else if (!damageClass || !damageClass->IsChildOf(UQDamageType::StaticClass()))
            {
                UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::Detach. Unable to inflict damage during detachment. Damage type is missing.");
            }
            else
            {
                // Points from the owner to the pawn, so the hit faces away from the vehicle; it is
                // a zero vector if both are at the same spot.
                const FVector normal = (pawn->GetActorLocation() - owner->GetActorLocation()).GetSafeNormal();
                const FHitResult hit = UQKismetFunctionLibrary::MakeHitResult(pawn->GetActorLocation(), normal, nullptr, pawn,
                                                                              Cast<UPrimitiveComponent>(pawn->GetRootComponent()), NAME_None);
                const AQVehicle* vehicle = Cast<AQVehicle>(owner);
                AController* instigator = vehicle ? vehicle->GetControllingPlayerController() : nullptr;
                // The amount scales with maximum health, not current health: 200 maximum health
                // and a multiplier of 1.0 ask for 200 damage. The vehicle's controlling player, if
                // there is one, is named as the instigator.
                UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(pawn, pawn->GetMaxHealth() * damageMultiplier, 0.0f, FVector::ZeroVector,
                                                                            hit, instigator, owner, m_detachDamageType.Get());
            }
        }
    }
    // Unbound before the reset destroys the weld, so taking it down cannot come back as a broken
    // joint.
    if (UPhysicsConstraintComponent* constraint = location.m_constraint.Get())
        constraint->OnConstraintBroken.RemoveDynamic(this, &UQAiPawnGrabComponent::OnPawnJointBroken);
    location.Reset();
}

// The client half of a release. It uses Detach as well, which sends nothing further from here
// because the owner has no authority, and passes 0 because the server deals the damage.
void UQAiPawnGrabComponent::MulticastDetachAIPawnFromCarGrabLocation_Implementation(UPrimitiveComponent* primitiveComponent, APawn* pawn)
{
    const AActor* owner = GetOwner();
    if (!owner || owner->HasAuthority()) return;  // the server let go already
    FQAiPawnGrabLocation* location = FindGrabLocationByTrigger(primitiveComponent);
    if (!location)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::MulticastDetachAIPawnFromCarGrabLocation. Could not find valid grab location. Actor=%s",
               *GrabOwnerName(owner));
        return;
    }
    // a live holder other than this pawn took the location here since; without one the weld still goes
    const AQPawnAI* holder = location->m_grabbingPawn.Get();
    if (holder && holder != pawn)
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::MulticastDetachAIPawnFromCarGrabLocation. Another pawn holds on here. Ignoring.");
        return;
    }
    Detach(*location, 0.0f);
}

void UQAiPawnGrabComponent::DetachAll()
{
    // Detach empties locations in place and never removes them, so the loop stays valid.
    for (FQAiPawnGrabLocation& location : m_grabLocations) Detach(location, 0.0f);
}

// The event names the killer but not the pawn that died, so each holder is tested for being dead.
void UQAiPawnGrabComponent::OnPawnDied(float damage, AQPawn* killerPawn, const UDamageType* damageType)
{
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        const AQPawnAI* pawn = location.m_grabbingPawn.Get();
        if (pawn && pawn->IsDead()) Detach(location, 0.0f);
    }
}

// The argument is the weld's own number, not a position in the location array. An unknown number
// is logged and ignored, for example when the location was released before the event came.
void UQAiPawnGrabComponent::OnPawnJointBroken(int32 constraintIndex)
{
    FQAiPawnGrabLocation* location = FindGrabLocationByConstraintIndex(constraintIndex);
    if (!location)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::OnPawnJointBroken. Broken constraint index not found. %i", constraintIndex);
        return;
    }
    Detach(*location, 0.0f);
}

// Lets go of the holders and takes the handler off the triggers before the base class unregisters,
// while owner and world can still be used. Once the component is pending kill this is skipped.
void UQAiPawnGrabComponent::OnUnregister()
{
    if (!IsPendingKill())
    {
        DetachAll();
        for (const FQAiPawnGrabLocation& location : m_grabLocations)
        {
            if (UPrimitiveComponent* trigger = location.m_triggerVolume.Get())
                trigger->OnComponentBeginOverlap.RemoveDynamic(this, &UQAiPawnGrabComponent::HandleTriggerBeginOverlap);
        }
    }
    Super::OnUnregister();
}

// ---------------------------------------------------------------------------------------------
// while somebody holds on (server)

void UQAiPawnGrabComponent::ApplyGrabDamage(AActor* owner, float deltaTime)
{
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        AQPawnAI* pawn = location.m_grabbingPawn.Get();
        // An interval or a damage of 0 turns the damage off for this location. Written as a
        // negated greater-than, the test also rejects values that are not numbers.
        if (!(location.m_damageIntervalInSec > 0.0f) || !(location.m_damagePerHit > 0.0f) || !pawn) continue;
        location.m_damageTimer += deltaTime;
        // The interval has to be exceeded, not just reached. With an interval of 1.0 and ticks of
        // 0.3 the timer goes 0.3, 0.6, 0.9, 1.2, so the hit comes at 1.2.
        if (!(location.m_damageTimer > location.m_damageIntervalInSec)) continue;
        // the remainder is dropped: hits come at whole ticks past the interval
        location.m_damageTimer = 0.0f;
        FTransform bone;
        // Without a bone name, or when the mesh lacks the bone, the owner still takes the same
        // damage, only without a hit point and direction.
        if (m_boneApplyDamageAt.IsNone() || !pawn->GetBoneTransformByName(m_boneApplyDamageAt, bone))
        {
            UGameplayStatics::ApplyDamage(owner, location.m_damagePerHit, pawn->GetController(), pawn, location.m_damageType.Get());
            continue;
        }
        // The blow goes from the pawn's bone towards the owner's origin, and the hit normal is its
        // opposite, facing back at the pawn.
        const FVector direction = (owner->GetActorLocation() - bone.GetLocation()).GetSafeNormal();
        const FHitResult hit = UQKismetFunctionLibrary::MakeHitResult(bone.GetLocation(), -direction, nullptr, owner, nullptr, NAME_None);
        UGameplayStatics::ApplyPointDamage(owner, location.m_damagePerHit, direction, hit, pawn->GetController(), pawn, location.m_damageType.Get());
    }
}

// Throws off all holders together when the vehicle spins too hard. The squared length is compared
// with thresholds that are squared as well: an angular velocity of (3, 4, 0) gives 25, so a
// threshold meant as 5 has to be entered as 25.
void UQAiPawnGrabComponent::CheckAngularBreak(AQVehicle* owner)
{
    const FVector angular = owner->m_vehicleMovement ? owner->m_vehicleMovement->GetAngularVelocity() : FVector::ZeroVector;
    const float speed = VehicleSpeed(*owner);
    const float lengthSquared = angular.SizeSquared();
    const bool highSpeed = speed > m_highSpeedLowerLimit;
    if (QGameDebugFlags::s_debugVehicle)
    {
        DrawDebugString(GetWorld(), owner->GetActorLocation(),
                        FString::Printf("Angular Force Sq: %.2f  (%.2f  x  %.2f  x  %.2f). Speed: %.2f (%s)", lengthSquared, angular.X, angular.Y,
                                        angular.Z, speed, highSpeed ? "High" : "Normal"),
                        nullptr, FColor::White);
    }
    // The speed picks the threshold, and a speed exactly at the limit still counts as normal.
    const float threshold = highSpeed ? m_angularBreakThresholdSquaredHighSpeed : m_angularBreakThresholdSquared;
    // Reaching the threshold is enough to break the hold: 25 against 25 releases the pawns.
    if (lengthSquared < threshold) return;
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        // The multiplier 1.0 makes this the one release that asks for damage equal to the pawn's
        // full health.
        if (location.m_grabbingPawn.IsValid()) Detach(location, 1.0f);
    }
}

// Shakes off single pawns when the vehicle stays fast for long enough. Each pawn is judged by the
// limits in its own data row, so at the same speed one may drop while another holds.
void UQAiPawnGrabComponent::UpdateSpeedDetach(AQVehicle* owner, float deltaTime)
{
    const float speed = VehicleSpeed(*owner);
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        const AQPawnAI* pawn = location.m_grabbingPawn.Get();
        const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
        if (!row) continue;
        if (speed > row->m_maxCarGrabNoAIDeAttachVehicleSpeed)
        {
            // With a grace time of 2.0 and ticks of 0.5, the fourth tick in a row above the limit
            // brings it to 0 and releases the pawn without damage.
            location.m_detachCountdown -= deltaTime;
            if (location.m_detachCountdown <= 0.0f) Detach(location, 0.0f);
        }
        else
        {
            // One tick at or below the limit restores the full grace time; time spent above it
            // earlier is not added up.
            location.m_detachCountdown = row->m_maxCarGrabPendingAIDeAttachTime;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// queries

bool UQAiPawnGrabComponent::IsPawnGrabbing(const AQPawnAI* pawn) const
{
    // Needed because a free location's weak reference also resolves to null, so a null pawn would
    // seem to be holding on.
    if (!pawn) return false;
    for (const FQAiPawnGrabLocation& location : m_grabLocations)
    {
        if (location.m_grabbingPawn.Get() == pawn) return true;
    }
    return false;
}

// A holder that was destroyed does not count, so the tick stops its server work without an
// explicit release.
bool UQAiPawnGrabComponent::IsAnyPawnGrabbing() const
{
    for (const FQAiPawnGrabLocation& location : m_grabLocations)
    {
        if (location.m_grabbingPawn.IsValid()) return true;
    }
    return false;
}

// Null is refused first, or it would match a location whose trigger is gone. The returned pointer
// leads into the array and must not be kept across a call to SetupGrabLocation.
FQAiPawnGrabLocation* UQAiPawnGrabComponent::FindGrabLocationByTrigger(const UPrimitiveComponent* trigger)
{
    if (!trigger) return nullptr;
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        if (location.m_triggerVolume.Get() == trigger) return &location;
    }
    return nullptr;
}

const FQAiPawnGrabLocation* UQAiPawnGrabComponent::FindGrabLocationByTrigger(const UPrimitiveComponent* trigger) const
{
    // Casting const away is acceptable because the other overload only reads; the result becomes
    // const again on return.
    return const_cast<UQAiPawnGrabComponent*>(this)->FindGrabLocationByTrigger(trigger);
}

FQAiPawnGrabLocation* UQAiPawnGrabComponent::FindGrabLocationByConstraintIndex(int32 constraintIndex)
{
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        const UPhysicsConstraintComponent* constraint = location.m_constraint.Get();
        // Locations without a live weld are passed over, so a number is found only while its weld
        // exists.
        if (constraint && constraint->ConstraintIndex == constraintIndex) return &location;
    }
    return nullptr;
}
