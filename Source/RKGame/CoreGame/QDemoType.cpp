/*
 * Registers the demo kinds by name with the script reflection system.
 */
#include "CoreGame/QDemoType.h"

IMPLEMENT_ENUM(FQDemoType, "/Script/RKGame", NoDemo, EventDemo, TechnicalAlpha, MilestoneDemo, FQDemoType_MAX)
