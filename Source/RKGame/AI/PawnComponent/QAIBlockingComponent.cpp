#include "AI/PawnComponent/QAIBlockingComponent.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(UQAIBlockingComponent, "/Script/RKGame", CLASS_None)

namespace
{
AQGameReplicationInfo* GameStateOf(const UActorComponent& component)
{
    UWorld* world = component.GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}
}

void UQAIBlockingComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_enemyTypeToIgnore", &UQAIBlockingComponent::m_enemyTypeToIgnore, CPF_Edit);
    c.Property("m_isBlockingActive", &UQAIBlockingComponent::m_isBlockingActive, CPF_Edit | CPF_BlueprintVisible);
}

void UQAIBlockingComponent::AppendCollisionPoints(TArray<FQS_CollisionPoint>& outPoints) const
{
    const FVector extent = GetScaledBoxExtent();
    FQS_CollisionPoint& point = outPoints.Emplace_GetRef();
    point.m_location = GetComponentLocation();
    point.m_radius = FMath::Max(extent.X, extent.Y);
}

bool UQAIBlockingComponent::IsInsideCollisionPoint(const FVector& point, float margin) const
{
    TArray<FQS_CollisionPoint> points;
    AppendCollisionPoints(points);
    for (const FQS_CollisionPoint& circle : points)
    {
        const float reach = circle.m_radius + margin;
        if (FVector::DistSquared2D(point, circle.m_location) < reach * reach) return true;
    }
    return false;
}

void UQAIBlockingComponent::OnRegister()
{
    Super::OnRegister();
    // a world without our game state yet: the game state collects us when it starts
    if (AQGameReplicationInfo* gameState = GameStateOf(*this)) gameState->RegisterAIBlockingComponent(this);
}

void UQAIBlockingComponent::OnUnregister()
{
    if (AQGameReplicationInfo* gameState = GameStateOf(*this)) gameState->UnregisterAIBlockingComponent(this);
    Super::OnUnregister();
}
