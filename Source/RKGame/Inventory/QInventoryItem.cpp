#include "Inventory/QInventoryItem.h"

IMPLEMENT_CLASS(UQInventoryItem, "/Script/RKGame", CLASS_None)

void UQInventoryItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_itemCount", &UQInventoryItem::m_itemCount, CPF_Edit);
    c.Property("m_isStackable", &UQInventoryItem::m_isStackable, CPF_Edit);
    c.Property("m_equipType", &UQInventoryItem::m_equipType, CPF_Edit);
}
