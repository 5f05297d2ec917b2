// UQInventoryItem_ModdedWeapon: a weapon item that carries mods. It keeps one FQInventoryWeaponMod
// record per slot of its weapon (m_modSetup): given to its weapon actor it mounts them on the weapon's
// moddable component (server), and the component writes its slots back whenever it applies them.
#pragma once

#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryWeaponMod.h"

class AQWeapon;
class UQWeaponComponentModdable;

class UQInventoryItem_ModdedWeapon : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQInventoryItem_ModdedWeapon, UQInventoryItem_Weapon)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // More records than any weapon has slots come only from a damaged or forged profile.
    static constexpr int32 MaxModRecords = 32;

    // Rebuilds m_modSetup from the component's slots, one record per slot: a mounted mod's own
    // record (its class and slot filled in when the mod was mounted without one), else the slot's
    // name and class. A client's copy only when forced.
    void SaveWeaponMods(const UQWeaponComponentModdable* component, bool force);
    // Server: mounts each record the weapon takes (a record without class empties its slot), then
    // applies the mods once. A client only applies what it has.
    void ApplyItemConfiguration(AQWeapon* weapon);
    // Takes the records of a profile: in order, at most MaxModRecords (the rest are dropped with a
    // warning); records naming no mod class count as free slots.
    void LoadModSetup(const TArray<FQInventoryWeaponMod>& records);

    TArray<FQInventoryWeaponMod> m_modSetup;
};
