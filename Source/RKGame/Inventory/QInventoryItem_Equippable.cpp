#include "Inventory/QInventoryItem_Equippable.h"

#include "Inventory/QEquippableActor.h"

IMPLEMENT_CLASS(UQInventoryItem_Equippable, "/Script/RKGame", CLASS_None)

void UQInventoryItem_Equippable::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_Equippable;
    c.Property("m_activeItemActor", &T::m_activeItemActor, CPF_Edit);
    c.Property("m_slotType", &T::m_slotType, CPF_Edit);
    c.Property("m_itemActor", &T::m_itemActor, CPF_Transient);
    c.Function("GetItemActor", &T::GetItemActor, FUNC_BlueprintCallable);
}
