// FQAIMeleeAttackRow: one AI melee attack of an AI attack table: in which context it serves, from
// which horizontal distance and height it may be used, how often it is tested and used, what it
// needs of the pawn (an arm, a crawling body, a grab-able target) and the chance it is taken. The
// weapon's AI attack selection keeps a copy of each row and tests them in table order.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQAIMeleeAttackRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQAIMeleeAttackRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_isOnlyUsableByCrawler = false;  // must equal the pawn's crawler state
    bool m_needsAtLeastOneArm = false;
    bool m_isZombieGrabAttack = false;     // needs a target that can be grabbed now
    bool m_skipLineChecks = false;         // no navigation-mesh ray and no line trace to the target
    float m_minRange2D = 0.0f;             // horizontal distance to the target point, both ends included
    float m_maxRange2D = 0.0f;
    float m_minRangeZ = 0.0f;              // height of the pawn above the target point (negative: below)
    float m_maxRangeZ = 0.0f;
    float m_checkInterval = 0.0f;          // seconds between two tests of the row; 0: every time
    float m_chance = 1.0f;                 // below 1 a roll decides
    float m_cooldown = 0.0f;               // seconds between two uses of the row
    FName m_meleeAttackName;               // the key into the weapon's arc names
    FName m_attackType;                    // the name of an EQAIAttackContext value
};
