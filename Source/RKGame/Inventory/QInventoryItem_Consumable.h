// UQInventoryItem_Consumable: an equippable item used up by activating it (health packs, drugs); its
// stack sits in the drugs equip slot. The player pawn's ActivateHealth makes one the held item of the
// main hand; its actor (AQEquippableActor_Consumable) uses one up through Consume.
#pragma once

#include "Inventory/QInventoryItem_Equippable.h"

class AQPawn;

enum class EQDrugTypes : uint8
{
    None,
    Adrenaline,
    Morphine,
    Steroids,
    Ritalin,
};
DECLARE_ENUM(EQDrugTypes)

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
    // Script event: the effect of using one; false refuses the use (no script: accepted).
    virtual bool OnItemConsumed(AQPawn* byPawn) { return true; }

    int32 GetMaximumItemCount() const override { return FMath::Max(0, m_maximumItemCount); }

    // Uses one up. On a client the server is asked (ServerConsumeItemByUniqueID) and the answer is
    // true. On the server the script effect must accept it; the last one leaves the inventory and the
    // largest equippable consumable stack takes its place in the drugs slot. False for an empty stack,
    // an item outside an inventory or a refused use.
    bool Consume();

    EQDrugTypes m_drugType = EQDrugTypes::None;
    bool m_canBeEquipped = true;  // may stand in the drugs equip slot

protected:
    int32 m_maximumItemCount = MAX_int32;
};
