// AQInventoryPlayer: the inventory actor of a player pawn. It replicates to the clients that find its
// pawn relevant; the player's rules for adding items and for what it may hold are its own.
#pragma once

#include "Inventory/QInventory.h"

class AQInventoryPlayer : public AQInventory
{
    DECLARE_CLASS(AQInventoryPlayer, AQInventory)

public:
    using Super::Super;
};
