#include "SpawnRule/QSpawnRule.h"

IMPLEMENT_CLASS(UQSpawnRule, "/Script/RKGame", CLASS_None)
