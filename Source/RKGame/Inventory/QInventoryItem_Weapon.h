// UQInventoryItem_Weapon: a weapon in the inventory. It keeps what must outlive the weapon actor: the
// instance's rarity and level, its durability fraction, the magazine count, its material variation and
// its generated feat configuration values. It writes that state into its record in the owning
// inventory (where that inventory is no network client) and reads it back from a record, and it
// configures the weapon actor the equippable item spawns from it. Its power comes from the weapon power
// table at its rarity; power colours its name, and level with name colour picks its appearance.
//
// A weapon has levels and rarity when it does not stack and m_hasLevelsAndRarity is set. Stacking
// weapons (throwables) have neither: no rarity, and their player pawn's level.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Core/Containers/Set.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryWeaponCategory.h"
#include "Inventory/QInventoryWeaponType.h"
#include "Inventory/QItemHandedness.h"
#include "Inventory/QItemRarity.h"
#include "Inventory/QItemRarityConfig.h"
#include "Inventory/QNameColor.h"
#include "RPG/QFeatConfigSet.h"

class UMaterialInterface;
class USkeletalMesh;
class UQDataTable;
class AQPickupWeapon;
class UQFeatsComponent;
class UQGameplayAttributeComponent;
class UQInventoryItem_Ammo;
class UQWeaponComponentDurability;

class UQInventoryItem_Weapon : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQInventoryItem_Weapon, UQInventoryItem_Equippable)

