/*
 * Builds the weapons, items, pawns and melee parts that networked weapon tests need, with fixed
 * numbers so results can be predicted. The test weapon classes set their stats in constructors,
 * while the fixture helpers wire objects together by writing straight into inventory, trait and
 * attack arrays. Event components append to a list on their owning scripted weapon, which gives a
 * test the order of activation callbacks. Pawns and props are spawned in the server world.
 */
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Trait/QTrait_Melee.h"
#include "Weapons/QMeleeAttack.h"

#include "Engine/StaticMeshActor.h"
#include "CoreTypes/QDamageType.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"

IMPLEMENT_CLASS(AQTestDamageWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestFirearm, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestScriptedWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestEventComponent, "/Script/RKGameTests", CLASS_None)

AQTestDamageWeapon::AQTestDamageWeapon(const FObjectInitializer& init) : Super(init)
{
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQTestBluntDamageType::StaticClass();
    // The three amounts differ (20, 25 and 10), so a damage result shows which one was applied.
    m_damageSettings->m_damage = 20.0f;
    m_damageSettings->m_damagePlayerVsAI = 25.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 10.0f;
    m_damageSettings->m_criticalHitChance = 0.0f;
    m_weaponType = QWT_AssaultRifle;
    m_rpgWeaponId = FName("TestRifle");
}

AQTestFirearm::AQTestFirearm(const FObjectInitializer& init) : Super(init)
{
    m_ammo = CreateDefaultSubobject<UQWeaponComponentAmmo>("Ammo");
    m_ammo->m_maxAmmoPerMagazine = 10;
    m_shooting = CreateDefaultSubobject<UQWeaponComponentShooting>("Shooting");
    m_weaponType = QWT_Pistol;
}

void UQTestEventComponent::OnWeaponActivated()
{
    // The cast gives null when the owner is another weapon class, and the event is then dropped
    // silently.
    if (AQTestScriptedWeapon* weapon = Cast<AQTestScriptedWeapon>(GetOwningWeapon())) weapon->m_events.Add(GetName() + " activated");
}

void UQTestEventComponent::OnWeaponDeactivated()
{
    if (AQTestScriptedWeapon* weapon = Cast<AQTestScriptedWeapon>(GetOwningWeapon())) weapon->m_events.Add(GetName() + " deactivated");
}

void FWeaponNetTest::SetUp()
{
    FPawnDamageNetTest::SetUp();
    // Seeding after the base setup makes each test start from the same random sequence, whatever
    // the base setup drew.
    FMath::RandInit(1);
}

void FWeaponNetTest::TearDown()
{
    FPawnDamageNetTest::TearDown();
    FMath::RandInit(1);
}

// Loaded and carried rounds are separate: bullets 30 with storedMagazine 5 gives a weapon item
// holding 5 plus 30 ammo. Zero or negative bullets adds no ammo. The weapon is linked last, when
// the inventory already holds both.
UQInventoryItem_Weapon* FWeaponNetTest::GiveWeaponItem(AQInventory* inventory, AQWeapon* weapon, int32 bullets, int32 storedMagazine)
{
    UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(inventory);
    item->m_ammoItem = UQInventoryItem_Ammo::StaticClass();
    item->m_ammoInMagazine = storedMagazine;
    item->m_itemCount = 1;  // one weapon, as an added item holds
    inventory->m_inventoryItems.Add(item);
    if (bullets > 0) GiveItems(inventory, UQInventoryItem_Ammo::StaticClass(), bullets);
    weapon->SetInventoryItem(item);
    return item;
}

UQInventoryItem* FWeaponNetTest::GiveItems(AQInventory* inventory, UClass* itemClass, int32 count)
{
    if (inventory->HasAuthority()) return inventory->AddInventoryItemFromClass(itemClass, count, false, false, 0, false);
    // Without authority the entry is built by hand, so each call appends a new item even if that
    // class is already present.
    UQInventoryItem* item = NewObject<UQInventoryItem>(inventory, itemClass);
    item->m_itemCount = count;
    inventory->m_inventoryItems.Add(item);
    return item;
}

AQPawnAI* FWeaponNetTest::SpawnAIWithRow(const FQS_CharacterDataTableRow* row, const FVector& location)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), location, FRotator::ZeroRotator, params);
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // Row data goes in before possession so it is already set when Possess runs; a null row leaves
    // the controller's defaults.
    if (row) controller->SetCharacterData(*row);
    controller->Possess(pawn);
    return pawn;
}

AActor* FWeaponNetTest::SpawnProp(const FVector& location)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    return ServerWorld()->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), location, FRotator::ZeroRotator, params);
}

UQWeaponComponentMelee* FWeaponNetTest::AddMelee(AQWeapon* weapon, std::initializer_list<FName> attackNames, UClass* attackClass)
{
    // The object name is fixed, so call this once per weapon. Definitions are filled, in argument
    // order, before registration.
    UQWeaponComponentMelee* melee = NewObject<UQWeaponComponentMelee>(weapon, UQWeaponComponentMelee::StaticClass(), FName("Melee"));
    for (const FName& name : attackNames)
    {
        FQMeleeAttackDefinition definition;
        definition.m_meleeAttackBlueprint = attackClass ? attackClass : UQMeleeAttack::StaticClass();
        definition.m_meleeAttackName = name;
        melee->m_meleeAttackDefinitions.Add(definition);
    }
    melee->RegisterComponent();
    return melee;
}

void FWeaponNetTest::GiveMeleeTrait(AQPawn* pawn)
{
    UQTrait_Melee* trait = NewObject<UQTrait_Melee>(pawn, UQTrait_Melee::StaticClass(), FName("MeleeTrait"));
    trait->m_name = FName("QTrait_Melee");
    pawn->m_traits.Add(trait);
    // The pawn's key must equal the trait's m_name, not its object name "MeleeTrait".
    pawn->m_traitMeleeName = trait->m_name;
    trait->RegisterComponent();
}
