/*
 * Registers the weapon row's fields with the reflection system and looks rows up by name for the
 * melee code. The values are the base to which an attack row's factors and overrides apply. A
 * failed lookup is logged and handed back as null, so callers must test the result.
 */
#include "Weapons/QMeleeWeaponDataTableRow.h"

#include "DataTable/QDataTable.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQMeleeWeaponDataTableRow, "/Script/RKGame")

void FQMeleeWeaponDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_limbDamageModifier", &FQMeleeWeaponDataTableRow::m_limbDamageModifier, CPF_Edit);
    // A plain bool is enough here, since the weapon row is the fallback and needs no third state
    // for "unset".
    c.Property("m_stopOnFirstHit", &FQMeleeWeaponDataTableRow::m_stopOnFirstHit, CPF_Edit);
    c.Property("m_damageReductionPerHit", &FQMeleeWeaponDataTableRow::m_damageReductionPerHit, CPF_Edit);
    c.Property("m_stabilityDamageReductionPerHit", &FQMeleeWeaponDataTableRow::m_stabilityDamageReductionPerHit, CPF_Edit);
    c.Property("m_viewDirectionImpactOnNormal", &FQMeleeWeaponDataTableRow::m_viewDirectionImpactOnNormal, CPF_Edit);
    c.Property("m_weaponLength", &FQMeleeWeaponDataTableRow::m_weaponLength, CPF_Edit);
    c.Property("m_weaponWidth", &FQMeleeWeaponDataTableRow::m_weaponWidth, CPF_Edit);
    c.Property("m_movementSlowdownDelay", &FQMeleeWeaponDataTableRow::m_movementSlowdownDelay, CPF_Edit);
    c.Property("m_movementSlowdownFactor", &FQMeleeWeaponDataTableRow::m_movementSlowdownFactor, CPF_Edit);
    c.Property("m_movementSlowdownDuration", &FQMeleeWeaponDataTableRow::m_movementSlowdownDuration, CPF_Edit);
    c.Property("m_onDeathViewDirectionImpactOverride", &FQMeleeWeaponDataTableRow::m_onDeathViewDirectionImpactOverride, CPF_Edit);
}

const FQMeleeWeaponDataTableRow* FQMeleeWeaponDataTableRow::GetByName(FName rowName, UQDataTable* table)
{
    // A null table skips the search and ends in the same warning and null result as a name that is
    // not in the table.
    const FQMeleeWeaponDataTableRow* row = table ? table->FindRowOverride<FQMeleeWeaponDataTableRow>(rowName, FString(), true) : nullptr;
    if (!row) UE_LOG(LogQWeapon, Warning, "FQMeleeWeaponDataTableRow::GetByName() no data row found for name: %s", *rowName.ToString());
    return row;
}
