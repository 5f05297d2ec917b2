/*
 * Tests points against the volume as an oriented box, made from the brush bounds and the actor's
 * transform, rather than against the exact brush shape.
 */
#include "GameFramework/Volume.h"

IMPLEMENT_CLASS(AVolume, "/Script/Engine", CLASS_Abstract)

AVolume::AVolume(const FObjectInitializer& init) : Super(init)
{
    bColored = true;
    bCanBeDamaged = false;
}

bool AVolume::EncompassesPoint(const FVector& point, float sphereRadius, float* outDistanceToPoint) const
{
    const FTransform transform = GetActorTransform();
    const FVector center = transform.TransformPosition(BrushBounds.GetCenter());
    const FVector halfExtent = GetScaledBrushExtent();
    // In the box's own axes the box is axis-aligned: clamp to it for the nearest point.
    const FVector local = transform.GetRotation().UnrotateVector(point - center);
    // With a half extent of 100, a local X of 130 clamps to 100 and contributes 30; a point inside
    // is its own nearest point, at distance 0.
    const FVector nearest(FMath::Clamp(local.X, -halfExtent.X, halfExtent.X), FMath::Clamp(local.Y, -halfExtent.Y, halfExtent.Y),
                          FMath::Clamp(local.Z, -halfExtent.Z, halfExtent.Z));
    const float distance = (local - nearest).Size();
    if (outDistanceToPoint) *outDistanceToPoint = distance;
    // A negative radius counts as 0, and a point exactly on the border is inside.
    return distance <= FMath::Max(sphereRadius, 0.0f);
}

bool AVolume::IsOverlapInVolume(const USceneComponent& testComponent) const
{
    // Only the component's origin is tested, not its extent.
    return EncompassesPoint(testComponent.GetComponentLocation());
}
