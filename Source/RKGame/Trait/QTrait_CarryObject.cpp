/*
 * Puts an actor into a pawn's hand and later throws it, sets it down or leaves its destruction to
 * the script. A start travels as one FQS_TraitExecutionData, passes AcceptClientStart when a
 * client sent it, and is unpacked by OnActivateTrait; the attach follows at once or when the
 * main-hand item reports IES_Deactivated. The end travels as a runtime record with the throw and
 * destroy flags, which must be set before the finish because OnTraitFinished reads them. The
 * object, its root component and the strength stay set after the end, since the delayed throw
 * impulse still needs them.
 */
#include "Trait/QTrait_CarryObject.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AimAssistRanged.h"

IMPLEMENT_CLASS(UQTrait_CarryObject, "/Script/RKGame", CLASS_Config)

const FName UQTrait_CarryObject::RestrictionID("CarryObjectRestrictions");

namespace
{
constexpr float DropProbeLength = 1000.0f;      // cm from the pawn's root
constexpr float DropMinDistance = 100.0f;       // a ground hit nearer than this is the pawn's own feet
// Must stay above zero: SetTimer with a rate of zero or less clears the timer instead of starting
// it.
constexpr float ThrowImpulseDelaySeconds = 0.01f;
// Against a forward vector of length 1 this raises the throw by about 16.7 degrees (the arctangent
// of 0.3) above the line of sight.
constexpr float ThrowLift = 0.3f;               // upward share of the throw, in the view's frame

// The hand is turned so that the object's forward lies along the palm.
const FQuat HandRotation(FRotator(0.0f, -90.0f, 90.0f));
}  // namespace

UQTrait_CarryObject::UQTrait_CarryObject(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_CarryObject");
    m_initialReplication = true;
    m_endDictatedByServer = true;
    // IsHeldByAnotherPawn looks for other carries in m_backgroundTraits only, so this flag and
    // that search belong together.
    m_runInBackground = true;
}

void UQTrait_CarryObject::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_CarryObject;
    c.Property("m_carriedObject", &T::m_carriedObject, CPF_Transient | CPF_Protected);
    c.Property("m_attachSocketName", &T::m_attachSocketName, CPF_Edit | CPF_BlueprintVisible | CPF_Protected);
    c.Property("m_deactivatingWeapon", &T::m_deactivatingWeapon, CPF_Transient | CPF_Protected);
    c.Property("m_carriedObjectRootComponent", &T::m_carriedObjectRootComponent, CPF_Transient | CPF_Protected);
    // This limit and the two after it bound what a client's start record may ask for;
    // AcceptClientStart compares them with the record.
    c.Property("m_maxCarryStartDistance", &T::m_maxCarryStartDistance, CPF_Edit | CPF_Config);
    c.Property("m_maxCarryOffset", &T::m_maxCarryOffset, CPF_Edit | CPF_Config);
    c.Property("m_maxThrowingStrength", &T::m_maxThrowingStrength, CPF_Edit | CPF_Config);
    c.Function("BeginCarryObject_Native", &T::BeginCarryObject_Native, FUNC_BlueprintCallable);
    c.Function("EndCarryObject_Native", &T::EndCarryObject_Native, FUNC_BlueprintCallable);
    // Registered because OnActivateTrait binds it to the weapon's dynamic delegate, which finds
    // its target by function name.
    c.Function("OnItemEquipStateChanged", &T::OnItemEquipStateChanged);
    c.ScriptEvent("SetObjectProperties_Impl");
}

// ---- script operations ----------------------------------------------------------------------------

void UQTrait_CarryObject::BeginCarryObject_Native(AActor* carriedObject, FVector meshLocationOffset, FRotator meshRotationOffset,
                                                  bool canSimulatePhysics, float throwingStrength)
{
    // The record's fields are generic, so their meaning is fixed by position: OnActivateTrait,
    // AcceptClientStart and TraitNeedsMoreDataToStart read the same slots and must change together
    // with this packing.
    FQS_TraitExecutionData data;
    data.m_actorParam1 = carriedObject;
    data.m_vecParam1 = meshLocationOffset;
    data.m_rotParam1 = meshRotationOffset;
    data.m_boolParam1 = canSimulatePhysics;
    data.m_floatParam1 = throwingStrength;
    ActivateTrait(data);
}

