/*
 * Registers the rarities; QLR_None comes last, so a zero value means common.
 */
#include "CoreTypes/QLootRarity.h"

IMPLEMENT_ENUM(EQLootRarity, "/Script/RKGame", QLR_Common, QLR_Uncommon, QLR_Rare, QLR_Unique, QLR_Legendary, QLR_None)
