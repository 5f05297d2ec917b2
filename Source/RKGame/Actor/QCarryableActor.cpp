/*
 * Registers a marker type without state or behaviour of its own.
 */
#include "Actor/QCarryableActor.h"

IMPLEMENT_CLASS(AQCarryableActor, "/Script/RKGame", CLASS_None)

