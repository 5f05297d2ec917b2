/*
 * Draws, holsters and fires an item for the pawn that owns the actor. ActivateItem attaches the
 * mesh to the pawn, PlayActivation runs the draw on a timer, PlayDeactivation starts the holster
 * and DeactivateItem ends it; they share m_currentEquipState, m_activationSlot and m_equipTimer.
 * The slot has to be stored before attaching or playing animations, since both choose the hand by
 * it. StartFire is let through by the equip state and runs either here or through a server call,
 * whose arguments are checked before StartFireInternal sees them.
 */
#include "Inventory/QEquippableActor.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Pawn/QPawn.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQEquippableActor, "/Script/RKGame", CLASS_None)

AQEquippableActor::AQEquippableActor(const FObjectInitializer& init) : Super(init)
{
    // The actor replicates and uses its owner's relevancy, so a client that receives the pawn can
    // receive its item too. It is considered for replication at most 10 times a second.
    bReplicates = true;
    bNetUseOwnerRelevancy = true;
    bAlwaysRelevant = false;
    NetUpdateFrequency = 10.0f;
    NetPriority = 1.5f;
    // With this false the tick function is not registered, so a subclass that ticks has to set it
    // in its own constructor.
    PrimaryActorTick.bCanEverTick = false;
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
}

// The equip state, slot and item are not declared here and no property carries a replication flag,
// so each copy's state changes only through calls made on that copy.
void AQEquippableActor::DeclareReflection(FClassBuilder& c)
{
    using T = AQEquippableActor;
    c.Property("m_holsterProcessDuration", &T::m_holsterProcessDuration, CPF_Edit);
    c.Property("m_equipProcessDuration", &T::m_equipProcessDuration, CPF_Edit);
    c.Property("m_supportsSecondaryFire", &T::m_supportsSecondaryFire, CPF_Edit);
    c.Property("m_supportsDoubleAttackFire", &T::m_supportsDoubleAttackFire, CPF_Edit);
    c.Property("m_blocksAimInput", &T::m_blocksAimInput, CPF_Edit);
    c.Property("m_isFuryWeapon", &T::m_isFuryWeapon, CPF_Edit);
    c.Property("m_startFireOnServer", &T::m_startFireOnServer, CPF_Edit);
    c.Function("ActivateSkelMeshComponents", &T::ActivateSkelMeshComponents, FUNC_BlueprintCallable);
    c.Function("DeactivateSkelMeshComponents", &T::DeactivateSkelMeshComponents, FUNC_BlueprintCallable);
    c.Function("GetCurrentItemEquipState", &T::GetCurrentItemEquipState, FUNC_BlueprintCallable);
    c.Function("GetInventory", &T::GetInventory, FUNC_BlueprintCallable);
    c.Function("GetInventoryItem", &T::GetInventoryItem, FUNC_BlueprintCallable);
    c.Function("HasGameplayAuthority", &T::HasGameplayAuthority, FUNC_BlueprintCallable);
    c.Function("IsActive", &T::IsActive, FUNC_BlueprintCallable);
    c.Function("SetActivatedState", &T::SetActivatedState, FUNC_BlueprintCallable);
    // The three events are declared by name only; the names have to match the virtual functions
    // that scripts override.
    c.ScriptEvent("OnItemEquipStateChanged");
    c.ScriptEvent("StartFireInternal");
    c.ScriptEvent("StopFireInternal");
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void AQEquippableActor::PostInitializeComponents()
{
    // The base class goes first, so that the components are initialized before they are hidden and
    // deactivated.
    Super::PostInitializeComponents();
    if (USkeletalMeshComponent* mesh = FindComponentByClass<USkeletalMeshComponent>()) mesh->SetVisibility(false, true);
    DeactivateSkelMeshComponents();
    SetActorTickEnabled(false);
}

void AQEquippableActor::Destroyed()
{
    // PlayDeactivation only reaches IES_Deactivating; DeactivateItem has to follow to detach the
    // mesh, clear the timer and report IES_Deactivated. With instant set, the animations get a
    // duration of 0. Both run before the base class, while the actor still has its components and
    // world.
    if (m_currentEquipState != IES_Deactivated)
    {
        PlayDeactivation(true, true);
        DeactivateItem();
    }
    Super::Destroyed();
}

void AQEquippableActor::MulticastPrepareForDestruction_Implementation()
{
    // This leaves the state at IES_Deactivated, so a later Destroyed on the same copy skips its
    // own holster and listeners hear of it once.
    if (m_currentEquipState != IES_Deactivated)
    {
        PlayDeactivation(true, true);
        DeactivateItem();
    }
    // DeactivateItem hides just the first skeletal mesh and what hangs below it; this loop also
    // reaches scene components outside that branch.
    for (UActorComponent* component : GetComponents())
    {
        if (USceneComponent* scene = Cast<USceneComponent>(component)) scene->SetVisibility(false, true);
    }
}

// ---------------------------------------------------------------------------------------------
// owner

AQPawn* AQEquippableActor::GetQPawn() const
{
    const AActor* owner = GetOwner();
    // The question goes up the owner chain: an owner that is itself a pawn's belonging passes it
    // on.
    return owner ? owner->GetQPawn() : nullptr;
}

bool AQEquippableActor::HasGameplayAuthority() const
{
    const AQPawn* pawn = GetQPawn();
    return pawn ? pawn->HasGameplayAuthority() : HasAuthority();
}

UQInventoryItem* AQEquippableActor::GetInventoryItem() const
{
    return m_inventoryItem.Get();
}

AQInventory* AQEquippableActor::GetInventory() const
{
    const UQInventoryItem* item = GetInventoryItem();
    return item ? Cast<AQInventory>(item->GetOuter()) : nullptr;
}

void AQEquippableActor::SetInventoryItem(UQInventoryItem* item)
{
    // The item and its actor know each other: what the item stores (durability) reaches the actor.
    UQInventoryItem_Equippable* previous = Cast<UQInventoryItem_Equippable>(GetInventoryItem());
    // The old item is unlinked only if it still points at this actor. One that has already been
    // given another actor keeps that link.
    if (previous && previous != item && previous->GetItemActor() == this) previous->SetItemActor(nullptr);
    m_inventoryItem = item;
    if (UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item)) equippable->SetItemActor(this);
}

