/*
 * Runs a weapon as the host of its components: they register into one list, and at most one melee,
 * one shooting and one throwing component of it is the active one that input, reload, aim and
 * cancel calls go to. Fire input travels either into the owning player's action queue or, without
 * a player, straight to the active component. Drawing and putting away are passed on to a copy of
 * the list, because components may leave it meanwhile. Spread, aim and card numbers are worked out
 * on request from fields, components, the inventory item and the attributes of weapon and pawn.
 */
#include "Weapons/QWeapon.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/QActionQueueComponent.h"
#include "Components/QActorLevelComponentStatic.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QActorOwnership.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Components/QWeaponComponentShooting.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QProjectile.h"

IMPLEMENT_CLASS(AQWeapon, "/Script/RKGame", CLASS_Config)

const FName AQWeapon::MeshComponentName("QWeaponSkeletalMeshComponent");
const FName AQWeapon::AttributeComponentName("WeaponAttributes");
const FName AQWeapon::FeatsComponentName("WeaponFeats");
const FName AQWeapon::LevelComponentName("m_weaponLevelComponent");

DECLARE_CYCLE_STAT("QWeapon AddGameplayConextInfo", QSTAT_Weapon_AddGPContextInfo, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("QWeapon GetTargetDistance", QSTAT_Weapon_GetDistanceToTargetCollision, STATGROUP_QWeaponSystem);

namespace
{
// The attack-type bit of a fire input ("AttackTypes" table).
uint32 AttackTypeBit(EQFireInputType fireType)
{
    // Each listed input owns one bit, so QFT_Fury gives 8. An unlisted input gives 0, and
    // TriggerAttackContext then still raises the context, only with no type bit set.
    switch (fireType)
    {
    case QFT_Primary: return 1;
    case QFT_Secondary: return 2;
    case QFT_Kick: return 4;
    case QFT_Fury: return 8;
    case QFT_DoubleAttack: return 16;
    default: return 0;
    }
}

// The sums of the parts that the components knowing an attribute report.
struct FAttributeSums
{
    // absolute is added to the value itself, while primary and secondary are percentages. With 0
    // in all three the value stays as it is.
    float absolute = 0.0f;
    float primary = 0.0f;
    float secondary = 0.0f;
    // Counts the answers instead of testing the sums for zero, so an attribute that is known but
    // currently adds nothing still makes Apply return true.
    int32 responded = 0;

    void Ask(const UQGameplayAttributeComponent* component, FName attributeName, const QGameplayContextInformation* context)
    {
        // Fresh locals for each component: whatever a component that does not know the attribute
        // leaves in them never reaches the sums.
        float a = 0.0f, p = 0.0f, s = 0.0f;
        if (!component || !component->QueryAttributeForModifierValues(attributeName, context, a, p, s)) return;
        absolute += a;
        primary += p;
        secondary += s;
        ++responded;
    }
    // Unchanged when nobody knew the attribute.
    bool Apply(float& inOutValue) const
    {
        if (responded == 0) return false;
        // Percentages of one kind add up, the two kinds multiply each other, and absolute joins
        // the value before both. A value of 50 with absolute 10, primary 20 and secondary 50
        // becomes 1.2 * 60 * 1.5 = 108.
        inOutValue = (1.0f + primary / 100.0f) * (inOutValue + absolute) * (1.0f + secondary / 100.0f);
        return true;
    }
};
}

AQWeapon::AQWeapon(const FObjectInitializer& init) : Super(init)
{
    m_mesh = CreateDefaultSubobject<USkeletalMeshComponent>(MeshComponentName);
    SetRootComponent(m_mesh);
    m_gameplayAttributeComponent = CreateDefaultSubobject<UQGameplayAttributeComponent>(AttributeComponentName);
    m_featsComponent = CreateDefaultSubobject<UQFeatsComponent>(FeatsComponentName);
    m_weaponLevelComponent = CreateDefaultSubobject<UQActorLevelComponentStatic>(LevelComponentName);
    // a weapon may tick; the secondary input is its own business (the fire routing below)
    PrimaryActorTick.bCanEverTick = true;
    // CanAim refuses while this flag is set, so clearing it here is what lets a weapon aim by
    // default.
    m_supportsSecondaryFire = false;
}

void AQWeapon::DeclareReflection(FClassBuilder& c)
{
    using T = AQWeapon;
    c.Config("Weapon");
    c.Property("m_aimedFOV", &T::m_aimedFOV, CPF_Edit);
    c.Property("m_aimedFOVBlendTime", &T::m_aimedFOVBlendTime, CPF_Edit);
    c.Property("m_aimedFOVBlendOutTime", &T::m_aimedFOVBlendOutTime, CPF_Edit);
    c.Property("m_aimedFOVBlendFunction", &T::m_aimedFOVBlendFunction, CPF_Edit);
    c.Property("m_aimedFOVBlendOutFunction", &T::m_aimedFOVBlendOutFunction, CPF_Edit);
    c.Property("m_meleeSocketNames", &T::m_meleeSocketNames, CPF_Edit);
    c.Property("m_bUseSocketsFromOwnerPawn", &T::m_bUseSocketsFromOwnerPawn, CPF_Edit);
    c.Property("m_weaponId", &T::m_weaponId, CPF_Edit);
    c.Property("m_rpgWeaponId", &T::m_rpgWeaponId, CPF_Edit);
    c.Property("m_cachedRPGDamageType", &T::m_cachedRPGDamageType, CPF_Transient);
    c.Property("m_allowAimDuringRefire", &T::m_allowAimDuringRefire, CPF_Edit);
    c.Property("m_cameraRotationAimingScale", &T::m_cameraRotationAimingScale, CPF_Edit);
    c.Property("m_muzzleSocketName", &T::m_muzzleSocketName, CPF_Edit);
    // The one property flagged for the network here. GetLifetimeReplicatedProps has to list it as
    // well, or it is not sent.
    c.Property("m_raiseWeaponDelay", &T::m_raiseWeaponDelay, CPF_Edit | CPF_Net);
    c.Property("m_featsComponent", &T::m_featsComponent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_gameplayAttributeComponent", &T::m_gameplayAttributeComponent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_moddableComponent", &T::m_moddableComponent, CPF_Transient);
    c.Property("m_attackAISelectionComponent", &T::m_attackAISelectionComponent, CPF_Transient);
    c.Property("m_mesh", &T::m_mesh, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_weaponLevelComponent", &T::m_weaponLevelComponent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_activeShootingComponent", &T::m_activeShootingComponent, CPF_Transient);
    c.Property("m_activeMeleeComponent", &T::m_activeMeleeComponent, CPF_Transient);
    c.Property("m_activeThrowingComponent", &T::m_activeThrowingComponent, CPF_Transient);
    c.Property("m_bonesToHide", &T::m_bonesToHide, CPF_Edit);
    c.Property("m_weaponType", &T::m_weaponType, CPF_Edit);
    c.Property("m_sightType", &T::m_sightType, CPF_Edit);
    c.Property("m_additionalWeaponStats", &T::m_additionalWeaponStats, CPF_Edit);
    c.Property("m_weaponComponents", &T::m_weaponComponents, CPF_Transient);

    c.Function("ActivateComponentMelee", &T::ActivateComponentMelee, FUNC_BlueprintCallable);
    c.Function("ActivateComponentShooting", &T::ActivateComponentShooting, FUNC_BlueprintCallable);
    c.Function("ActivateComponentThrowing", &T::ActivateComponentThrowing, FUNC_BlueprintCallable);
    c.Function("GetActiveMeleeComponent", &T::GetActiveMeleeComponent, FUNC_BlueprintCallable);
    c.Function("GetActiveShootingComponent", &T::GetActiveShootingComponent, FUNC_BlueprintCallable);
    c.Function("GetActiveThrowingComponent", &T::GetActiveThrowingComponent, FUNC_BlueprintCallable);
    c.Function("GetAmmoComponent", &T::GetAmmoComponent, FUNC_BlueprintCallable);
    c.Function("GetDamageComponent", &T::GetDamageComponent, FUNC_BlueprintCallable);
    c.Function("GetDurabilityComponent", &T::GetDurabilityComponent, FUNC_BlueprintCallable);
    c.Function("GetShootingComponent", &T::GetShootingComponent, FUNC_BlueprintCallable);
    c.Function("GetAmmoInMagazine", &T::GetAmmoInMagazine, FUNC_BlueprintCallable);
    c.Function("GetAmmoInReserve", &T::GetAmmoInReserve, FUNC_BlueprintCallable);
    c.Function("GetAmmoCount", &T::GetAmmoCount, FUNC_BlueprintCallable);
    c.Function("HasAmmoInMagazine", &T::HasAmmoInMagazine, FUNC_BlueprintCallable);
    c.Function("GetMaxAmmoInMagazine", &T::GetMaxAmmoInMagazine, FUNC_BlueprintCallable);
    c.Function("GetMaxAmmoCount", &T::GetMaxAmmoCount, FUNC_BlueprintCallable);
    c.Function("CalcAimedFOV", &T::CalcAimedFOV, FUNC_BlueprintCallable);
    c.Function("CalcAimedFOVBlendTime", &T::CalcAimedFOVBlendTime, FUNC_BlueprintCallable);
    c.Function("CalcCameraRotationAimingScale", &T::CalcCameraRotationAimingScale, FUNC_BlueprintCallable);
    c.Function("CanBeRepaired", &T::CanBeRepaired, FUNC_BlueprintCallable);
    c.Function("ApplyDurabilityDamage", &T::ApplyDurabilityDamage, FUNC_BlueprintCallable);
    c.Function("CancelThrowAttack", &T::CancelThrowAttack, FUNC_BlueprintCallable);
    c.Function("CanQuickThrow", &T::CanQuickThrow, FUNC_BlueprintCallable);
    c.Function("GetBlueprintName", &T::GetBlueprintName, FUNC_BlueprintCallable);
    c.Function("GetDistanceToTargetCollision", &T::GetDistanceToTargetCollision, FUNC_BlueprintCallable);
    c.Function("GetMuzzleOrigin", &T::GetMuzzleOrigin, FUNC_BlueprintCallable);
    c.Function("IsAIControlled", &T::IsAIControlled, FUNC_BlueprintCallable);
    c.Function("IsLocallyControlled", &T::IsLocallyControlled, FUNC_BlueprintCallable);
    c.Function("IsAuthorityOrLocallyControlled", &T::IsAuthorityOrLocallyControlled, FUNC_BlueprintCallable);
    c.Function("IsMeleeAttacking", &T::IsMeleeAttacking, FUNC_BlueprintCallable);
    c.Function("IsReloading", &T::IsReloading, FUNC_BlueprintCallable);
    c.Function("IsShooting", &T::IsShooting, FUNC_BlueprintCallable);
    c.Function("CanAim", &T::CanAim, FUNC_BlueprintCallable);
    c.Function("StartMeleeAttackByName", &T::StartMeleeAttackByName, FUNC_BlueprintCallable);
    c.ScriptEvent("OnWeaponActivated");
    c.ScriptEvent("OnWeaponDeactivated");
    c.ScriptEvent("OnMeshChanged");
    // A true answer from this event makes StartFireInternal drop the input before it reloads,
    // attacks or raises a context.
    c.ScriptEvent("BlueprintConsumeStartFire");
    c.ScriptEvent("KismetModifySpread");
    c.ScriptEvent("DetermineDataTableAIMeleeAttacks");
}

void AQWeapon::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where the AI controller hands its delay over
    FDoRepLifetimeParams marked;
    // With push-based replication a new value is picked up once the property has been marked
    // dirty. Code that writes m_raiseWeaponDelay without marking it may leave the clients with the
    // old delay.
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(AQWeapon, m_raiseWeaponDelay, marked);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void AQWeapon::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    if (!m_mesh) return;
    // PBO_Term also ends the physics body of a hidden bone, so the part neither shows nor
    // collides.
    for (const FName& bone : m_bonesToHide) m_mesh->HideBoneByName(bone, PBO_Term);
}

