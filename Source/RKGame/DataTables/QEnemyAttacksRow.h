// FQEnemyAttacksRow: the tuning of one AI attack, a row of an attacks table named by the attack:
// the range band it is tried in, how often it is checked and the chance it is taken.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQEnemyAttacksRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQEnemyAttacksRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_minRange = 0.0f;
    float m_maxRange = 0.0f;
    float m_checkInterval = 0.0f;  // seconds
    float m_chance = 0.0f;
};
