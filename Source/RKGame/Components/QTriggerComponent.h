// UQTriggerComponent: the game's general trigger volume, an invisible shape whose kind (box, capsule
// or sphere) can change at run time, so one class serves every trigger a level or a script places.
// It overlaps through the collision profile "Trigger"; what an overlap means is the owner's business.
#pragma once

#include "Components/ShapeComponent.h"
#include "Physics/AggregateGeom.h"

enum QE_TriggerCollisionShape : uint8
{
    QTCS_Box = 0,
    QTCS_Capsule = 1,
    QTCS_Sphere = 2,
    QTCS_MAX,
};
DECLARE_ENUM(QE_TriggerCollisionShape)

class UQTriggerComponent : public UShapeComponent
{
    DECLARE_CLASS(UQTriggerComponent, UShapeComponent)

public:
    explicit UQTriggerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- setters (an unchanged value does nothing; a change rebuilds the body and overlaps) ----
    void SetCollisionShape(QE_TriggerCollisionShape val);
    void SetBoxExtent(FVector val);
    void SetCapsuleRadius(float val);
    void SetCapsuleLength(float val);
    void SetSphereRadius(float val);

    // ---- shape -------------------------------------------------------------------------------
    // Rebuilds the one element of the current shape; sizes below MinShapeSize become 1 (in the
    // properties too), so they never reach the physics engine.
    void UpdateBodySetup();
    const FKAggregateGeom& GetBodySetup() const { return m_shapeBodySetup; }
    // Whether the current shape has no size (capsule: radius 0, whatever the length).
    bool IsZeroExtent() const;

    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    FCollisionShape GetCollisionShape(float inflation = 0.f) const override;
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    static constexpr float MinShapeSize = 0.0001f;

    QE_TriggerCollisionShape m_collisionShape = QTCS_Box;
    FVector m_boxExtent = FVector(32.0f, 32.0f, 32.0f);  // half size
    float m_capsuleRadius = 16.0f;
    float m_capsuleLength = 32.0f;  // the element's length between its two sphere centres
    float m_sphereRadius = 32.0f;

protected:
    void CreatePhysicsState() override;

private:
    // A property changed: the body takes the new shape when it exists (else when it is made).
    void OnTriggerShapeChanged();

    FKAggregateGeom m_shapeBodySetup;  // exactly one element of the current shape once built
};