void AQWeapon::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Cached once, so that AddGameplayConextInfo needs no component search for each context.
    // Without a damage component the cached name keeps the value it had.
    if (const UQWeaponComponentDamage* damage = GetDamageComponent()) m_cachedRPGDamageType = damage->GetDamageTypeDefaults()->m_rpgDamageType;
    RegisterWeaponAttributes();
}

void AQWeapon::RegisterWeaponAttributes()
{
    if (!m_gameplayAttributeComponent) return;
    using namespace QGameplayNames;
    // The base numbers stay in the weapon's own fields, such as m_aimedFOV. The attributes start
    // at 0 and the first four are asked for in the Calc methods, where they adjust those fields.
    for (const FName& name : {WeaponAimedFOV, WeaponAimedFOVBlendInTime, WeaponAimedFOVBlendOutTime, WeaponCameraRotationAimingScale,
                              PawnAccuracyRegenRateModifier})
    {
        m_gameplayAttributeComponent->AddAttribute(name, 0.0f);
    }
}

// The counterpart of PrepareAndReleaseActorToPool. The components are collected from the actor and
// not from m_weaponComponents, since each was told to unregister on the way into the pool.
void AQWeapon::OnTakenFromPool()
{
    TArray<UQWeaponComponent*> components;
    GetComponents(components);
    for (UQWeaponComponent* component : components) component->RegisterOnWeapon();
}

