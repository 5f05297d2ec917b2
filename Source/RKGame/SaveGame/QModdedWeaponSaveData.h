// FQModdedWeaponSaveData: what a character's profile keeps of one modded weapon: the weapon item's
// class and its mod records, one per slot. A profile comes from the player's client, so the server
// takes the records through UQInventoryItem_ModdedWeapon::LoadModSetup and mounts only what fits.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInventoryWeaponMod.h"

class UQInventoryItem_ModdedWeapon;

struct FQModdedWeaponSaveData
{
    DECLARE_STRUCT(FQModdedWeaponSaveData)
public:
    static void DeclareReflection(FClassBuilder& c);

    TSubclassOf<UQInventoryItem_ModdedWeapon> m_itemClass;  // reads as none unless a modded weapon item class
    TArray<FQInventoryWeaponMod> m_modSetup;
};
