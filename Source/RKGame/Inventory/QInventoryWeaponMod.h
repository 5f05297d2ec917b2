// FQInventoryWeaponMod: what persists of one weapon-mod slot of a weapon item, in its item records and
// in the player's profile: the slot, the mod's rarity and feat configuration values, and the mod class
// (none: the slot is free). A mounted mod keeps the record it came from (UQWeaponModification::m_modStats).
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Inventory/QItemRarity.h"
#include "RPG/QFeatConfigSet.h"

class UPackageMap;
class UQWeaponModification;

struct FQInventoryWeaponMod
{
    DECLARE_STRUCT(FQInventoryWeaponMod)
public:
    static void DeclareReflection(FClassBuilder& c);

    // On the wire: the mod class, the slot name, and only with a class the rarity and the feat
    // configuration values. Returns whether the class reference resolved.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    FName m_modSlot;
    EQItemRarity m_itemRarity = QIR_Common;
    FQS_FeatConfigSet m_featConfigs;
    // Reads as none unless it names a mod class (a profile may name anything).
    TSubclassOf<UQWeaponModification> m_weaponModBlueprint;
};
