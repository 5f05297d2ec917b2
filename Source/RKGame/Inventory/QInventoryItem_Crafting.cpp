/*
 * Registers the crafting resource and recipe item classes and their enums with reflection, gives
 * both kinds their defaults and works out how much of a resource one stack may hold. The
 * constructors set flags inherited from UQInventoryItem, and the two kinds part there: a resource
 * counts up in a stack, a recipe stays a single object. The DeclareReflection methods then decide
 * which fields and queries the editor and scripts can reach. Stack limits are asked through the
 * virtual GetMaximumItemCount, which passes the stored number to a shared scaling helper instead
 * of returning it as it is.
 */
#include "Inventory/QInventoryItem_Crafting.h"

#include "Inventory/QInventoryItemLimits.h"

// The enum registrations below name their enumerators by hand, in the order of the header's
// declarations. An enumerator added in the header does not appear in these lists by itself, so
// both places change together. The enums have implicit values: inserting one in the middle shifts
// the number of those after it, while adding at the end leaves existing numbers alone.
IMPLEMENT_CLASS(UQInventoryItem_Crafting, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQInventoryItem_CraftingRecipe, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQCraftingItemTypes, "/Script/RKGame", EQCraftingItemTypes::None, EQCraftingItemTypes::Flammable, EQCraftingItemTypes::Metal,
               EQCraftingItemTypes::Electronics, EQCraftingItemTypes::Chemicals, EQCraftingItemTypes::Medicine)
IMPLEMENT_ENUM(EQCraftingItemCategory, "/Script/RKGame", EQCraftingItemCategory::EffectMod, EQCraftingItemCategory::HandlingMod,
               EQCraftingItemCategory::Misc, EQCraftingItemCategory::Traps, EQCraftingItemCategory::Special)
