#include "Inventory/QMerchantSlots.h"

IMPLEMENT_STRUCT(FQMerchantSlots, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMerchantComponentSlotsArray, "/Script/RKGame")

void FQMerchantSlots::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_slots", &FQMerchantSlots::m_slots);
}

void FQMerchantComponentSlotsArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQMerchantComponentSlotsArray::m_items);
}
