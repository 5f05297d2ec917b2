/*
 * Gives sensors access to their owner's target list, found at registration or on a later request
 * and dropped at unregistration.
 */
#include "AI/Sensors/QAISensorComponent.h"

#include "AI/Targets/QAITargetListComponent.h"
#include "Engine/Actor.h"

IMPLEMENT_CLASS(UQAISensorComponent, "/Script/RKGame", CLASS_None)

UQAISensorComponent::UQAISensorComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
}

void UQAISensorComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_targetList", &UQAISensorComponent::m_targetList, CPF_Transient);
}

void UQAISensorComponent::OnRegister()
{
    Super::OnRegister();
    checkf(GetOwner() != nullptr, "owner");
    // Null when the owner has no list yet; GetTargetList then searches again on each call until
    // one is found.
    m_targetList = GetOwner()->FindComponentByClass<UQAITargetListComponent>();
}

void UQAISensorComponent::OnUnregister()
{
    Super::OnUnregister();
    m_targetList = nullptr;
}

UQAITargetListComponent* UQAISensorComponent::GetTargetList()
{
    // The registration test keeps a late call from restoring the pointer OnUnregister cleared.
    if (!m_targetList && GetOwner() && IsRegistered()) m_targetList = GetOwner()->FindComponentByClass<UQAITargetListComponent>();
    return m_targetList;
}
