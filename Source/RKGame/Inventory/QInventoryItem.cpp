#include "Inventory/QInventoryItem.h"

#include "Engine/Actor.h"
#include "Inventory/QInvItemRepData.h"

IMPLEMENT_CLASS(UQInventoryItem, "/Script/RKGame", CLASS_None)

void UQInventoryItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_itemCount", &UQInventoryItem::m_itemCount, CPF_Edit);
    c.Property("m_isStackable", &UQInventoryItem::m_isStackable, CPF_Edit);
    c.Property("m_equipType", &UQInventoryItem::m_equipType, CPF_Edit);
    c.Property("m_uniqueItemID", &UQInventoryItem::m_uniqueItemID, CPF_Transient);
    c.Property("m_pickupToSpawn", &UQInventoryItem::m_pickupToSpawn, CPF_Edit);
    c.Property("m_canBeQuickLooted", &UQInventoryItem::m_canBeQuickLooted, CPF_Edit);
    c.Property("m_itemName", &UQInventoryItem::m_itemName, CPF_Edit);
}

void UQInventoryItem::FillRepData(FQInvItemRepData& r_data) const
{
    r_data.m_uniqueItemID = m_uniqueItemID;
    r_data.m_itemCount = static_cast<uint16>(FMath::Clamp(m_itemCount, 0, static_cast<int32>(MAX_uint16)));
    r_data.m_itemBlueprintAsset = GetClass();
}

namespace
{
uint16 s_lastUniqueItemID = 0;
}

uint16 UQInventoryItem::GenerateUniqueID()
{
    if (++s_lastUniqueItemID == 0) ++s_lastUniqueItemID;
    return s_lastUniqueItemID;
}

void UQInventoryItem::RaiseUniqueIDCounter(uint16 atLeast)
{
    if (atLeast > s_lastUniqueItemID) s_lastUniqueItemID = atLeast;
}
