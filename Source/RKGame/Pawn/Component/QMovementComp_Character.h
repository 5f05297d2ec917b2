// UQMovementComp_Character: the movement component of every pawn of the game, on top of the
// platform's character movement (walking, falling, crouching, root motion). It adds:
//   - named speed modifiers: multipliers with a lifetime and a movement direction they weigh on
//     (0.5 forward halves a straight run, gives about 0.65 diagonally), optionally attenuated by the
//     attribute PawnMovementSlowdownModifier, combined into one speed factor every tick;
//   - named velocity overrides: a direction in the pawn's frame scaled by a float curve over time,
//     which replaces the computed velocity while any override produces one;
//   - sprinting (a walk-speed bonus, a stamina consumption, a direction condition, a noise for the
//     AI's hearing), the jump decision (a normal jump, higher when sprinting, or an evade jump with a
//     cooldown) and a ground-friction blend after landing.
// Modifier and override lists live on the server and the owning client, kept alike by paired
// reliable calls (the authority sends the client call, the owning client the server call, and the
// receiver runs only the local operation); their derived values replicate to the other clients.
//
// The server believes a client only within its own rules: a client may add, replace or stop only the
// modifiers and overrides its class lists as client-requestable (m_clientSpeedModifierRules,
// m_clientVelocityOverrideRules) within their bounds, never one the server applied itself, and its
// walk-speed factor stays within [0, 1]. Anything else is logged (rate-limited) and changes nothing.
#pragma once

#include "CoreUObject/StructMacros.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/TimerManager.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Net/RemoteCall.h"

class AQPawn;

DECLARE_LOG_CATEGORY_EXTERN(LogQMovement, Display, All);

enum QE_SpeedModifierDirection : uint8
{
    QSMD_Forward = 0,
    QSMD_Backward = 1,
    QSMD_Strafe = 2,
    QSMD_All = 3,
    QSMD_MAX = 4,
};
DECLARE_ENUM(QE_SpeedModifierDirection)

