/*
 * Registers the NPC character interface's class pair; its default answer stands in the header.
 */
#include "Inventory/QInterface_NpcCharacter.h"

IMPLEMENT_INTERFACE(UQInterface_NpcCharacter, IQInterface_NpcCharacter, "/Script/RKGame")
