// UQTrait_Interaction: the base of the traits in which a pawn acts on a target at a place (paired
// melee attacks, fury attacks, ledge and ladder climbs, struggles). While it runs it walks the pawn to
// m_targetLocation and turns it to m_targetRotation through the pawn's character movement, snaps the
// pawn onto the target once it is within the thresholds, and raises events when the location, the
// rotation or both are reached, or when m_timeout passes first. Subclasses react to the events; the
// movement itself is done here.
//
// Only the server and the controlling client push the movement component; a simulated proxy only
// snaps and raises the events (its movement comes from the pawn's replicated movement).
#pragma once

#include "Trait/QTrait.h"

class UCharacterMovementComponent;

class UQTrait_Interaction : public UQTrait
{
    DECLARE_CLASS(UQTrait_Interaction, UQTrait)

public:
    explicit UQTrait_Interaction(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- targets -----------------------------------------------------------------------------------
    // Stores the new target location. A reached location opens again when the pawn is now farther
    // from it than m_reachTargetLocationThreshold (horizontally, plus the whole height difference
    // when m_ignoreVerticalDistance is zero).
    void SetTargetLocation(FVector targetLocation);
    // Stores only the yaw (pitch and roll 0). A reached rotation opens again when the pawn's yaw now
    // differs from it by more than m_reachTargetRotationThreshold.
    void SetTargetRotation(FRotator targetRotation);
    // One step of the approach (deltaSeconds of game time); returns whether the rotation part is done.
    // False without a character movement component.
    bool UpdateInterpolation(float deltaSeconds);

    // The offset the approach measures from the pawn's root to the target: horizontal, plus the
    // height difference only when m_ignoreVerticalDistance is zero and the target lies below.
    FVector GetOffsetToTarget() const;

    // ---- virtual operations added here, in slot order (events for subclasses) ----------------------
    virtual void OnReachedTargetLocation() {}
    virtual void OnReachedTargetRotation() {}
    virtual void OnReachedTarget() {}
    // Every tick after m_timeout while an enabled part is still open; distance as GetOffsetToTarget.
    virtual void OnTimeout(float distanceOnTimeout) {}

    // ---- overrides ---------------------------------------------------------------------------------
    void ActivatedTrait() override;
    void FinishTraitInternal() override;
    // The target comes with the start: m_vecParam1 is the location, m_rotParam1 the rotation.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    // Also while the location part is still on its way.
    bool IsGroundSpeedModifierDisabled() const override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- properties --------------------------------------------------------------------------------
    bool m_replicateMovementDuringMovement = true;   // the pawn's bReplicateMovement while it approaches
    bool m_reachTargetLocation = true;
    bool m_reachTargetRotation = true;
    bool m_continueAllUpdatesUntilReachedAll = false; // keep correcting a reached part until both are
    float m_reachTargetVelocityScaling = 1.0f;        // on the movement's maximum speed
    float m_rotationInterpolationSpeed = 5.0f;
    float m_reachTargetLocationThreshold = 5.0f;      // world units
    float m_reachTargetRotationThreshold = 1.0f;      // degrees of yaw, at time dilation 1
    float m_timeout = 1.0f;                           // seconds after activation
    FVector m_targetLocation = FVector::ZeroVector;   // world
    FRotator m_targetRotation = FRotator::ZeroRotator; // world
    bool m_hasReachedLocation = false;
    bool m_hasReachedRotation = false;
    bool m_hasReachedTarget = false;                  // both reached and OnReachedTarget raised
    float m_timeRunning = 0.0f;                       // seconds since activation
    float m_ignoreVerticalDistance = 1.0f;            // non-zero: heights do not count

    // A step covers at most this much time, so a long frame does not carry the pawn past its target.
    static constexpr float MaxStepSeconds = 1.0f / 30.0f;

protected:
    // Velocity and acceleration zero.
    static void StopMovement(UCharacterMovementComponent& movement);
    // The yaw still to turn, within -180..180 degrees.
    float GetYawToTarget() const;
    // m_reachTargetRotationThreshold over the world's time dilation.
    float GetRotationThreshold() const;
    bool HasReachedAllEnabledParts() const { return m_hasReachedLocation && m_hasReachedRotation; }
    void SetPawnReplicateMovement(bool replicate) const;
    void HandleTimeout();

    // The AI movement's mesh alignment is off while an interaction runs on an AI pawn (the pawn is
    // placed exactly on its partner's frame); its previous value comes back at the finish.
    bool m_savedAIMeshRotationAlignment = false;
    bool m_hasSavedAIMeshRotationAlignment = false;
};
