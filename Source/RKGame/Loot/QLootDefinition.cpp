#include "Loot/QLootDefinition.h"

#include "Engine/Actor.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickup.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQLootDefinition, "/Script/RKGame")

void FQLootDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_lootItemSetup", &FQLootDefinition::m_lootItemSetup);
    c.Property("m_isLootAvailable", &FQLootDefinition::m_isLootAvailable);
    c.Property("m_lootActor", &FQLootDefinition::m_lootActor);
}

void FQLootDefinition::SetLootActorAsset(UClass* cls)
{
    if (!cls)
    {
        m_lootActor = nullptr;
        return;
    }
    if (cls->IsChildOf(AActor::StaticClass()))
    {
        m_lootActor = cls;
        const AQPickup* pickup = Cast<AQPickup>(cls->GetDefaultObject());
        if (!pickup) return;
        UClass* itemClass = pickup->m_inventoryItemRepData.GetItemBlueprint();
        if (itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass())) m_lootItemSetup.m_itemBlueprintAsset = itemClass;
        else UE_LOG(LogQInventory, Error, "FQLootDefinition::SetLootActorAsset: Couldn't resolve inventory item from pickup for %s.", *cls->GetName());
        return;
    }
    if (cls->IsChildOf(UQInventoryItem::StaticClass())) m_lootItemSetup.m_itemBlueprintAsset = cls;
}