public:
    explicit UQInventoryItem_Weapon(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- inventory -------------------------------------------------------------------------
    // Server: a weapon without levels loses rarity and level; one without rarity takes its first
    // rarity config's; one without level takes the level of a pawn that is not AI-controlled.
    void OnAdded(int32 numItems, AQInventory* inventory) override;
    // Hidden: the largest int32; in an inventory, its weapon limit; else the largest int32 when
    // stacking, 1 otherwise.
    int32 GetMaximumItemCount() const override;
    // A stacking weapon with a variation that loses some of its stack rolls a new variation (server),
    // then the count rule of the item base applies.
    void SetItemCount(int32 count) override;

    // ---- rarity and level ------------------------------------------------------------------
    bool HasLevelsAndRarity() const { return !m_isStackable && m_hasLevelsAndRarity; }
    // QIR_None without levels and rarity.
    EQItemRarity GetItemRarity() const override;
    // Stores the rarity (weapons with levels) and, server side, completes the feat configuration
    // values of that rarity and writes both into the record.
    void SetItemRarity(EQItemRarity rarity) override;
    // [out] outLevel: the weapon's own level; a stacking weapon's player pawn's level (false for any
    // other pawn); false for a weapon without levels.
    bool GetItemLevel(int32& outLevel) const override;
    // Weapons with levels only: stores it, gives a non-zero level to the actor's level component and
    // writes it into the record (server).
    void SetWeaponLevel(uint32 level);

    // ---- durability ------------------------------------------------------------------------
    float GetCurrentDurability() const { return m_currentWeaponDurabilityPercentage; }
    // Stores the fraction clamped to 0..1 and tells the actor's durability component; not a number
    // (or no change) does nothing. Written into the record (server).
    void SetCurrentDurabilityPercentage(float fraction, bool displayWarning);
    // The actor's durability in points; without actor the maximum times the stored fraction; 100
    // (logged) for an actor without durability component.
    float CalcCurrentDurability() const;
    // The durability component's maximum; 100 (logged) without one.
    float CalcMaxDurability() const;
    // The spawned weapon's durability component, else the one its actor class declares itself; null
    // without actor class.
    const UQWeaponComponentDurability* GetDurabilityComponent() const;

    // ---- ammunition ------------------------------------------------------------------------
    int32 GetAmmoInClip() const { return m_ammoInMagazine; }
    // Written into the record (server; 16 bits there).
    void SetAmmoInMagazine(int32 count);
    // The first item of class m_ammoItem (any rarity) in this item's inventory, or null.
    UQInventoryItem* GetAmmoInventoryItem() const;
    // That item's stack count; 0 without it.
    int32 GetAmmoItemCount() const;
    // That item's m_itemName when it is ammunition, else None.
    FName GetAmmoType() const;

    // ---- record ----------------------------------------------------------------------------
    // The base fields, then durability, rarity, feat configurations, level, magazine and variation.
    void FillRepData(FQInvItemRepData& r_data) const override;
    // Takes the record's state; server side the feat configurations are completed for its rarity
    // (the record's values that fit stay). Always true.
    bool ApplyRepData(const FQInvItemRepData& repData) override;
    // Saves the durability and magazine into the record (server). Always true.
    bool ApplyWeaponConfiguration() override;

    // ---- the weapon actor ------------------------------------------------------------------
    // Pushes durability, melee feats (authority, a weapon with rarity), level and appearance into a
    // weapon. False (logged) for none or an actor that is no weapon.
    bool ApplyItemConfiguration(AQEquippableActor* actor) override;
    // Gives the feats component the attribute component and the feats of the melee components the
    // actor class declares, with this item's configuration values. Both components are required.
    virtual void InitializeFeatsComp(UQGameplayAttributeComponent* attributeComponent, UQFeatsComponent* featsComponent) const;
    // The script's handedness, else the weapon type of the actor class: pistols and one-handed
    // melee weapons take one hand.
    bool IsOneHanded() const override;
    // The weapon card's text: statistics, mods and prices.
    FString GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const override;
    // The pickup [opt] shows and carries this weapon (its record).
    void SetupPickupWeapon(AQPickupWeapon* pickup) const;
    virtual bool IsModdedWeapon() const { return false; }

    // ---- rarity feat configurations --------------------------------------------------------
    // [out] r_names: adds the configuration-name hashes the feats of this weapon read.
    void GetExpectedFeatConfigNames(TSet<uint32>& r_names) const;
    // Completes r_configs for rarity from the rarity configs; context [opt] names the caller in logs.
    static bool GenerateRarityConfigs(const TArray<FQItemRarityConfig>& rarityConfigs, int32 rarity, FQS_FeatConfigSet& r_configs,
                                      const TSet<uint32>& expectedNames, const UObject* context);

    // ---- power, name colour and appearance -------------------------------------------------
    virtual QE_InventoryWeaponCategory GetInventoryWeaponCategory() const { return m_inventoryWeaponCategory; }
    QE_InventoryWeaponType GetInventoryWeaponType() const { return m_inventoryWeaponType; }
    // The points of the item's rarity in the power table's row m_powerPointsTableRow; 0 for no row,
    // a missing one (logged) or no rarity. Recomputed on every call.
    virtual int32 GetPowerValue() const;
    // The power against the tiers 2..5 of row m_nameColorThresholdsTableRow; white for no row or a
    // missing one (logged).
    EQNameColor GetNameColor() const;
    // 0..4: the level's step (1 up to 9, 2 up to 19, 3 up to 34, 4 up to 49, else 5) moved by the
    // name colour (white -2 .. orange +2), kept in 1..5, minus 1.
    int32 GetAppearanceLevel() const;
    FName GetMaterialVariation() const { return m_materialVariation; }
    // Stores it and re-colours a spawned weapon's mesh; written into the record (server).
    void SetMaterialVariation(FName variation);
    // [out] r_materials: the script's material for each of the m_numAppearanceMaterials slots (a slot
    // without one is logged and left out).
    void GetMaterialsForAppearance(int32 appearanceLevel, FName materialVariation, TArray<UMaterialInterface*>& r_materials) const;
    // The mesh [opt] with the materials in its slots, as many as it has. The asset is shared by every
    // weapon that shows it, so the materials go on a copy; the mesh itself without materials or slots.
    static USkeletalMesh* CopyMaterialsToMesh(USkeletalMesh* mesh, const TArray<UMaterialInterface*>& materials);
    // The durability component's mesh for the current fraction, else the actor class's mesh; null
    // without actor class.
    USkeletalMesh* GetMesh(const UWorld* forWorld = nullptr) const override;

    // ---- name ------------------------------------------------------------------------------
    // The item's name; with markup in its name colour's font tag (a modded weapon names itself).
    FText GetItemDisplayName(bool withMarkup) const override;
    // Wraps name in the font tag of the name colour (the game singleton's colour strings).
    void AddNameColorMarkup(FText& r_name) const;

    // ---- script events ---------------------------------------------------------------------
    // A weapon's script may say which hands it takes; Default: the weapon type decides.
    virtual EQItemHandedness GetHandednessOverride() const { return QIH_Default; }
    // The script's material for slot materialIndex of an appearance and variation, or null.
    virtual UMaterialInterface* GetMaterialForAppearance(int32 appearanceLevel, FName materialVariation, int32 materialIndex) const { return nullptr; }

    // ---- configuration and state -----------------------------------------------------------
    FName m_powerPointsTableRow = FName("DefaultPowerPoints");
    FName m_nameColorThresholdsTableRow = FName("DefaultNameColorThresholds");
    UQDataTable* m_materialVariationLootPool = nullptr;  // a loot pool: new variations of a stack
    TArray<FQItemRarityConfig> m_weaponRarityConfigs;    // feat configuration tables per rarity
    TSubclassOf<UQInventoryItem_Ammo> m_ammoItem;        // none for weapons without ammunition
    FName m_weaponUIDamageType;                          // the damage type a card shows
    int32 m_ammoInMagazine = -1;                         // -1 while never set
    int32 m_numAppearanceMaterials = 1;                  // material slots the appearance fills

    // Transient: travel in the record and the inventory's persistence.
    FQS_FeatConfigSet m_weaponFeatConfigs;
    EQItemRarity m_weaponRarity = QIR_None;
    uint32 m_weaponLevel = 0;  // 0: none yet
    FName m_materialVariation;

    // The defaults a weapon's class sets (and tests).
    float m_currentWeaponDurabilityPercentage = 1.0f;  // always in 0..1
    QE_InventoryWeaponCategory m_inventoryWeaponCategory = QIWC_None;
    QE_InventoryWeaponType m_inventoryWeaponType = QIWT_Melee;
    bool m_hasLevelsAndRarity = true;

protected:
    // A new variation from m_materialVariationLootPool; false leaves the current one. The loot pool
    // evaluation is the loot area's: until it is in, a stack keeps its variation.
    virtual bool RollMaterialVariation(FName& r_variation) const { return false; }
};