// The order matters: DeactivateItem reaches the components through m_weaponComponents, so it has
// to run before they unregister, and the owner is cleared last, so that it can still be found
// during every step before.
void AQWeapon::PrepareAndReleaseActorToPool()
{
    // back in the pool it is put away: its next holder draws it anew (an AI's pooled weapon)
    if (IsActive()) DeactivateItem();
    if (GetAttachParentActor()) DetachRootComponentFromParent(true);
    TArray<UQWeaponComponent*> components;
    GetComponents(components);
    // The loop walks a local array, so a component that removes itself from m_weaponComponents
    // does not disturb it.
    for (UQWeaponComponent* component : components) component->UnregisterFromWeapon();
    SetOwner(nullptr);
}

// ---------------------------------------------------------------------------------------------
// components

void AQWeapon::RegisterWeaponComponent(UQWeaponComponent* component)
{
    if (!component) return;
    // Removing first makes a repeated registration harmless: the component moves to the end of the
    // list instead of standing in it twice, which would bring it each weapon event twice.
    m_weaponComponents.Remove(component);
    // The component itself has just been taken out of the list, so registering the same shooting
    // component again passes this test and only a different one fails it.
    if (Cast<UQWeaponComponentShooting>(component))
    {
        for (const UQWeaponComponent* registered : m_weaponComponents)
        {
            if (!Cast<UQWeaponComponentShooting>(registered)) continue;
            // content error: the weapon keeps its first shooting component and plays on
            UE_LOG(LogQWeapon, Error, "AQWeapon::RegisterWeaponComponent: Only 1 shooting component per weapon allowed! %s on %s is ignored",
                   *component->GetName(), *GetName());
            // The refused component stays on the actor, but it is not in the list: the weapon
            // sends it no events and ActivateComponentShooting turns it down.
            return;
        }
    }
    m_weaponComponents.Add(component);
}

void AQWeapon::ActivateComponentMelee(UQWeaponComponentMelee* component)
{
    // DeactivateItem and the other events walk m_weaponComponents only. An active component
    // outside that list would never hear that the weapon was put away, so it is refused.
    if (!component || !m_weaponComponents.Contains(component))
    {
        UE_LOG(LogQWeapon, Error, "AQWeapon::ActivateComponentMelee() cannot activate melee component because it is not registered with this weapon!");
        return;
    }
    // The old component is stopped before the pointer moves on. Passing the component that is
    // already active is no empty call: it is deactivated and activated again.
    if (m_activeMeleeComponent) m_activeMeleeComponent->Deactivate();
    m_activeMeleeComponent = component;
    component->Activate(false);
}

// Exchanges the component in the same order as ActivateComponentMelee. The three active pointers
// are independent of each other, so a weapon may have an active shooting and an active melee
// component at once; StartFireInternal then prefers shooting.
void AQWeapon::ActivateComponentShooting(UQWeaponComponentShooting* component)
{
    if (!component || !m_weaponComponents.Contains(component))
    {
        UE_LOG(LogQWeapon, Warning, "AQWeapon::ActivateComponentShooting() cannot activate shooting component because it is not registered with this weapon!");
        return;
    }
    if (m_activeShootingComponent) m_activeShootingComponent->Deactivate();
    m_activeShootingComponent = component;
    component->Activate(false);
}

void AQWeapon::ActivateComponentThrowing(UQWeaponComponentThrowing* component)
{
    if (!component || !m_weaponComponents.Contains(component))
    {
        UE_LOG(LogQWeapon, Error, "AQWeapon::ActivateComponentThrowing() '%s': cannot activate throwing component because it is not registered with this weapon!",
               *GetName());
        return;
    }
    if (m_activeThrowingComponent) m_activeThrowingComponent->Deactivate();
    m_activeThrowingComponent = component;
    component->Activate(false);
}

// This getter and the three after it search the actor's components and not m_weaponComponents.
// They therefore find a component whether or not it has registered, and give null when the weapon
// has none of the class.
UQWeaponComponentAmmo* AQWeapon::GetAmmoComponent() const
{
    return FindComponentByClass<UQWeaponComponentAmmo>();
}

UQWeaponComponentDamage* AQWeapon::GetDamageComponent() const
{
    return FindComponentByClass<UQWeaponComponentDamage>();
}

UQWeaponComponentDurability* AQWeapon::GetDurabilityComponent() const
{
    return FindComponentByClass<UQWeaponComponentDurability>();
}

// Finds a shooting component whether it is active or not. Code that fires, reloads or reads the
// reserve uses m_activeShootingComponent instead, which can be null while this is not.
UQWeaponComponentShooting* AQWeapon::GetShootingComponent() const
{
    return FindComponentByClass<UQWeaponComponentShooting>();
}

// Accepts every call on purpose of kind: a failed validation would disconnect the client, while
// the owner check in the implementation only turns down the single call. The two reload calls
// follow the same pattern.
bool AQWeapon::ActivateNextShootingComponent_Validate()
{
    return true;
}

void AQWeapon::ActivateNextShootingComponent_Implementation()
{
    if (!CheckClientCallOwner("ActivateNextShootingComponent")) return;
    // With no active component this is INDEX_NONE, which is -1. Each index then counts as lying
    // after it, and the first shooting component in the list is taken.
    const int32 current = m_weaponComponents.IndexOfByKey(static_cast<UQWeaponComponent*>(m_activeShootingComponent));
    UQWeaponComponentShooting* before = nullptr;
    UQWeaponComponentShooting* after = nullptr;
    for (int32 index = 0; index < m_weaponComponents.Num(); ++index)
    {
        UQWeaponComponentShooting* shooting = index == current ? nullptr : Cast<UQWeaponComponentShooting>(m_weaponComponents[index]);
        if (!shooting) continue;
        if (index > current && !after) after = shooting;
        if (index < current && !before) before = shooting;
    }
    // An entry behind the current one wins over an entry before it, so the choice wraps round to
    // the start of the list.
    UQWeaponComponentShooting* choice = after ? after : before;
    if (!choice || choice == m_activeShootingComponent) return;
    ActivateComponentShooting(choice);
}

// ---------------------------------------------------------------------------------------------
// equippable

