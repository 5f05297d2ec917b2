/*
 * Registers the weapon type enum's entries with the reflection system.
 */
#include "Inventory/QInventoryWeaponType.h"

IMPLEMENT_ENUM(QE_InventoryWeaponType, "/Script/RKGame", QIWT_Melee, QIWT_Ranged, QIWT_Grenade)
