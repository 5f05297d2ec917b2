#include "Inventory/QInventoryWeaponCategory.h"

IMPLEMENT_ENUM(QE_InventoryWeaponCategory, "/Script/RKGame", QIWC_None)
