// UQInventoryItem_CraftingRecipe: what a craft costs and makes, and the craft itself.
//
// The cost of one craft comes from the recipe's row of the item table (found through the world
// settings by the recipe's class name): each resource amount times the pawn's CraftingCostModifier,
// the resource rarity curve at the recipe's rarity and, when a level is given, the resource level
// curve at that level; then one of each extra item the row names.
//
// The products get a level (the target weapon's; 0 when any ingredient reports a level of its own),
// a material variation (that of the last weapon ingredient with one) and a rarity (the lowest rarity
// among the ingredients when it is below the recipe's, else the recipe's; never none).
//
// A craft is all or nothing: it charges only when every ingredient is held at the price of the level
// it crafts at, every product can be made and every item product fits the inventory; otherwise it
// takes nothing and makes nothing.
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryWeaponMod.h"
#include "Inventory/QItemDataTable.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"

// PriceCraft asks the pawn's attribute component for this modifier and starts the cost factor from
// the answer.
const FName UQInventoryItem_CraftingRecipe::CraftingCostAttribute("CraftingCostModifier");

namespace
{
// Accepts null, so log lines can name a weapon or class that was not given without a check of
// their own.
FString CraftingNameOf(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}

// The mod a product class stands for (its class default object), or null.
const UQWeaponModification* CraftingModOf(UClass* productClass)
{
    // The class test comes first, so an item class yields null here. The result is the shared
    // class default object: read its settings and never change them, as a change would reach
    // everything that uses the class.
    return productClass && productClass->IsChildOf(UQWeaponModification::StaticClass()) ? Cast<UQWeaponModification>(productClass->GetDefaultObject())
                                                                                      : nullptr;
}

// Whatever class a product or ingredient names (a mod class too, which the item reference itself
// does not hand out), loaded on demand; null when it names none.
UClass* CraftingAnyClassOf(const FQCraftingIngredient& entry)
{
    // Works on the raw path because the typed reference only hands out item classes. A class
    // already in memory is returned without a load; otherwise the load is synchronous, so a first
    // call can stall the frame.
    const FStringAssetReference& ref = entry.m_itemBlueprint.ToStringReference();
    if (ref.IsNull()) return nullptr;
    if (UClass* cls = Cast<UClass>(ref.ResolveObject())) return cls;
    return Cast<UClass>(ref.TryLoad());
}

// The item class a product or ingredient names when it is loaded, or null.
UClass* CraftingItemClassOf(const FQCraftingIngredient& entry)
{
    // Never loads. Callers depend on an earlier step having loaded the class: CraftingAnyClassOf
    // for products, PriceCraft for ingredients.
    UClass* cls = entry.m_itemBlueprint.Get();
    return cls && cls->IsChildOf(UQInventoryItem::StaticClass()) ? cls : nullptr;
}

// The cost with one entry per class: two entries of one class need both amounts together.
struct FCraftingCharge
{
    TAssetSubclassOf<UQInventoryItem> m_class;
    // 64 bits wide, so adding up several 32-bit amounts of one class cannot overflow.
    int64 m_quantity = 0;
};

// Merging keeps the stock test honest. With entries of 3 and 2 of one class and 4 held, each entry
// alone would pass (4 >= 3, 4 >= 2), while the merged 5 is correctly refused.
TArray<FCraftingCharge> CraftingMergeCost(const TArray<FQCraftingIngredient>& cost)
{
    TArray<FCraftingCharge> merged;
    for (const FQCraftingIngredient& entry : cost)
    {
        // Entries without a class or with a zero or negative amount are dropped, so they can
        // neither block a craft nor lower another entry's amount.
        if (entry.m_itemBlueprint.IsNull() || entry.m_itemQuantity <= 0) continue;
        FCraftingCharge* same = merged.FindByPredicate([&entry](const FCraftingCharge& charge) { return charge.m_class == entry.m_itemBlueprint; });
        if (same) same->m_quantity += entry.m_itemQuantity;
        else merged.Add({entry.m_itemBlueprint, entry.m_itemQuantity});
    }
    return merged;
}

// Every merged entry is held: the first item of its class (any rarity) has at least the amount.
bool CraftingHoldsAll(const AQInventory& inventory, const TArray<FCraftingCharge>& charges)
{
    // An empty list counts as held. PriceCraft guards against that case by failing when a recipe
    // has no cost at all.
    for (const FCraftingCharge& charge : charges)
    {
        const UQInventoryItem* held = inventory.GetInventoryItemByClassRef(charge.m_class);
        if (!held || held->m_itemCount < charge.m_quantity) return false;
    }
    return true;
}

// One line of the recipe card: "<quantity> x <name> (<stock>)".
FString CraftingStockLine(const AQInventory* inventory, UClass* itemClass, int32 quantity)
{
    // The default object is used without a null check: callers must pass a class whose default
    // object is an inventory item, as both loops of GetDetailsForCrafting test beforehand.
    const UQInventoryItem* defaults = Cast<UQInventoryItem>(itemClass->GetDefaultObject());
    const int32 stock = inventory ? inventory->GetInventoryItemCountByClass(itemClass) : 0;
    return FString::Printf("%d x %s (%d)\n", quantity, *defaults->GetItemDisplayName(true).ToString(), stock);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// item overrides
// ---------------------------------------------------------------------------------------------
void UQInventoryItem_CraftingRecipe::SetItemRarity(EQItemRarity rarity)
{
    // The member changes on any machine, but the replicated record is touched only where this item
    // is meant to write it. An unchanged rarity returns early and leaves the record alone.
    if (m_recipeRarity == rarity) return;
    m_recipeRarity = rarity;
    if (!ShouldWriteRepData()) return;
    if (FQInvItemRepData* record = GetRepData(true)) record->m_itemRarity = rarity;
}

bool UQInventoryItem_CraftingRecipe::ApplyRepData(const FQInvItemRepData& repData)
{
    bool changed = Super::ApplyRepData(repData);
    // A record without a rarity does not wipe the one the recipe has. The return value joins the
    // base class's changes with this one, so either is enough to report a change.
    if (repData.m_itemRarity != QIR_None && repData.m_itemRarity != m_recipeRarity)
    {
        m_recipeRarity = repData.m_itemRarity;
        changed = true;
    }
    return changed;
}

void UQInventoryItem_CraftingRecipe::FillRepData(FQInvItemRepData& r_data) const
{
    Super::FillRepData(r_data);
    r_data.m_itemRarity = m_recipeRarity;
}

FText UQInventoryItem_CraftingRecipe::GetItemDisplayName(bool withMarkup) const
{
    FText name = Super::GetItemDisplayName(withMarkup);
    // The first mod among the products decides the adjective. The loop ends there even when that
    // mod has no adjective for this rarity, so later products never add a second one.
    for (const FQCraftingIngredient& product : m_createdItems)
    {
        // May load the product's class synchronously, so merely asking for the name can cause a
        // load.
        const UQWeaponModification* mod = CraftingModOf(CraftingAnyClassOf(product));
        if (!mod) continue;
        const FText adjective = mod->GetAdjective(static_cast<int32>(m_recipeRarity));
        if (!adjective.IsEmpty())
        {
            FFormatNamedArguments args;
            args.Add("ModAdjective", adjective);
            args.Add("BaseModName", name);
            // The name so far becomes an argument of the new text: "Scope" with the adjective
            // "Heavy" turns into "Heavy Scope". The colour below then wraps the whole result,
            // adjective included.
            name = FText::Format(NSLOCTEXT("QInventory", "CraftingRecipeModName", "{ModAdjective} {BaseModName}"), args);
        }
        break;
    }
    if (!withMarkup || m_recipeRarity == QIR_None) return name;
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    if (!singleton)
    {
        UE_LOG(LogQInventory, Warning, "UQInventoryItem_CraftingRecipe::GetItemDisplayName: no game singleton, %s keeps its plain name", *GetName());
        return name;
    }
    FString colour;
    // A rarity without a case leaves the colour empty, and the name is then returned without
    // markup.
    switch (m_recipeRarity)
    {
    case QIR_Common: colour = singleton->m_nameColorHTMLWhite; break;
    case QIR_Uncommon: colour = singleton->m_nameColorHTMLGreen; break;
    case QIR_Rare: colour = singleton->m_nameColorHTMLBlue; break;
    case QIR_Unique: colour = singleton->m_nameColorHTMLPurple; break;
    case QIR_Legendary: colour = singleton->m_nameColorHTMLOrange; break;
    default: break;
    }
    if (colour.IsEmpty()) return name;
    FFormatNamedArguments args;
    // The '#' belongs to the format, so the singleton's colour strings have to come without one.
    args.Add("Prefix", FText::FromString(FString::Printf("<font color='#%s'>", *colour)));
    args.Add("Name", name);
    args.Add("Suffix", FText::FromString(FString("</font>")));
    return FText::Format(NSLOCTEXT("QInventory", "WeaponNameWithColor", "{Prefix}{Name}{Suffix}"), args);
}

FString UQInventoryItem_CraftingRecipe::GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const
{
    FString text = GetRarityText(m_recipeRarity) + "\n";
    text += Super::GetItemInfoText(world, sellFactor, buyFactor);
    text += "\n";
    // The crafting part needs a world, since prices are read from the world settings; without one
    // the text ends after the base description.
    if (world) text += GetDetailsForCrafting(world);
    return text;
}

// ---------------------------------------------------------------------------------------------
// costs and checks
// ---------------------------------------------------------------------------------------------
TArray<FQCraftingIngredient> UQInventoryItem_CraftingRecipe::GetConsumedItems(const UWorld* forWorld, int32 weaponLevel) const
{
    // The result of PriceCraft is dropped here. An empty array still tells a failure, because a
    // successful pricing holds at least one entry.
    TArray<FQCraftingIngredient> cost;
    PriceCraft(forWorld, weaponLevel, cost);
    return cost;
}

// Returns true with at least one entry, or false with r_cost empty; every failing path leaves the
// array reset. Worked example: a row asking 10 metal, a pawn modifier of 0.8, a rarity curve value
// of 1.5 and a level curve value of 2 give a factor of 2.4 and so 24 metal.
bool UQInventoryItem_CraftingRecipe::PriceCraft(const UWorld* forWorld, int32 weaponLevel, TArray<FQCraftingIngredient>& r_cost) const
{
    r_cost.Reset();
    const AQWorldSettings* settings = forWorld ? Cast<AQWorldSettings>(forWorld->GetWorldSettings(false, false)) : nullptr;
    if (!settings)
    {
        UE_LOG(LogQInventory, Warning, "UQInventoryItem_CraftingRecipe::GetConsumedItems: No world settings!");
        return false;
    }
    const FString rowName = GetItemDataTableRowName().ToString();
    const FQItemDataTable* row = settings->GetItemRowForRecipe(rowName);
    if (!row)
    {
        UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::GetConsumedItems: no entry for recipe %s", *rowName);
        return false;
    }
    // content that cannot name a price makes no craft: a recipe that prices at nothing would be free
    const auto unpriced = [&r_cost, &rowName](const FString& why) {
        UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::GetConsumedItems: recipe %s cannot be priced: %s", *rowName, *why);
        r_cost.Reset();
        return false;
    };
    // Stays at 1 when there is no inventory, pawn or attribute component, so such a recipe is
    // priced without a pawn modifier.
    float multiplier = 1.0f;
    const AQInventory* inventory = GetOwningInventory();
    const AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    if (const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr)
        attributes->AdjustValueByAttributeQuery(CraftingCostAttribute, nullptr, multiplier);
    // A missing curve, here or for the level below, is logged and leaves the factor as it was; it
    // does not stop the pricing.
    if (m_recipeRarity != QIR_None)
    {
        if (settings->m_resourceRarityCurvePtr) multiplier *= settings->m_resourceRarityCurvePtr->GetFloatValue(static_cast<float>(m_recipeRarity));
        else UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::GetConsumedItems: Failed to get rarity curve");
    }
    // Level 0 means "no level" and skips the curve altogether, which is how HasRequiredItems and
    // the recipe card get the base price.
    if (weaponLevel > 0)
    {
        if (settings->m_resourceLevelCurvePtr) multiplier *= settings->m_resourceLevelCurvePtr->GetFloatValue(static_cast<float>(weaponLevel));
        else UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::GetConsumedItems: Failed to get level curve");
    }
    // Must stand before the amounts are computed: the minimum of 1 below would otherwise turn a
    // zero or negative factor into a price of one of each. The finite test is needed as well,
    // because NaN compares false with everything and would slip past "<= 0".
    if (!FMath::IsFinite(multiplier) || multiplier <= 0.0f) return unpriced(FString::Printf("cost factor %f", multiplier));
    // Pairs each resource count of the row with its class from the world settings. A null class
    // matters only if the row asks for that resource.
    const struct
    {
        int32 m_count;
        UClass* m_class;
    } resources[] = {
        {row->m_flammable, settings->m_flammableInventoryBlueprintPtr.Get()},
        {row->m_metal, settings->m_metalInventoryBlueprintPtr.Get()},
        {row->m_electronics, settings->m_electronicsInventoryBlueprintPtr.Get()},
        {row->m_chemicals, settings->m_chemicalsInventoryBlueprintPtr.Get()},
        {row->m_medicine, settings->m_medicineInventoryBlueprintPtr.Get()},
    };
    for (const auto& resource : resources)
    {
        if (resource.m_count <= 0) continue;
        if (!resource.m_class) return unpriced("no resource class in the world settings");
        // At least one is charged for any resource the row asks for, so 1 unit at a factor of 0.2
        // still costs 1 and not nothing.
        const int32 quantity = FMath::Max(1, UE::QInventory::RoundToCount(static_cast<double>(resource.m_count) * multiplier));
        r_cost.Emplace(resource.m_class, quantity);
    }
    // Extra items ignore the cost factor and are charged one per entry. If both paths name the
    // same item, two entries result, which CraftingMergeCost later adds up to 2.
    for (const FString* path : {&row->m_miscItem1, &row->m_miscItem2})
    {
        if (path->IsEmpty()) continue;
        FQCraftingIngredient extra(*path, 1);
        // Loading here also lets CraftingItemClassOf find the class afterwards, as that helper
        // does not load.
        if (!extra.m_itemBlueprint.LoadSynchronous()) return unpriced(FString::Printf("extra item %s is no item class", **path));
        r_cost.Add(extra);
    }
    if (r_cost.IsEmpty()) return unpriced("its row asks nothing");
    return true;
}

bool UQInventoryItem_CraftingRecipe::HasRequiredItems(const UWorld* world) const
{
    const AQInventory* inventory = GetOwningInventory();
    TArray<FQCraftingIngredient> cost;
    // Prices at level 0, so this is a first check and no promise. If the row asks 10 metal and the
    // level curve gives 1.5 for the weapon, a player holding 12 passes here, while CraftItems asks
    // for 15 and refuses.
    if (!inventory || !PriceCraft(world, 0, cost)) return false;
    return CraftingHoldsAll(*inventory, CraftingMergeCost(cost));
}

bool UQInventoryItem_CraftingRecipe::RequiresWeapon() const
{
    // One mod among the products is enough. While none is found, every product is visited and its
    // class loaded on the way.
    return m_createdItems.ContainsByPredicate([](const FQCraftingIngredient& product) { return CraftingModOf(CraftingAnyClassOf(product)) != nullptr; });
}

// Appends to r_weapons without clearing it. A weapon listed here supports one of the mods, but
// CraftItems also demands a fitting slot in the weapon's mod setup and tests every mod of the
// recipe, so it may still refuse.
void UQInventoryItem_CraftingRecipe::GetCompatibleWeapons(TArray<UQInventoryItem_ModdedWeapon*>& r_weapons) const
{
    const AQInventory* inventory = GetOwningInventory();
    if (!inventory || !RequiresWeapon()) return;
    for (UQInventoryItem* item : inventory->GetInventoryItems())
    {
        UQInventoryItem_ModdedWeapon* weapon = Cast<UQInventoryItem_ModdedWeapon>(item);
        if (!weapon) continue;
        for (const FQCraftingIngredient& product : m_createdItems)
        {
            const UQWeaponModification* mod = CraftingModOf(CraftingAnyClassOf(product));
            if (mod && UQWeaponComponentModdable::IsModItemSupported(mod, weapon))
            {
                r_weapons.Add(weapon);
                // Leaving the inner loop keeps a weapon that supports several of the mods from
                // being added twice.
                break;
            }
        }
    }
}

// The out values are not all written on every path: without a weapon r_level keeps the caller's
// value, without a weapon ingredient of its own variation r_materialVariation does, and without an
// inventory r_rarity does too. Callers must therefore initialise them.
void UQInventoryItem_CraftingRecipe::GetCraftedItemParams(const UQInventoryItem_ModdedWeapon* forWeapon, const UWorld* world, int32& r_level,
                                                          EQItemRarity& r_rarity, FName& r_materialVariation) const
{
    if (forWeapon) forWeapon->GetItemLevel(r_level);
    const AQInventory* inventory = GetOwningInventory();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQInventoryItem_CraftingBlueprint::GetCraftedItemParams: No inventory!");
        return;
    }
    // Priced at the weapon's level before the loop may reset r_level, so the cost used to look up
    // ingredients can differ from the cost finally charged.
    const TArray<FQCraftingIngredient> cost = GetConsumedItems(world, r_level);
    EQItemRarity running = QIR_None;
    for (const FQCraftingIngredient& entry : cost)
    {
        const UQInventoryItem* held = inventory->GetInventoryItemByClassRef(entry.m_itemBlueprint);
        if (!held) continue;
        const UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(const_cast<UQInventoryItem*>(held));
        if (weapon && !weapon->GetMaterialVariation().IsNone()) r_materialVariation = weapon->GetMaterialVariation();
        const EQItemRarity rarity = held->GetItemRarity();
        // Keeps the lowest rarity seen and skips items without one; the first item that has a
        // rarity starts the comparison.
        if (rarity != QIR_None && (running == QIR_None || rarity < running)) running = rarity;
        int32 level = 0;
        if (held->GetItemLevel(level)) r_level = 0;
    }
    EQItemRarity rarity = running;
    // A Rare recipe with Common and Legendary ingredients gives Common. An Uncommon recipe with
    // only Rare ingredients stays Uncommon, since ingredients can lower the rarity but not raise
    // it.
    if (cost.IsEmpty() || running == QIR_None || running >= m_recipeRarity) rarity = m_recipeRarity;
    r_rarity = rarity == QIR_None ? QIR_Common : rarity;
}

// ---------------------------------------------------------------------------------------------
// the craft
// ---------------------------------------------------------------------------------------------
bool UQInventoryItem_CraftingRecipe::CraftItems(const UWorld* world, UQInventoryItem_ModdedWeapon* forWeapon)
{
    // Runs in three stages: checks that may refuse, then the charging, then the making. From the
    // charging loop on nothing returns false, so any new condition has to go before it.
    AQInventory* inventory = GetOwningInventory();
    if (!inventory || !inventory->HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "UQInventoryItem_CraftingBlueprint::CraftItems: Not called on server!");
        return false;
    }
    const FString recipeName = CraftingNameOf(GetClass());
    if (RequiresWeapon() && !forWeapon)
    {
        UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingBlueprint::CraftItems: recipe %s requires a weapon but none specified!", *recipeName);
        return false;
    }
    // Shared by the check at level 0, a failed pricing and the check at the crafted level, so this
    // one message can stand for each of the three.
    const auto missing = [&recipeName] {
        UE_LOG(LogQInventory, Error,
               "UQInventoryItem_CraftingRecipe::CraftItems: The inventory does not contain the required items: ensure you call HasRequiredItems() before "
               "attempting to craft: Recipe %s",
               *recipeName);
        return false;
    };
    if (!HasRequiredItems(world)) return missing();
    // a mod goes onto one of this inventory's weapons only
    if (forWeapon && forWeapon->GetOwningInventory() != inventory)
    {
        UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::CraftItems: weapon %s of recipe %s is not in the recipe's inventory",
               *CraftingNameOf(forWeapon), *recipeName);
        return false;
    }

    // These starting values count: GetCraftedItemParams leaves the level untouched when no weapon
    // is given.
    int32 level = 0;
    EQItemRarity rarity = QIR_Common;
    FName materialVariation;
    GetCraftedItemParams(forWeapon, world, level, rarity, materialVariation);
    // the price of the crafted level may exceed the check's price at level 0: it must be held too
    TArray<FQCraftingIngredient> cost;
    // Uses the level the products really get. With a level 12 weapon and an ingredient that
    // reports a level, the level is 0 by now and the level curve is left out of the price.
    if (!PriceCraft(world, level, cost)) return missing();
    const TArray<FCraftingCharge> charges = CraftingMergeCost(cost);
    if (!CraftingHoldsAll(*inventory, charges)) return missing();

    // every product must be possible before anything is taken
    for (const FQCraftingIngredient& product : m_createdItems)
    {
        // Loads the class if necessary. The CraftingItemClassOf calls below and in the making loop
        // rely on it.
        UClass* productClass = CraftingAnyClassOf(product);
        if (const UQWeaponModification* mod = CraftingModOf(productClass))
        {
            if (product.m_itemQuantity > 1)
            {
                UE_LOG(LogQInventory, Warning, "Crafting recipe creates a mod but with a quantity > 1, not possible!");
                return false;
            }
            // the mod goes into a slot of the weapon's setup; a weapon without a fitting slot would take the cost and not the mod
            const bool hasSlot = forWeapon && forWeapon->m_modSetup.ContainsByPredicate(
                                                  [mod](const FQInventoryWeaponMod& entry) { return mod->m_compatibleSlotNames.Contains(entry.m_modSlot); });
            if (!hasSlot || !UQWeaponComponentModdable::IsModItemSupported(mod, forWeapon))
            {
                UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::CraftItems: weapon %s does not take mod %s of recipe %s", *CraftingNameOf(forWeapon),
                       *CraftingNameOf(productClass), *recipeName);
                return false;
            }
            continue;
        }
        if (product.m_itemQuantity <= 0) continue;
        UClass* itemClass = CraftingItemClassOf(product);
        const UQInventoryItem* defaults = itemClass ? Cast<UQInventoryItem>(itemClass->GetDefaultObject()) : nullptr;
        if (!defaults)
        {
            UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::CraftItems: Unable to craft item %s from recipe %s", *recipeName,
                   *CraftingNameOf(productClass));
            return false;
        }
        // a product that does not fit whole would be paid for and lost
        const UQInventoryItem* stack = inventory->GetInventoryItemByClass(itemClass);
        // A held stack answers with its own limit; without one the class defaults do.
        const int64 limit = stack ? stack->GetMaximumItemCount() : defaults->GetMaximumItemCount();
        // Counted before the cost is charged, so a product that is also an ingredient gets no
        // credit for the room the craft would free.
        const int64 held = stack ? stack->m_itemCount : 0;
        // For stackable items the whole amount must fit: 95 held with a limit of 99 refuses a
        // product of 5, as 100 > 99. The sum is 64-bit and cannot overflow. The 65535 bound is the
        // largest count the 16-bit record field can carry.
        const bool fits = defaults->m_isStackable ? held + product.m_itemQuantity <= limit && product.m_itemQuantity <= 65535
                                                  : inventory->CanHoldMoreItemsOfType(itemClass);
        if (!fits)
        {
            UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::CraftItems: %d %s of recipe %s do not fit the inventory", product.m_itemQuantity,
                   *CraftingNameOf(itemClass), *recipeName);
            return false;
        }
    }

    for (const FCraftingCharge& charge : charges)
    {
        // The same lookup that CraftingHoldsAll used. As there is one charge per class, no earlier
        // round has already drawn on the class looked up here.
        UQInventoryItem* held = inventory->GetInventoryItemByClassRef(charge.m_class);
        inventory->RemoveInventoryItemInstance(held, static_cast<int32>(charge.m_quantity), true);
    }

    // Skips and branches as the checking loop does. Keep the two in step, or a product could be
    // made that was never checked.
    for (const FQCraftingIngredient& product : m_createdItems)
    {
        UClass* productClass = CraftingAnyClassOf(product);
        if (CraftingModOf(productClass))
        {
            FQInventoryWeaponMod mod;
            mod.m_itemRarity = rarity;
            mod.m_weaponModBlueprint = TSubclassOf<UQWeaponModification>(productClass);
            forWeapon->ApplyModification(mod);
            // A mod is not an inventory item of its own, so the weapon that received it is
            // reported as the crafted item.
            OnItemCrafted(forWeapon, 1);
            continue;
        }
        if (product.m_itemQuantity <= 0) continue;
        FQInvItemRepData record;
        record.m_itemBlueprintAsset = TSubclassOf<UQInventoryItem>(CraftingItemClassOf(product));
        record.m_itemCount = UE::QInventory::ToRecordCount16(product.m_itemQuantity);
        record.m_itemLevel = UE::QInventory::ToRecordCount16(level);
        record.m_itemRarity = m_recipeRarity;
        record.m_materialVariation = materialVariation;
        if (UQInventoryItem* item = inventory->AddInventoryItemFromReplicatedData(record, false)) OnItemCrafted(item, product.m_itemQuantity);
        else
            UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::CraftItems: Unable to craft item %s from recipe %s", *recipeName,
                   *CraftingNameOf(productClass));
    }

    // a stackable recipe is used up one per craft
    if (m_isStackable) inventory->RemoveInventoryItemInstance(this, 1, true);
    return true;
}

