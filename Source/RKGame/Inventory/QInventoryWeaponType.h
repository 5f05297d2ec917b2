// QE_InventoryWeaponType: how a weapon item is used: swung, fired or thrown (numbered from 0).
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_InventoryWeaponType : uint8
{
    QIWT_Melee = 0,
    QIWT_Ranged,
    QIWT_Grenade,
};
DECLARE_ENUM(QE_InventoryWeaponType)
