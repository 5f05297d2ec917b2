/*
 * Gathers a weapon item's statistics into a map and renders them as the card text. GetItemInfoText
 * joins the item base's own text, the weapon block and, for a modded weapon, the mod lines. The
 * statistics come from the spawned weapon or from class defaults, which are fitted with the item's
 * feats and stripped of them again within the call. GetWeaponCardInfo gives a separate summary of
 * the mods that needs no weapon actor. The two item methods at the end forward a card request and
 * pass the item's record to a pickup.
 */
#include "Inventory/QWeaponCard.h"

#include "CoreUObject/UObjectGlobals.h"
#include "Engine/World.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryWeaponMod.h"
#include "Inventory/QPickupWeapon.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Weapons/Components/QWeaponComponent.h"
#include "Weapons/QWeapon.h"

namespace QWeaponCard
{
// RenderStatLine compares the map's keys with these names, so whatever fills the map has to use
// the same ones for its values to reach the card.
const FName DamageStat("DamageStat");
const FName CritChanceStat("CritChanceStat");
const FName CritMultiplierStat("CritMultiplierStat");
const FName DualWieldableStat("DualWieldableStat");
const FName DamageTypeStat("DamageTypeStat");
const FName FireModeStat("FireModeStat");
const FName AccuracyStat("AccuracyStat");
const FName FireRateStat("FireRateStat");
const FName ReloadSpeedStat("ReloadSpeedStat");
const FName MagazineSizeStat("MagazineSizeStat");
const FName ScopeZoomStat("ScopeZoomStat");
const FName MaxDurabilityStat("MaxDurabilityStat");
const FName SpeedStat("SpeedStat");
const FName ForceStat("ForceStat");
const FName ProjectileSpeedStat("ProjectileSpeedStat");
const FName AdditionalInfoStat("AdditionalInfoStat");
// RenderStatLine has no branch for this name or the next; if the map holds them, each adds an
// empty line to the card.
const FName RepairResourceStat("RepairResourceStat");
const FName RepairTimeStat("RepairTimeStat");
}

namespace
{
// The weapon components made with the class defaults (their templates), in creation order.
TArray<UQWeaponComponent*> WeaponCardComponentTemplates(const AQWeapon& defaults)
{
    TArray<UObject*> inners;
    // The last argument leaves out nested objects, so only those whose direct outer is the class
    // defaults are found.
    GetObjectsWithOuter(&defaults, inners, false);
    TArray<UQWeaponComponent*> templates;
    for (UObject* inner : inners)
    {
        if (UQWeaponComponent* component = Cast<UQWeaponComponent>(inner)) templates.Add(component);
    }
    return templates;
}

// The card of class defaults that are shared by every item of the class: configured with this
// item's feats for the call and left as they were found.
FQWeaponCardStatMap WeaponCardStatsOfDefaults(const UQInventoryItem_Weapon& item, AQWeapon& defaults, const UWorld* world)
{
    // The order matters: the attributes of the weapon and of its component templates are
    // registered before the feats are initialised against them, and the statistics are read before
    // the feats are removed.
    defaults.RegisterWeaponAttributes();
    UQGameplayAttributeComponent* attributes = defaults.m_gameplayAttributeComponent;
    const TArray<UQWeaponComponent*> templates = WeaponCardComponentTemplates(defaults);
    if (attributes)
    {
        for (UQWeaponComponent* component : templates) component->RegisterAttributes(attributes);
    }
    UQFeatsComponent* feats = defaults.m_featsComponent;
    // the item's own feats (and its mods'), with its configuration values; a weapon without
    // attribute component has nothing they could change
    if (feats && attributes) item.InitializeFeatsComp(attributes, feats);

    FQWeaponCardStatMap stats = defaults.GetWeaponCardStats(false, world);
    // The templates work on the map the weapon has already filled. For a weapon class without an
    // attribute component, the pointer they receive is null.
    for (const UQWeaponComponent* component : templates) component->GetWeaponCardStats(stats, attributes, &item, world);

    // Without this, the next card built from the same class would start with this item's feats. It
    // also runs when there was no attribute component and no feats were applied.
    if (feats)
    {
        feats->RemoveAllFeats();
        feats->m_gameplayAttributeComponent = nullptr;
    }
    return stats;
}

FString WeaponCardFillIn(const FText& pattern, const FString& value)
{
    // Plain text replacement rather than printf formatting, so other percent signs in a translated
    // pattern stay as they are and the value is never read as a format. "Scope Zoom: %sx" with "4"
    // gives "Scope Zoom: 4x".
    return pattern.ToString().Replace("%s", *value, ESearchCase::CaseSensitive);
}

FText WeaponCardFireModeText(const FString& mode)
{
    if (mode.Equals("SemiAutomatic", ESearchCase::IgnoreCase)) return NSLOCTEXT("QInventory", "SemiAutomaticStatDisplay", "Semi-Automatic");
    if (mode.Equals("BurstFire", ESearchCase::IgnoreCase)) return NSLOCTEXT("QInventory", "BurstFireStatDisplay", "Burst-Fire");
    if (mode.Equals("Automatic", ESearchCase::IgnoreCase)) return NSLOCTEXT("QInventory", "AutomaticStatDisplay", "Automatic");
    return NSLOCTEXT("QInventory", "UnknownStatDisplay", "???");
}
}

