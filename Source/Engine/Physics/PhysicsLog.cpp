/*
 * Defines the storage for the two log categories that the header declares.
 */
#include "Physics/PhysicsLog.h"

DEFINE_LOG_CATEGORY(LogPhysics);
DEFINE_LOG_CATEGORY(LogCollision);
