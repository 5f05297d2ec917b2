// EQItemRarity: an inventory item's rarity.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQItemRarity : uint8
{
    QIR_Common = 0,
    QIR_Uncommon,
    QIR_Rare,
    QIR_Unique,
    QIR_Legendary,
    QIR_None,  // no rarity: salvage takes no rarity factor
};
DECLARE_ENUM(EQItemRarity)
