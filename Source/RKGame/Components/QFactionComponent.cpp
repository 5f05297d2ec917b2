/*
 * Registers the component and exposes its team for editing and to Blueprints.
 */
#include "Components/QFactionComponent.h"

IMPLEMENT_CLASS(UQFactionComponent, "/Script/RKGame", CLASS_None)

void UQFactionComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_faction", &UQFactionComponent::m_faction, CPF_Edit | CPF_BlueprintVisible);
}
