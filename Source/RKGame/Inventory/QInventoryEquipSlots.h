// UQInventoryEquipSlots: one uniform view over an inventory's array of equip-slot ids (the main
// hand's, or the off hand's), so that the inventory and its callers need not know whether the pawn
// wields one item or two. UQInventoryEquipSlotsDW: the view of a pawn that can dual wield; it views
// the main hand itself and answers off-hand requests through its own off-hand view. The ids live
// on the inventory (they replicate there); a view holds nothing but where to look.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQInventory;
class UQInventoryItem;
class UQInventoryItem_Equippable;

class UQInventoryEquipSlots : public UObject
{
    DECLARE_CLASS(UQInventoryEquipSlots, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}

    virtual UQInventoryEquipSlots* GetEquipSlots() { return this; }
    // The equippable item whose id stands at index; null outside the array, for 0, for an id no item
    // of the inventory has, or for an item that is not equippable. The plain view ignores offHand.
    virtual UQInventoryItem_Equippable* GetEquippedItem(int32 index, bool offHand) const;
    virtual void Init(AQInventory* inventory, bool isOffHand);
    // Every equipped item lets its actor go.
    virtual void DestroyEquippedItemActors();
    // The main item of the slot when there is one (DW: then the off-hand item when there is one).
    virtual TArray<UQInventoryItem_Equippable*> GetItemsInSlot(int32 index) const;
    // Writes the item's id (0 for none) at index; false outside the array.
    virtual bool SetItemInSlot(const UQInventoryItem* item, int32 index, bool offHand);
    // The length of the viewed array (0 without an inventory); DW: the shorter of the two.
    virtual int32 GetNumSlots() const;
    // Whether the id at index is not 0 (false outside the array); DW: in either hand.
    virtual bool HasItemInSlot(int32 index) const;
    // The first index holding the item's id, -1 when none; DW: the main hand's answer first.
    virtual int32 GetSlotIndexOfItem(const UQInventoryItem* item) const;
    // Sets the id at index to 0 when it is the item's; DW: in both hands.
    virtual void ClearItemFromSlot(const UQInventoryItem* item, int32 index);
    virtual bool SupportsDualWield() const { return false; }
    // [out] r_items: one entry per slot of the viewed array, in order: its equippable item or null.
    void GetEquippedItems(TArray<UQInventoryItem_Equippable*>& r_items) const;

protected:
    // The viewed array, or null without an inventory.
    TArray<uint16>* ViewedIds() const;

    TWeakObjectPtr<AQInventory> m_owningInventory;
    bool m_isOffHand = false;  // views m_equippedItemsOffHand instead of m_equippedItemsMainHand
};

class UQInventoryEquipSlotsDW : public UQInventoryEquipSlots
{
    DECLARE_CLASS(UQInventoryEquipSlotsDW, UQInventoryEquipSlots)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    UQInventoryItem_Equippable* GetEquippedItem(int32 index, bool offHand) const override;
    void DestroyEquippedItemActors() override;
    TArray<UQInventoryItem_Equippable*> GetItemsInSlot(int32 index) const override;
    bool SetItemInSlot(const UQInventoryItem* item, int32 index, bool offHand) override;
    int32 GetNumSlots() const override;
    bool HasItemInSlot(int32 index) const override;
    int32 GetSlotIndexOfItem(const UQInventoryItem* item) const override;
    void ClearItemFromSlot(const UQInventoryItem* item, int32 index) override;
    bool SupportsDualWield() const override { return true; }

    UQInventoryEquipSlots* m_offHandSlots = nullptr;  // the off-hand view; owned (outer)
};
