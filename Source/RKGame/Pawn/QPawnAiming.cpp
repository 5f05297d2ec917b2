// AQPawn: aiming, accuracy, the fire and melee entry, and the inventory actor.
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_Melee.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

namespace
{
constexpr uint8 PrimaryFireInput = 0;

// Degrees normalised to (-180, 180], over 180.
float NormalizedAimAxis(float degrees)
{
    float axis = FMath::Fmod(degrees, 360.0f);
    if (axis > 180.0f) axis -= 360.0f;
    if (axis <= -180.0f) axis += 360.0f;
    return axis / 180.0f;
}
}

// ---- fire and melee ---------------------------------------------------------------------------

bool AQPawn::StartFire(uint8 fireInput)
{
    bool handled = false;
    if (fireInput == PrimaryFireInput)
    {
        bool stop = false;
        if (m_foregroundTrait) handled = m_foregroundTrait->HandleFireInput(stop);
        // Handling and stopping are separate answers. A trait that handles the input without
        // setting stop still lets later background traits see it, while stop ends the walk even if
        // nothing was handled.
        for (int32 index = 0; !stop && index < m_backgroundTraits.Num(); ++index)
        {
            bool traitStop = false;
            if (UQTrait* trait = m_backgroundTraits[index]) handled |= trait->HandleFireInput(traitStop);
            stop = traitStop;
        }
    }
    // A handled input must not also fire the equipped actor. A trait that only set stop does not
    // prevent that: with handled still false, the input goes on to the inventory.
    if (handled || !m_inventory) return handled;
    AQEquippableActor* actor = m_inventory->GetActiveActorForFireInput(fireInput);
    // The range check has to come before the cast below, since fireInput is a raw byte that may
    // match no EQFireInputType value.
    if (!actor || !QIsValidFireInputType(fireInput)) return false;
    actor->StartFire(static_cast<EQFireInputType>(fireInput));
    return true;
}

void AQPawn::StopFire(uint8 fireInput)
{
    AQEquippableActor* actor = m_inventory ? m_inventory->GetActiveActorForFireInput(fireInput) : nullptr;
    if (actor && QIsValidFireInputType(fireInput)) actor->StopFire(static_cast<EQFireInputType>(fireInput));
}

bool AQPawn::StartMeleeAttack(const FQS_MeleeStartingData& meleeData)
{
    // The lookup goes by name, so a missing trait, or one of another class under that name, gives
    // null and the attack is reported as not started.
    UQTrait_Melee* melee = Cast<UQTrait_Melee>(FindTrait(m_traitMeleeName));
    return melee && melee->StartMeleeAttack(meleeData);
}

// ---- aiming -------------------------------------------------------------------------------------

void AQPawn::StartAiming()
{
    // The flag is set locally before the server is asked, so a client's pawn aims without waiting
    // for a round trip.
    m_isAiming = true;
    // With push-model replication a changed property is not picked up for sending until it is
    // marked dirty, so each write to m_isAiming is paired with this macro.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_isAiming, this);
    if (!HasAuthority()) ServerSetAiming(true);
    // Only the machine that controls the pawn tells the weapon; elsewhere the pointer stays null
    // and just the flag changes.
    if (AQWeapon* weapon = IsLocallyControlled() ? GetActiveWeapon(QIST_MainHand) : nullptr) weapon->OnAimingChanged(true);
}

void AQPawn::StopAiming()
{
    m_isAiming = false;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_isAiming, this);
    if (!HasAuthority()) ServerSetAiming(false);
    if (AQWeapon* weapon = IsLocallyControlled() ? GetActiveWeapon(QIST_MainHand) : nullptr) weapon->OnAimingChanged(false);
}

bool AQPawn::ServerSetAiming_Validate(bool aiming)
{
    return true;
}

