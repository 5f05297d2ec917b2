// FQMeleeAttackDataTableRow: one attack of one melee weapon (row "<weapon row>_<attack name>"): factors
// on its damage, stability damage and size, and overrides of the weapon row's values, where -1 means
// that the weapon row's value applies.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQMeleeAttackDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQMeleeAttackDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_damageModifier = 1.0f;
    float m_stabilityDamageModifier = 1.0f;
    float m_limbDamageModifier = 1.0f;
    int32 m_stopOnFirstHitOverride = -1;  // -1 the weapon row's; 1 true; else false
    float m_damageReductionPerHitOverride = -1.0f;
    float m_stabilityDamageReductionPerHitOverride = -1.0f;
    float m_viewDirectionImpactOnNormalOverride = -1.0f;
    float m_blockingDamageReductionModifier = 1.0f;
    float m_movementSlowdownDelayOverride = -1.0f;
    float m_movementSlowdownFactorOverride = -1.0f;
    float m_movementSlowdownDurationOverride = -1.0f;
    float m_weaponLengthModifier = 1.0f;
    float m_weaponWidthModifier = 1.0f;
    float m_retriggerScale = 1.0f;
    float m_onDeathViewDirectionImpactOverride = 0.0f;
};
