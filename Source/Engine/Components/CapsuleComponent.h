// UCapsuleComponent: an upright capsule, the shape of every character. The half height counts the
// hemispheres (never below the radius); scaled sizes use the component's smallest axis scale, so
// the capsule stays a capsule whatever the scale.
#pragma once

#include "Components/ShapeComponent.h"

class UCapsuleComponent : public UShapeComponent
{
    DECLARE_CLASS(UCapsuleComponent, UShapeComponent)

public:
    explicit UCapsuleComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The half height is raised to the radius when smaller.
    void SetCapsuleSize(float newRadius, float newHalfHeight, bool bUpdateOverlaps = true);
    void SetCapsuleRadius(float radius, bool bUpdateOverlaps = true) { SetCapsuleSize(radius, CapsuleHalfHeight, bUpdateOverlaps); }
    void SetCapsuleHalfHeight(float halfHeight, bool bUpdateOverlaps = true) { SetCapsuleSize(CapsuleRadius, halfHeight, bUpdateOverlaps); }

    float GetShapeScale() const { return GetComponentTransform().GetMinimumAxisScale(); }
    float GetScaledCapsuleRadius() const { return CapsuleRadius * GetShapeScale(); }
    float GetScaledCapsuleHalfHeight() const { return CapsuleHalfHeight * GetShapeScale(); }
    float GetScaledCapsuleHalfHeight_WithoutHemisphere() const { return (CapsuleHalfHeight - CapsuleRadius) * GetShapeScale(); }
    void GetScaledCapsuleSize(float& outRadius, float& outHalfHeight) const
    {
        outRadius = GetScaledCapsuleRadius();
        outHalfHeight = GetScaledCapsuleHalfHeight();
    }
    float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    float GetUnscaledCapsuleHalfHeight_WithoutHemisphere() const { return CapsuleHalfHeight - CapsuleRadius; }
    void GetUnscaledCapsuleSize(float& outRadius, float& outHalfHeight) const
    {
        outRadius = CapsuleRadius;
        outHalfHeight = CapsuleHalfHeight;
    }

    FCollisionShape GetCollisionShape(float inflation = 0.f) const override;
    bool AreSymmetricRotations(const FQuat& a, const FQuat& b, const FVector& scale3D) const override;
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    FVector GetBodyScale3D() const override { return FVector(GetShapeScale()); }
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    float CapsuleHalfHeight = 44.f;
    float CapsuleRadius = 22.f;
};
