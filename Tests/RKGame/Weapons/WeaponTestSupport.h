// What the weapon tests share: weapons of the game's classes with the components a case needs
// (registered as the engine registers them), a weapon and a component that record the script events
// they hear, and the co-op loopback game of the pawn damage tests to hold and hit with them.
#pragma once

#include "AI/Controllers/QAIController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentCrosshair.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentShooting.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"
#include "Weapons/QWeapon.h"

class AQInventory;
class UQInventoryItem_Weapon;

// A weapon with the damage settings of the formula tests: 20 base, 25 player on AI, 10 player on
// player, no critical hits unless a case asks.
class AQTestDamageWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestDamageWeapon, AQWeapon)

public:
    explicit AQTestDamageWeapon(const FObjectInitializer& init);
    UQWeaponComponentDamage* m_damageSettings = nullptr;
};

// A firearm whose ammunition and shooting every copy has (default subobjects).
class AQTestFirearm : public AQWeapon
{
    DECLARE_CLASS(AQTestFirearm, AQWeapon)

public:
    explicit AQTestFirearm(const FObjectInitializer& init);
    UQWeaponComponentAmmo* m_ammo = nullptr;
    UQWeaponComponentShooting* m_shooting = nullptr;
};

// A weapon that records the script events the weapon raises and may take the fire input itself.
class AQTestScriptedWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestScriptedWeapon, AQWeapon)

public:
    using Super::Super;
    void OnWeaponActivated() override { m_events.Add("weapon activated"); }
    void OnWeaponDeactivated() override { m_events.Add("weapon deactivated"); }
    bool BlueprintConsumeStartFire(EQFireInputType fireType) override { return m_consumeFire; }
    bool m_consumeFire = false;
    TArray<FString> m_events;
};

// A crosshair that writes the weapon's events into its weapon's list.
class UQTestEventComponent : public UQWeaponComponentCrosshair
{
    DECLARE_CLASS(UQTestEventComponent, UQWeaponComponentCrosshair)

public:
    using Super::Super;
    void OnWeaponActivated() override;
    void OnWeaponDeactivated() override;
};

class FWeaponNetTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A weapon of the class held by holder [opt] (owner and instigator).
    template <typename T = AQWeapon>
    T* SpawnWeapon(AQPawn* holder, UClass* cls = nullptr)
    {
        FActorSpawnParameters params;
        params.Owner = holder;
        params.Instigator = holder;
        params.bNoFail = true;
        return Cast<T>(ServerWorld()->SpawnActor(cls ? cls : T::StaticClass(), nullptr, nullptr, params));
    }
    // A component of the class made on the weapon at run time and registered.
    template <typename T>
    T* AddComponent(AQWeapon* weapon, const char* name)
    {
        T* component = NewObject<T>(weapon, T::StaticClass(), FName(name));
        component->RegisterComponent();
        return component;
    }
    // A melee component on the weapon with one plain attack per name (attack class [opt]), registered.
    UQWeaponComponentMelee* AddMelee(AQWeapon* weapon, std::initializer_list<FName> attackNames, UClass* attackClass = nullptr);
    // The pawn gets the melee trait its attacks start.
    static void GiveMeleeTrait(AQPawn* pawn);
    // A weapon item for weapon, listed in inventory, whose bullets are the ammunition item; bullets
    // [> 0] of them join the inventory before the weapon takes the item. storedMagazine: the item's
    // magazine count (negative: never set).
    UQInventoryItem_Weapon* GiveWeaponItem(AQInventory* inventory, AQWeapon* weapon, int32 bullets, int32 storedMagazine = -1);
    // count items of the class: added on the server; on a client's copy (which only its records fill,
    // and these tests give it its own items) put in as one stack, as a record would bring them
    static UQInventoryItem* GiveItems(AQInventory* inventory, UClass* itemClass, int32 count);
    // An AI pawn under an AQAIController; with a character row when given.
    AQPawnAI* SpawnAIWithRow(const FQS_CharacterDataTableRow* row, const FVector& location = FVector(800.0f, 0.0f, 100.0f));
    // A plain actor nobody controls (a barrel).
    AActor* SpawnProp(const FVector& location = FVector(300.0f, 300.0f, 0.0f));
};
