// UQInventoryItem: the base of every inventory item. So far what the world settings' salvage needs (a
// class to name a resource by); the item's state and behaviour come with the inventory.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInventoryItem : public UObject
{
    DECLARE_CLASS(UQInventoryItem, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The slot type whose held item it becomes (EQInventorySlotType), and its equip type.
    virtual uint8 GetActivationSlotType() const { return 0; }
    uint8 GetEquipType() const { return m_equipType; }

    int32 m_itemCount = 1;
    bool m_isStackable = false;
    uint8 m_equipType = 0;
};
