// FQInvItemRepData: the record of one item stack as it travels: in the inventory's replicated array,
// in pickups and in loot definitions. So far the fields a pickup and dynamic loot carry (the item's
// class, its count and its unique id); the weapon fields come with the inventory's records.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Net/FastArraySerializer.h"

class UQInventoryItem;

struct FQInvItemRepData : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQInvItemRepData, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The item class when it is a live item class, else null.
    UClass* GetItemBlueprint() const;

    uint16 m_uniqueItemID = 0;
    uint16 m_itemCount = 1;
    TSubclassOf<UQInventoryItem> m_itemBlueprintAsset;
};
