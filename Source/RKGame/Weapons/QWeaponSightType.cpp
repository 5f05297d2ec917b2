/*
 * Registers the two sight kinds by name; QWST_MAX is not listed.
 */
#include "Weapons/QWeaponSightType.h"

IMPLEMENT_ENUM(QE_WeaponSightType, "/Script/RKGame", QWST_Normal, QWST_Scope)
