/*
 * Publishes the columns of a spawn-rule row to reflection, all of them editable. A field added to
 * the struct but not listed here would exist in C++ yet stay unknown to code that works through
 * the registered properties.
 */
#include "SpawnRule/QDetermineSpawnRuleDataTableRow.h"

IMPLEMENT_STRUCT(FQDetermineSpawnRuleDataTableRow, "/Script/RKGame")

void FQDetermineSpawnRuleDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_themeTag", &FQDetermineSpawnRuleDataTableRow::m_themeTag, CPF_Edit);
    c.Property("m_enemyType", &FQDetermineSpawnRuleDataTableRow::m_enemyType, CPF_Edit);
    c.Property("m_characterAttribute", &FQDetermineSpawnRuleDataTableRow::m_characterAttribute, CPF_Edit);
    c.Property("m_weight", &FQDetermineSpawnRuleDataTableRow::m_weight, CPF_Edit);
    c.Property("m_visualDefinition", &FQDetermineSpawnRuleDataTableRow::m_visualDefinition, CPF_Edit);
    c.Property("m_fallback", &FQDetermineSpawnRuleDataTableRow::m_fallback, CPF_Edit);
}
