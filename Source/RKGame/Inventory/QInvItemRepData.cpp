#include "Inventory/QInvItemRepData.h"

#include "Inventory/QInventoryItem.h"

IMPLEMENT_STRUCT(FQInvItemRepData, "/Script/RKGame")

void FQInvItemRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueItemID", &FQInvItemRepData::m_uniqueItemID, CPF_SaveGame);
    c.Property("m_itemCount", &FQInvItemRepData::m_itemCount, CPF_SaveGame);
    c.Property("m_itemBlueprintAsset", &FQInvItemRepData::m_itemBlueprintAsset, CPF_SaveGame);
}

UClass* FQInvItemRepData::GetItemBlueprint() const
{
    UClass* cls = m_itemBlueprintAsset.Get();
    return cls && !cls->IsPendingKill() ? cls : nullptr;
}
