// FQS_PersistantInventoryData: a player's inventory as the character profile keeps it between games:
// the item records with their unique ids, the equip slots and the active item of every activation
// slot by id, and the equip slot in use.
#pragma once

#include "Inventory/QInvItemRepData.h"

struct FQS_PersistantInventoryData
{
    DECLARE_STRUCT(FQS_PersistantInventoryData)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQInvItemRepData> m_data;                  // in the order of the inventory's records
    TArray<uint16> m_equippedItemsByUniqueID;         // per equip slot, 0 = empty
    TArray<uint16> m_equippedItemsByUniqueIDOffHand;  // the same for the off hand
    TArray<uint16> m_activeItemsByUniqueID;           // per activation slot, 0 = none
    int32 m_activeEquipSlot = -1;                     // -1 = none
};