void AQPawn::ServerSetAiming_Implementation(bool aiming)
{
    // a player whose aim the server blocks does not aim the pawn; stopping always goes through
    const AQPlayerController* player = Cast<AQPlayerController>(GetController());
    // A pawn without an AQPlayerController, such as one run by AI, has no restriction to test and
    // passes.
    if (aiming && player && player->IsControlRestricted(QCR_Aim))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetAiming", FString("aiming is restricted"), &LogQPawn);
        return;
    }
    m_isAiming = aiming;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_isAiming, this);
}

bool AQPawn::CanAimWithActiveWeapon() const
{
    const AQWeapon* weapon = GetActiveWeapon(QIST_MainHand);
    return weapon && weapon->CanAim();
}

// The result is not a direction vector: X, Y and Z hold yaw, pitch and roll, each scaled to at
// most 1 in size. Yaw 90 with pitch 350 gives X 0.5 and Y about -0.056.
FVector AQPawn::GetAim() const
{
    const FRotator aim = GetBaseAimRotation();
    return FVector(NormalizedAimAxis(aim.Yaw), NormalizedAimAxis(aim.Pitch), NormalizedAimAxis(aim.Roll));
}

void AQPawn::GetAimOrigin(FVector& r_location, FRotator& r_rotation) const
{
    if (IsAIControlled())
    {
        // AI pawns aim from the muzzle instead of the eyes. With no main-hand weapon, both outputs
        // keep the values the caller passed in.
        if (const AQWeapon* weapon = GetActiveWeapon(QIST_MainHand)) weapon->GetMuzzleOrigin(r_location, r_rotation);
        return;
    }
    GetActorEyesViewPoint(r_location, r_rotation);
}

// ---- accuracy -----------------------------------------------------------------------------------

void AQPawn::TickAccuracy(float deltaSeconds)
{
    // A bad time step counts as zero: nothing is regained this tick, but the falling and speed
    // limits below still apply.
    if (!FMath::IsFinite(deltaSeconds) || deltaSeconds < 0.0f) deltaSeconds = 0.0f;
    // the rate asks the weapon's attributes: once a tick at most, and only while accuracy is regained
    float regenRate = 0.0f;
    bool hasRegenRate = false;
    const auto regen = [this, &regenRate, &hasRegenRate]() {
        if (!hasRegenRate) regenRate = CalcAccuracyRegenRate();
        hasRegenRate = true;
        return regenRate;
    };
    const UCharacterMovementComponent* movement = GetCharacterMovement();
    if (movement && movement->IsFalling())
    {
        m_movementAccuracy = 0.0f;
    }
    else
    {
        float limit = 1.0f;
        if (const UQMovementComp_Character* qmovement = GetQMovementComponent())
        {
            const float maxSpeed = qmovement->GetMaxSpeed();
            const float speedSquared = qmovement->Velocity.SizeSquared();
            // A pawn that may not move, or one pushed past its top speed, still has an accuracy in
            // [0, 1]: the limit is kept there instead of going negative or dividing by zero.
            if (maxSpeed > 0.0f)
                limit = FMath::Clamp(1.0f - speedSquared / (maxSpeed * maxSpeed), 0.0f, 1.0f);
            else
                limit = speedSquared > 0.0f ? 0.0f : 1.0f;
        }
        // Accuracy drops to the limit at once but climbs back at the regen rate. At half of top
        // speed the limit is 1 - 0.25 = 0.75. The negated test is also true for NaN, so a corrupt
        // value is replaced by the limit.
        if (!(m_movementAccuracy < limit))
            m_movementAccuracy = limit;
        else if (m_movementAccuracy < 1.0f)
            m_movementAccuracy = FMath::Clamp(m_movementAccuracy + regen() * deltaSeconds, 0.0f, 1.0f);
    }
    if (m_actionAccuracy < 1.0f) m_actionAccuracy = FMath::Clamp(m_actionAccuracy + regen() * deltaSeconds, 0.0f, 1.0f);
    // The losses of both parts add up: movement 0.8 and action 0.7 lose 0.2 and 0.3, leaving 0.5.
    // The clamp holds the result at 0 when the losses together exceed 1.
    m_accuracy = FMath::Clamp(m_movementAccuracy + m_actionAccuracy - 1.0f, 0.0f, 1.0f);
}

