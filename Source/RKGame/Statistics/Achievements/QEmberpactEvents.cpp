/*
 * Registers the two cross-title types with reflection; the row exposes its id, name and reward
 * package as editable columns, the other struct no property.
 */
#include "Statistics/Achievements/QEmberpactEvents.h"

IMPLEMENT_STRUCT(FQEmberpactEventsDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQEmberpactSystem, "/Script/RKGame")

void FQEmberpactEventsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_id", &FQEmberpactEventsDataTableRow::m_id, CPF_Edit);
    c.Property("m_name", &FQEmberpactEventsDataTableRow::m_name, CPF_Edit);
    c.Property("m_rewardPackageId", &FQEmberpactEventsDataTableRow::m_rewardPackageId, CPF_Edit);
}
