/*
 * Registers the weapon families by name for challenge rows; the list ends at QWT_SpecialWeapon,
 * without QWT_MAX.
 */
#include "CoreTypes/QWeaponType.h"

IMPLEMENT_ENUM(QE_WeaponType, "/Script/RKGame", QWT_None, QWT_Pistol, QWT_AssaultRifle, QWT_Crossbow, QWT_Melee_1Handed, QWT_Melee_2HandedLight, QWT_Melee_2HandedHeavy, QWT_Melee_Fists, QWT_Kick, QWT_Shotgun, QWT_SpecialWeapon)
