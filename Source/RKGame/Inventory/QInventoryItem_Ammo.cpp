#include "Inventory/QInventoryItem_Ammo.h"

IMPLEMENT_CLASS(UQInventoryItem_Ammo, "/Script/RKGame", CLASS_None)

UQInventoryItem_Ammo::UQInventoryItem_Ammo(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
    m_eventTrackerIconType = EEIT_Ammo;
    m_canBeQuickLooted = true;
    m_amountIsModifiedByGameplayAttribute = FName("LootAmmoModifier");
}

void UQInventoryItem_Ammo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxItemCount", &UQInventoryItem_Ammo::m_maxItemCount, CPF_Edit);
}
