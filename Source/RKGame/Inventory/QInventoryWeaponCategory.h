// QE_InventoryWeaponCategory: the inventory category a weapon item is listed under. QIWC_None means
// the item keeps its own; weapon mods may name another (the inventory's categories join it).
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_InventoryWeaponCategory : uint8
{
    QIWC_None = 0,
};
DECLARE_ENUM(QE_InventoryWeaponCategory)
