#include "Weapons/QMeleeAttackBase.h"

IMPLEMENT_CLASS(UQMeleeAttackBase, "/Script/RKGame", CLASS_None)

void UQMeleeAttackBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_arcName", &UQMeleeAttackBase::m_arcName, CPF_Edit);
}