namespace QWeaponCard
{
FQWeaponCardStatMap GetWeaponCardStats(const UQInventoryItem_Weapon& item, const UWorld* world)
{
    FQWeaponCardStatMap stats;
    // The cast gives null both for an item without a spawned actor and for an actor that is not a
    // weapon; either way the class defaults are used. If there is no actor class either, the map
    // holds only the entry added at the end.
    if (const AQWeapon* weapon = Cast<AQWeapon>(item.GetItemActor()))
    {
        stats = weapon->GetWeaponCardStats(true, world);
    }
    else if (UClass* actorClass = item.m_activeItemActor.Get())
    {
        AQWeapon* defaults = Cast<AQWeapon>(actorClass->GetDefaultObject());
        if (!defaults)
        {
            UE_LOG(LogQWeapon, Error, "UQInventoryItem_Weapon::GetWeaponCardStats: No weapon CDO!");
            return stats;
        }
        stats = WeaponCardStatsOfDefaults(item, *defaults, world);
    }
    // This is a marker, not display text: RenderStatLine compares it with "true" to choose between
    // One Handed and Two Handed, so it must stay untranslated.
    stats.Add(DualWieldableStat, FText::FromString(item.IsOneHanded() ? "true" : "false"));
    return stats;
}

bool RenderStatLine(FName key, const FText& value, bool meleeNotStackable, bool stackable, FString& r_line)
{
    const FString shown = value.ToString();
    // BuildWeaponInfoText reuses one string for all statistics, so a key without a branch would
    // otherwise repeat the line before it.
    r_line.Reset();
    if (key == DamageStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "DamageStatDisplay", "Damage: %s"), shown);
    else if (key == CritChanceStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "CritChanceStatDisplay", "Crit Chance: %s"), shown);
    else if (key == CritMultiplierStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "CritDamageStatDisplay", "Crit Damage: %s"), shown);
    else if (key == DualWieldableStat)
        r_line = shown.Equals("true", ESearchCase::IgnoreCase) ? NSLOCTEXT("QInventory", "OneHandedText", "One Handed").ToString()
                                                                : NSLOCTEXT("QInventory", "TwoHandedText", "Two Handed").ToString();
    else if (key == DamageTypeStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "DamageTypeStatDisplay", "Damage Type: %s"), shown);
    else if (key == FireModeStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "FireModeStatDisplay", "Fire Mode: %s"), WeaponCardFireModeText(shown).ToString());
    else if (key == AccuracyStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "AccuracyStatDisplay", "Accuracy: %s"), shown);
    else if (key == FireRateStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "FireRateStatDisplay", "Fire Rate: %s shots/second"), shown);
    else if (key == ReloadSpeedStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "ReloadSpeedStatDisplay", "Reload Speed: %ss"), shown);
    else if (key == MagazineSizeStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "MagazineSizeStatDisplay", "Magazine Size: %s"), shown);
    else if (key == ScopeZoomStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "ScopeZoomStatDisplay", "Scope Zoom: %sx"), shown);
    else if (key == MaxDurabilityStat)
    {
        // Returning false makes the caller drop the line together with its line feed, whereas an
        // unlisted key returns true and leaves a blank line.
        if (!meleeNotStackable) return false;
        r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "MaxDurabilityStatDisplay", "Durability: %s"), shown);
    }
    else if (key == SpeedStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "SpeedStatDisplay", "Speed: %s"), shown);
    else if (key == ForceStat) r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "ForceStatDisplay", "Force: %s"), shown);
    else if (key == ProjectileSpeedStat)
    {
        if (!stackable) return false;
        r_line = WeaponCardFillIn(NSLOCTEXT("QInventory", "ProjectileSpeedDisplay", "Projectile Speed: %s"), shown);
    }
    else if (key == AdditionalInfoStat) r_line = shown;
    return true;
}

FString NameColorLine(EQNameColor color)
{
    // These lines bring their own line feed, unlike those of RenderStatLine, so the caller adds
    // none.
    switch (color)
    {
    case QNC_White: return "NameColor: White\n";
    case QNC_Green: return "NameColor: Green\n";
    case QNC_Blue: return "NameColor: Blue\n";
    case QNC_Purple: return "NameColor: Purple\n";
    case QNC_Orange: return "NameColor: Orange\n";
    default: return "NameColor: UNKNOWN\n";
    }
}

