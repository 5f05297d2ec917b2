/*
 * Registers the row struct and its editable capacity, so that data tables can hold it.
 */
#include "AI/Spawning/QS_SpawningPriorityDataTableRow.h"

IMPLEMENT_STRUCT(FQS_SpawningPriorityDataTableRow, "/Script/RKGame")

void FQS_SpawningPriorityDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_capacity", &FQS_SpawningPriorityDataTableRow::m_capacity, CPF_Edit);
}
