/*
 * Registers the two buff enums and their value names with the reflection system.
 */
#include "AI/Pawns/QUiZombieBuffStates.h"

IMPLEMENT_ENUM(EQUiZombieBuffStates, "/Script/RKGame", LessDamage, MoreDamage, Vulnerability, SlowDown, ConfusionFear, MAX)
IMPLEMENT_ENUM(EQUiZombieBuffActiveStates, "/Script/RKGame", Inactive, Active, AboutToGetInactive)