void UQTrait_CarryObject::EndCarryObject_Native(bool throwObject, bool destroyObject)
{
    if (!IsTraitRunning()) return;
    // Both flags are stored before FinishTrait, because OnTraitFinished chooses between throwing
    // and placing from them.
    m_throwObject = throwObject;
    m_destroyObject = destroyObject;
    FQS_TraitRuntimeData data;
    data.m_boolParam1 = throwObject;
    data.m_byteParam1 = destroyObject ? 1 : 0;
    // The record goes out ahead of the finish. A receiver whose trait has already stopped ignores
    // it, and would then release the object without knowing about the throw or the destruction.
    SendRuntimeDataNow(data);
    FinishTrait();
}

void UQTrait_CarryObject::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    // the finish may have come first: nothing is released twice
    if (!IsTraitRunning()) return;
    m_throwObject = data.m_boolParam1;
    m_destroyObject = data.m_byteParam1 != 0;
    // only the server announces the end; the others end their copy where the record arrives
    const AQPawn* pawn = GetTraitPawn();
    if (pawn && pawn->HasAuthority())
        FinishTrait();
    else
        FinishTraitFromReplication();
}

// ---- the server's checks ------------------------------------------------------------------------

bool UQTrait_CarryObject::IsHeldByAnotherPawn(const AActor* object) const
{
    const AQPawn* own = GetTraitPawn();
    const UWorld* world = GetWorld();
    if (!object || !world) return false;
    // First test: the object's root hangs on a component owned by some other pawn. This finds any
    // attachment to a pawn, whether or not a carry trait made it; the own pawn does not count as
    // another holder.
    if (const USceneComponent* root = object->GetRootComponent(); root && root->GetAttachParent())
    {
        const APawn* holder = Cast<APawn>(root->GetAttachParent()->GetOwner());
        if (holder && holder != own) return true;
    }
    // Second test: a running carry may have claimed the object without having attached it yet,
    // because the attach waits until the carrier's weapon is put away. The attachment test alone
    // would let two pawns claim the same object during that time.
    for (const APawn* each : world->GetPawns())
    {
        const AQPawn* other = Cast<AQPawn>(each);
        if (!other || other == own) continue;
        for (const UQTrait* trait : other->m_backgroundTraits)
        {
            const UQTrait_CarryObject* carry = Cast<UQTrait_CarryObject>(trait);
            if (carry && carry->IsTraitRunning() && carry->GetCarriedObject() == object) return true;
        }
    }
    return false;
}

