// The item card of a weapon item: its statistics (a map from fixed stat names to display values),
// the card text that renders them line by line, and the short summary of a modded weapon's mods the
// HUD shows. The statistics come from the spawned weapon when there is one, otherwise from the
// weapon class defaults prepared for the duration of the call with this item's feats. Nothing here
// changes the item; on a dedicated server nothing asks.
#pragma once

#include "Core/Strings/Text.h"
#include "Inventory/QItemRarity.h"
#include "Inventory/QNameColor.h"
#include "Inventory/QItemRarityConfig.h"
#include "Inventory/QWeaponCardStatMap.h"

#include <functional>

class UMaterialInterface;
class UQInventoryItem_ModdedWeapon;
class UQInventoryItem_Weapon;
class UWorld;
struct FQInventoryWeaponMod;

// What the card shows of a modded weapon's mods (never stored or replicated).
struct FQWeaponCardInfo
{
    EQItemRarity m_effectModRarity = QIR_None;  // of the effect slot's entry; none without that slot
    bool m_hasNonEffectModSlot = false;
    bool m_hasAnyMod = false;
    EQWeaponModUIType m_effectModUIType = QWMT_None;
    EQWeaponModUIType m_handlingModUIType = QWMT_None;
};

namespace QWeaponCard
{
// The stat names of the card.
extern const FName DamageStat;
extern const FName CritChanceStat;
extern const FName CritMultiplierStat;
extern const FName DualWieldableStat;
extern const FName DamageTypeStat;
extern const FName FireModeStat;
extern const FName AccuracyStat;
extern const FName FireRateStat;
extern const FName ReloadSpeedStat;
extern const FName MagazineSizeStat;
extern const FName ScopeZoomStat;
extern const FName MaxDurabilityStat;
extern const FName SpeedStat;
extern const FName ForceStat;
extern const FName ProjectileSpeedStat;
extern const FName AdditionalInfoStat;
extern const FName RepairResourceStat;
extern const FName RepairTimeStat;

// The live weapon's statistics, else those of the class defaults of m_activeItemActor with this
// item's feats (and its mods' feats) applied for the call only; then DualWieldableStat ("true" for
// a one-handed weapon). Class defaults that are not a weapon: logged, an empty map.
FQWeaponCardStatMap GetWeaponCardStats(const UQInventoryItem_Weapon& item, const UWorld* world);

// One stat as its card line (without the line feed); false when the stat has no line of its own
// on this weapon (MaxDurabilityStat only for a melee weapon that does not stack,
// ProjectileSpeedStat only for one that stacks). Keys the card does not show give an empty line.
bool RenderStatLine(FName key, const FText& value, bool meleeNotStackable, bool stackable, FString& r_line);

// The card text: the item base's text, the current durability of a melee weapon that does not stack,
// one line per statistic in the map's order, then power, name colour and appearance level. A modded
// weapon adds one line per mod: slot, rarity and mod class.
FString GetItemInfoText(const UQInventoryItem_Weapon& item, const UWorld* world, float sellFactor, float buyFactor);
// The same for a weapon whose item base's text is given (what the item overrides call).
FString BuildWeaponInfoText(const UQInventoryItem_Weapon& item, const UWorld* world, const FString& baseText);
FString AppendModLines(const UQInventoryItem_ModdedWeapon& item, const FString& weaponText);

// The card's name colour line ("NameColor: White\n", ...; UNKNOWN for a value outside the five).
FString NameColorLine(EQNameColor color);

// ---- the mods of a modded weapon (read only) -------------------------------------------------
// Some entry holds a valid mod (UQInventoryItem_ModdedWeapon::IsValidMod).
bool HasAnyMod(const UQInventoryItem_ModdedWeapon& item);
// Some entry's slot name does not contain "effect" (any case); every entry counts, filled or not.
bool HasNonEffectModSlot(const UQInventoryItem_ModdedWeapon& item);
// The kinds and rarity of the effect slot (type 1) and the kind of the handling slot (type 2), as
// the item's slot-type queries find them.
FQWeaponCardInfo GetWeaponCardInfo(const UQInventoryItem_ModdedWeapon& item);
}
