#include "AI/Pathfinding/QAIPathFinderComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/World/QAIWorld.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PawnMovementComponent.h"

IMPLEMENT_CLASS(UQAIPathFinderComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(QE_RecastNavMeshConfig, "/Script/RKGame", QRNMC_Humanoid, QRNMC_Large)

void UQAIPathFinderComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_navMeshConfig", &UQAIPathFinderComponent::m_navMeshConfig, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_owningController", &UQAIPathFinderComponent::m_owningController, CPF_Transient);
}

AQRecastNavMesh* UQAIPathFinderComponent::GetNavMesh() const
{
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    return aiWorld ? aiWorld->GetNavMesh(m_navMeshConfig) : nullptr;
}

void UQAIPathFinderComponent::StopMovement(bool keepFocus)
{
    APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    if (!pawn) return;
    if (UPawnMovementComponent* movement = pawn->GetMovementComponent()) movement->StopMovementImmediately();
    if (!keepFocus) m_owningController->ClearFocus(EAIFocusPriority::Move);
}

void UQAIPathFinderComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwningController();
}

void UQAIPathFinderComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwningController();
}

void UQAIPathFinderComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CacheOwningController();
}

void UQAIPathFinderComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwningController();
}

void UQAIPathFinderComponent::CacheOwningController()
{
    check(GetOwner() != nullptr);
    m_owningController = Cast<AQAIController>(GetOwner());
}
