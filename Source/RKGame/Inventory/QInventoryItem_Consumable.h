// UQInventoryItem_Consumable: an equippable item used up by activating it (health packs and the
// like); its stack sits in the drugs equip slot. The player pawn's ActivateHealth makes one the held
// item of the main hand; using it up comes with the inventory area.
#pragma once

#include "Inventory/QInventoryItem_Equippable.h"

class AQPawn;

class UQInventoryItem_Consumable : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQInventoryItem_Consumable, UQInventoryItem_Equippable)

public:
    // Consumables stack (unlike other equippables).
    explicit UQInventoryItem_Consumable(const FObjectInitializer& init) : Super(init)
    {
        m_eventTrackerIconType = EEIT_Consumable;
        m_isStackable = true;
    }
    static void DeclareReflection(FClassBuilder& c);

    // Script event: true keeps the pawn from activating the item now.
    virtual bool IsItemNotConsumable(AQPawn* byPawn) const { return false; }

    bool m_canBeEquipped = true;  // may stand in the drugs equip slot
};
