// UQInventoryItem_Consumable: an item used up by activating it (health packs and the like). The
// player pawn's ActivateHealth makes one the held item of the main hand; using it up comes with the
// inventory area.
#pragma once

#include "Inventory/QInventoryItem.h"

class AQPawn;

class UQInventoryItem_Consumable : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Consumable, UQInventoryItem)

public:
    explicit UQInventoryItem_Consumable(const FObjectInitializer& init) : Super(init) { m_eventTrackerIconType = EEIT_Consumable; }
    static void DeclareReflection(FClassBuilder& c) {}

    // Script event: true keeps the pawn from activating the item now.
    virtual bool IsItemNotConsumable(AQPawn* byPawn) const { return false; }
};
