// UProjectileMovementComponent: the flight of a projectile: from its velocity under gravity (scaled by
// ProjectileGravityScale), an optional homing pull and a speed limit, in sub-steps of at most
// MaxSimulationTimeStep so that a long frame still follows the curve. Each sub-step moves by the exact
// distance of constant acceleration over the step, so without obstacles the path is the ballistic one.
// With bRotationFollowsVelocity the component faces where it flies. At start an InitialSpeed gives the
// speed along the initial velocity (by default the component's forward direction).
//
// Collision comes from the updated component's sweeping moves: a blocking hit either bounces the
// projectile (bShouldBounce, Bounciness, Friction; OnProjectileBounce) and the step goes on with the
// new velocity, or stops it (StopSimulating, OnProjectileStop, which also drops the updated component).
// The owner may set m_skipCurrentHit while told of a hit: the hit then counts as none. A component
// without collision is never blocked, so such a projectile flies through everything.
#pragma once

#include "GameFramework/MovementComponent.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnProjectileBounceDelegate, const FHitResult&, ImpactResult, const FVector&, ImpactVelocity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnProjectileStopDelegate, const FHitResult&, ImpactResult);

class UProjectileMovementComponent : public UMovementComponent
{
    DECLARE_CLASS(UProjectileMovementComponent, UMovementComponent)

public:
    explicit UProjectileMovementComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- integration -----------------------------------------------------------------------
    // The velocity after deltaTime of the current acceleration, limited to the maximum speed.
    virtual FVector ComputeVelocity(FVector initialVelocity, float deltaTime) const;
    // Gravity plus the homing pull.
    virtual FVector ComputeAcceleration(const FVector& inVelocity, float deltaTime) const;
    virtual FVector ComputeHomingAcceleration(const FVector& inVelocity, float deltaTime) const;
    // The distance flown over deltaTime starting at inVelocity.
    FVector ComputeMoveDelta(const FVector& inVelocity, float deltaTime) const;
    FVector LimitVelocity(FVector newVelocity) const;
    // The world's gravity times ProjectileGravityScale (0 when the scale is 0).
    float GetGravityZ() const override;
    float GetMaxSpeed() const override { return MaxSpeed; }
    bool ShouldApplyGravity() const { return ProjectileGravityScale != 0.0f; }
    // Sub-steps are used under gravity, homing or when forced.
    bool ShouldUseSubStepping() const;
    // The length of the next sub-step of a frame with remainingTime left, on iteration (1-based).
    float GetSimulationTimeStep(float remainingTime, int32 iterations) const;

    // ---- control ---------------------------------------------------------------------------
    // Velocity given in the updated component's frame.
    void SetVelocityInLocalSpace(FVector newVelocity);
    // Zero velocity, no updated component (nothing moves any more), OnProjectileStop.
    virtual void StopSimulating(const FHitResult& hitResult);
    bool HasStoppedSimulation() const { return UpdatedComponent == nullptr || !IsActive(); }
    // A blocking hit: bounce (OnProjectileBounce; stopping when slower than the threshold) or stop.
    void HandleImpact(const FHitResult& hit, float timeSlice = 0.0f, const FVector& moveDelta = FVector::ZeroVector) override;
    // The velocity after bouncing off a surface of hitNormal: the tangential part loses Friction, the
    // normal part is reflected scaled by Bounciness (nothing changes when moving away from the surface).
    FVector ComputeBounceVelocity(const FVector& inVelocity, const FVector& hitNormal) const;
    bool IsVelocityUnderSimulationThreshold() const;
    // False (and the owner told) below the kill height or beyond the world's bounds.
    bool CheckStillInWorld();

    // ---- members (the engine's names) ------------------------------------------------------
    float InitialSpeed = 0.0f;
    float MaxSpeed = 0.0f;  // 0: no limit
    bool bRotationFollowsVelocity = false;
    bool bShouldBounce = false;
    bool bInitialVelocityInLocalSpace = true;
    bool bForceSubStepping = false;
    bool bIsHomingProjectile = false;
    bool bBounceAngleAffectsFriction = false;
    bool bIsSliding = false;
    float PreviousHitTime = 1.0f;
    FVector PreviousHitNormal = FVector(0.0f, 0.0f, 1.0f);
    float ProjectileGravityScale = 1.0f;
    float Buoyancy = 0.0f;
    float Bounciness = 0.6f;
    float Friction = 0.2f;
    float BounceVelocityStopSimulatingThreshold = 5.0f;
    float HomingAccelerationMagnitude = 0.0f;
    TWeakObjectPtr<USceneComponent> HomingTargetComponent;
    float MaxSimulationTimeStep = 0.05f;
    int32 MaxSimulationIterations = 8;
    FOnProjectileBounceDelegate OnProjectileBounce;
    FOnProjectileStopDelegate OnProjectileStop;
    // Set by the owner while it is told of a blocking hit: that hit counts as none and the step goes on.
    bool m_skipCurrentHit = false;

    // Below this a remaining step is not simulated.
    static constexpr float MIN_TICK_TIME = 1.0e-6f;

private:
    // One step's move; hits the owner skips are moved through. Returns the fraction of the move made
    // when blocked (1 when not); outHit is the blocking hit.
    float MoveThroughSkippedHits(const FVector& moveDelta, const FQuat& newRotation, FHitResult& outHit);
    static constexpr int32 MaxSkippedHitsPerStep = 4;
};
