/*
 * Defines the three cycle stats that the header declares extern.
 */
#include "RKGameFrameParts.h"

DEFINE_STAT(STAT_FramePart_AIBehavior);
DEFINE_STAT(STAT_FramePart_Perception);
DEFINE_STAT(STAT_FramePart_Fire);
