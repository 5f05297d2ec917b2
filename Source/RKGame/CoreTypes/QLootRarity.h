// EQLootRarity: the rarity a loot evaluation asks for; it picks the weight column of item-pool rows.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQLootRarity : uint8
{
    QLR_Common = 0,
    QLR_Uncommon,
    QLR_Rare,
    QLR_Unique,
    QLR_Legendary,
    QLR_None,
};
DECLARE_ENUM(EQLootRarity)
