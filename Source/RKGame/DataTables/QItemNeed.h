// FQItemNeed: one parsed "need" of an item-pool row: a player state that raises the item's chance
// (low health, a class, a theme...), with an optional value and a modifier. Parsed once when the table
// loads, so the loot evaluation never reads text.
#pragma once

#include "CoreUObject/CoreUObject.h"

// The keyword of each value is the need name written in the table.
enum class EQItemNeedType : int32
{
    None = 0,  // never stored
    LowHealth = 1,
    LowAmmo = 2,
    PlayerClass = 3,
    ItemCarried = 4,
    Equipped = 5,
    QuestActive = 6,
    Theme = 7,
    Luck = 8,
};

struct FQItemNeed
{
    DECLARE_STRUCT(FQItemNeed)
public:
    bool operator==(const FQItemNeed& other) const = default;

    EQItemNeedType m_needType = EQItemNeedType::None;
    FName m_value;            // the text inside the parentheses; None without one
    float m_modifier = 1.0f;  // the number after the comma; 1.0 without one
};
