// AQInventoryAI: the inventory actor of an AI pawn. It exists on the server only: it is never
// replicated, loaded on clients or always relevant, since no client acts on an AI's items.
#pragma once

#include "Inventory/QInventory.h"

class AQInventoryAI : public AQInventory
{
    DECLARE_CLASS(AQInventoryAI, AQInventory)

public:
    explicit AQInventoryAI(const FObjectInitializer& init);
};
