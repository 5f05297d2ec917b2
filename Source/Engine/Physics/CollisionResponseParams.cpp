/*
 * Defines the shared default parameters, which block on every channel.
 */
#include "Physics/CollisionResponseParams.h"

const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
