// The sample world's player inventory: a new character gets the sample rifle and shotgun with their
// ammunition, in equip slots 0 and 1, the rifle drawn; the equip-slot walk switches between them.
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

    // Server: the rifle (drawn at once) and the shotgun in equip slots 0 and 1, each with its
    // ammunition; a second reset gives them anew.
    void ResetInventory(FName forClass) override;
    // Server, completing a restored character: held weapons that stand in no equip slot (a profile
    // saved before it kept its slots) take free ones, and the first slot is drawn when the profile
    // drew nothing.
    void ValidateInventorySetup(FName forClass) override;

    static constexpr int32 RifleAmmo = 90;    // three magazines
    static constexpr int32 ShotgunShells = 18;

private:
    // Every held weapon item that stands in no slot is equipped; the slot of the main hand's item
    // becomes the one in use, else slot 0 is drawn at once.
    void EquipHeldWeapons();
};
