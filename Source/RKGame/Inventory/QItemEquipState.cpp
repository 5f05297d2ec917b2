/*
 * Registers the equip state names with reflection, in value order 0 to 3.
 */
#include "Inventory/QItemEquipState.h"

IMPLEMENT_ENUM(EQItemEquipState, "/Script/RKGame", IES_Deactivated, IES_Activating, IES_Activated, IES_Deactivating)
