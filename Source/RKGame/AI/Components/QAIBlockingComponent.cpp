/*
 * Sets up a box without collision or overlaps, and rebuilds its list of four floor corners from
 * the current transform on request; a later move or resize needs another call.
 */
#include "AI/Components/QAIBlockingComponent.h"

IMPLEMENT_CLASS(UQAIBlockingComponent, "/Script/RKGame", CLASS_None)

UQAIBlockingComponent::UQAIBlockingComponent(const FObjectInitializer& init) : Super(init)
{
    BodyInstance.SetCollisionProfileName(FName("NoCollision"));
    bGenerateOverlapEvents = false;
    m_bShouldUpdateOverlaps = false;
}

void UQAIBlockingComponent::GenerateCollisionPoints()
{
    m_collisionPoints.Reset();
    // Unscaled, because TransformPosition below already applies the scale.
    const FVector extent = GetUnscaledBoxExtent();
    for (const float x : {-extent.X, extent.X})
    {
        for (const float y : {-extent.Y, extent.Y})
            m_collisionPoints.Add(GetComponentTransform().TransformPosition(FVector(x, y, -extent.Z)));
    }
}
