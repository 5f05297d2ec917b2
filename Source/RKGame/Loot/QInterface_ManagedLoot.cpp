#include "Loot/QInterface_ManagedLoot.h"

IMPLEMENT_INTERFACE(UQInterface_ManagedLoot, IQInterface_ManagedLoot, "/Script/RKGame")
