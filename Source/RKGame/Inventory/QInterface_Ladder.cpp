/*
 * Registers the ladder interface's class pair; the default answers stand in the header.
 */
#include "Inventory/QInterface_Ladder.h"

IMPLEMENT_INTERFACE(UQInterface_Ladder, IQInterface_Ladder, "/Script/RKGame")