FString BuildWeaponInfoText(const UQInventoryItem_Weapon& item, const UWorld* world, const FString& baseText)
{
    FString text = baseText;
    if (!text.IsEmpty()) text += "\n";
    const bool stackable = item.m_isStackable;
    const bool meleeNotStackable = !stackable && item.GetInventoryWeaponType() == QIWT_Melee;
    if (meleeNotStackable)
    {
        // the fraction as a whole percentage, halves upward
        const int32 percent = FMath::FloorToInt(item.GetCurrentDurability() * 100.0f + 0.5f);
        // With a durability of 0.756 the percentage is 76: "%d" is replaced first, then "%%"
        // becomes a single sign, and the line reads "Current Durability: 76%".
        text += NSLOCTEXT("QInventory", "CurrDurabilityDisplay", "Current Durability: %d%%")
                    .ToString()
                    .Replace("%d", *FString::Printf("%d", percent), ESearchCase::CaseSensitive)
                    .Replace("%%", "%", ESearchCase::CaseSensitive);
        text += "\n";
    }
    const FQWeaponCardStatMap stats = GetWeaponCardStats(item, world);
    FString line;
    for (const auto& stat : stats)
    {
        if (!RenderStatLine(stat.Key, stat.Value, meleeNotStackable, stackable, line)) continue;
        text += line;
        text += "\n";
    }
    text += "\n";
    text += FString::Printf("PowerValue: %d\n", item.GetPowerValue());
    text += NameColorLine(item.GetNameColor());
    // Appearance levels count from 0 in the item and from 1 on the card, so level 0 is shown as 1.
    text += FString::Printf("AppearanceLevel: %d\n", item.GetAppearanceLevel() + 1);
    return text;
}

FString AppendModLines(const UQInventoryItem_ModdedWeapon& item, const FString& weaponText)
{
    FString text = weaponText;
    if (!text.IsEmpty()) text += "\n";
    for (const FQInventoryWeaponMod& entry : item.m_modSetup)
    {
        // Entries that fail the test get no line, which also keeps them from the class dereference
        // below.
        if (!UQInventoryItem_ModdedWeapon::IsValidMod(entry)) continue;
        text += FString::Printf("%s - %s %s\n", *entry.m_modSlot.ToString(), *UQInventoryItem::GetRarityText(entry.m_itemRarity),
                                *entry.m_weaponModBlueprint.Get()->GetName());
    }
    return text;
}

// The base call in the body is qualified and so not virtual. On a plain weapon item, an
// unqualified call would come back here through UQInventoryItem_Weapon::GetItemInfoText and never
// end.
FString GetItemInfoText(const UQInventoryItem_Weapon& item, const UWorld* world, float sellFactor, float buyFactor)
{
    // the item base's own lines, whatever the weapon kinds put on top of them
    const FString weaponText = BuildWeaponInfoText(item, world, item.UQInventoryItem::GetItemInfoText(world, sellFactor, buyFactor));
    // The const_cast only serves the Cast; the result goes on as a const reference, so the item
    // stays unchanged.
    const UQInventoryItem_ModdedWeapon* modded = Cast<UQInventoryItem_ModdedWeapon>(const_cast<UQInventoryItem_Weapon*>(&item));
    return modded ? AppendModLines(*modded, weaponText) : weaponText;
}

// ---------------------------------------------------------------------------------------------
// mods

bool HasAnyMod(const UQInventoryItem_ModdedWeapon& item)
{
    return item.m_modSetup.ContainsByPredicate([](const FQInventoryWeaponMod& entry) { return UQInventoryItem_ModdedWeapon::IsValidMod(entry); });
}

bool HasNonEffectModSlot(const UQInventoryItem_ModdedWeapon& item)
{
    // A setup with only "EffectSlot" gives false, one that also has "Barrel" gives true, and an
    // empty setup gives false.
    return item.m_modSetup.ContainsByPredicate(
        [](const FQInventoryWeaponMod& entry) { return !entry.m_modSlot.ToString().Contains("effect", ESearchCase::IgnoreCase); });
}

FQWeaponCardInfo GetWeaponCardInfo(const UQInventoryItem_ModdedWeapon& item)
{
    FQWeaponCardInfo info;
    info.m_hasAnyMod = HasAnyMod(item);
    // The cast does not check the value, so EQWeaponModUIType has to stay in step with what the
    // item's query returns.
    info.m_effectModUIType = static_cast<EQWeaponModUIType>(item.GetModUITypeForSlotType(1));
    info.m_effectModRarity = item.GetModRarityForSlotType(1);
    info.m_handlingModUIType = static_cast<EQWeaponModUIType>(item.GetModUITypeForSlotType(2));
    info.m_hasNonEffectModSlot = HasNonEffectModSlot(item);
    return info;
}
}

FString UQInventoryItem_Weapon::GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const
{
    return QWeaponCard::GetItemInfoText(*this, world, sellFactor, buyFactor);
}

void UQInventoryItem_Weapon::SetupPickupWeapon(AQPickupWeapon* pickup) const
{
    if (!pickup) return;
    // The pickup receives a filled record, not the item. It creates and discards a working item of
    // its own, so this one is neither handed over nor destroyed.
    FQInvItemRepData record;
    FillRepData(record);
    pickup->SetupItemFromRepData(record);
}
