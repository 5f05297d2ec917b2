/*
 * Registers the attack name and its three arc lists for editing and Blueprint.
 * UQWeaponComponentAIAttackSelection finds an entry by its name and then picks one arc at random
 * from the list that fits the attacking arm.
 */
#include "Weapons/Components/QAIMeleeAttackArcNameLookUp.h"

IMPLEMENT_STRUCT(FQAIMeleeAttackArcNameLookUp, "/Script/RKGame")

void FQAIMeleeAttackArcNameLookUp::DeclareReflection(FClassBuilder& c)
{
    using T = FQAIMeleeAttackArcNameLookUp;
    c.Property("m_meleeAttackName", &T::m_meleeAttackName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_meleeArcNames_RightArm", &T::m_meleeArcNames_RightArm, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_meleeArcNames_LeftArm", &T::m_meleeArcNames_LeftArm, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_meleeArcNames_Fallback", &T::m_meleeArcNames_Fallback, CPF_Edit | CPF_BlueprintVisible);
}