// ---------------------------------------------------------------------------------------------
// equip state

void AQEquippableActor::SetCurrentItemEquipState(EQItemEquipState state, bool broadcast)
{
    UE_LOG(LogQWeapon, Log, "Weapon %s state changed to %d", *GetName(), static_cast<int32>(state));
    // Stored before anyone is told, so a listener that calls GetCurrentItemEquipState reads the
    // new state. Without broadcast the change is silent.
    m_currentEquipState = state;
    if (!broadcast) return;
    OnItemEquipStateChanged(state);
    EquipItemStateChanged.Broadcast(state);
}

float AQEquippableActor::ScaleEquipTime(float duration) const
{
    const AQPawn* pawn = GetQPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    // A time of 0 or less means instant and is returned as it is, so a modifier cannot turn an
    // instant draw into a timed one.
    if (duration <= 0.0f || !attributes) return duration;
    QGameplayContextInformation context;
    const_cast<AQPawn*>(pawn)->AddGameplayConextInfo(context, NAME_None, const_cast<AQPawn*>(pawn), nullptr);
    float scaled = duration;
    // The query changes scaled in place; duration stays untouched as the fallback for a result
    // that is not finite. A result of -0.2 becomes 0, which is instant.
    attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnEquippableActivationTimeModifier, &context, scaled);
    // a modifier gone wild must not leave the item drawn for ever
    return FMath::IsFinite(scaled) ? FMath::Max(scaled, 0.0f) : duration;
}

