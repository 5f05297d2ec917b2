// AQEquippableActor_Consumable: the equippable actor of a consumable item (a health pack, a drug)
// while the pawn holds it to use it up. Blocking consumption puts such an item away again.
#pragma once

#include "Inventory/QEquippableActor.h"

class AQPawn;

class AQEquippableActor_Consumable : public AQEquippableActor
{
    DECLARE_CLASS(AQEquippableActor_Consumable, AQEquippableActor)

public:
    explicit AQEquippableActor_Consumable(const FObjectInitializer& init) : Super(init) {}

    // Script: true when byPawn may not consume the item now; false when no script answers.
    virtual bool IsItemNotConsumable(AQPawn* byPawn) { return false; }
};
