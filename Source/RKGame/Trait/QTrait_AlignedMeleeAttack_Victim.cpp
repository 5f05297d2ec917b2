#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"

IMPLEMENT_CLASS(UQTrait_AlignedMeleeAttack_Victim, "/Script/RKGame", CLASS_None)

void UQTrait_AlignedMeleeAttack_Victim::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_supportedAttacks", &UQTrait_AlignedMeleeAttack_Victim::m_supportedAttacks, CPF_Edit);
}