namespace QEquippableActorParts
{
UQAnimGraphInstance* AnimGraphOf(const USkeletalMeshComponent* mesh)
{
    return mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
}

// The animation instances that hear of a draw or holster: the pawn's for a hand's item, the actor's
// own mesh's for any slot.
template <typename FRaise>
void ForEachItemAnim(const AQEquippableActor& actor, const FRaise& raise)
{
    const uint8 slot = actor.GetActivationSlot();
    const bool inOffHand = slot == QIST_OffHand;
    const AQPawn* pawn = actor.GetQPawn();
    // An item in a slot other than the two hands leaves the pawn's own animation alone.
    if (UQAnimGraphInstance* pawnAnim = pawn && (slot == QIST_MainHand || inOffHand) ? AnimGraphOf(pawn->GetMesh()) : nullptr)
        raise(*pawnAnim, inOffHand);
    if (UQAnimGraphInstance* ownAnim = AnimGraphOf(actor.FindComponentByClass<USkeletalMeshComponent>())) raise(*ownAnim, inOffHand);
}
}  // namespace QEquippableActorParts

float AQEquippableActor::PlayActivation(bool instant, bool broadcast)
{
    // With m_equipProcessDuration 0.5 and no modifier, a normal draw takes 0.5 seconds and an
    // instant one 0.
    const float duration = instant ? 0.0f : ScaleEquipTime(m_equipProcessDuration);
    // before the state changes, so the pose is on its way when the listeners of the state hear
    QEquippableActorParts::ForEachItemAnim(*this, [&](UQAnimGraphInstance& anim, bool inOffHand) {
        anim.OnItemActivated(this, duration, inOffHand, m_isFuryWeapon);
    });
    SetCurrentItemEquipState(IES_Activating, broadcast);
    UWorld* world = GetWorld();
    // Without time to wait or a world to hold the timer, both states are passed within this call.
    // The broadcast argument covers only IES_Activating; IES_Activated is always announced, here
    // and from the timer.
    if (duration <= 0.0f || !world)
    {
        SetCurrentItemEquipState(IES_Activated, true);
        return duration;
    }
    // A one-shot timer. The handle is kept so that DeactivateItem can cancel a draw that has not
    // finished.
    world->GetTimerManager().SetTimer(m_equipTimer, this, &AQEquippableActor::SetActivatedState, duration, false);
    return duration;
}

float AQEquippableActor::PlayDeactivation(bool instant, bool broadcast)
{
    const float duration = instant ? 0.0f : ScaleEquipTime(m_holsterProcessDuration);
    QEquippableActorParts::ForEachItemAnim(*this, [&](UQAnimGraphInstance& anim, bool inOffHand) {
        anim.OnItemDeactivated(this, duration, inOffHand);
    });
    // No timer is started for the end of the holster: the state stays IES_Deactivating until
    // DeactivateItem is called.
    SetCurrentItemEquipState(IES_Deactivating, broadcast);
    return duration;
}

void AQEquippableActor::DeactivateItem()
{
    USkeletalMeshComponent* mesh = FindComponentByClass<USkeletalMeshComponent>();
    // Already put away: the mesh is hidden and deactivated again, but nothing is broadcast, so
    // repeated calls do not notify listeners twice.
    if (m_currentEquipState == IES_Deactivated)
    {
        if (mesh) mesh->SetVisibility(false, true);
        DeactivateSkelMeshComponents();
        return;
    }
    if (mesh)
    {
        // The socket offset may stay on the mesh, because AttachToPawn sets the relative transform
        // afresh at the next draw.
        mesh->DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
        mesh->SetVisibility(false, true);
    }
    DeactivateSkelMeshComponents();
    // a late timer must not draw a holstered item again
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_equipTimer);
    SetCurrentItemEquipState(IES_Deactivated, true);
}

