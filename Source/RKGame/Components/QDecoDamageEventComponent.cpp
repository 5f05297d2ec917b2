#include "Components/QDecoDamageEventComponent.h"

IMPLEMENT_CLASS(UQDecoDamageEventComponent, "/Script/RKGame", CLASS_None)

void UQDecoDamageEventComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_replicateDecoWeaponHitEvents", &UQDecoDamageEventComponent::m_replicateDecoWeaponHitEvents, CPF_Edit);
}
