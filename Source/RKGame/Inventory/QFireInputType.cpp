/*
 * Registers the five real fire inputs for reflection, leaving out the bound QFT_MAX.
 */
#include "Inventory/QFireInputType.h"

IMPLEMENT_ENUM(EQFireInputType, "/Script/RKGame", QFT_Primary, QFT_Secondary, QFT_Kick, QFT_Fury, QFT_DoubleAttack)
