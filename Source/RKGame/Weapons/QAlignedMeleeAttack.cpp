#include "Weapons/QAlignedMeleeAttack.h"

IMPLEMENT_CLASS(UQAlignedMeleeAttack, "/Script/RKGame", CLASS_None)

void UQAlignedMeleeAttack::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_areDownedTargetsValid", &UQAlignedMeleeAttack::m_areDownedTargetsValid, CPF_Edit);
    c.Property("m_areProneTargetsValid", &UQAlignedMeleeAttack::m_areProneTargetsValid, CPF_Edit);
    c.Property("m_attackerOffset", &UQAlignedMeleeAttack::m_attackerOffset, CPF_Edit);
}
