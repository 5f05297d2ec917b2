#include "Inventory/QInventoryItem_Consumable.h"

IMPLEMENT_CLASS(UQInventoryItem_Consumable, "/Script/RKGame", CLASS_None)
