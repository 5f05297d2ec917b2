#include "Pawn/Component/QMovementComp_Character.h"

IMPLEMENT_CLASS(UQMovementComp_Character, "/Script/RKGame", CLASS_None)

void UQMovementComp_Character::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isSprinting", &UQMovementComp_Character::m_isSprinting, CPF_Transient);
    c.Property("m_isDoingEvadeJump", &UQMovementComp_Character::m_isDoingEvadeJump, CPF_Transient);
    c.Function("IsSprinting", &UQMovementComp_Character::IsSprinting);
}
