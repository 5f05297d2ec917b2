// QE_WeaponType: the family of a weapon; challenge rows name it in full ("QWT_Pistol").
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_WeaponType : uint8
{
    QWT_None = 0,
    QWT_Pistol,
    QWT_AssaultRifle,
    QWT_Crossbow,
    QWT_Melee_1Handed,
    QWT_Melee_2HandedLight,
    QWT_Melee_2HandedHeavy,
    QWT_Melee_Fists,
    QWT_Kick,
    QWT_Shotgun,
    QWT_SpecialWeapon,
    QWT_MAX,
};
DECLARE_ENUM(QE_WeaponType)