IMPLEMENT_ENUM(EQCraftingRecipeTypes, "/Script/RKGame", EQCraftingRecipeTypes::None, EQCraftingRecipeTypes::PheromoneTrap, EQCraftingRecipeTypes::FireTrap, EQCraftingRecipeTypes::ShockTrap,
               EQCraftingRecipeTypes::ExplosiveTrap, EQCraftingRecipeTypes::FreezingTrap, EQCraftingRecipeTypes::PoisonTrap,
               EQCraftingRecipeTypes::PheromonePipeBomb, EQCraftingRecipeTypes::Molotov, EQCraftingRecipeTypes::ShockPipeBomb,
               EQCraftingRecipeTypes::PipeBomb, EQCraftingRecipeTypes::FreezingPipeBomb, EQCraftingRecipeTypes::PoisonPipeBomb,
               EQCraftingRecipeTypes::PheromoneMod_COMMON, EQCraftingRecipeTypes::PheromoneMod_A_COMMON, EQCraftingRecipeTypes::PheromoneMod_B_UNCOMMON,
               EQCraftingRecipeTypes::PheromoneMod_C_RARE, EQCraftingRecipeTypes::PheromoneMod_D_UNIQUE, EQCraftingRecipeTypes::PheromoneMod_E_LEGENDARY,
               EQCraftingRecipeTypes::FireMod_COMMON, EQCraftingRecipeTypes::FireMod_A_COMMON, EQCraftingRecipeTypes::FireMod_B_UNCOMMON,
               EQCraftingRecipeTypes::FireMod_C_RARE, EQCraftingRecipeTypes::FireMod_D_UNIQUE, EQCraftingRecipeTypes::FireMod_E_LEGENDARY,
               EQCraftingRecipeTypes::ShockMod_COMMON, EQCraftingRecipeTypes::ShockMod_A_COMMON, EQCraftingRecipeTypes::ShockMod_B_UNCOMMON,
               EQCraftingRecipeTypes::ShockMod_C_RARE, EQCraftingRecipeTypes::ShockMod_D_UNIQUE, EQCraftingRecipeTypes::ShockMod_E_LEGENDARY,
               EQCraftingRecipeTypes::ExplosionMod_COMMON, EQCraftingRecipeTypes::ExplosionMod_A_COMMON, EQCraftingRecipeTypes::ExplosionMod_B_UNCOMMON,
               EQCraftingRecipeTypes::ExplosionMod_C_RARE, EQCraftingRecipeTypes::ExplosionMod_D_UNIQUE, EQCraftingRecipeTypes::ExplosionMod_E_LEGENDARY,
               EQCraftingRecipeTypes::FreezeMod_COMMON, EQCraftingRecipeTypes::FreezeMod_A_COMMON, EQCraftingRecipeTypes::FreezeMod_B_UNCOMMON,
               EQCraftingRecipeTypes::FreezeMod_C_RARE, EQCraftingRecipeTypes::FreezeMod_D_UNIQUE, EQCraftingRecipeTypes::FreezeMod_E_LEGENDARY,
               EQCraftingRecipeTypes::PoisonMod_COMMON, EQCraftingRecipeTypes::PoisonMod_A_COMMON, EQCraftingRecipeTypes::PoisonMod_B_UNCOMMON,
               EQCraftingRecipeTypes::PoisonMod_C_RARE, EQCraftingRecipeTypes::PoisonMod_D_UNIQUE, EQCraftingRecipeTypes::PoisonMod_E_LEGENDARY,
               EQCraftingRecipeTypes::RopeMod, EQCraftingRecipeTypes::Buzzkill, EQCraftingRecipeTypes::Homestrike, EQCraftingRecipeTypes::DoublePounder,
               EQCraftingRecipeTypes::Perforator, EQCraftingRecipeTypes::Grinder, EQCraftingRecipeTypes::FiestaLauncher,
               EQCraftingRecipeTypes::Adjudicator, EQCraftingRecipeTypes::Slicer, EQCraftingRecipeTypes::BladeballBat, EQCraftingRecipeTypes::Stinger,
               EQCraftingRecipeTypes::CrossbowArrow, EQCraftingRecipeTypes::Drone, EQCraftingRecipeTypes::Healthpack,
               EQCraftingRecipeTypes::HMod_AccuRange_A_Com, EQCraftingRecipeTypes::HMod_AccuRange_E_Leg, EQCraftingRecipeTypes::HMod_AttackSpd_A_Com,
               EQCraftingRecipeTypes::HMod_AttackSpd_E_Leg, EQCraftingRecipeTypes::HMod_Bleeding_A_Com, EQCraftingRecipeTypes::HMod_Bleeding_B_Unc,
               EQCraftingRecipeTypes::HMod_Bleeding_C_Rar, EQCraftingRecipeTypes::HMod_Bleeding_E_Leg, EQCraftingRecipeTypes::HMod_BonusOnKill_A_Com,
               EQCraftingRecipeTypes::HMod_BonusOnKill_E_Leg, EQCraftingRecipeTypes::HMod_DamageBehind_A_Com,
               EQCraftingRecipeTypes::HMod_DamageBehind_E_Leg, EQCraftingRecipeTypes::HMod_DamageReduction_A_Com,
               EQCraftingRecipeTypes::HMod_DamageReduction_E_Leg, EQCraftingRecipeTypes::HMod_DamageVsHumans_A_Com,
               EQCraftingRecipeTypes::HMod_DamageVsHumans_E_Leg, EQCraftingRecipeTypes::HMod_DamageVsZombies_A_Com,
               EQCraftingRecipeTypes::HMod_DamageVsZombies_E_Leg, EQCraftingRecipeTypes::HMod_DmgAuraOnKill_A_Com,
               EQCraftingRecipeTypes::HMod_DmgAuraOnKill_E_Leg, EQCraftingRecipeTypes::HMod_HeadshotDamage_A_Com,
               EQCraftingRecipeTypes::HMod_HeadshotDamage_E_Leg, EQCraftingRecipeTypes::HMod_HealthRegen_A_Com,
               EQCraftingRecipeTypes::HMod_HealthRegen_C_Rar, EQCraftingRecipeTypes::HMod_HealthRegen_E_Leg,
               EQCraftingRecipeTypes::HMod_IncreasedZoom_A_Com, EQCraftingRecipeTypes::HMod_LifeLeech_A_Com, EQCraftingRecipeTypes::HMod_LifeLeech_E_Leg,
               EQCraftingRecipeTypes::HMod_ModCharging_A_Com, EQCraftingRecipeTypes::HMod_ModCharging_C_Rar, EQCraftingRecipeTypes::HMod_ModCharging_E_Leg,
               EQCraftingRecipeTypes::HMod_MovementSpeed_A_Com, EQCraftingRecipeTypes::HMod_MovementSpeed_E_Leg,
               EQCraftingRecipeTypes::HMod_RageCrit_A_Com, EQCraftingRecipeTypes::HMod_RageCrit_E_Leg, EQCraftingRecipeTypes::HMod_RangedKnockdown_A_Com,
               EQCraftingRecipeTypes::HMod_RangedKnockdown_E_Leg, EQCraftingRecipeTypes::HMod_RateOfFire_A_Com,
               EQCraftingRecipeTypes::HMod_RateOfFire_E_Leg, EQCraftingRecipeTypes::HMod_Retaliation_A_Com, EQCraftingRecipeTypes::HMod_Retaliation_C_Rar,
               EQCraftingRecipeTypes::HMod_Retaliation_E_Leg, EQCraftingRecipeTypes::HMod_RunAndGun_A_Com, EQCraftingRecipeTypes::HMod_RunAndGun_E_Leg,
               EQCraftingRecipeTypes::Pistol_Ammo, EQCraftingRecipeTypes::Rifle_Ammo, EQCraftingRecipeTypes::Shotgun_Shells,
               EQCraftingRecipeTypes::HighStriker, EQCraftingRecipeTypes::Special_Ammo)

