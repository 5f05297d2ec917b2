/*
 * Registers the columns of an AI melee attack row, so that a data table can supply them.
 * UQWeaponComponentAIAttackSelection copies the rows and checks these values for each choice.
 */
#include "Weapons/Components/QAIMeleeAttackRow.h"

IMPLEMENT_STRUCT(FQAIMeleeAttackRow, "/Script/RKGame")

void FQAIMeleeAttackRow::DeclareReflection(FClassBuilder& c)
{
    using T = FQAIMeleeAttackRow;
    c.Property("m_isOnlyUsableByCrawler", &T::m_isOnlyUsableByCrawler, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_needsAtLeastOneArm", &T::m_needsAtLeastOneArm, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_isZombieGrabAttack", &T::m_isZombieGrabAttack, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_skipLineChecks", &T::m_skipLineChecks, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_minRange2D", &T::m_minRange2D, CPF_Edit | CPF_BlueprintVisible);
    // Both range pairs default to 0 to 0, which only an exact distance of 0 meets, so a usable row
    // needs real limits.
    c.Property("m_maxRange2D", &T::m_maxRange2D, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_minRangeZ", &T::m_minRangeZ, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_maxRangeZ", &T::m_maxRangeZ, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_checkInterval", &T::m_checkInterval, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_chance", &T::m_chance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_cooldown", &T::m_cooldown, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_meleeAttackName", &T::m_meleeAttackName, CPF_Edit | CPF_BlueprintVisible);
    // Kept as a name in the table and turned into an enum value at setup; a row whose name gives
    // no known context is skipped.
    c.Property("m_attackType", &T::m_attackType, CPF_Edit | CPF_BlueprintVisible);
}
