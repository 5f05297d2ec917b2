// The sample world's player inventory: a new character gets the sample rifle and shotgun with their
// ammunition, the rifle drawn. Until the inventory area replicates items and equip slots, this script
// tells the owning client which weapons its pawn carries (which one is drawn at the start), and its
// next and previous equip slots cycle through those weapons, so a player can fire, reload and switch.
#pragma once

#include "Inventory/QInventoryPlayer.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"

class UBP_SampleRifleAmmoItem : public UQInventoryItem_Ammo
{
    DECLARE_CLASS(UBP_SampleRifleAmmoItem, UQInventoryItem_Ammo)

public:
    explicit UBP_SampleRifleAmmoItem(const FObjectInitializer& init);
};

class UBP_SampleShotgunShellItem : public UQInventoryItem_Ammo
{
    DECLARE_CLASS(UBP_SampleShotgunShellItem, UQInventoryItem_Ammo)

public:
    explicit UBP_SampleShotgunShellItem(const FObjectInitializer& init);
};

// The sample weapons' items: each names its ammunition, so every machine that builds the item from
// its record (the owning client too) knows what the weapon loads and what its shots spend.
class UBP_SampleRifleItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UBP_SampleRifleItem, UQInventoryItem_Weapon)

public:
    explicit UBP_SampleRifleItem(const FObjectInitializer& init);
};

class UBP_SampleShotgunItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UBP_SampleShotgunItem, UQInventoryItem_Weapon)

public:
    explicit UBP_SampleShotgunItem(const FObjectInitializer& init);
};

class ABP_SampleInventory : public AQInventoryPlayer
{
    DECLARE_CLASS(ABP_SampleInventory, AQInventoryPlayer)

public:
    explicit ABP_SampleInventory(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // Server: the rifle (drawn) and the shotgun, each with its ammunition; a second reset gives them anew.
    void ResetInventory(FName forClass) override;
    // The weapon after (before) the drawn one in m_sampleWeapons, drawn here and on the server.
    void ActivateNextEquipSlot() override;
    void ActivatePreviousEquipSlot() override;
    // Owning client: the server's first weapon is drawn once the weapons have arrived.
    void OnRep_SampleWeapons();

    static constexpr int32 RifleAmmo = 90;    // three magazines
    static constexpr int32 ShotgunShells = 18;

    TArray<AQWeapon*> m_sampleWeapons;  // replicated to the owner; the pawn's weapons, the first drawn at the start

private:
    AQWeapon* GiveWeapon(UClass* weaponClass, UClass* itemClass, int32 ammo);
    void ActivateSampleWeaponAfter(int32 step);
};
