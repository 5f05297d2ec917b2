// FQMeleeWeaponDataTableRow: a melee weapon's properties (limb damage, how hits wear down through a
// crowd, its size, the slowdown it causes), read by the melee code by row name.
#pragma once

#include "Engine/DataTableRowBase.h"

class UQDataTable;

struct FQMeleeWeaponDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQMeleeWeaponDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The row, or null: a missing row is reported by the table and then by a warning in LogQWeapon.
    static const FQMeleeWeaponDataTableRow* GetByName(FName rowName, UQDataTable* table);

    float m_limbDamageModifier = 1.0f;
    bool m_stopOnFirstHit = true;
    float m_damageReductionPerHit = 0.0f;
    float m_stabilityDamageReductionPerHit = 0.0f;
    float m_viewDirectionImpactOnNormal = 1.0f;
    float m_weaponLength = 1.0f;
    float m_weaponWidth = 0.0f;
    float m_movementSlowdownDelay = 0.0f;
    float m_movementSlowdownFactor = 0.0f;
    float m_movementSlowdownDuration = 0.0f;
    float m_onDeathViewDirectionImpactOverride = 0.0f;
};
