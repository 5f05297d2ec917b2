// UQInventoryItem_Crafting: a crafting resource (metal, chemicals and the like); recipes consume it and
// the pawn's backpack attribute raises how much a stack holds.
// UQInventoryItem_CraftingRecipe: a recipe the player has learnt: it turns resources (its item-table
// row, scaled by attributes, rarity and level) into new items or into a mod on one of the player's
// weapons. The server crafts (CraftItems, reached through AQInventory::ServerCraftRecipe).
#pragma once

#include "Core/Strings/Text.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QInventoryItem.h"

class UQInventoryItem_ModdedWeapon;

enum class EQCraftingItemTypes : uint8
{
    None,
    Flammable,
    Metal,
    Electronics,
    Chemicals,
    Medicine,
};
DECLARE_ENUM(EQCraftingItemTypes)

enum class EQCraftingItemCategory : uint8
{
    EffectMod,
    HandlingMod,
    Misc,
    Traps,
    Special,
};
DECLARE_ENUM(EQCraftingItemCategory)

// The recipes of the game's content, in content order.
enum class EQCraftingRecipeTypes : uint8
{
    None,
    PheromoneTrap,
    FireTrap,
    ShockTrap,
    ExplosiveTrap,
    FreezingTrap,
    PoisonTrap,
    PheromonePipeBomb,
    Molotov,
    ShockPipeBomb,
    PipeBomb,
    FreezingPipeBomb,
    PoisonPipeBomb,
    PheromoneMod_COMMON,
    PheromoneMod_A_COMMON,
    PheromoneMod_B_UNCOMMON,
    PheromoneMod_C_RARE,
    PheromoneMod_D_UNIQUE,
    PheromoneMod_E_LEGENDARY,
    FireMod_COMMON,
    FireMod_A_COMMON,
    FireMod_B_UNCOMMON,
    FireMod_C_RARE,
    FireMod_D_UNIQUE,
    FireMod_E_LEGENDARY,
    ShockMod_COMMON,
    ShockMod_A_COMMON,
    ShockMod_B_UNCOMMON,
    ShockMod_C_RARE,
    ShockMod_D_UNIQUE,
    ShockMod_E_LEGENDARY,
    ExplosionMod_COMMON,
    ExplosionMod_A_COMMON,
    ExplosionMod_B_UNCOMMON,
    ExplosionMod_C_RARE,
    ExplosionMod_D_UNIQUE,
    ExplosionMod_E_LEGENDARY,
    FreezeMod_COMMON,
    FreezeMod_A_COMMON,
    FreezeMod_B_UNCOMMON,
    FreezeMod_C_RARE,
    FreezeMod_D_UNIQUE,
    FreezeMod_E_LEGENDARY,
    PoisonMod_COMMON,
    PoisonMod_A_COMMON,
    PoisonMod_B_UNCOMMON,
    PoisonMod_C_RARE,
    PoisonMod_D_UNIQUE,
    PoisonMod_E_LEGENDARY,
    RopeMod,
    Buzzkill,
    Homestrike,
    DoublePounder,
    Perforator,
    Grinder,
    FiestaLauncher,
    Adjudicator,
    Slicer,
    BladeballBat,
    Stinger,
    CrossbowArrow,
    Drone,
    Healthpack,
    HMod_AccuRange_A_Com,
    HMod_AccuRange_E_Leg,
    HMod_AttackSpd_A_Com,
    HMod_AttackSpd_E_Leg,
    HMod_Bleeding_A_Com,
    HMod_Bleeding_B_Unc,
    HMod_Bleeding_C_Rar,
    HMod_Bleeding_E_Leg,
    HMod_BonusOnKill_A_Com,
    HMod_BonusOnKill_E_Leg,
    HMod_DamageBehind_A_Com,
    HMod_DamageBehind_E_Leg,
    HMod_DamageReduction_A_Com,
    HMod_DamageReduction_E_Leg,
    HMod_DamageVsHumans_A_Com,
    HMod_DamageVsHumans_E_Leg,
    HMod_DamageVsZombies_A_Com,
    HMod_DamageVsZombies_E_Leg,
    HMod_DmgAuraOnKill_A_Com,
    HMod_DmgAuraOnKill_E_Leg,
    HMod_HeadshotDamage_A_Com,
    HMod_HeadshotDamage_E_Leg,
    HMod_HealthRegen_A_Com,
    HMod_HealthRegen_C_Rar,
    HMod_HealthRegen_E_Leg,
    HMod_IncreasedZoom_A_Com,
    HMod_LifeLeech_A_Com,
    HMod_LifeLeech_E_Leg,
    HMod_ModCharging_A_Com,
    HMod_ModCharging_C_Rar,
    HMod_ModCharging_E_Leg,
    HMod_MovementSpeed_A_Com,
    HMod_MovementSpeed_E_Leg,
    HMod_RageCrit_A_Com,
    HMod_RageCrit_E_Leg,
    HMod_RangedKnockdown_A_Com,
    HMod_RangedKnockdown_E_Leg,
    HMod_RateOfFire_A_Com,
    HMod_RateOfFire_E_Leg,
    HMod_Retaliation_A_Com,
    HMod_Retaliation_C_Rar,
    HMod_Retaliation_E_Leg,
    HMod_RunAndGun_A_Com,
    HMod_RunAndGun_E_Leg,
    Pistol_Ammo,
    Rifle_Ammo,
    Shotgun_Shells,
    HighStriker,
    Special_Ammo,
};
DECLARE_ENUM(EQCraftingRecipeTypes)

