/*
 * Registers the persistent inventory struct and its fields with reflection, each flagged
 * CPF_SaveGame. A field added to the struct needs its own line in DeclareReflection to carry that
 * flag.
 */
#include "Inventory/QPersistantInventoryData.h"

IMPLEMENT_STRUCT(FQS_PersistantInventoryData, "/Script/RKGame")

void FQS_PersistantInventoryData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_data", &FQS_PersistantInventoryData::m_data, CPF_SaveGame);
    c.Property("m_equippedItemsByUniqueID", &FQS_PersistantInventoryData::m_equippedItemsByUniqueID, CPF_SaveGame);
    c.Property("m_equippedItemsByUniqueIDOffHand", &FQS_PersistantInventoryData::m_equippedItemsByUniqueIDOffHand, CPF_SaveGame);
    c.Property("m_activeItemsByUniqueID", &FQS_PersistantInventoryData::m_activeItemsByUniqueID, CPF_SaveGame);
    c.Property("m_activeEquipSlot", &FQS_PersistantInventoryData::m_activeEquipSlot, CPF_SaveGame);
}
