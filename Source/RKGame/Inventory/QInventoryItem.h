// UQInventoryItem: the base of every inventory item. So far what the world settings' salvage needs (a
// class to name a resource by); the item's state and behaviour come with the inventory.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

class AActor;
struct FQInvItemRepData;

class UQInventoryItem : public UObject
{
    DECLARE_CLASS(UQInventoryItem, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The slot type whose held item it becomes (EQInventorySlotType), and its equip type.
    virtual uint8 GetActivationSlotType() const { return 0; }
    uint8 GetEquipType() const { return m_equipType; }
    // Writes the item's state into the record (unique id, count, class; subclasses add theirs).
    virtual void FillRepData(FQInvItemRepData& r_data) const;
    // ---- item record ----
    // Takes the state of a record (so far its count); returns whether anything changed.
    virtual bool ApplyRepData(const FQInvItemRepData& data);

    // A new item's unique id, from a process-wide counter that skips 0 (no item).
    static uint16 GenerateUniqueID();
    // Restored items keep their ids: the counter continues after the largest.
    static void RaiseUniqueIDCounter(uint16 atLeast);

    int32 m_itemCount = 1;
    bool m_isStackable = false;
    uint8 m_equipType = 0;
    uint16 m_uniqueItemID = 0;
    TAssetSubclassOf<AActor> m_pickupToSpawn;  // the pickup the item becomes in the world
    bool m_canBeQuickLooted = false;           // read on the class default: quick loot takes its pickups

    FName m_itemName;  // the item's name in the item tables; behaviours find their weapons by it
};
