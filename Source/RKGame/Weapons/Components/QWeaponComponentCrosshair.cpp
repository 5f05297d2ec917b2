/*
 * Registers the crosshair component class with reflection; it has no behaviour.
 */
#include "Weapons/Components/QWeaponComponentCrosshair.h"

IMPLEMENT_CLASS(UQWeaponComponentCrosshair, "/Script/RKGame", CLASS_None)
