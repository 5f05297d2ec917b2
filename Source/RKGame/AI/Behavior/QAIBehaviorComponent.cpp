#include "AI/Behavior/QAIBehaviorComponent.h"

IMPLEMENT_CLASS(UQAIBehaviorComponent, "/Script/RKGame", CLASS_None)

void UQAIBehaviorComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_mainBehavior", &UQAIBehaviorComponent::m_mainBehavior, CPF_Transient);
    c.Property("m_interactionBehavior", &UQAIBehaviorComponent::m_interactionBehavior, CPF_Transient);
    c.Function("ClearBehaviors", &UQAIBehaviorComponent::ClearBehaviors, FUNC_BlueprintCallable);
}

void UQAIBehaviorComponent::ClearBehaviors()
{
    // the interaction first: it runs on top of the main behaviour
    m_interactionBehavior = nullptr;
    m_mainBehavior = nullptr;
}
