#include "AI/Pathfinding/QAIPathFinderComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/World/QAIWorld.h"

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

bool UQAIPathFinderComponent::GetNearestNavMeshPoint(const FVector& point, const FVector& extent, const UObject* querier,
                                                     FVector& r_nearestPoint) const
{
    const AQRecastNavMesh* navMesh = GetNavMesh();
    return navMesh && navMesh->GetNearestPoly(point, extent, querier, r_nearestPoint);
}

bool UQAIPathFinderComponent::RaycastOnNavMesh(const FVector& start, const FVector& end, const UObject* querier, FVector& outHitLocation) const
{
    const AQRecastNavMesh* navMesh = GetNavMesh();
    return navMesh && navMesh->Raycast(start, end, outHitLocation, nullptr, querier);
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
