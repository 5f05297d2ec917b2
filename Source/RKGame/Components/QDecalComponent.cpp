/*
 * Answers the corner query of a path segment by transforming the unit box, after the owner has
 * brought the path up to date.
 */
#include "Components/QDecalComponent.h"

#include "Actor/QDecalActor.h"

IMPLEMENT_CLASS(UQDecalComponent, "/Script/RKGame", CLASS_None)

bool UQDecalComponent::GetCornerPoints(const FTransform& transform, const FVector& offset, FVector outCorners[8]) const
{
    if (!m_hasPathOffset) return false;
    if (AQDecalActor* owner = Cast<AQDecalActor>(GetOwner())) owner->UpdateDecalPath();
    for (int32 m = 0; m < 2; ++m)
    {
        for (int32 j = 0; j < 2; ++j)
        {
            for (int32 i = 0; i < 2; ++i)
            {
                const FVector corner(m ? -1.0f : 1.0f, j ? -1.0f : 1.0f, i ? -1.0f : 1.0f);
                // Each axis owns one bit of the index: i=1, j=0, m=1 writes corner (-1, 1, -1) to
                // slot 5.
                outCorners[i + 2 * j + 4 * m] = transform.TransformPosition(corner) + offset;
            }
        }
    }
    return true;
}