bool AQEquippableActor::ActivateItem(APawn* pawn, uint8 activationSlot, bool setActive)
{
    // Repeating the call for the same slot changes nothing, whatever pawn and setActive say. A
    // different slot goes on and attaches the mesh anew.
    if (m_currentEquipState != IES_Deactivated && activationSlot == m_activationSlot) return true;
    m_activationSlot = activationSlot;
    // An item without a skeletal mesh, or a pawn without a mesh asset, has nothing to attach and
    // still counts as success.
    bool result = true;
    const AQPawn* qpawn = Cast<AQPawn>(pawn);
    const USkeletalMeshComponent* pawnMesh = qpawn ? qpawn->GetMesh() : nullptr;
    if (FindComponentByClass<USkeletalMeshComponent>() && pawnMesh && pawnMesh->SkeletalMesh) result = AttachToPawn(pawn);
    if (setActive) SetCurrentItemEquipState(IES_Activated, true);
    return result;
}

bool AQEquippableActor::AttachToPawn(APawn* pawn)
{
    USkeletalMeshComponent* mesh = FindComponentByClass<USkeletalMeshComponent>();
    AQPawn* qpawn = Cast<AQPawn>(pawn);
    if (!mesh || !qpawn || !qpawn->GetMesh()) return false;
    // The off hand has its own socket, which is why ActivateItem stores the slot before it calls
    // this.
    const FName socket = qpawn->GetEquipSocketName(this, m_activationSlot == QIST_OffHand);
    if (socket.IsNone())
    {
        UE_LOG(LogQWeapon, Warning, "AQEquippableActor::AttachToPawn() %s failed because failed to find socket! (%s)", *GetName(), *socket.ToString());
        return false;
    }
    // the offset the class gives its mesh, as the designer placed it in the hand
    const AQEquippableActor* defaults = GetClass()->GetDefaultObject<AQEquippableActor>();
    const USkeletalMeshComponent* defaultMesh = defaults ? defaults->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    // Set before attaching: KeepRelativeTransform then carries this offset over to the socket.
    mesh->SetRelativeTransform(defaultMesh ? defaultMesh->GetRelativeTransform() : FTransform::Identity);
    mesh->AttachToComponent(qpawn->GetMesh(), FAttachmentTransformRules::KeepRelativeTransform, socket);
    mesh->SetVisibility(true, true);
    ActivateSkelMeshComponents();
    return true;
}

void AQEquippableActor::ActivateSkelMeshComponents()
{
    TArray<USkeletalMeshComponent*> meshes;
    GetComponents(meshes);
    for (USkeletalMeshComponent* mesh : meshes) mesh->Activate(false);
}

void AQEquippableActor::DeactivateSkelMeshComponents()
{
    TArray<USkeletalMeshComponent*> meshes;
    GetComponents(meshes);
    for (USkeletalMeshComponent* mesh : meshes) mesh->Deactivate();
}

// ---------------------------------------------------------------------------------------------
// fire

bool AQEquippableActor::StartFire(EQFireInputType fireType, int32 numShots)
{
    // Stricter than IsActive: an item still being drawn or already being holstered does not fire.
    if (m_currentEquipState != IES_Activated) return false;
    // Drawn once by the caller and sent along, so the server call fires with the seed chosen here.
    const int32 randomSeed = FMath::Rand();
    if (m_startFireOnServer && !HasAuthority())
        ServerStartFire(fireType, numShots, randomSeed);
    else
        StartFireInternal(fireType, numShots, randomSeed);
    return true;
}

void AQEquippableActor::StopFire(EQFireInputType fireType)
{
    // The stop runs here at once and is sent on whatever m_startFireOnServer says, whereas a start
    // runs in one place only.
    StopFireInternal(fireType);
    if (!HasAuthority()) ServerStopFire(fireType);
}

