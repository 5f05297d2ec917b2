/*
 * Registers the level table's single column, the experience threshold, as an editable property.
 */
#include "DataTables/QPlayerLevelXPThresholds.h"

IMPLEMENT_STRUCT(FQPlayerLevelXPThresholds, "/Script/RKGame")

void FQPlayerLevelXPThresholds::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_requiredXP", &FQPlayerLevelXPThresholds::m_requiredXP, CPF_Edit);
}
