// UQInventoryItem_Ammo: the ammunition of a kind of weapon; its stack is the reserve the weapon
// reloads from, and its largest stack the largest reserve.
#pragma once

#include "Inventory/QInventoryItem.h"

class UQInventoryItem_Ammo : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Ammo, UQInventoryItem)

public:
    explicit UQInventoryItem_Ammo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    int32 m_maxItemCount = 0;  // the largest stack
};
