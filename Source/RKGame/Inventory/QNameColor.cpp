/*
 * Registers the EQNameColor values with reflection under the RKGame script package.
 */
#include "Inventory/QNameColor.h"

IMPLEMENT_ENUM(EQNameColor, "/Script/RKGame", QNC_White, QNC_Green, QNC_Blue, QNC_Purple, QNC_Orange)
