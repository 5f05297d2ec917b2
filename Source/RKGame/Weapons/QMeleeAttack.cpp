#include "Weapons/QMeleeAttack.h"

IMPLEMENT_CLASS(UQMeleeAttack, "/Script/RKGame", CLASS_None)

void UQMeleeAttack::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_repeatingAttack", &UQMeleeAttack::m_repeatingAttack, CPF_Edit);
}
