// UQTrait_AimAssistRanged: turns a player's view toward an enemy when the player starts aiming a ranged
// weapon. BeginAimAssist picks the nearest valid target (alive, of another team, damageable, its
// aim-assist socket in sight with the view's aim point within the capture radius of it) and starts the
// trait on this machine only; each tick then moves the aim point toward the socket, within a per-start
// travel budget, by turning the player controller's control rotation. A head shot (the fury dead-eye)
// has no budget and no aiming requirement and keeps following the head, broadcasting
// OnAimAssistTargetReached, until the target dies or the view turns away. After a start the same
// target is refused ordinary assists for the cooldown (counted down while the trait is stopped).
//
// Weapons scale the cooldown, the budget and the capture radius by their gameplay attributes.
#pragma once

#include "Physics/EngineTypes.h"
#include "Trait/QTrait.h"

class AActor;
class AQWeapon;
class APlayerController;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnAimAssistTargetReached);

class UQTrait_AimAssistRanged : public UQTrait
{
    DECLARE_CLASS(UQTrait_AimAssistRanged, UQTrait)

public:
    explicit UQTrait_AimAssistRanged(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- starting ----------------------------------------------------------------------------------
    // Starts an assist with the weapon on the target (or, without one, the best target found); false
    // when not allowed, without a target, or for the last target within the cooldown (not for a head
    // shot).
    bool BeginAimAssist(AQWeapon* weapon, bool headShot, AQPawn* target);
    // The valid target nearest to the owner's eye, or null.
    AQPawn* FindBestTarget(bool headShot, AQWeapon* weapon) const;
    // Whether the weapon may be assisted now: a shooting weapon not reloading, a player controller and,
    // unless for a head shot, no enemy pawn focused already.
    bool IsAimAssistAllowed(AQWeapon* weapon, bool headShot) const;
    // The main-hand weapon (also when there is none or it may be assisted), else the off-hand weapon
    // when it may be, else null.
    AQWeapon* GetValidAimAssistWeapon(bool headShot) const;
    bool CanPawnAimAssist(bool headShot) const;
    // Whether the target may be assisted (see the class comment); distance: eye to socket.
    bool IsValidAimAssistTarget(AQPawn* target, bool headShot, AQWeapon* weapon, float& r_distance) const;
    // Where the owner's view line crosses the plane through the target's socket facing the eye; false
    // when the view looks away from the socket (or the target has no socket).
    bool GetViewPlaneIntersection(const AQPawn* target, bool headShot, FVector& r_planePoint, FVector& r_socketLocation) const;

    // Whether nothing that blocks sight lies between the viewer's eyes and the target's eyes or centre; the
    // line stops 10 cm short, so a target sitting on a surface (a ledge on its edge) counts as seen.
    static bool HasLineOfSight(const AQPawn* viewer, const AActor* target);

    // ---- overrides ---------------------------------------------------------------------------------
    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;

    AQPawn* GetAimAssistTarget() const { return m_aimAssistTarget.Get(); }
    float GetCooldownRemaining() const { return m_cooldownRemaining; }
    float GetRemainingCameraMove() const { return m_remainingCameraMove; }

    // ---- properties --------------------------------------------------------------------------------
    FName m_aimAssistSocketName = FName("AimAssistSocket");
    FName m_aimAssistSocketNameHeadShot = FName("AimAssistSocketHeadShot");
    float m_maxCameraMoveDistance = 128.0f;  // cm of aim point travel per start (not for head shots)
    float m_cameraMoveSpeed = 512.0f;        // cm/s
    float m_cameraMoveSpeedHeadShot = 0.0f;  // cm/s
    float m_cooldownTime = 2.0f;             // s
    float m_playerTargetRadius = 64.0f;      // cm, capture radius of targets that are no AI pawns
    bool m_isCurrentAimAssistHeadShot = false;
    AQWeapon* m_currentAimAssistWeapon = nullptr;
    FQOnAimAssistTargetReached OnAimAssistTargetReached;

    // The trace channel of the sight test to the socket.
    static constexpr ECollisionChannel SightChannel = ECC_GameTraceChannel8;

protected:
    // The weapon's multiplier attribute, 1 when it has none.
    static float GetWeaponMultiplier(const AQWeapon* weapon, FName attribute);
    // The capture radius of the target for the weapon.
    float GetTargetRadius(const AQPawn* target, bool headShot, const AQWeapon* weapon) const;

    TWeakObjectPtr<AQPawn> m_aimAssistTarget;
    float m_cooldownRemaining = 0.0f;    // s
    float m_remainingCameraMove = 0.0f;  // cm
    bool m_targetReachedOnce = false;
};
