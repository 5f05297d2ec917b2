/*
 * Sets up a one-handed axe that can be wielded, thrown, dropped and picked up. The classes are
 * linked by class references: the pickup carries the item, the item names the weapon to wield and
 * the pickup to drop, and the weapon names the thrown axe as its projectile. Nearly everything is
 * settled in the constructors; at run time only OnWeaponActivated acts, by making the throwing
 * component the active one.
 */
#include "Weapons/BP_SampleAxe.h"

#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"

IMPLEMENT_CLASS(ABP_SampleAxePickup, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleAxePickup, "/Game/Blueprints/Items/BP_SampleAxePickup")
IMPLEMENT_CLASS(UBP_SampleAxeItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleAxeItem, "/Game/Blueprints/Items/BP_SampleAxeItem")
IMPLEMENT_CLASS(ABP_SampleThrownAxe, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleThrownAxe, "/Game/Blueprints/Weapons/BP_SampleThrownAxe")
IMPLEMENT_CLASS(ABP_SampleAxe, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleAxe, "/Game/Blueprints/Weapons/BP_SampleAxe")

ABP_SampleAxePickup::ABP_SampleAxePickup(const FObjectInitializer& init) : Super(init)
{
    m_collision = CreateDefaultSubobject<USphereComponent>("Collision");
    // The sphere becomes the root, so the pickup's position is that of its collision.
    RootComponent = m_collision;
    // loot made from the class carries the axe, as the placed pickups do
    m_inventoryItemRepData.m_itemBlueprintAsset = UBP_SampleAxeItem::StaticClass();
    // One axe per pickup, in line with the item not being stackable.
    m_inventoryItemRepData.m_itemCount = 1;
}

void ABP_SampleAxePickup::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_collision", &ABP_SampleAxePickup::m_collision, CPF_InstancedReference);
}

UBP_SampleAxeItem::UBP_SampleAxeItem(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = false;
    // equipped, the item wields the axe itself
    m_activeItemActor = TSubclassOf<AQEquippableActor>(ABP_SampleAxe::StaticClass());
    // Closes the loop with the pickup's constructor, which names this item: dropping gives the
    // pickup, and taking it gives the item back. It is a soft class reference, while the wielded
    // actor above is a hard one.
    m_pickupToSpawn = TAssetSubclassOf<AActor>(ABP_SampleAxePickup::StaticClass());
    // dropped from an inventory it lies as the server's replicated pickup, for every player to take
    m_spawnDroppedPickupOnServer = true;
}

ABP_SampleThrownAxe::ABP_SampleThrownAxe(const FObjectInitializer& init) : Super(init)
{
    m_axeMesh = CreateDefaultSubobject<USkeletalMeshComponent>("AxeMesh");
    // Relies on the parent constructor having set RootComponent.
    m_axeMesh->SetupAttachment(RootComponent);
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    m_damageSettings->m_damage = 60.0f;
    // A player's throw does 60 to an AI but only 25 to another player.
    m_damageSettings->m_damagePlayerVsAI = 60.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 25.0f;
    // Both pointers now refer to one object, so a value changed through either is seen through the
    // other. Replacing one alone would split the settings.
    m_damageComponent = m_damageSettings;
}

void ABP_SampleThrownAxe::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_axeMesh", &ABP_SampleThrownAxe::m_axeMesh, CPF_InstancedReference);
    c.Property("m_damageSettings", &ABP_SampleThrownAxe::m_damageSettings, CPF_InstancedReference);
}

ABP_SampleAxe::ABP_SampleAxe(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_Melee_1Handed;
    m_rpgWeaponId = FName("SampleAxe");
    m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowing>("Throwing");
    m_throwing->m_thrownProjectile = ABP_SampleThrownAxe::StaticClass();
    // The first value is pitch in degrees per second: 720 makes two full turns a second, so half a
    // second of flight is one turn. The quick throw spins at the same rate.
    m_throwing->m_rotationRate = FRotator(-720.0f, 0.0f, 0.0f);
    m_throwing->m_rotationRateQuickThrow = FRotator(-720.0f, 0.0f, 0.0f);
}

void ABP_SampleAxe::DeclareReflection(FClassBuilder& c)
{
    // Visible in the editor, but the pointer cannot be swapped for another component there.
    c.Property("m_throwing", &ABP_SampleAxe::m_throwing, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

void ABP_SampleAxe::OnWeaponActivated()
{
    // The test keeps a repeated activation from activating the same component twice.
    if (GetActiveThrowingComponent() != m_throwing) ActivateComponentThrowing(m_throwing);
}