class UQInventoryItem_Crafting : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Crafting, UQInventoryItem)

public:
    explicit UQInventoryItem_Crafting(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // m_maximumItemCount raised by the owning pawn's PawnMaxBackpackCraftingResourceModifier (context
    // ResourceType = m_itemName), rounded to the nearest whole number and kept within int32.
    int32 GetMaximumItemCount() const override;

    static const FName MaxResourceAttribute;
    static const FName ResourceTypeContextKey;

    int32 m_maximumItemCount = 5000;
    EQCraftingItemTypes m_craftingItemType = EQCraftingItemTypes::None;
};

class UQInventoryItem_CraftingRecipe : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_CraftingRecipe, UQInventoryItem)

public:
    // A recipe is learnt once per rarity.
    explicit UQInventoryItem_CraftingRecipe(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- item overrides ----------------------------------------------------------------------
    // Stores m_recipeRarity; a change reaches the record where the inventory is no client.
    void SetItemRarity(EQItemRarity rarity) override;
    EQItemRarity GetItemRarity() const override { return m_recipeRarity; }
    // The base name; for a mod recipe with the mod's adjective of the recipe's rarity before it;
    // withMarkup: coloured by rarity.
    FText GetItemDisplayName(bool withMarkup) const override;
    // The base; a record's rarity other than QIR_None is taken.
    bool ApplyRepData(const FQInvItemRepData& repData) override;
    void FillRepData(FQInvItemRepData& r_data) const override;
    // The rarity word, the base text, then GetDetailsForCrafting.
    FString GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const override;

    // ---- costs and checks --------------------------------------------------------------------
    // The cost of one craft: the resources of the recipe's item-table row, each scaled by the pawn's
    // CraftingCostModifier, the resource rarity curve at the recipe's rarity and, for a level above
    // 0, the resource level curve at the level (nearest whole number, a half up, within int32); then
    // one of each extra item. Empty (logged) when the recipe cannot be priced (PriceCraft).
    TArray<FQCraftingIngredient> GetConsumedItems(const UWorld* forWorld, int32 weaponLevel) const;
    // The cost as GetConsumedItems; false (logged, r_cost empty) when the content cannot price a craft:
    // no world settings of ours, no row, a resource without its class, a scale factor that is not a
    // positive number, an extra item that is no item class, or a row that asks nothing at all. A
    // resource the row asks never costs less than one.
    bool PriceCraft(const UWorld* forWorld, int32 weaponLevel, TArray<FQCraftingIngredient>& r_cost) const;
    // Whether the owning inventory holds every cost entry (priced at level 0); entries of one class
    // count together. False for a recipe that cannot be priced.
    bool HasRequiredItems(const UWorld* world) const;
    // One of the products is a weapon mod.
    bool RequiresWeapon() const;
    // [out] r_weapons: the owning inventory's modded weapons that take one of the products' mods.
    void GetCompatibleWeapons(TArray<UQInventoryItem_ModdedWeapon*>& r_weapons) const;
    // The level, rarity and material variation the products get (see the crafting notes in
    // QInventoryCrafting.cpp).
    void GetCraftedItemParams(const UQInventoryItem_ModdedWeapon* forWeapon, const UWorld* world, int32& r_level, EQItemRarity& r_rarity,
                              FName& r_materialVariation) const;
    // Server: charges the whole cost and makes the products (a mod on forWeapon, items into the
    // inventory). Nothing is charged unless every cost entry is held at the price of the crafted
    // level and every product can be made; false then, logged.
    bool CraftItems(const UWorld* world, UQInventoryItem_ModdedWeapon* forWeapon);
    // After each product: the HUD message and the owning player's OnItemCrafted (here and, from the
    // server, on the owning client).
    void OnItemCrafted(UQInventoryItem* craftedItem, int32 addedCount);
    // The recipe card's text: whether the ingredients are held, what it makes and what it costs
    // against the inventory's stock.
    FString GetDetailsForCrafting(const UWorld* world) const;

    static const FName CraftingCostAttribute;

    TArray<FQCraftingIngredient> m_createdItems;  // what one craft produces
    FText m_flavourText;
    EQCraftingRecipeTypes m_craftingRecipeType = EQCraftingRecipeTypes::None;
    EQCraftingItemCategory m_craftingRecipeCategory = EQCraftingItemCategory::EffectMod;

protected:
    EQItemRarity m_recipeRarity = QIR_None;
};
