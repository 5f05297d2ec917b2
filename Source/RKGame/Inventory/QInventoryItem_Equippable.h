// UQInventoryItem_Equippable: an item a pawn can hold; equipped, it has an equippable actor (a weapon,
// a consumable, a fury attack) that plays its equip timing and takes the fire input. So far the actor
// class, the slot and the actor itself; spawning and destroying the actor come with the inventory area.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInventoryItem.h"

class AQEquippableActor;

class UQInventoryItem_Equippable : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Equippable, UQInventoryItem)

public:
    // ---- kind defaults ----
    // One object per equippable: an equippable never stacks.
    explicit UQInventoryItem_Equippable(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
    static void DeclareReflection(FClassBuilder& c);

    uint8 GetActivationSlotType() const override { return m_slotType; }
    AQEquippableActor* GetItemActor() const { return m_itemActor; }
    virtual void SetItemActor(AQEquippableActor* actor) { m_itemActor = actor; }

    TSubclassOf<AQEquippableActor> m_activeItemActor;  // the actor class spawned for the item
    uint8 m_slotType = 0;                              // EQInventorySlotType the item is meant for
    AQEquippableActor* m_itemActor = nullptr;          // transient
};
