/*
 * Registers the replicated item array and exposes only its records, not the owning inventory.
 */
#include "Inventory/QInvItemRepArray.h"

IMPLEMENT_STRUCT(FQInvItemRepArray, "/Script/RKGame")

void FQInvItemRepArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQInvItemRepArray::m_items);
}
