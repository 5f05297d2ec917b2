// UQDecalComponent: one segment of a decal path (AQDecalActor): a decal stretched from the previous
// path point by its offset, laid out by the owner's path update, and answering the engine's corner
// query with its own box.
#pragma once

#include "Components/DecalComponent.h"

class UQDecalComponent : public UDecalComponent
{
    DECLARE_CLASS(UQDecalComponent, UDecalComponent)

public:
    using Super::Super;

    // Runs the owner's path update first; false for a segment that has no offset.
    bool GetCornerPoints(const FTransform& transform, const FVector& offset, FVector outCorners[8]) const override;

    FVector m_pathOffset = FVector::ZeroVector;        // from the previous path point, in the template's rotated frame
    FVector m_appliedPathShift = FVector::ZeroVector;  // what the last update added to the relative location
    bool m_hasPathOffset = false;
};
