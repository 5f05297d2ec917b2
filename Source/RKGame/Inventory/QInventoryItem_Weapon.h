// UQInventoryItem_Weapon: a weapon in the inventory. It stores what outlives the weapon actor: the
// magazine count, the durability fraction, the item's level, rarity and appearance, its category, and
// names the ammunition it loads; its power and name colour come from the weapon power table. So far
// what the weapon actor, its components and the achievements read; its replicated record, mods and
// feat configurations come with the inventory area.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryWeaponCategory.h"
#include "Inventory/QItemRarity.h"
#include "Inventory/QNameColor.h"

class UMaterialInterface;
class USkeletalMesh;
class UQInventoryItem_Ammo;

class UQInventoryItem_Weapon : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQInventoryItem_Weapon, UQInventoryItem_Equippable)

public:
    using UQInventoryItem_Equippable::UQInventoryItem_Equippable;
    static void DeclareReflection(FClassBuilder& c);

    // ---- ammunition ------------------------------------------------------------------------
    // The item of class m_ammoItem in this item's inventory, or null.
    UQInventoryItem* GetAmmoInventoryItem() const;
    // That item's stack count; 0 without it.
    int32 GetAmmoItemCount() const;
    int32 GetAmmoInClip() const { return m_ammoInMagazine; }
    void SetAmmoInMagazine(int32 count) { m_ammoInMagazine = count; }

    // ---- durability ------------------------------------------------------------------------
    float GetCurrentDurability() const { return m_currentWeaponDurabilityPercentage; }
    // Stores the fraction in 0..1 (not a number counts as 0) and tells the weapon's durability
    // component when it changed.
    void SetCurrentDurabilityPercentage(float fraction, bool displayWarning);

    // ---- level and appearance --------------------------------------------------------------
    // Whether the item has a level of its own (m_hasLevelsAndRarity), and which.
    bool GetItemLevel(int32& outLevel) const override;
    int32 GetAppearanceLevel() const { return m_appearanceLevel; }
    FName GetMaterialVariation() const { return m_materialVariation; }
    // The mesh materials of an appearance, one per slot; none until the item tables come.
    virtual void GetMaterialsForAppearance(int32 level, FName variation, TArray<UMaterialInterface*>& r_materials) const { r_materials.Reset(); }
    // A copy of mesh [opt] with the materials written into its material slots (as many as it has);
    // null without mesh.
    USkeletalMesh* CopyMaterialsToMesh(USkeletalMesh* mesh, const TArray<UMaterialInterface*>& materials) const;

    // ---- stack limit -----------------------------------------------------------------------
    // A weapon that does not stack: as many as its inventory holds weapons (GetMaximumWeaponCount)
    // once it is in one, the largest int32 when hidden, else 1 (a class default: one per class).
    int32 GetMaximumItemCount() const override;

    // ---- category, power and name colour ---------------------------------------------------
    QE_InventoryWeaponCategory GetInventoryWeaponCategory() const { return m_inventoryWeaponCategory; }
    EQItemRarity GetItemRarity() const override { return m_weaponRarity; }
    // The points of the item's rarity in the power table's row m_powerPointsTableRow; 0 for no row,
    // a missing one (logged) or no rarity.
    virtual int32 GetPowerValue() const;
    // The power against the tiers 2..5 of row m_nameColorThresholdsTableRow; white for no row or a
    // missing one (logged).
    EQNameColor GetNameColor() const;

    FName m_powerPointsTableRow = FName("DefaultPowerPoints");
    FName m_nameColorThresholdsTableRow = FName("DefaultNameColorThresholds");
    QE_InventoryWeaponCategory m_inventoryWeaponCategory = QIWC_None;
    EQItemRarity m_weaponRarity = QIR_None;  // of this instance

    TSubclassOf<UQInventoryItem_Ammo> m_ammoItem;  // none for weapons without ammunition
    FName m_weaponUIDamageType;                    // the damage type a card shows
    int32 m_ammoInMagazine = -1;                   // negative while never set
    float m_currentWeaponDurabilityPercentage = 1.0f;
    bool m_hasLevelsAndRarity = false;
    int32 m_itemLevel = 0;
    int32 m_appearanceLevel = 0;  // 0..4
    FName m_materialVariation;
};
