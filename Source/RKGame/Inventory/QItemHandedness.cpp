/*
 * Registers the handedness names with reflection, in value order from the default.
 */
#include "Inventory/QItemHandedness.h"

IMPLEMENT_ENUM(EQItemHandedness, "/Script/RKGame", QIH_Default, QIH_OneHanded, QIH_TwoHanded)
