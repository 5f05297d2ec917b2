/*
 * Registers the rarity enum and its six values with reflection.
 */
#include "Inventory/QItemRarity.h"

IMPLEMENT_ENUM(EQItemRarity, "/Script/RKGame", QIR_Common, QIR_Uncommon, QIR_Rare, QIR_Unique, QIR_Legendary, QIR_None)
