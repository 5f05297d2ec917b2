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

    int32 m_itemCount = 1;
    bool m_isStackable = false;
};
