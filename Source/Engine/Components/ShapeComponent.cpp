#include "Components/ShapeComponent.h"

#include "Physics/CollisionProfile.h"

IMPLEMENT_CLASS(UShapeComponent, "/Script/Engine", CLASS_Abstract)

UShapeComponent::UShapeComponent(const FObjectInitializer& init) : Super(init)
{
    BodyInstance.SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
    bHiddenInGame = true;
}

void UShapeComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("bShouldCollideWhenPlacing", &UShapeComponent::bShouldCollideWhenPlacing, CPF_Edit);
    c.Property("bDynamicObstacle", &UShapeComponent::bDynamicObstacle, CPF_Edit);
}

void UShapeComponent::OnShapeChanged(bool bUpdateOverlaps)
{
    UpdateBounds();
    if (!IsRegistered()) return;
    // a body's shape is fixed when it is made, so a new shape means a new body
    if (HasValidPhysicsState()) RecreatePhysicsState();
    if (bUpdateOverlaps) UpdateOverlaps();
}
