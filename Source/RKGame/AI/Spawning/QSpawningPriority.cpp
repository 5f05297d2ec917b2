/*
 * Registers the priority names, which the capacity lookup uses as row names.
 */
#include "AI/Spawning/QSpawningPriority.h"

IMPLEMENT_ENUM(EQSpawningPriority, "/Script/RKGame", Generic, Horde, Test0, Test1, Test2)