bool UQTrait_CarryObject::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    const AActor* object = data.m_actorParam1;
    const FString objectName = object ? object->GetName() : FString("None");
    FString reason;
    // The checks form one chain in which the first failure fills in the reason, and an empty
    // reason at the end means acceptance. Their order matters: the null test on the object comes
    // before the branches that use it, and the costlier search of the pawns and the line of sight
    // come late.
    if (!Cast<APlayerController>(pawn->GetController()))
    {
        reason = "concerns no player's pawn";
    }
    else if (!IsCallerPawnsPlayer(caller, pawn))
    {
        reason = FString::Printf("asked by %s, not the player who controls it", caller ? *caller->GetName() : TEXT("None"));
    }
    else if (IsTraitRunning())
    {
        // a second start would leave the first object in the hand for good
        reason = FString::Printf("while it carries %s already", m_carriedObject ? *m_carriedObject->GetName() : "something");
    }
    else if (!object || object->IsPendingKillPending())
    {
        reason = "names no object to carry";
    }
    else if (Cast<APawn>(object))
    {
        reason = FString::Printf("names %s, which is a pawn", *objectName);
    }
    else if (!Cast<UPrimitiveComponent>(object->GetRootComponent()))
    {
        reason = FString::Printf("names %s, which has no body to carry", *objectName);
    }
    else if (IsHeldByAnotherPawn(object))
    {
        reason = FString::Printf("names %s, which another pawn holds", *objectName);
    }
    else
    {
        const FVector eyes = pawn->GetPawnViewLocation();
        // to the object's near side; bounds that do not even hold the object (no mesh) say nothing
        const FVector location = object->GetActorLocation();
        // Measuring to the box lets large objects be picked up from their edge: with the centre
        // 250 away and the near face 150 away, the distance is 150. Eyes inside the box give 0.
        const FBox bounds = object->GetComponentsBoundingBox();
        const float distance = bounds.IsValid && bounds.IsInsideOrOn(location) ? FMath::Sqrt(bounds.ComputeSquaredDistanceToPoint(eyes))
                                                                               : FVector::Dist(eyes, location);
        const float offset = data.m_vecParam1.Size();
        // Written as a negated comparison so that a NaN distance is refused too, since every
        // ordered comparison with NaN is false. The offset and strength limits below use the same
        // form.
        if (!(distance <= m_maxCarryStartDistance))
            reason = FString::Printf("names %s, %.0f away, farther than %.0f from the pawn", *objectName, distance, m_maxCarryStartDistance);
        else if (!UQTrait_AimAssistRanged::HasLineOfSight(pawn, object))
            reason = FString::Printf("names %s, which the pawn can not see", *objectName);
        else if (data.m_vecParam1.ContainsNaN() || data.m_rotParam1.ContainsNaN() || !(offset <= m_maxCarryOffset))
            reason = FString::Printf("with a hand offset of %.0f, beyond %.0f", offset, m_maxCarryOffset);
        else if (!FMath::IsFinite(data.m_floatParam1) || !(data.m_floatParam1 >= 0.0f && data.m_floatParam1 <= m_maxThrowingStrength))
            reason = FString::Printf("with a throwing strength of %.0f, outside 0 to %.0f", data.m_floatParam1, m_maxThrowingStrength);
    }
    if (reason.IsEmpty()) return Super::AcceptClientStart(caller, data);
    return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("carry of %s %s", *pawn->GetName(), *reason));
}

bool UQTrait_CarryObject::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    // an end that crossed the server's own: not the client's fault, and nothing left to end
    if (!IsTraitRunning()) return false;
    // ApplyRuntimeData would read any non-zero byte as true, so a value such as 2 has to be
    // stopped here.
    if (data.m_byteParam1 > 1)
        return RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData",
                                  FString::Printf("an end with the destroy flag %d, which is neither 0 nor 1", static_cast<int32>(data.m_byteParam1)));
    return Super::AcceptClientRuntimeData(caller, data);
}

// ---- start ----------------------------------------------------------------------------------------

