// The log categories of the physics layer: LogPhysics for bodies, simulation and constraints,
// LogCollision for profiles, channels and queries.
#pragma once

#include "Core/Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogPhysics, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogCollision, Log, All);
