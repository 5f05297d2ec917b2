// UMovementComponent: moves one scene component of its actor (the updated component, by default the
// root) each tick from a velocity. It holds the velocity, keeps the component's reported velocity in
// step, and may constrain movement to a plane. Moves go through USceneComponent::MoveComponent, which
// sweeps once the component has collision. It ticks before physics, as the engine's movement does.
//
// Hits (FHitResult) come from the component's sweep: a move that starts inside something is first
// pushed out (SafeMoveUpdatedComponent), and a blocked move may slide along the surface for the rest
// of its time (SlideAlongSurface, with TwoWallAdjust in corners).
#pragma once

#include "Engine/ActorComponent.h"
#include "Engine/SceneComponent.h"

class APhysicsVolume;
class UPrimitiveComponent;
struct FHitResult;

enum class EPlaneConstraintAxisSetting : uint8
{
    Custom,
    X,
    Y,
    Z,
};

class UMovementComponent : public UActorComponent
{
    DECLARE_CLASS(UMovementComponent, UActorComponent)

public:
    explicit UMovementComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- the moved component ---------------------------------------------------------------
    // Null stops all movement; the new one reports its physics volume changes and ticks before this.
    virtual void SetUpdatedComponent(USceneComponent* newUpdatedComponent);
    // Nothing to move, or it may not move.
    bool ShouldSkipUpdate(float deltaTime) const;

    // ---- moving ----------------------------------------------------------------------------
    // Moves the updated component by delta (constrained to the plane) and turns it to newRotation.
    bool MoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit = nullptr,
                              ETeleportType teleport = ETeleportType::None);
    bool MoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult* outHit = nullptr,
                              ETeleportType teleport = ETeleportType::None);
    // As MoveUpdatedComponent, but a move that starts penetrating is first resolved and then retried.
    bool SafeMoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult& outHit,
                                  ETeleportType teleport = ETeleportType::None);
    bool SafeMoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult& outHit,
                                  ETeleportType teleport = ETeleportType::None);
    // The move out of a starting penetration: along the hit's normal by its depth plus a small pull-back.
    virtual FVector GetPenetrationAdjustment(const FHitResult& hit) const;
    // Tries to move out of a penetration (sweeping); true when the component moved.
    virtual bool ResolvePenetration(const FVector& proposedAdjustment, const FHitResult& hit, const FQuat& newRotation);
    // After a blocking hit of a move of delta: moves along the surface for time (the unused fraction),
    // with a second try in a corner. Returns the fraction of time that was applied; hit is the last hit.
    virtual float SlideAlongSurface(const FVector& delta, float time, const FVector& normal, FHitResult& hit, bool bHandleImpact = false);
    // The slide direction after a second wall: along the crease of two walls meeting at 90 degrees or
    // less, else along the new wall.
    virtual void TwoWallAdjust(FVector& delta, const FHitResult& hit, const FVector& oldHitNormal) const;
    // The part of delta along a surface of that normal, scaled by time (the rest of the move).
    virtual FVector ComputeSlideVector(const FVector& delta, float time, const FVector& normal, const FHitResult& hit) const;
    // A blocking hit during a move; subclasses react (the base does nothing).
    virtual void HandleImpact(const FHitResult& hit, float timeSlice = 0.0f, const FVector& moveDelta = FVector::ZeroVector) {}
    virtual void StopMovementImmediately();
    // The updated component reports Velocity as its own.
    virtual void UpdateComponentVelocity();

    // ---- physics of the surroundings -------------------------------------------------------
    // The volume the updated component is in (the world's default one without an updated component).
    APhysicsVolume* GetPhysicsVolume() const;
    // The gravity of the world (positive is up).
    virtual float GetGravityZ() const;
    virtual float GetMaxSpeed() const { return 0.0f; }
    // The squared speed above maxSpeed squared by more than one percent.
    virtual bool IsExceedingMaxSpeed(float maxSpeed) const;

    // ---- plane constraint ------------------------------------------------------------------
    void SetPlaneConstraintEnabled(bool bEnabled) { bConstrainToPlane = bEnabled; }
    void SetPlaneConstraintAxisSetting(EPlaneConstraintAxisSetting newAxisSetting);
    void SetPlaneConstraintNormal(FVector planeNormal);
    void SetPlaneConstraintFromVectors(FVector forward, FVector up);
    void SetPlaneConstraintOrigin(FVector planeOrigin) { PlaneConstraintOrigin = planeOrigin; }
    const FVector& GetPlaneConstraintNormal() const { return PlaneConstraintNormal; }
    const FVector& GetPlaneConstraintOrigin() const { return PlaneConstraintOrigin; }
    FVector ConstrainDirectionToPlane(FVector direction) const;
    FVector ConstrainLocationToPlane(FVector location) const;
    FVector ConstrainNormalToPlane(FVector normal) const;
    void SnapUpdatedComponentToPlane();

    // ---- members (the engine's names) ------------------------------------------------------
    USceneComponent* UpdatedComponent = nullptr;
    // The updated component as a primitive (a body that can sweep and collide); set by the physics
    // layer's components once they exist.
    UPrimitiveComponent* UpdatedPrimitive = nullptr;
    FVector Velocity = FVector::ZeroVector;
    bool bConstrainToPlane = false;
    bool bSnapToPlaneAtStart = false;
    EPlaneConstraintAxisSetting PlaneConstraintAxisSetting = EPlaneConstraintAxisSetting::Custom;
    FVector PlaneConstraintNormal = FVector::ZeroVector;
    FVector PlaneConstraintOrigin = FVector::ZeroVector;
    // Take the owner's root as the updated component when none is set.
    bool bAutoRegisterUpdatedComponent = true;
    bool bUpdateOnlyIfRendered = false;

protected:
    void OnRegister() override;
};