bool AQWeapon::ActivateItem(APawn* pawn, uint8 activationSlot, bool setActive)
{
    if (IsActive())
    {
        // Drawn already in this very slot: the call succeeds without telling the components a
        // second time.
        if (activationSlot == GetActivationSlot()) return true;
        // A drawn weapon that changes its slot goes through the base class's deactivation before
        // it is activated anew.
        Super::PlayDeactivation(true, true);
    }
    if (!Super::ActivateItem(pawn, activationSlot, setActive)) return false;
    if (!Cast<AQPawn>(pawn))
    {
        UE_LOG(LogQWeapon, Error, "Attempting to activate weapon with no pawn: %s", *GetName());
        return false;
    }
    // a component may leave the list while it hears of the activation
    const TArray<UQWeaponComponent*> components = m_weaponComponents;
    // Two passes on purpose of order: each component has been activated, and the weapon's own
    // event raised, before the first one hears OnWeaponActivated. A listener can thus rely on its
    // neighbours being activated already.
    for (UQWeaponComponent* component : components)
        if (component) component->Activate(false);
    OnWeaponActivated();
    for (UQWeaponComponent* component : components)
        if (component) component->OnWeaponActivated();
    return true;
}

void AQWeapon::DeactivateItem()
{
    // A weapon that is not drawn still passes the call to the base class, but its components and
    // the script event are not told of a deactivation again.
    if (!IsActive())
    {
        Super::DeactivateItem();
        return;
    }
    Super::DeactivateItem();
    // Copied like in ActivateItem, and again in two passes: all components are stopped before any
    // hears OnWeaponDeactivated.
    const TArray<UQWeaponComponent*> components = m_weaponComponents;
    for (UQWeaponComponent* component : components)
        if (component) component->Deactivate();
    OnWeaponDeactivated();
    for (UQWeaponComponent* component : components)
        if (component) component->OnWeaponDeactivated();
    // A re-equip still waiting from Reequip would make the put-away weapon visible and play its
    // activation.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_reequipTimer);
}

void AQWeapon::SetInventoryItem(UQInventoryItem* item)
{
    Super::SetInventoryItem(item);
    // An item of another class, or none at all, reaches the components as null, so
    // OnInventoryItemSet has to cope with null.
    UQInventoryItem_Weapon* weaponItem = Cast<UQInventoryItem_Weapon>(item);
    const TArray<UQWeaponComponent*> components = m_weaponComponents;
    for (UQWeaponComponent* component : components)
        if (component) component->OnInventoryItemSet(weaponItem);
}

namespace
{
// An empty magazine with a reserve to load from.
bool WeaponNeedsAutomaticReload(const AQWeapon& weapon)
{
    const UQWeaponComponentAmmo* ammo = weapon.GetAmmoComponent();
    // A weapon without an ammo component counts as empty too. What keeps a pure melee weapon from
    // reloading is the test for an active shooting component below.
    const bool empty = !ammo || ammo->GetAmmoInMagazine() <= 0;
    const UQWeaponComponentShooting* shooting = weapon.GetActiveShootingComponent();
    return empty && shooting && shooting->GetAmmoInReserve() > 0;
}
}

void AQWeapon::OnItemEquipStateChanged(EQItemEquipState state)
{
    Super::OnItemEquipStateChanged(state);
    // Only a finished activation in a player's hands goes on; an AI's weapon has no owning player
    // controller and leaves here.
    if (state != IES_Activated || !GetOwningPlayerController()) return;
    // A client's count of a weapon it just drew is the put-away one until the server's arrives: the
    // server, which knows the magazine, starts the reload and the client follows its request.
    if (GetNetMode() == NM_Client ? WeaponNeedsAutomaticReload(*this) : TryAutomaticReload()) return;
    // Reached only when no reload is due. A broken melee weapon then begins its repair as soon as
    // it is drawn, unless the player is aiming.
    AQPawnPlayer* player = QActorOwnership::GetOwningPlayerPawn(this);
    if (m_activeMeleeComponent && player && !player->IsAiming() && NeedsRepairForMelee()) player->BeginRepairProcess();
}

// True means that a reload was asked for and the caller should do nothing more: StartFireInternal
// gives up the shot and OnItemEquipStateChanged the repair.
bool AQWeapon::TryAutomaticReload()
{
    if (!WeaponNeedsAutomaticReload(*this)) return false;
    StartReload(false);
    return true;
}

bool AQWeapon::NeedsRepairForMelee() const
{
    const UQWeaponComponentDurability* durability = GetDurabilityComponent();
    // CanBeRepaired(false) also asks for the repair resource. A broken weapon whose owner lacks it
    // therefore does not count as needing repair, and StartFireInternal lets it swing instead of
    // queueing a repair that cannot be paid for.
    return durability && durability->CalcCurrentDurability() < UQWeaponComponentDurability::BrokenDurability && CanBeRepaired(false);
}

bool AQWeapon::QueueOnOwningPlayer(EQQueuedActionType actionType, EQFireInputType fireType, UObject* target, int32 numShots, int32 randomSeed) const
{
    AQPlayerController* player = GetOwningPlayerController();
    UQActionQueueComponent* queue = player ? player->m_actionQueueComponent : nullptr;
    // False means that nothing was queued, because the weapon has no owning player or the player
    // has no queue.
    if (!queue) return false;
    FQQueuedAction action;
    action.m_type = actionType;
    // The queue carries the numbers by position: the fire input first, the shot count second, the
    // random seed third. Whoever evaluates the action has to read them from the same places.
    action.m_param1 = fireType;
    action.m_param2 = numShots;
    action.m_param3 = randomSeed;
    action.m_target = target;
    queue->QueueAction(action);
    return true;
}

