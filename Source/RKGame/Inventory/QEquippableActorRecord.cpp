/*
 * Registers the record struct and declares its item ID and actor pointer to reflection, both
 * without property flags.
 */
#include "Inventory/QEquippableActorRecord.h"

#include "Inventory/QEquippableActor.h"

IMPLEMENT_STRUCT(FQEquippableActorRecord, "/Script/RKGame")

void FQEquippableActorRecord::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueItemID", &FQEquippableActorRecord::m_uniqueItemID);
    c.Property("m_itemActor", &FQEquippableActorRecord::m_itemActor);
}
