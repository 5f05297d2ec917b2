// USphereComponent: a sphere, for pickups, triggers and projectiles. Scaled by the component's
// smallest axis scale, so it stays round.
#pragma once

#include "Components/ShapeComponent.h"

class USphereComponent : public UShapeComponent
{
    DECLARE_CLASS(USphereComponent, UShapeComponent)

public:
    explicit USphereComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void SetSphereRadius(float radius, bool bUpdateOverlaps = true);
    float GetShapeScale() const { return GetComponentTransform().GetMinimumAxisScale(); }
    // Radius 32 under scale (2, 3, 4) gives 32 * 2 = 64.
    float GetScaledSphereRadius() const { return SphereRadius * GetShapeScale(); }
    float GetUnscaledSphereRadius() const { return SphereRadius; }

    FCollisionShape GetCollisionShape(float inflation = 0.f) const override;
    bool AreSymmetricRotations(const FQuat& a, const FQuat& b, const FVector& scale3D) const override;
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    // Puts the smallest axis scale on all three axes, so the unscaled sphere from
    // GetSimpleCollision ends up with the radius GetScaledSphereRadius reports.
    FVector GetBodyScale3D() const override { return FVector(GetShapeScale()); }
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    // Radius before scaling. SetSphereRadius keeps it at zero or above and calls OnShapeChanged; a
    // direct write does neither.
    float SphereRadius = 32.f;
};
