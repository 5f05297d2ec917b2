#include "Pawn/Component/QHealthComponent.h"

IMPLEMENT_CLASS(UQHealthComponent, "/Script/RKGame", CLASS_None)

void UQHealthComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isDying", &UQHealthComponent::m_isDying, CPF_Transient);
}
