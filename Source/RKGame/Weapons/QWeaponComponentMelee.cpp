/*
 * Finds a melee attack by its m_arcName in a linear walk of m_meleeAttacks; null entries are
 * skipped, and the first of two equal names wins.
 */
#include "Weapons/QWeaponComponentMelee.h"

#include "Weapons/QMeleeAttackBase.h"

IMPLEMENT_CLASS(UQWeaponComponentMelee, "/Script/RKGame", CLASS_None)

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
