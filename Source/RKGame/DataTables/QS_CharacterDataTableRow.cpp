/*
 * Registers the character row's single column, its experience value, as an editable property.
 */
#include "DataTables/QS_CharacterDataTableRow.h"

IMPLEMENT_STRUCT(FQS_CharacterDataTableRow, "/Script/RKGame")

void FQS_CharacterDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_xpValue", &FQS_CharacterDataTableRow::m_xpValue, CPF_Edit);
}
