/*
 * Registers the component class and exposes its one flag to the editor and to blueprints.
 */
#include "Actor/QPlacedPooledRelevantComponent.h"

IMPLEMENT_CLASS(UQPlacedPooledRelevantComponent, "/Script/RKGame", CLASS_None)

void UQPlacedPooledRelevantComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_usePPRA", &UQPlacedPooledRelevantComponent::m_usePPRA, CPF_Edit | CPF_BlueprintVisible);
}
