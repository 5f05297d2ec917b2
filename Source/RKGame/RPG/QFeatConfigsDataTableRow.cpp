/*
 * Registers the feat-configuration row with reflection and exposes its value text as an editable,
 * Blueprint-readable property.
 */
#include "RPG/QFeatConfigsDataTableRow.h"

IMPLEMENT_STRUCT(FQS_FeatConfigsDataTableRow, "/Script/RKGame")

void FQS_FeatConfigsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &FQS_FeatConfigsDataTableRow::m_value, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}
