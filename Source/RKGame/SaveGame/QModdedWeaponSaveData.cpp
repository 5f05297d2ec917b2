/*
 * Registers a weapon's class and mod records as save-game properties, so both travel inside the
 * character record's m_moddedWeapons.
 */
#include "SaveGame/QModdedWeaponSaveData.h"

#include "Inventory/QInventoryItem_ModdedWeapon.h"

IMPLEMENT_STRUCT(FQModdedWeaponSaveData, "/Script/RKGame")

void FQModdedWeaponSaveData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_itemClass", &FQModdedWeaponSaveData::m_itemClass, CPF_SaveGame);
    c.Property("m_modSetup", &FQModdedWeaponSaveData::m_modSetup, CPF_SaveGame);
}
