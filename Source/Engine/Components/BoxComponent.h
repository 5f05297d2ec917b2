// UBoxComponent: a box by half extents, for triggers, interaction volumes and blockers. The
// component's scale stretches it per axis.
#pragma once

#include "Components/ShapeComponent.h"

class UBoxComponent : public UShapeComponent
{
    DECLARE_CLASS(UBoxComponent, UShapeComponent)

public:
    explicit UBoxComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void SetBoxExtent(FVector newBoxExtent, bool bUpdateOverlaps = true);
    FVector GetScaledBoxExtent() const { return BoxExtent * GetComponentTransform().GetScale3D().GetAbs(); }
    FVector GetUnscaledBoxExtent() const { return BoxExtent; }

    FCollisionShape GetCollisionShape(float inflation = 0.f) const override;
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    FVector BoxExtent = FVector(32.f, 32.f, 32.f);
};
