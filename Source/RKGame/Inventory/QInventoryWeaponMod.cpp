#include "Inventory/QInventoryWeaponMod.h"

#include "Weapons/Mods/QWeaponModification.h"

IMPLEMENT_STRUCT(FQInventoryWeaponMod, "/Script/RKGame")

void FQInventoryWeaponMod::DeclareReflection(FClassBuilder& c)
{
    using T = FQInventoryWeaponMod;
    c.Property("m_modSlot", &T::m_modSlot, CPF_Edit | CPF_SaveGame);
    c.Property("m_itemRarity", &T::m_itemRarity, CPF_Edit | CPF_SaveGame);
    c.Property("m_featConfigs", &T::m_featConfigs, CPF_Edit | CPF_SaveGame);
    c.Property("m_weaponModBlueprint", &T::m_weaponModBlueprint, CPF_Edit | CPF_SaveGame);
}