// Turns one fire input into an attack, a reload or a repair. numShots and randomSeed matter for
// shooting only; melee and throwing receive just the input type.
void AQWeapon::StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed)
{
    if (BlueprintConsumeStartFire(fireType)) return;
    AQPawn* pawn = GetOwnerPawn();
    if (!pawn) return;
    // An empty magazine with a reserve turns the input into a reload. The shot is dropped and not
    // kept for afterwards, and no attack context is raised.
    if (TryAutomaticReload()) return;
    // the off hand's secondary input is its own primary attack; fists keep both
    if (fireType == QFT_Secondary && GetActivationSlot() == QIST_OffHand && m_weaponType != QWT_Melee_Fists) fireType = QFT_Primary;

    AQPlayerController* player = GetOwningPlayerController();
    // Shooting comes first, then melee, then throwing. Melee is passed over while the pawn aims,
    // so a weapon with both a melee and a throwing component swings normally and throws when
    // aimed.
    if (m_activeShootingComponent)
    {
        // Only the machine whose own player gave the input queues the shot. For a remote player,
        // as for an AI, shooting begins at once with the seed and count passed in.
        if (!player || !player->IsLocalController())
            m_activeShootingComponent->BeginShooting(randomSeed, numShots, fireType);
        else
            QueueOnOwningPlayer(QQA_Shoot, fireType, m_activeShootingComponent, numShots, randomSeed);
    }
    else if (m_activeMeleeComponent && !pawn->IsAiming())
    {
        // Melee and throwing ask only whether there is a player, local or not, so a remote
        // player's input is queued here as well; an AI starts directly.
        if (player)
        {
            if (NeedsRepairForMelee())
            {
                // The repair takes the place of the swing, and the return below keeps it from
                // being reported as an attack.
                QueueOnOwningPlayer(QQA_Repair, fireType, this);
                return;
            }
            QueueOnOwningPlayer(QQA_Melee, fireType, m_activeMeleeComponent);
        }
        else
        {
            m_activeMeleeComponent->BeginMelee(fireType);
        }
    }
    else if (m_activeThrowingComponent)
    {
        if (player)
            QueueOnOwningPlayer(QQA_Throw, fireType, m_activeThrowingComponent);
        else
            m_activeThrowingComponent->StartThrow(fireType);
    }
    // Raised only where the pawn has authority. fireType may have been changed above, so the
    // secondary input of an off-hand weapon is reported as a primary attack, except for fists.
    if (pawn->HasAuthority()) TriggerAttackContext(fireType);
}

void AQWeapon::TriggerAttackContext(EQFireInputType fireType)
{
    AQPawn* pawn = GetOwnerPawn();
    UWorld* world = GetWorld();
    if (!pawn || !world) return;
    TArray<AActor*> others;
    // Only player controllers are walked, so the list holds the pawns of the other players and no
    // AI pawns. Players without a pawn and the attacker are left out, and distance plays no part.
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        APawn* other = controller ? controller->GetPawn() : nullptr;
        if (other && other != pawn) others.Add(other);
    }
    pawn->TriggerAttackGameplayContext(nullptr, others, AttackTypeBit(fireType));
}

// The input type is not looked at: a release ends shooting whichever input began it. A melee
// attack is cancelled only if it is marked as repeating; any other is left to run.
void AQWeapon::StopFireInternal(EQFireInputType fireType)
{
    if (m_activeShootingComponent && m_activeShootingComponent->IsShooting()) m_activeShootingComponent->EndShooting();
    if (m_activeMeleeComponent && m_activeMeleeComponent->IsAttackRunning() && m_activeMeleeComponent->IsAttackRequested())
    {
        // releasing the input ends a repeating attack
        const UQMeleeAttack* attack = Cast<UQMeleeAttack>(m_activeMeleeComponent->GetCurrentAttack());
        if (attack && attack->m_repeatingAttack) m_activeMeleeComponent->CancelMelee();
    }
}