bool AQEquippableActor::ServerStartFire_Validate(EQFireInputType fireType, int32 numShots, int32 randomSeed)
{
    // Every call passes here; the arguments are checked in the implementation, which refuses a bad
    // call with a reason.
    return true;
}

void AQEquippableActor::ServerStartFire_Implementation(EQFireInputType fireType, int32 numShots, int32 randomSeed)
{
    if (!CheckClientCallOwner("ServerStartFire")) return;
    // the server's copy draws along with the client's; one it has holstered fires nothing
    if (m_currentEquipState == IES_Deactivated)
    {
        RefuseClientCall("ServerStartFire", FString::Printf("item %s is not drawn", *GetName()), false);
        return;
    }
    if (!QIsValidFireInputType(fireType))
    {
        RefuseClientCall("ServerStartFire", FString::Printf("fire input %d out of range", static_cast<int32>(fireType)));
        return;
    }
    if (numShots < 0)
    {
        RefuseClientCall("ServerStartFire", FString::Printf("negative shot count %d", numShots));
        return;
    }
    // The limit itself is allowed: 100 shots pass, 101 are refused, and 0 passes and leaves the
    // number to the weapon.
    if (numShots > MaxShotsPerClientStart)
    {
        RefuseClientCall("ServerStartFire", FString::Printf("shot count %d above %d", numShots, MaxShotsPerClientStart));
        return;
    }
    StartFireInternal(fireType, numShots, randomSeed);
}

bool AQEquippableActor::ServerStopFire_Validate(EQFireInputType fireType)
{
    return true;
}

void AQEquippableActor::ServerStopFire_Implementation(EQFireInputType fireType)
{
    if (!CheckClientCallOwner("ServerStopFire")) return;
    // Unlike the start, a stop is not refused for a holstered item, so one that arrives late still
    // reaches StopFireInternal.
    if (!QIsValidFireInputType(fireType))
    {
        RefuseClientCall("ServerStopFire", FString::Printf("fire input %d out of range", static_cast<int32>(fireType)));
        return;
    }
    StopFireInternal(fireType);
}

// ---------------------------------------------------------------------------------------------
// action queue and server-call checks

EQQueuedActionResponse AQEquippableActor::CheckQueuedAction(const FQQueuedAction& action)
{
    const int32 answer = GetQueuedActionResponse(action);
    // Only the wait and discard answers are passed on; an answer of 7 or -1 matches neither, and
    // the action runs.
    return answer == QQAR_Wait || answer == QQAR_Discard ? static_cast<EQQueuedActionResponse>(answer) : QQAR_Execute;
}

bool AQEquippableActor::CheckClientCallOwner(const char* call)
{
    const AQPawn* pawn = GetQPawn();
    const APlayerController* controller = pawn ? Cast<APlayerController>(pawn->GetController()) : nullptr;
    if (!pawn)
    {
        // Not counted against the caller: the item may have lost its pawn on the server while the
        // call was under way.
        RefuseClientCall(call, FString("the item has no pawn"), false);
        return false;
    }
    if (!controller)
    {
        RefuseClientCall(call, FString("no player controls the item's pawn"));
        return false;
    }
    // A call made here on the server (a listen server's own player) has no connection to compare.
    UNetConnection* connection = GetNetConnection();
    // The actor's connection is compared with that of the controller now driving the pawn, so a
    // call is refused when the two differ.
    if (connection && controller->GetNetConnection() != connection)
    {
        RefuseClientCall(call, FString::Printf("the calling connection does not own pawn %s", *pawn->GetName()));
        return false;
    }
    return true;
}

void AQEquippableActor::RefuseClientCall(const char* call, const FString& reason, bool counted)
{
    // Both ways log to LogQWeapon; they differ in whether the refusal counts against the
    // connection.
    if (counted) UE::Net::RefuseRemoteCall(this, call, reason, &LogQWeapon);
    else UE::Net::RefuseRemoteCallUncounted(this, call, reason, &LogQWeapon);
}
