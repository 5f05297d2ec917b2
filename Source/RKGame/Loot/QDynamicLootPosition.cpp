#include "Loot/QDynamicLootPosition.h"

IMPLEMENT_STRUCT(FQDynamicLootPosition, "/Script/RKGame")