// Changes the action part alone, with negative values lowering it. m_accuracy follows when
// TickAccuracy next combines the parts.
void AQPawn::ModifyAccuracy(float delta)
{
    if (!FMath::IsFinite(delta))
    {
        UE_LOG(LogQPawn, Warning, "AQPawn::ModifyAccuracy: ignoring non-finite change on %s", *GetName());
        return;
    }
    m_actionAccuracy = FMath::Clamp(m_actionAccuracy + delta, 0.0f, 1.0f);
}

float AQPawn::CalcAccuracyRegenRate() const
{
    float rate = m_accuracyRegenRate;
    // The main-hand weapon answers for the modifier when there is one; the pawn's own attribute
    // component is asked only when that hand is empty.
    if (const AQWeapon* weapon = GetActiveWeapon(QIST_MainHand))
        weapon->GetGameplayAttributeValue(QGameplayNames::PawnAccuracyRegenRateModifier, nullptr, rate);
    else if (m_gameplayAttribComponent)
        m_gameplayAttribComponent->AdjustValueByAttributeQuery(QGameplayNames::PawnAccuracyRegenRateModifier, nullptr, rate);
    // A modifier must not make accuracy run away or stall for good.
    return FMath::IsFinite(rate) ? rate : m_accuracyRegenRate;
}

// ---- weapons ------------------------------------------------------------------------------------

void AQPawn::ReloadActiveWeapons()
{
    for (uint8 slotType : {uint8(QIST_MainHand), uint8(QIST_OffHand)})
    {
        AQWeapon* weapon = GetActiveWeapon(slotType);
        // An active weapon without a shooting component has nothing to reload here and is skipped,
        // as is an empty slot.
        if (weapon && weapon->GetActiveShootingComponent()) ReloadWeapon(weapon);
    }
}

void AQPawn::ReloadWeapon(AQWeapon* weapon)
{
    if (!ensure(weapon)) return;
    weapon->StartReload(false);
}

bool AQPawn::IsWeaponBusy(uint8 slotType) const
{
    const AQWeapon* weapon = GetActiveWeapon(slotType);
    // An empty slot counts as not busy.
    return weapon && (weapon->IsReloading() || weapon->IsShooting());
}

// ---- inventory ----------------------------------------------------------------------------------

void AQPawn::SpawnInventory()
{
    UWorld* world = GetWorld();
    // Only the server spawns the inventory; clients receive the pointer by replication and finish
    // the setup in OnRep_Inventory.
    if (!HasAuthority() || !world) return;
    // An inventory from an earlier call is destroyed first, so calling this again replaces it and
    // leaves no orphaned actor behind.
    if (m_inventory)
    {
        m_inventory->Destroy();
        m_inventory = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_inventory, this);
    }
    UClass* inventoryClass = m_inventoryBlueprint.Get();
    // An unset class, or one not derived from AQInventory, falls back to the base class, so the
    // cast after spawning suits whatever was created.
    if (!inventoryClass || !inventoryClass->IsChildOf(AQInventory::StaticClass())) inventoryClass = AQInventory::StaticClass();
    FActorSpawnParameters params;
    params.Owner = this;
    params.Instigator = GetInstigator();
    m_inventory = Cast<AQInventory>(world->SpawnActor(inventoryClass, nullptr, nullptr, params));
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_inventory, this);
    OnInventorySet.Broadcast();
}

void AQPawn::OnRep_Inventory()
{
    // A cleared pointer also replicates, and there is then nothing to set up or announce.
    if (!m_inventory) return;
    m_inventory->SetOwner(this);
    m_inventory->SetInstigator(this);
    // Owner and instigator are set before this call, and listeners are told last, so both see an
    // inventory already tied to this pawn.
    m_inventory->OnOwnerChanged();
    OnInventorySet.Broadcast();
}