int32 AQWeapon::EvaluateQueuedAction(const FQQueuedAction& action)
{
    const TArray<UQWeaponComponent*> components = m_weaponComponents;
    for (UQWeaponComponent* component : components)
    {
        // Components are asked in the order of registration and the first answer other than 0
        // decides, so later ones are not asked. The final 0 means that none of them had an answer.
        const int32 answer = component ? component->EvaluateQueuedAction(action) : 0;
        if (answer != 0) return answer;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// ammunition and reload

int32 AQWeapon::GetAmmoInMagazine() const
{
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    return ammo ? ammo->GetAmmoInMagazine() : 0;
}

int32 AQWeapon::GetAmmoInReserve() const
{
    // The reserve is known to the active shooting component, while the magazine belongs to the
    // ammo component. Without an active shooting component the reserve reads as 0 even if the
    // magazine holds rounds.
    return m_activeShootingComponent ? m_activeShootingComponent->GetAmmoInReserve() : 0;
}

int32 AQWeapon::GetMaxAmmoInMagazine() const
{
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    return ammo ? ammo->GetMaxAmmoInMagazine() : 0;
}

int32 AQWeapon::GetMaxAmmoCount() const
{
    const UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(GetInventoryItem());
    const UClass* ammoClass = item ? item->m_ammoItem.Get() : nullptr;
    // No weapon item, or an item that names no ammo class, gives 0. The Max calls below keep a
    // negative count from reaching the caller.
    if (!ammoClass) return 0;
    // the held stack knows its owner's bonus; the class default only the base
    if (const UQInventoryItem* held = item->GetAmmoInventoryItem()) return FMath::Max(0, held->GetMaximumItemCount());
    return FMath::Max(0, ammoClass->GetDefaultObject<UQInventoryItem_Ammo>()->GetMaximumItemCount());
}

// Starts the reload locally at once and then, on a client, asks the server to do the same. queued
// is not sent along: the server always starts its reload with false.
void AQWeapon::StartReload(bool queued)
{
    if (UQWeaponComponentAmmo* ammo = GetAmmoComponent()) ammo->StartReload(queued);
    if (Role < ROLE_Authority) ServerReload();
}

bool AQWeapon::ServerReload_Validate()
{
    return true;
}

void AQWeapon::ServerReload_Implementation()
{
    if (!CheckClientCallOwner("ServerReload")) return;
    // a client that drew the weapon before the server did asks too early: a put-away weapon loads nothing
    if (!IsActive())
    {
        RefuseClientCall("ServerReload", FString::Printf("item %s is not drawn", *GetName()), false);
        return;
    }
    if (UQWeaponComponentAmmo* ammo = GetAmmoComponent()) ammo->StartReload(false);
}

bool AQWeapon::ServerCancelReload_Validate()
{
    return true;
}

void AQWeapon::ServerCancelReload_Implementation()
{
    if (!CheckClientCallOwner("ServerCancelReload")) return;
    if (m_activeShootingComponent) m_activeShootingComponent->CancelReload();
}

bool AQWeapon::IsReloading() const
{
    // Goes through the active shooting component, so a weapon without one is never reloading, and
    // CanAim then passes that test.
    const UQWeaponComponentAmmo* ammo = m_activeShootingComponent ? m_activeShootingComponent->GetAmmoComponent() : nullptr;
    return ammo && ammo->IsReloading();
}

bool AQWeapon::IsShooting() const
{
    return m_activeShootingComponent && m_activeShootingComponent->IsShooting();
}

// ---------------------------------------------------------------------------------------------
// melee and throwing

bool AQWeapon::IsMeleeAttacking() const
{
    // An attack that is requested but not yet running counts too, so the weapon does not look idle
    // between the request and the swing.
    return m_activeMeleeComponent && (m_activeMeleeComponent->IsAttackRunning() || m_activeMeleeComponent->IsAttackRequested());
}

bool AQWeapon::CancelMelee()
{
    return m_activeMeleeComponent && m_activeMeleeComponent->CancelMelee();
}

// True says only that there was an active melee component to ask; whether the attack really began
// is not reported back.
bool AQWeapon::StartMeleeAttack()
{
    if (!m_activeMeleeComponent) return false;
    m_activeMeleeComponent->BeginMelee(QFT_Primary);
    return true;
}

bool AQWeapon::StartMeleeAttackByName(FName attackName, AActor* forcedTarget, bool beginImmediately)
{
    // The name has to be accepted before BeginMelee runs. A refused name starts nothing, so no
    // other attack is played in its place.
    if (!m_activeMeleeComponent || !m_activeMeleeComponent->RequestAttackByName(attackName, forcedTarget, beginImmediately)) return false;
    m_activeMeleeComponent->BeginMelee(QFT_Primary);
    return true;
}

bool AQWeapon::ThrowsProjectile() const
{
    // A throwing component whose class is unset, or names something other than an AQProjectile,
    // does not count.
    const UClass* thrown = m_activeThrowingComponent ? m_activeThrowingComponent->m_thrownProjectile.Get() : nullptr;
    return thrown && thrown->IsChildOf(AQProjectile::StaticClass());
}

// What is stored is a launch velocity and not a point in the world. Without an active throwing
// component nothing is kept and the answer is false.
bool AQWeapon::SetTargetLocation(FVector velocity)
{
    if (!m_activeThrowingComponent) return false;
    m_activeThrowingComponent->m_desiredProjectileVelocity = velocity;
    return true;
}

bool AQWeapon::CanQuickThrow() const
{
    // An active melee component rules the quick throw out.
    return ThrowsProjectile() && !m_activeMeleeComponent;
}

void AQWeapon::CancelThrowAttack()
{
    if (m_activeThrowingComponent) m_activeThrowingComponent->ServerCancelThrow();
}

void AQWeapon::InitForAIOwner(AQPawnAI* ownerPawnAI)
{
    check(ownerPawnAI);
    // The owner is set before the attack selection starts, so that component already finds the
    // pawn as the weapon's owner.
    SetOwner(ownerPawnAI);
    if (m_attackAISelectionComponent) m_attackAISelectionComponent->InitForAIOwner(ownerPawnAI);
}

// ---------------------------------------------------------------------------------------------
// aiming

bool AQWeapon::CanAim() const
{
    // Each test can only refuse, and the last one passes a weapon without an active shooting
    // component. An active throwing component rules aiming out only in the event demo.
    if (m_activeThrowingComponent && AQGameReplicationInfo::IsDemo(this, FQDemoType::EventDemo)) return false;
    if (m_supportsSecondaryFire) return false;
    if (IsReloading()) return false;
    // the flag first: with it (the default) the refire interval, a curve look-up for an AI, is not needed
    return !m_activeShootingComponent || m_allowAimDuringRefire || m_activeShootingComponent->IsRefireReady();
}

// Asks the weapon's own attributes alone, as CalcCameraRotationAimingScale does. The two blend
// times go through QueryAttribute instead, which adds the pawn's attributes.
float AQWeapon::CalcAimedFOV() const
{
    float value = m_aimedFOV;
    if (m_gameplayAttributeComponent) m_gameplayAttributeComponent->AdjustValueByAttributeQuery(QGameplayNames::WeaponAimedFOV, nullptr, value);
    return value;
}

float AQWeapon::CalcAimedFOVBlendTime() const
{
    float value = m_aimedFOVBlendTime;
    QueryAttribute(QGameplayNames::WeaponAimedFOVBlendInTime, nullptr, value);
    return value;
}

float AQWeapon::CalcAimedFOVBlendOutTime() const
{
    float value = m_aimedFOVBlendOutTime;
    QueryAttribute(QGameplayNames::WeaponAimedFOVBlendOutTime, nullptr, value);
    return value;
}

float AQWeapon::CalcCameraRotationAimingScale() const
{
    float value = m_cameraRotationAimingScale;
    if (m_gameplayAttributeComponent)
        m_gameplayAttributeComponent->AdjustValueByAttributeQuery(QGameplayNames::WeaponCameraRotationAimingScale, nullptr, value);
    return value;
}

void AQWeapon::OnAimingChanged(bool aiming)
{
    OnPawnAimingStateChanged.Broadcast(aiming);
}

// ---------------------------------------------------------------------------------------------
// durability

bool AQWeapon::CanBeRepaired(bool ignoreResources) const
{
    if (AQGameReplicationInfo::IsDemo(this, FQDemoType::EventDemo)) return false;
    const UQWeaponComponentDurability* durability = GetDurabilityComponent();
    // A fraction of 1 is full durability, so there is nothing to repair; a weapon without
    // durability is never repairable.
    if (!durability || durability->GetDurabilityFraction() >= 1.0f) return false;
    // With ignoreResources the question is whether the weapon could be repaired at all; otherwise
    // the owner must hold at least one piece of the resource. If there is no inventory, or no
    // resource is named, this test is passed.
    if (!ignoreResources)
    {
        const AQPawn* pawn = GetOwnerPawn();
        const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
        UClass* resource = durability->GetRepairResource();
        if (inventory && resource && inventory->GetInventoryItemCountByClass(resource) < 1) return false;
    }
    // A stackable item is never repairable, whereas a weapon without any item still is.
    const UQInventoryItem* item = GetInventoryItem();
    return !(item && item->m_isStackable);
}

void AQWeapon::ApplyDurabilityDamage()
{
    if (UQWeaponComponentDurability* durability = GetDurabilityComponent()) durability->ServerProcessHit();
}

// ---------------------------------------------------------------------------------------------
// attributes and context

bool AQWeapon::QueryAttribute(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const
{
    return AdjustValueByAttributes(attributeName, attributeName, context, inOutValue);
}

bool AQWeapon::GetGameplayAttributeValue(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const
{
    return QueryAttribute(attributeName, context, inOutValue);
}

// Both sources are summed before anything is applied, so their percentages add up: a primary part
// of 10 from the weapon and 10 from the pawn gives a factor of 1.2, not 1.1 * 1.1 = 1.21. The two
// names allow an attribute to be called differently on weapon and pawn. False means that neither
// knew it and the value is untouched.
bool AQWeapon::AdjustValueByAttributes(FName weaponName, FName pawnName, const QGameplayContextInformation* context, float& inOutValue) const
{
    const AQPawn* pawn = GetOwnerPawn();
    FAttributeSums sums;
    sums.Ask(m_gameplayAttributeComponent, weaponName, context);
    sums.Ask(pawn ? pawn->GetGameplayAttributeComponent() : nullptr, pawnName, context);
    return sums.Apply(inOutValue);
}

void AQWeapon::AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, FName handName, bool addDamageType) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_Weapon_AddGPContextInfo);
    using namespace QGameplayNames;
    // Role and hand go with every value, so entries of two weapons in one context can be told
    // apart.
    context.AddNameValue(m_rpgWeaponId, WeaponID, roleName, nullptr, handName);
    if (addDamageType) context.AddNameValue(m_cachedRPGDamageType, DamageType, roleName, nullptr, handName);
    context.AddBitFieldValue(GetWeaponConditions(), WeaponConditions, roleName, nullptr, handName);
}

uint32 AQWeapon::GetWeaponConditions() const
{
    // The bits are looked up by name and their values come from the WeaponFlags table. If that
    // table is missing, each look-up gives 0 and the weapon reports no conditions.
    const QGameplayContextBitFieldNames* flags = QGameplayContextBitFieldNames::Get(FName("WeaponFlags"));
    auto bit = [flags](const char* name) { return flags ? flags->GetBit(FName(name)) : 0u; };
    switch (m_weaponType)
    {
    case QWT_Pistol:
    case QWT_AssaultRifle:
    case QWT_Shotgun: return bit("IsRanged");
    case QWT_Crossbow: return bit("IsRanged") | bit("IsProjectile");
    case QWT_Melee_1Handed: return bit("IsMelee") | bit("IsOneHanded");
    case QWT_Melee_2HandedLight:
    case QWT_Melee_2HandedHeavy: return bit("IsMelee") | bit("IsTwoHanded");
    // Fists and kicks are melee without a handedness, so a condition that asks for one-handed or
    // two-handed weapons does not match them.
    case QWT_Melee_Fists:
    case QWT_Kick: return bit("IsMelee");
    default: return 0;
    }
}

FQWeaponCardStatMap AQWeapon::GetWeaponCardStats(bool includeComponents, const UObject* contextObject) const
{
    FQWeaponCardStatMap stats;
    FString additional;
    // The line break goes in before each text except the first, so the joined text neither starts
    // nor ends with one of its own.
    for (int32 index = 0; index < m_additionalWeaponStats.Num(); ++index)
    {
        if (index > 0) additional += "\n";
        additional += m_additionalWeaponStats[index].ToString();
    }
    if (!additional.IsEmpty()) stats.Add(FName("AdditionalInfoStat"), FText::FromString(additional));

    if (m_weaponType == QWT_Pistol || m_weaponType == QWT_AssaultRifle || m_weaponType == QWT_Crossbow || m_weaponType == QWT_Shotgun)
    {
        const float aimedFOV = CalcAimedFOV();
        UWorld* world = GetWorld();
        // the zoom is relative to the local player's camera: a dedicated server has none
        APlayerController* local = nullptr;
        if (world)
            for (APlayerController* controller : world->GetPlayerControllers())
                if (controller && controller->IsLocalController())
                {
                    local = controller;
                    break;
                }
        // The zoom is the normal field of view divided by the aimed one: 90 against 45 shows as
        // 2.0. The test for more than 0 keeps the division valid, since attributes can change the
        // aimed value.
        if (aimedFOV > 0.0f && local && local->PlayerCameraManager)
            stats.Add(FName("ScopeZoomStat"), FText::FromString(FString::Printf("%.01f", local->PlayerCameraManager->DefaultFOV / aimedFOV)));
    }

    const UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(GetInventoryItem());
    if (item && !item->m_weaponUIDamageType.IsNone()) stats.Add(FName("DamageTypeStat"), FText::FromName(item->m_weaponUIDamageType));

    // The components come last, when the weapon's own entries are already in stats. The item
    // handed to them may be null.
    if (includeComponents)
    {
        for (const UQWeaponComponent* component : m_weaponComponents)
            if (component) component->GetWeaponCardStats(stats, m_gameplayAttributeComponent, item, contextObject);
    }
    return stats;
}

// ---------------------------------------------------------------------------------------------
// owner

AQPawnAI* AQWeapon::GetOwnerPawnAI() const
{
    return Cast<AQPawnAI>(GetOwnerPawn());
}

AQPlayerController* AQWeapon::GetOwningPlayerController() const
{
    return QActorOwnership::GetOwningPlayerController(this);
}

bool AQWeapon::IsAIControlled() const
{
    const AQPawn* pawn = GetOwnerPawn();
    return pawn && pawn->IsAIControlled();
}

// False for an AI's weapon, which has no player controller, and on a server for the weapon of a
// remote player.
bool AQWeapon::IsLocallyControlled() const
{
    const AQPlayerController* player = GetOwningPlayerController();
    return player && player->IsLocalController();
}

// ---------------------------------------------------------------------------------------------
// shots

void AQWeapon::GetShotOriginAndRotation(FVector& r_location, FRotator& r_rotation, int32 shotIndex) const
{
    // A weapon held by a pawn shoots from the pawn's aim, and the muzzle serves only when the
    // owner is no AQPawn.
    if (const AQPawn* pawn = Cast<AQPawn>(GetOwner()))
    {
        pawn->GetAimOrigin(r_location, r_rotation, shotIndex);
        return;
    }
    GetMuzzleOrigin(r_location, r_rotation);
}

float AQWeapon::CalcCurrentSpread(float accuracy) const
{
    const UQWeaponComponentShooting* shooting = GetActiveShootingComponent();
    if (!shooting) return 0.0f;
    const AQPawn* pawn = GetOwnerPawn();
    // An AI pawn steered by an AI controller shoots without spread from here; both conditions must
    // hold, so an AI pawn under another controller is treated like any other.
    if (Cast<AQPawnAI>(pawn) && Cast<AQAIController>(pawn->GetController())) return 0.0f;
    float minRadius = shooting->m_minErrorRadius;
    float maxRadius = shooting->m_maxErrorRadius;
    QueryAttribute(QGameplayNames::ShootingWeaponMinErrorRadius, nullptr, minRadius);
    QueryAttribute(QGameplayNames::ShootingWeaponMaxErrorRadius, nullptr, maxRadius);
    if (pawn && pawn->IsAiming())
    {
        float dampening = shooting->m_errorDampeningWhenAimed;
        QueryAttribute(QGameplayNames::ShootingWeaponErrorDampeningWhenAimed, nullptr, dampening);
        // Dampening scales both radii alike, so aiming narrows the spread at every accuracy.
        minRadius *= dampening;
        maxRadius *= dampening;
    }
    // Runs in a straight line from the largest radius at accuracy 0 to the smallest at 1: radii of
    // 2 and 10 with accuracy 0.75 give 10 + (2 - 10) * 0.75 = 4. accuracy is expected to lie from
    // 0 to 1, as nothing here limits it.
    return maxRadius + (minRadius - maxRadius) * accuracy;
}

void AQWeapon::AddAimSpread(FRotator& r_rotation) const
{
    const AQPawn* pawn = GetOwnerPawn();
    const UQWeaponComponentShooting* shooting = GetActiveShootingComponent();
    if (!pawn || !shooting) return;
    const float spread = CalcCurrentSpread(pawn->GetAccuracy());
    // pitch first, then yaw: the order every machine draws in
    const FRandomStream& stream = shooting->GetRandomStream();
    // The offset lies within half the spread to either side: a spread of 4 and a fraction of 0.25
    // turn the pitch by 1 degree. Two numbers are drawn even when the spread is 0, which keeps the
    // stream in step between machines that compute different spreads.
    r_rotation.Pitch += (0.5f - stream.GetFraction()) * spread;
    r_rotation.Yaw += (0.5f - stream.GetFraction()) * spread;
}

// ---------------------------------------------------------------------------------------------
// mesh

void AQWeapon::GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const
{
    // Without a mesh or a socket name both references keep what the caller put in, so they must
    // hold sensible values before the call.
    if (!m_mesh || m_muzzleSocketName.IsNone()) return;
    const FTransform socket = m_mesh->GetSocketTransform(m_muzzleSocketName);
    r_location = socket.GetLocation();
    r_rotation = socket.Rotator();
}

const FMeshSocket* AQWeapon::GetMuzzleSocket() const
{
    const USkeletalMesh* asset = m_mesh ? m_mesh->GetSkeletalMesh() : nullptr;
    return asset ? asset->FindSocket(m_muzzleSocketName) : nullptr;
}

void AQWeapon::SetSkeletalMesh(USkeletalMesh* mesh, bool applyMaterials)
{
    if (!mesh || !m_mesh) return;
    m_mesh->SetSkeletalMesh(mesh);
    const UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(GetInventoryItem());
    UWorld* world = GetWorld();
    // A dedicated server draws nothing and skips the materials. They are also skipped for an item
    // without a material variation, which keeps the materials of the mesh.
    if (applyMaterials && item && !item->GetMaterialVariation().IsNone() && world && !world->IsNetMode(NM_DedicatedServer))
    {
        TArray<UMaterialInterface*> materials;
        item->GetMaterialsForAppearance(item->GetAppearanceLevel(), item->GetMaterialVariation(), materials);
        for (int32 slot = 0; slot < materials.Num(); ++slot) m_mesh->SetMaterial(slot, materials[slot]);
        if (materials.IsEmpty() && m_activeMeleeComponent)
        {
            UE_LOG(LogQWeapon, Warning,
                   "AQWeapon::SetSkeletalMesh: Weapon %s has material variation %s for level %d but no material was specified by GetMaterialForAppearance",
                   *item->GetName(), *item->GetMaterialVariation().ToString(), item->GetAppearanceLevel());
        }
    }
    // A weapon without an owner or an instigator changes its mesh silently: neither the script
    // event nor the delegate is raised.
    if (GetOwner() && GetInstigator())
    {
        OnMeshChanged(m_mesh);
        OnMeshChangedDelegate.Broadcast(m_mesh);
    }
}

void AQWeapon::PlayEquipAnim()
{
    // Undoes what Reequip did to the mesh. It has to be visible and active again before the
    // activation is played on it.
    if (USkeletalMeshComponent* mesh = FindComponentByClass<USkeletalMeshComponent>())
    {
        mesh->SetVisibility(true, true);
        mesh->Activate(false);
    }
    Super::PlayActivation(false, false);
}

// Hides the weapon, waits and then draws it again through PlayEquipAnim, without going through
// DeactivateItem or telling the components.
void AQWeapon::Reequip(float delay)
{
    if (USkeletalMeshComponent* mesh = FindComponentByClass<USkeletalMeshComponent>())
    {
        mesh->SetVisibility(false, true);
        mesh->Deactivate();
    }
    // Written as a negated comparison so that NaN counts as no delay, like 0 and negative values.
    // The base class's deactivation is then played and its result serves as the delay; with a
    // positive delay it is not played.
    if (!(delay > 0.0f)) delay = Super::PlayDeactivation(false, false);
    UWorld* world = GetWorld();
    // With nothing to wait for, or no world to run a timer, the weapon is shown at once; otherwise
    // it would stay hidden.
    if (!(delay > 0.0f) || !world)
    {
        PlayEquipAnim();
        return;
    }
    // The handle is shared by all calls, so a second Reequip replaces the waiting one and the
    // weapon is drawn once.
    world->GetTimerManager().SetTimer(m_reequipTimer, this, &AQWeapon::PlayEquipAnim, delay, false);
}

FString AQWeapon::GetBlueprintName() const
{
    const UClass* cls = GetClass();
    if (!cls) return FString();
    FString name = cls->GetName();
    // Classes generated from blueprints end in _C, so BP_Axe_C gives BP_Axe. The comparison
    // respects case, and a native class name without that ending is returned whole.
    if (name.EndsWith("_C", ESearchCase::CaseSensitive)) name = name.Left(name.Len() - 2);
    return name;
}

float AQWeapon::GetDistanceToTargetCollision(AActor* target, ECollisionChannel traceChannel) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_Weapon_GetDistanceToTargetCollision);
    const AQPawn* pawn = GetOwnerPawn();
    const USceneComponent* root = pawn ? pawn->GetRootComponent() : nullptr;
    // -1 stands for no answer, here as well as when no component of the target qualifies. The
    // distance is measured from the root of the owning pawn and not from the weapon.
    if (!target || !root) return -1.0f;
    const FVector from = root->GetComponentLocation();
    float best = -1.0f;
    TArray<UPrimitiveComponent*> primitives;
    target->GetComponents(primitives);
    for (const UPrimitiveComponent* primitive : primitives)
    {
        // Only components that block the given channel count; one that merely overlaps or ignores
        // it would not stop an attack on that channel.
        if (!primitive->IsCollisionEnabled() || primitive->GetCollisionResponseToChannel(traceChannel) != ECR_Block) continue;
        FVector closest;
        const float distance = primitive->GetDistanceToCollision(from, closest);
        // best below 0 means nothing found yet, so the first valid distance is taken and after it
        // only smaller ones: 300, -1 and 120 in turn end as 120. A distance of 0 is a valid
        // result.
        if (distance >= 0.0f && (best < 0.0f || distance < best)) best = distance;
    }
    return best;
}

void AQWeapon::AddModCharge(float amount)
{
    // Without a moddable component the charge is simply lost.
    if (m_moddableComponent) m_moddableComponent->AddModCharge(amount);
}