void UQTrait_CarryObject::OnActivateTrait(FQS_TraitExecutionData& data)
{
    Super::OnActivateTrait(data);
    m_meshLocationOffset = data.m_vecParam1;
    m_meshRotationOffset = data.m_rotParam1;
    m_canSimulatePhysics = data.m_boolParam1;
    m_carriedObject = data.m_actorParam1;
    m_throwingStrength = data.m_floatParam1;
    // the end of an earlier carry decides nothing about this one
    m_throwObject = false;
    m_destroyObject = false;
    // Has to be cleared for each carry: OnItemEquipStateChanged attaches only while this is false,
    // so a leftover true would keep the next object out of the hand.
    m_objectAttached = false;
    // Cleared before the first early exit, so that after a failed start OnTraitFinished does not
    // take the root of an earlier object for this one's.
    m_carriedObjectRootComponent = nullptr;

    if (!m_carriedObject)
    {
        EndFailedStart();
        return;
    }
    m_carriedObjectRootComponent = Cast<UPrimitiveComponent>(m_carriedObject->GetRootComponent());
    if (!m_carriedObjectRootComponent)
    {
        EndFailedStart();
        return;
    }

    AQPawn* pawn = GetTraitPawn();
    if (AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController()))
    {
        // jump, sprint, crouch, fire, kick, execution, aim, reload, inventory, consume, interactions, movement
        controller->SetControlRestrictions(false, true, false, true, false, true, true, true, true, false, false, false, RestrictionID);
        // Climbing is not among the arguments of the call above. It uses the same RestrictionID,
        // so the single ClearControlRestrictions at the end lifts both.
        controller->SetSingleControlRestriction(QCR_Climb, RestrictionID);
    }
    AQInventory* inventory = pawn->GetInventory();
    if (inventory)
    {
        inventory->ActivateNoneInventoryItem(QIST_MainHand, false, true);
        inventory->ActivateNoneInventoryItem(QIST_OffHand, false, true);
    }

    // Must come before the pointer is overwritten, otherwise the item of an earlier start would
    // stay bound with nothing left to unbind it through.
    UnbindDeactivatingWeapon();
    // Read after both hands were told to empty, so its state decides the path: an item still on
    // its way down is bound and the attach waits for IES_Deactivated; no item, or one already
    // deactivated, attaches at once.
    m_deactivatingWeapon = inventory ? inventory->GetActiveItemActor(QIST_MainHand) : nullptr;
    // a main-hand item that is put away already sends no further change
    if (m_deactivatingWeapon && m_deactivatingWeapon->GetCurrentItemEquipState() != IES_Deactivated)
        m_deactivatingWeapon->EquipItemStateChanged.AddUniqueDynamic(this, &UQTrait_CarryObject::OnItemEquipStateChanged);
    else
        AttachObject();

    const UWorld* world = GetWorld();
    // The remembered pawn keeps the death handler bound once, even if the trait activates again
    // without an end in between; a different pawn first has the old binding removed.
    if (world && world->IsServer() && m_boundDeathPawn.Get() != pawn)
    {
        if (AQPawn* previous = m_boundDeathPawn.Get()) previous->OnDied.Remove(m_pawnDiedHandle);
        m_pawnDiedHandle = pawn->OnDied.AddUObject(this, &UQTrait_CarryObject::OnPawnDied);
        m_boundDeathPawn = pawn;
    }
    ActivatedTrait();
}

void UQTrait_CarryObject::EndFailedStart()
{
    // another player's machine asking the server to end a carry of a pawn it does not own would be
    // refused there: only the server announces the end
    const AQPawn* pawn = GetTraitPawn();
    if (pawn && pawn->HasAuthority())
        FinishTrait();
    else
        FinishTraitInternal();
}

bool UQTrait_CarryObject::TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const
{
    // a late joiner may not have the carried object yet
    return data.m_actorParam1 == nullptr;
}

void UQTrait_CarryObject::UnbindDeactivatingWeapon()
{
    // Leaves the pointer itself in place, and removing a binding that does not exist does nothing,
    // so the start, the weapon callback and the end can each call it freely.
    if (m_deactivatingWeapon) m_deactivatingWeapon->EquipItemStateChanged.RemoveDynamic(this, &UQTrait_CarryObject::OnItemEquipStateChanged);
}

void UQTrait_CarryObject::OnItemEquipStateChanged(EQItemEquipState state)
{
    if (state != IES_Deactivated) return;
    UnbindDeactivatingWeapon();
    // the weapon may go away after a finish in the holster window: attach only while carrying
    if (IsTraitRunning() && !m_objectAttached) AttachObject();
}

void UQTrait_CarryObject::AttachObject()
{
    AQPawn* pawn = GetTraitPawn();
    if (!ensureMsgf(m_carriedObjectRootComponent != nullptr, "m_carriedObjectRootComponent") || !ensureMsgf(m_carriedObject != nullptr, "m_carriedObject") ||
        !ensureMsgf(pawn != nullptr, "GetTraitPawnInline()"))
        return;
    // Physics goes off before the attach because a simulating body follows the physics scene and
    // not its parent component.
    m_carriedObjectRootComponent->SetSimulatePhysics(false);
    m_carriedObjectRootComponent->DetachFromParent(true);
    m_carriedObjectRootComponent->AttachTo(pawn->GetMesh(), m_attachSocketName, EAttachLocation::SnapToTarget, true);
    // In a product of FQuats the right-hand one applies first: the object is turned into the palm,
    // then by the caller's offset. With a zero offset the result is HandRotation itself.
    const FRotator relativeRotation = (FQuat(m_meshRotationOffset) * HandRotation).Rotator();
    m_carriedObjectRootComponent->SetRelativeRotation(relativeRotation);
    // Set after the snap, which has put the root exactly on the socket; the offset is therefore
    // measured in the socket's frame.
    m_carriedObjectRootComponent->SetRelativeLocation(m_meshLocationOffset);
    m_objectAttached = true;
    if (AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn)) player->SetCarriedActor(m_carriedObject);
    // Raised last, so the script finds the object already in the hand. OnTraitFinished raises the
    // same event with false and passes the real destroy and throw values.
    SetObjectProperties_Impl(m_carriedObject, true, false, 0);
}

