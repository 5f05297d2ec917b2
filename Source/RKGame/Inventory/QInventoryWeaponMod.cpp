/*
 * Describes the weapon mod record to reflection and writes or reads it on the network. One method
 * serves both directions, so the order of its steps is the wire format.
 */
#include "Inventory/QInventoryWeaponMod.h"

#include "Inventory/QInvItemRepData.h"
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

bool FQInventoryWeaponMod::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    UClass* modClass = ar.IsSaving() ? m_weaponModBlueprint.Get() : nullptr;
    bool bPresent = false;
    // An unresolved class does not end the read: the fields behind it are still consumed, and the
    // failure is reported at the end.
    const bool bMapped = UE::QInventory::SerializeClassReference(ar, map, modClass, bPresent);
    if (ar.IsLoading()) m_weaponModBlueprint.GetRawRef() = modClass;
    ar << m_modSlot;
    // Without a class, a loading record keeps the rarity and feat values it had.
    if (bPresent && !ar.IsError())
    {
        UE::QInventory::SerializeRarity(ar, m_itemRarity, "FQInventoryWeaponMod");
        UE::QInventory::SerializeFeatConfigs(ar, m_featConfigs.m_configs, "FQInventoryWeaponMod");
    }
    bOutSuccess = bMapped && !ar.IsError();
    return bOutSuccess;
}