// One speed modifier.
struct FQS_SpeedModifierData
{
    DECLARE_STRUCT(FQS_SpeedModifierData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_value = 1.0f;  // multiplier at full effect
    QE_SpeedModifierDirection m_direction = QSMD_All;
    bool m_influencedByGameplayAttributes = false;
    float m_remainingTime = 0.0f;  // seconds
    bool m_permanent = false;      // the duration given was not above 0: never expires
    FName m_name;                  // at most one entry per name
    bool m_appliedByServer = false;  // server: added by the server's own code, not at a client's request
};

// One velocity override.
struct FQVelocityOverrideData
{
    DECLARE_STRUCT(FQVelocityOverrideData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Adds the curve's speed along the direction to the accumulated local velocity; false before the
    // curve starts, after it ends (then finished) and while it gives no speed.
    bool TickOverride(float deltaSeconds, FVector& r_localVelocity);

    FVector m_direction = FVector::ZeroVector;  // the pawn's frame; its length scales the curve
    UCurveFloat* m_magnitude = nullptr;         // speed over the override's own time
    bool m_overrideZ = false;                   // also drives the vertical velocity (falling)
    FName m_name;
    bool m_finished = false;
    float m_elapsed = 0.0f;
    bool m_appliedByServer = false;  // server: added by the server's own code
};

// A speed modifier a client may ask the server for, and its bounds.
struct FQS_ClientSpeedModifierRule
{
    DECLARE_STRUCT(FQS_ClientSpeedModifierRule)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_name;
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    float m_maxDuration = 5.0f;   // seconds
    bool m_allowPermanent = false;  // a duration of 0 or less
};

// A velocity override a client may ask the server for, and its bounds.
struct FQS_ClientVelocityOverrideRule
{
    DECLARE_STRUCT(FQS_ClientVelocityOverrideRule)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_name;
    float m_maxSpeed = 1000.0f;   // units per second: the curve's largest value x the direction's length
    float m_maxDuration = 2.0f;   // seconds: the curve's last key
    bool m_allowOverrideZ = false;
};

class UQMovementComp_Character : public UCharacterMovementComponent
{
    DECLARE_CLASS(UQMovementComp_Character, UCharacterMovementComponent)

public:
    explicit UQMovementComp_Character(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // A proxy that only simulates moves nothing while m_suspendSimulatedMovement is set (a player
    // seated in a vehicle rides on its attachment).
    void SimulatedTick(float deltaSeconds) override;
    bool m_suspendSimulatedMovement = false;

    // ---- speed modifiers ---------------------------------------------------------------------
    // Adds or replaces (in place) the modifier of that name; duration <= 0 makes it permanent. With
    // replicate, in a networked world, the other side of the server/owning-client pair gets it too.
    void AddSpeedModifier(float value, QE_SpeedModifierDirection direction, float duration, FName modifierName, bool influencedByGameplayAtributes,
                          bool replicate);
    void AddSpeedModifierInternal(float value, QE_SpeedModifierDirection direction, float duration, FName modifierName,
                                  bool influencedByGameplayAtributes);
    void StopSpeedModifier(FName modifierName, bool replicate);
    void StopSpeedModifierInternal(FName modifierName);
    void StopAllSpeedModifiers(bool replicate);
    void StopAllSpeedModifiersInternal();
    const TArray<FQS_SpeedModifierData>& GetActiveSpeedModifiers() const { return m_activeSpeedModifiers; }
    float GetCurrentSpeedModifier() const { return m_currentSpeedModifier; }

    // ---- velocity overrides ------------------------------------------------------------------
    void AddVelocityOverride(FVector localDirection, UCurveFloat* magnitudeCurve, bool overrideZ, FName overrideName, bool replicate);
    // Replaces an override of the same name whole (its time restarts).
    void AddVelocityOverrideInternal(FVector localDirection, UCurveFloat* magnitudeCurve, bool overrideZ, FName overrideName);
    const TArray<FQVelocityOverrideData>& GetActiveVelocityOverrides() const { return m_activeVelocityOverrides; }
    bool IsVelocityOverridden() const { return m_isVelocityOverridden; }
    FVector GetVelocityOverride() const { return m_velocityOverride; }

    // ---- paired remote calls -------------------------------------------------------------------
    DECLARE_SERVER_RPC(ServerAddSpeedModifier, Reliable, WithValidation, float, value, QE_SpeedModifierDirection, direction, float, duration, FName,
                       modifierName, bool, influencedByGameplayAttributes)
    DECLARE_CLIENT_RPC(ClientAddSpeedModifier, Reliable, float, value, QE_SpeedModifierDirection, direction, float, duration, FName, modifierName,
                       bool, influencedByGameplayAttributes)
    DECLARE_SERVER_RPC(ServerStopSpeedModifier, Reliable, WithValidation, FName, modifierName)
    DECLARE_CLIENT_RPC(ClientStopSpeedModifier, Reliable, FName, modifierName)
    DECLARE_SERVER_RPC(ServerStopAllSpeedModifiers, Reliable, WithValidation)
    DECLARE_CLIENT_RPC(ClientStopAllSpeedModifiers, Reliable)
    DECLARE_SERVER_RPC(ServerAddVelocityOverride, Reliable, WithValidation, FVector, localDirection, UCurveFloat*, magnitudeCurve, bool, overrideZ,
                       FName, overrideName)
    DECLARE_CLIENT_RPC(ClientAddVelocityOverride, Reliable, FVector, localDirection, UCurveFloat*, magnitudeCurve, bool, overrideZ, FName,
                       overrideName)
    DECLARE_SERVER_RPC(ServerSetWalkSpeedModifier, Reliable, WithValidation, float, modifier)

    // ---- walk speed, sprint, jumps -------------------------------------------------------------
    // The controller's analog factor; a client tells the server when it moved by more than 0.01.
    void SetWalkSpeedModifier(float modifier);
    float GetWalkSpeedModifier() const { return m_walkSpeedModifier; }
    void SetInputVelScales(FVector positiveScale, FVector negativeScale);
    bool IsSprinting() const { return m_isSprinting; }
    bool CanSprint() const;
    // Callers start only while not sprinting.
    bool StartSprinting();
    bool StopSprinting();
    // Only while sprinting: a noise for the AI's hearing (with an AI world) and its time.
    void TryMakeSprintingFootstepNoise();
    bool CanEvadeJump() const;
    // The evade jump along the local input direction (returns true; nothing without a pawn).
    bool DoEvadeJump(FVector localInputDirection);
    bool IsDoingEvadeJump() const { return m_isDoingEvadeJump; }
    FVector GetInputDirection() const { return m_inputDirection; }
    bool IsQFalling() const { return IsFalling(); }
    virtual float GetDirectionalSpeedScale() const;
    AQPawn* GetOwningPawn() const { return m_owningPawn; }
    float GetLastSprintNoiseTime() const { return m_lastSprintNoiseTime; }

    // ---- steps of the tick (before the engine's movement) ---------------------------------------
    // Combines the modifiers (expiring timed ones) into m_currentSpeedModifier.
    virtual void TickSpeedModifiers(float deltaTime);
    // Accumulates the overrides into m_velocityOverride and drops the finished ones.
    virtual void TickVelocityOverrides(float deltaTime);
    // One step of the landing friction blend.
    void TickFallingFrictionBlend(float deltaTime);
    // While sprinting: ends a sprint that turned away from the view, else makes the noise when due.
    void TickSprint();

    // ---- engine steps ----------------------------------------------------------------------------
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    float GetMaxSpeed() const override;
    void SetMovementMode(EMovementMode newMovementMode, uint8 newCustomMode = 0) override;
    void CalcVelocity(float deltaTime, float friction, bool bFluid, float brakingDeceleration) override;
    void UnCrouch(bool bClientSimulation = false) override;
    void AddImpulse(FVector impulse, bool bVelocityChange = false) override;
    void PerformMovement(float deltaSeconds) override;
    // The game decides jumps at the start of the movement update (PerformMovement), not the engine.
    bool DoJump(bool bReplayingMoves = false) override { return false; }
    void PhysCustom(float deltaTime, int32 iterations) override;
    void PhysicsRotation(float deltaTime) override;
    void SetDefaultMovementMode() override;
    void SetPostLandedPhysics(const FHitResult& hit) override;
    void ApplyImpactPhysicsForces(const FHitResult& impact, const FVector& impactAcceleration, const FVector& impactVelocity) override;
    bool CanWalkOffLedges() const override { return true; }
    bool CanUseInputForAcceleration() const override { return true; }

    // ---- settings ----------------------------------------------------------------------------------
    int32 m_sprintSpeedAddition = 440;
    float m_sprintDirectionAngle = 0.4f;
    float m_usedStaminaSprint = 10.0f;  // per second
    float m_retriggerDelayFootstepRunNoise = 1.0f;
    float m_evadeJumpZ = 300.0f;
    float m_evadeJumpXY = 800.0f;
    float m_evadeJumpCooldown = 0.5f;
    float m_sprintJumpZ = 380.0f;
    float m_jumpXYModifier = 1.0f;
    float m_sprintJumpXYModifier = 1.0f;
    float m_fallingFriction = 0.0f;
    float m_savedGroundFriction = 8.0f;
    float m_fallingFrictionBlendTime = 0.0f;
    bool m_useFallingToGroundFrictionBlend = true;
    FVector m_negativeInputVelScaleLocal = FVector(1.0f, 1.0f, 1.0f);
    FVector m_positiveInputVelScaleLocal = FVector(1.0f, 1.0f, 1.0f);
    // what a client may ask of the server
    TArray<FQS_ClientSpeedModifierRule> m_clientSpeedModifierRules;
    TArray<FQS_ClientVelocityOverrideRule> m_clientVelocityOverrideRules;

    // ---- replicated to the clients that do not own the pawn -------------------------------------
    float m_currentSpeedModifier = 1.0f;
    bool m_isSprinting = false;
    bool m_isDoingEvadeJump = false;
    FVector m_inputDirection = FVector::ZeroVector;
    bool m_isVelocityOverridden = false;
    FVector m_velocityOverride = FVector::ZeroVector;
    float m_walkSpeedModifier = 1.0f;

    // The process-wide name of the player stumble's push (a client-requestable override by default).
    static const FName PlayerStumbleOverrideName;

protected:
    void OnRegister() override;
    void OnUnregister() override;

    // ---- steps of the tick and the movement update ---------------------------------------------
    virtual FVector GetRootMotionVelocity(float deltaTime);
    virtual void BindOwningPawn();
    virtual void UnbindOwningPawn();
    void UpdateDirectionalSpeedScale();
    void DecideJump();
    void DoNormalJump(const FVector& localInputDirection);
    float GetMovingBaseJumpBonus() const;
    // Sets the animation instance's flag and asks it to play the jump state.
    void SendJumpAnimationEvent(uint8 jumpState, uint8 flag);
    // Whether the pawn's role lets it keep the lists (the server or the owning client).
    bool MayChangeLists() const;
    FString GetOwnerNameForLog() const;

    // ---- what a client may ask ----------------------------------------------------------------
    // Refuses through the engine (counted against the caller's connection, logged rate-limited). Always false.
    bool RefuseClientCall(const char* call, const FString& reason) const;
    // The caller's pawn is a player's, bound here; else logged.
    bool CheckClientCaller(const char* call) const;
    const FQS_ClientSpeedModifierRule* FindSpeedModifierRule(FName name) const;
    const FQS_ClientVelocityOverrideRule* FindVelocityOverrideRule(FName name) const;
    bool IsServerAppliedSpeedModifier(FName name) const;
    bool IsServerAppliedVelocityOverride(FName name) const;

    AQPawn* m_owningPawn = nullptr;
    TArray<FQS_SpeedModifierData> m_activeSpeedModifiers;
    TArray<FQVelocityOverrideData> m_activeVelocityOverrides;
    float m_savedAirControl = 0.0f;
    float m_directionalSpeedScale = 1.0f;
    bool m_canEvadeJump = true;
    bool m_isBlendingFallingFriction = false;
    float m_fallingFrictionBlendTimeLeft = 0.0f;
    float m_lastSprintNoiseTime = 0.0f;
    float m_lastSentWalkSpeedModifier = 1.0f;
    FTimerHandle m_evadeJumpCooldownTimer;
    bool m_applyingClientRequest = false;  // server: the list change comes from a client call
};