void UQTrait_CarryObject::OnPawnDied(float ActualDamage, AQPawn* KillerPawn, const UDamageType* DamageType)
{
    // Bound on the server only. A dead carrier neither throws nor destroys: both flags are false,
    // so the object is put on the ground.
    if (IsTraitRunning()) EndCarryObject_Native(false, false);
}

// ---- end ------------------------------------------------------------------------------------------

void UQTrait_CarryObject::OnTraitFinished()
{
    // Unbinding comes first so that a weapon change during the release can not call back into this
    // trait.
    UnbindDeactivatingWeapon();
    m_deactivatingWeapon = nullptr;
    AQPawn* pawn = GetTraitPawn();
    if (AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn)) player->SetCarriedActor(nullptr);
    // a start that never got its object put nothing away and restricted nothing
    const bool started = m_carriedObject && m_carriedObjectRootComponent;
    if (m_carriedObject)
    {
        // The script hears of the release while the object is still attached. The destroy flag is
        // only handed over here; the code below just checks whether the object is still there.
        SetObjectProperties_Impl(m_carriedObject, false, m_destroyObject, m_throwObject ? 1 : 0);
        if (m_carriedObjectRootComponent) m_carriedObjectRootComponent->DetachFromParent(true);
    }
    // the script may have destroyed the object on its release
    const bool objectLeft = m_carriedObject && !m_carriedObject->IsPendingKillPending();
    // Throwing needs both the request and an object that may simulate. A throw of an object with
    // m_canSimulatePhysics false takes the other branch and is placed on the ground, although the
    // script was told 1 for the throw.
    if (objectLeft && m_throwObject && m_canSimulatePhysics)
    {
        ThrowObject();
        if (UQAnimGraphInstance* anim = pawn ? pawn->GetQAnimGraphInstance() : nullptr) anim->OnCarryObjectThrown(m_carriedObject);
    }
    else if (objectLeft && m_carriedObjectRootComponent)
    {
        PlaceObjectOnGround();
    }
    m_objectAttached = false;
    if (!pawn || !started) return;
    if (AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController())) controller->ClearControlRestrictions(RestrictionID);
    const UWorld* world = GetWorld();
    if (world && world->IsServer())
    {
        if (AQInventory* inventory = pawn->GetInventory()) inventory->RestoreCurrentActivatedEquipSlot();
        if (AQPawn* bound = m_boundDeathPawn.Get()) bound->OnDied.Remove(m_pawnDiedHandle);
        // Reset so that the next start on the same pawn differs from the remembered one and binds
        // the death handler again.
        m_boundDeathPawn.Reset();
        m_pawnDiedHandle.Reset();
    }
}

void UQTrait_CarryObject::ThrowObject()
{
    if (!m_carriedObjectRootComponent) return;
    // The body is released on every machine that gets here, but the impulse below comes only from
    // the one with authority over the object.
    m_carriedObjectRootComponent->SetSimulatePhysics(true);
    UWorld* world = GetWorld();
    if (!world || !m_carriedObject || m_carriedObject->Role != ROLE_Authority) return;
    // one step later, once the released body simulates
    world->GetTimerManager().SetTimer(m_throwTimer, this, &UQTrait_CarryObject::ApplyThrowImpulse, ThrowImpulseDelaySeconds, false);
}

