#include "AI/Targets/QAITargetListComponent.h"

#include "AI/Controllers/QAIController.h"

IMPLEMENT_CLASS(UQAITargetListComponent, "/Script/RKGame", CLASS_None)

UQAITargetListComponent::UQAITargetListComponent(const FObjectInitializer& init) : Super(init)
{
    ClearTargets();
}

void UQAITargetListComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bestTargetIndex", &UQAITargetListComponent::m_bestTargetIndex, CPF_Transient);
    c.Property("m_controller", &UQAITargetListComponent::m_controller, CPF_Transient);
}

FQAITarget* UQAITargetListComponent::GetTargetByActorSearch(const AActor* actor)
{
    if (!actor) return nullptr;
    for (FQAITarget& target : m_targets)
    {
        if (target.m_actor.Get() == actor) return &target;
    }
    return nullptr;
}

FQAITarget* UQAITargetListComponent::GetTargetWithHighestAggro()
{
    return m_bestTargetIndex >= 0 && m_bestTargetIndex < NumTargets ? &m_targets[m_bestTargetIndex] : nullptr;
}

void UQAITargetListComponent::ClearTargets()
{
    for (FQAITarget& target : m_targets) target = FQAITarget(this, FName("No target"));
}

void UQAITargetListComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwningController();
}

void UQAITargetListComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwningController();
}

void UQAITargetListComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CacheOwningController();
}

void UQAITargetListComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwningController();
}

void UQAITargetListComponent::CacheOwningController()
{
    checkf(GetOwner() != nullptr, "owner !=nullptr");
    // a list placed on another owner by content stays without controller instead of stopping the server
    m_controller = Cast<AQAIController>(GetOwner());
    ensureMsgf(m_controller != nullptr, "UQAITargetListComponent: owner %s is no AQAIController", *GetOwner()->GetName());
}
