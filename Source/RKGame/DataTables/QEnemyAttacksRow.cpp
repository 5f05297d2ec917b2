/*
 * Registers the four attack tuning values as properties that are editable and visible to
 * Blueprints; each string repeats its member's name by hand, so rename both together.
 */
#include "DataTables/QEnemyAttacksRow.h"

IMPLEMENT_STRUCT(FQEnemyAttacksRow, "/Script/RKGame")

void FQEnemyAttacksRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_minRange", &FQEnemyAttacksRow::m_minRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_maxRange", &FQEnemyAttacksRow::m_maxRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_checkInterval", &FQEnemyAttacksRow::m_checkInterval, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_chance", &FQEnemyAttacksRow::m_chance, CPF_Edit | CPF_BlueprintVisible);
}
