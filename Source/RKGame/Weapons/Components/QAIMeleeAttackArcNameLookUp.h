// FQAIMeleeAttackArcNameLookUp: for one AI attack name, the melee attacks ("arcs") of the weapon's
// melee component it may start, per attacking arm, with a list for attacks made without arms (or
// when the arm's own list is empty).
#pragma once

#include "CoreUObject/StructMacros.h"

struct FQAIMeleeAttackArcNameLookUp
{
    DECLARE_STRUCT(FQAIMeleeAttackArcNameLookUp)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_meleeAttackName;  // matches FQAIMeleeAttackRow::m_meleeAttackName
    TArray<FName> m_meleeArcNames_RightArm;
    TArray<FName> m_meleeArcNames_LeftArm;
    TArray<FName> m_meleeArcNames_Fallback;
};