void UQTrait_CarryObject::ApplyThrowImpulse()
{
    const AQPawn* pawn = GetTraitPawn();
    // The timer fires after the carry has finished, so the trait's running state is not asked; the
    // pawn or the object may have gone in the meantime.
    if (!pawn || !m_carriedObjectRootComponent || !m_carriedObject || m_carriedObject->IsPendingKillPending()) return;
    // a player throws where it looks; a carrier without a player's view, where the pawn looks
    const AController* controller = Cast<APlayerController>(pawn->GetController());
    const FRotator view = controller ? controller->GetControlRotation() : pawn->GetViewRotation();
    FVector forward = view.Vector();
    if (forward.SizeSquared() > 1e-8f) forward = forward.GetSafeNormal(1e-8f);
    const FVector lift = view.RotateVector(FVector(0.0f, 0.0f, ThrowLift));
    // With a level view along X and a strength of 1000 the impulse is (1000, 0, 300). The last
    // argument false makes it a true impulse divided by the mass: a 10 kg body leaves at 100
    // forward and 30 up per second.
    m_carriedObjectRootComponent->AddImpulse((forward + lift) * m_throwingStrength, NAME_None, false);
}

void UQTrait_CarryObject::PlaceObjectOnGround()
{
    if (!ensureMsgf(m_carriedObject != nullptr, "m_carriedObject")) return;
    const AQPawn* pawn = GetTraitPawn();
    const USceneComponent* pawnRoot = pawn ? pawn->GetRootComponent() : nullptr;
    const UWorld* world = GetWorld();
    bool found = false;
    if (pawnRoot && world)
    {
        const FVector origin = pawnRoot->GetComponentLocation();
        const FQuat turn = pawnRoot->GetComponentQuat();
        FCollisionQueryParams params(FName("CarryObjectDrop"), false, pawn);
        // the prop is no ground to put itself on
        params.AddIgnoredActor(m_carriedObject);
        // Only static world geometry counts as ground, so the object is not set down on other
        // pawns or movable props.
        const FCollisionObjectQueryParams objects(ECC_WorldStatic);
        // Directions in the frame of the pawn's root, tried in this order until one gives a usable
        // hit: ahead and down first, then to the left and to the right.
        const FVector probes[] = {FVector(1.0f, 0.0f, -1.0f), FVector(0.25f, -1.0f, 1.0f), FVector(0.25f, 1.0f, 1.0f)};
        for (const FVector& probe : probes)
        {
            const FVector direction = turn.RotateVector(probe).GetSafeNormal();
            FHitResult hit;
            if (!world->LineTraceSingleByObjectType(hit, origin, origin + direction * DropProbeLength, objects, params)) continue;
            // On flat ground the first probe runs at 45 degrees, so its length is 1.41 times the
            // root's height: a root 90 above the floor hits at about 127 and is accepted, one at
            // 60 hits at about 85 and is passed over.
            if (FVector::Dist(hit.ImpactPoint, origin) < DropMinDistance) continue;
            m_dropLocation = hit.ImpactPoint;
            found = true;
            break;
        }
    }
    if (!found)
    {
        // Without a usable hit the object stays where the detach left it, and the failure is
        // logged.
        m_dropLocation = m_carriedObject->GetActorLocation();
        UE_LOG(LogQTrait, Error, "UQTrait_CarryObject::PlaceObjectOnGround: Bad drop position: %s", *m_carriedObject->GetName());
    }
    if (pawnRoot) m_carriedObject->SetActorRotation(pawnRoot->GetComponentRotation());
    // The second argument is the sweep: an object that will not simulate is moved with a sweep and
    // stops at what blocks it, while a simulating one is put straight at the spot and left to
    // physics.
    m_carriedObject->SetActorLocation(m_dropLocation, !m_canSimulatePhysics);
    // Switched on only after the move, so that the body starts simulating at the drop spot and not
    // at the hand. AttachObject had turned it off.
    if (m_carriedObjectRootComponent) m_carriedObjectRootComponent->SetSimulatePhysics(m_canSimulatePhysics);
}
