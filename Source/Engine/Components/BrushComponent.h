// UBrushComponent: the collision of a brush (ABrush). Its one body is the owner's box (BrushBounds, in
// the actor's local space), placed, turned and scaled with the component; it collides as the owner's
// CollisionProfileName says, taken when the component registers. A brush that may not block (every
// volume but a blocking one) has its blocks turned into overlaps, so it notices what enters it and
// stops nothing: overlap queries and the overlap events find what is inside.
#pragma once

#include "Components/PrimitiveComponent.h"

class ABrush;

class UBrushComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UBrushComponent, UPrimitiveComponent)

public:
    explicit UBrushComponent(const FObjectInitializer& init);

    // The owner's box or profile changed: collision settings, bounds and body follow, then overlaps.
    void OnBrushChanged();

    FCollisionShape GetCollisionShape(float inflation = 0.f) const override;
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

protected:
    void OnRegister() override;

private:
    const ABrush* GetBrush() const;
    // Takes the owner's profile (a missing one is logged and the current settings stay), then turns
    // blocks into overlaps unless the owner may block.
    void ApplyBrushCollision();
};
