/*
 * Registers the player inventory class under /Script/RKGame without any class flags.
 */
#include "Inventory/QInventoryPlayer.h"

IMPLEMENT_CLASS(AQInventoryPlayer, "/Script/RKGame", CLASS_None)
