#include "Inventory/QInventoryItem_Consumable.h"

IMPLEMENT_CLASS(UQInventoryItem_Consumable, "/Script/RKGame", CLASS_None)

void UQInventoryItem_Consumable::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_canBeEquipped", &UQInventoryItem_Consumable::m_canBeEquipped, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}
