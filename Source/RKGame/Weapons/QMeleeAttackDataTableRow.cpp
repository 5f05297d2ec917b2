/*
 * Registers the fields of an attack row with the reflection system, each under its own member name
 * and flagged as editable. The code holds no logic: defaults come from the header, and how a value
 * combines with the weapon row is decided by the attack object that reads it.
 */
#include "Weapons/QMeleeAttackDataTableRow.h"

IMPLEMENT_STRUCT(FQMeleeAttackDataTableRow, "/Script/RKGame")

void FQMeleeAttackDataTableRow::DeclareReflection(FClassBuilder& c)
{
    using T = FQMeleeAttackDataTableRow;
    // A factor, so 1 changes nothing: a base damage of 40 with a modifier of 1.5 gives 60.
    c.Property("m_damageModifier", &T::m_damageModifier, CPF_Edit);
    c.Property("m_stabilityDamageModifier", &T::m_stabilityDamageModifier, CPF_Edit);
    c.Property("m_limbDamageModifier", &T::m_limbDamageModifier, CPF_Edit);
    c.Property("m_stopOnFirstHitOverride", &T::m_stopOnFirstHitOverride, CPF_Edit);
    c.Property("m_damageReductionPerHitOverride", &T::m_damageReductionPerHitOverride, CPF_Edit);
    c.Property("m_stabilityDamageReductionPerHitOverride", &T::m_stabilityDamageReductionPerHitOverride, CPF_Edit);
    c.Property("m_viewDirectionImpactOnNormalOverride", &T::m_viewDirectionImpactOnNormalOverride, CPF_Edit);
    c.Property("m_blockingDamageReductionModifier", &T::m_blockingDamageReductionModifier, CPF_Edit);
    // Unset is -1, so 0 is a real value here: it replaces a weapon row delay of 0.2 with no delay.
    c.Property("m_movementSlowdownDelayOverride", &T::m_movementSlowdownDelayOverride, CPF_Edit);
    c.Property("m_movementSlowdownFactorOverride", &T::m_movementSlowdownFactorOverride, CPF_Edit);
    c.Property("m_movementSlowdownDurationOverride", &T::m_movementSlowdownDurationOverride, CPF_Edit);
    c.Property("m_weaponLengthModifier", &T::m_weaponLengthModifier, CPF_Edit);
    c.Property("m_weaponWidthModifier", &T::m_weaponWidthModifier, CPF_Edit);
    c.Property("m_retriggerScale", &T::m_retriggerScale, CPF_Edit);
    c.Property("m_onDeathViewDirectionImpactOverride", &T::m_onDeathViewDirectionImpactOverride, CPF_Edit);
}
