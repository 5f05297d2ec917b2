// The game's parts of the server's frame, beside the engine's (Core/Stats/FrameParts.h): exclusive
// cycle stats of STATGROUP_FrameParts that a frame benchmark reads as the share of each part.
#pragma once

#include "Core/Stats/FrameParts.h"

// the behaviour components' ticks (what they ask of perception, navigation and physics counts there)
DECLARE_CYCLE_STAT_EXTERN("AI behaviour", STAT_FramePart_AIBehavior, STATGROUP_FrameParts, );
// vision, hearing, the nearby-enemies sensor and the target lists
DECLARE_CYCLE_STAT_EXTERN("Perception", STAT_FramePart_Perception, STATGROUP_FrameParts, );
// the ground fire's tick
DECLARE_CYCLE_STAT_EXTERN("Fire", STAT_FramePart_Fire, STATGROUP_FrameParts, );
