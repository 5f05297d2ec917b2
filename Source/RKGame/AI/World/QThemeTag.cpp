/*
 * Registers the theme names with reflection, in the enum's order.
 */
#include "AI/World/QThemeTag.h"

IMPLEMENT_ENUM(EQThemeTag, "/Script/RKGame", None, DefaultSF, DefaultRW, DefaultLA, Ranger, Beach, GasStation, Pharmacy)