// Reads the recipe's inventory and unique id, so CraftItems has to call it before it uses up the
// recipe itself.
void UQInventoryItem_CraftingRecipe::OnItemCrafted(UQInventoryItem* craftedItem, int32 addedCount)
{
    AQInventory* inventory = GetOwningInventory();
    if (!craftedItem || !inventory) return;
    inventory->DisplayEventTrackerForAddedItem(craftedItem, addedCount);
    if (AQPlayerController* controller = inventory->GetQPlayerController())
    {
        // Listeners get ids and not pointers: first the crafted item's, then the recipe's.
        controller->OnItemCrafted.Broadcast(craftedItem->m_uniqueItemID, m_uniqueItemID, inventory);
        if (UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(craftedItem)) controller->OnWeaponItemCrafted(weapon);
    }
    if (inventory->HasAuthority()) inventory->ClientBroadcastOnItemCrafted(craftedItem->m_uniqueItemID, m_uniqueItemID);
}

FString UQInventoryItem_CraftingRecipe::GetDetailsForCrafting(const UWorld* world) const
{
    // Checked at level 0, the same level as the ingredient list below, so the headline and the
    // listed amounts agree.
    FString text = HasRequiredItems(world) ? FString("You have the required ingredients!\n") : FString("You are missing some ingredients!\n");
    const AQInventory* inventory = GetOwningInventory();
    // A mod recipe ends here without the two lists. For other recipes this call has also loaded
    // the product classes, which the first loop needs.
    if (RequiresWeapon())
    {
        TArray<UQInventoryItem_ModdedWeapon*> weapons;
        GetCompatibleWeapons(weapons);
        text += weapons.IsEmpty() ? FString("\nYou have no compatible weapons!\n") : FString("\nCan be attached to a weapon\n");
        return text;
    }
    text += "\nCreated items (your stock):\n";
    for (const FQCraftingIngredient& product : m_createdItems)
    {
        if (product.m_itemQuantity <= 0) continue;
        UClass* itemClass = CraftingItemClassOf(product);
        if (!itemClass || !Cast<UQInventoryItem>(itemClass->GetDefaultObject()))
        {
            UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::GetDetailsForCrafting: Unable to get inventory item from blueprint %s",
                   *product.m_itemBlueprint.ToStringReference().ToString());
            continue;
        }
        text += CraftingStockLine(inventory, itemClass, product.m_itemQuantity);
    }
    text += "\nConsumed items (your stock):\n";
    // If the recipe cannot be priced the array is empty, and the heading stands without lines
    // under it.
    for (const FQCraftingIngredient& entry : GetConsumedItems(world, 0))
    {
        UClass* itemClass = CraftingItemClassOf(entry);
        if (!itemClass || !Cast<UQInventoryItem>(itemClass->GetDefaultObject()))
        {
            UE_LOG(LogQInventory, Error, "UQInventoryItem_CraftingRecipe::GetDetailsForCrafting: Unable to get inventory item from blueprint %s",
                   *entry.m_itemBlueprint.ToStringReference().ToString());
            continue;
        }
        text += CraftingStockLine(inventory, itemClass, entry.m_itemQuantity);
    }
    return text;
}
