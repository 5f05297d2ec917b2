#include "Inventory/QEquippableActor_Consumable.h"

IMPLEMENT_CLASS(AQEquippableActor_Consumable, "/Script/RKGame", CLASS_None)
