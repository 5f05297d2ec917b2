#include "Weapons/QAlignedMeleeAttack.h"

IMPLEMENT_CLASS(UQMeleeAttackBase, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQAlignedMeleeAttack, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQWeaponComponentMelee, "/Script/RKGame", CLASS_None)

void UQMeleeAttackBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_arcName", &UQMeleeAttackBase::m_arcName, CPF_Edit);
}

void UQAlignedMeleeAttack::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_areDownedTargetsValid", &UQAlignedMeleeAttack::m_areDownedTargetsValid, CPF_Edit);
    c.Property("m_areProneTargetsValid", &UQAlignedMeleeAttack::m_areProneTargetsValid, CPF_Edit);
    c.Property("m_attackerOffset", &UQAlignedMeleeAttack::m_attackerOffset, CPF_Edit);
}

void UQWeaponComponentMelee::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_meleeAttacks", &UQWeaponComponentMelee::m_meleeAttacks, CPF_Edit | CPF_InstancedReference);
}

UQMeleeAttackBase* UQWeaponComponentMelee::GetMeleeAttackByName(FName attackName) const
{
    for (UQMeleeAttackBase* attack : m_meleeAttacks)
        if (attack && attack->m_arcName == attackName) return attack;
    return nullptr;
}