const FName UQInventoryItem_Crafting::MaxResourceAttribute("PawnMaxBackpackCraftingResourceModifier");
// Names the context entry that tells the attribute lookup which resource is meant, so that a
// modifier can be tied to one resource and leave the others alone. It is used together with
// MaxResourceAttribute in GetMaximumItemCount.
const FName UQInventoryItem_Crafting::ResourceTypeContextKey("ResourceType");

UQInventoryItem_Crafting::UQInventoryItem_Crafting(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
    m_eventTrackerIconType = EEIT_CraftingIngredient;
}

void UQInventoryItem_Crafting::DeclareReflection(FClassBuilder& c)
{
    // Scripts may read both fields but not write them; the editor sets them. The number declared
    // here is the unscaled one, so it can differ from the limit GetMaximumItemCount reports.
    c.Property("m_maximumItemCount", &UQInventoryItem_Crafting::m_maximumItemCount, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_craftingItemType", &UQInventoryItem_Crafting::m_craftingItemType, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

int32 UQInventoryItem_Crafting::GetMaximumItemCount() const
{
    // Nothing is stored in the item here: the limit is asked for anew at each call, so it follows
    // changes of the pawn's attribute, and a caller that keeps the result may hold an outdated
    // one. The item itself is passed because the scaling depends on its owner and its name.
    return UE::QInventory::ScaledStackLimit(*this, m_maximumItemCount, MaxResourceAttribute, ResourceTypeContextKey);
}

UQInventoryItem_CraftingRecipe::UQInventoryItem_CraftingRecipe(const FObjectInitializer& init) : Super(init)
{
    // A recipe is known or not known, so a count above one has no meaning; another rarity of the
    // same recipe is a separate object with its own m_recipeRarity.
    m_isStackable = false;
    m_isSoulbound = true;
    m_isUnique = true;
    m_eventTrackerIconType = EEIT_Blueprint;
}

void UQInventoryItem_CraftingRecipe::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_CraftingRecipe;
    c.Property("m_createdItems", &T::m_createdItems, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_flavourText", &T::m_flavourText, CPF_Edit);
    c.Property("m_craftingRecipeType", &T::m_craftingRecipeType, CPF_Edit);
    c.Property("m_craftingRecipeCategory", &T::m_craftingRecipeCategory, CPF_Edit);
    // The member is protected, and its address can be taken here because this is a method of the
    // class. Code outside the class and its subclasses goes through GetItemRarity and
    // SetItemRarity, the latter also carrying a change into the inventory's record.
    c.Property("m_recipeRarity", &T::m_recipeRarity, CPF_Edit | CPF_Protected);
    // The three functions offered to scripts are const queries, so a script can ask for the price,
    // the stock and the need for a weapon without changing the recipe. CraftItems, which charges
    // the resources, is not among them.
    c.Function("GetConsumedItems", &T::GetConsumedItems, FUNC_BlueprintCallable);
    c.Function("HasRequiredItems", &T::HasRequiredItems, FUNC_BlueprintCallable);
    c.Function("RequiresWeapon", &T::RequiresWeapon, FUNC_BlueprintCallable);
}
