// UQTrait_QTE_Player: the victim's half of a struggle for a player, with the player's mini-game on the
// grabbed player's own machine. There a struggle camera modifier takes over the view; the attacker's
// pull and shake push the aim around an aiming plane in front of the eye (FQQTEAimingPlane), target
// actors mark the target (UQInterface_QTETarget), the player steers with the struggle's look axes and
// attacks with a double fire press while the aim is on the target; a miss kicks the camera and, when
// the struggle allows it, fails the struggle. Everywhere else (the server, the other players) it is
// the human side: the state changes the player's machine makes arrive as its runtime data.
//
// Difficulty D: the struggle's m_difficultySettings[m_difficultyIndex] (the first entry for an index
// the struggle lacks); the target is the struggle's first target area.
#pragma once

#include "Engine/TimerManager.h"
#include "Trait/QQTEAimingPlane.h"
#include "Trait/QTrait_QTE_Human.h"

class AActor;
class AQPlayerCamera;
class AQPlayerController;
class UInputComponent;
class UQCameraModifier_QTE;
struct FQQTEDifficultySetting;
struct FQQTETargetArea;

class UQTrait_QTE_Player : public UQTrait_QTE_Human
{
    DECLARE_CLASS(UQTrait_QTE_Player, UQTrait_QTE_Human)

public:
    explicit UQTrait_QTE_Player(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The process-wide struggle debug switch (the player controller's ToggleDebugQTE): the aiming
    // plane's lines and the camera's numbers on screen.
    static bool s_debugQTE;

    // ---- callable from scripts -----------------------------------------------------------------------
    // Pushes the struggle's input component on the controller's input stack (true) or pops it (false);
    // nothing without a controller or when it already is so.
    void EnableQTEControlScheme(bool bEnable);
    // The look axes, each within [-1, 1] (up/down inverted).
    void LookRL(float Val);
    void LookUD(float Val);
    // A fire press: the first within m_attackInputTriggerTime only records the time, the second is the
    // attack (TriggerAttack).
    void KeyPressed_Trigger();
    // A new shake: radius and angle step by a random amount either way, the next change's delay drawn.
    void AddShake(float shakeIntensity);
    // The scripts' wish to show the target.
    void SetTargetVisibility(bool visible);

    // ---- the mini-game (the grabbed player's machine) --------------------------------------------------
    // The attack of a press: on the target with a looping idle the counter-attack, off it a failure
    // (when the struggle can fail) with the struggle's HandlePlayerFailure and a camera kick; with a
    // once-played idle the press only locks the attack in hand.
    void TriggerAttack();
    // Which target the aim (this frame's point on the aiming plane) is on, once the target is active
    // (the aim has first been outside it).
    void UpdateCurrentAttack(float deltaSeconds, const FVector2D& aim, const FQQTEDifficultySetting& difficulty);
    // The aiming plane of this frame, and the view it is seen from (the player camera's, else the pawn's).
    bool GetAimingPlane(FQQTEAimingPlane& r_plane, FVector& r_viewLocation, FVector& r_viewDirection) const;
    // The target actors shown or hidden: shown only in the idle with the target visible and active and
    // not in screenshot mode; hidden, the HUD's arrow goes too.
    void UpdateTargetVisibility();
    // The target actors detached where they are, destroyed and forgotten.
    void RemoveTargetActors();
    // D (null without a struggle or difficulty settings).
    const FQQTEDifficultySetting* GetDifficulty() const;
    // The first target area (null when the struggle has none).
    const FQQTETargetArea* GetTargetArea() const;
    // Whether this machine is the grabbed player's (the mini-game runs here).
    bool IsLocallyControlledPawn() const;
    // One step of a value toward its target: a fraction clamp(deltaSeconds * speed, 0, 1) of the way,
    // the target itself at a speed of 0 or within 1e-4.
    static float StepToward(float current, float target, float deltaSeconds, float speed);

    // ---- overrides, in slot order ----------------------------------------------------------------------
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void ActivatedTrait() override;
    void OnPawnGainedController() override;
    void OnPawnLostController() override;
    // No camera shake plays while the player struggles.
    bool AllowsCameraShake() const override { return false; }
    // m_intParam1: the difficulty index.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    void FinishTraitInternal() override;
    void OnSetQTEState(QE_QTEState newState) override;
    void ClearCurrentAttack() override;
    // The human side's attack, then the target actors go.
    void PerformAttack(FName attackName) override;

    // ---- properties, in declaration order --------------------------------------------------------------
    UQCameraModifier_QTE* m_cameraModifier = nullptr;       // transient
    AQPlayerCamera* m_modifiedCamera = nullptr;             // transient: the camera that holds the modifier
    AQPlayerController* m_owningPlayerController = nullptr;
    UInputComponent* m_QTEInputComponent = nullptr;          // "QTEInputComponent", outer the controller
    TArray<AActor*> m_targetActors;                          // one per target area (null for none)
    float m_attackInputTriggerTime = 0.05f;                  // seconds between the two presses of an attack

    // ---- per struggle (reset at activation unless said otherwise) --------------------------------------
    float m_lookInputX = 0.0f;
    float m_lookInputY = 0.0f;
    bool m_targetVisible = true;
    bool m_inputComponentPushed = false;  // kept across struggles
    int32 m_difficultyIndex = -1;         // from the start record
    float m_shakeRadius = 0.0f;           // the pull point's target radius (world units) and angle (degrees)
    float m_shakeAngle = 0.0f;
    float m_currentShakeRadius = 0.0f;    // the interpolated pull point; not reset
    float m_currentShakeAngle = 0.0f;
    float m_lastAttackPressTime = 0.0f;   // world time of the recorded press
    float m_nextShakeDelay = 0.0f;
    float m_pushForceChangeDelay = 0.0f;
    float m_pushForce = 0.0f;             // degrees per second
    float m_outsideTargetTime = 0.0f;
    bool m_hasLeftTarget = false;         // the target is active
    float m_targetZoneSizeModifier = 1.0f;
    float m_pushForceModifier = 1.0f;
    FTimerHandle m_forgivenessTimer;

    // Plane conversions must round-trip within this (world units, degrees).
    static constexpr float PlaneCheckTolerance = 0.01f;

protected:
    // Binds the struggle's axes and fire actions on the input component (made when missing, with the
    // controller as its outer); only where the controller is local.
    void SetupInputComponent();
    // The camera modifier's rotation toward the pull point, the shake's and the push force's changes
    // and the player's look input (idle only); aim is this frame's point on the plane.
    void UpdateIdleCamera(float deltaSeconds, const FQQTEAimingPlane& plane, const FVector& viewLocation, const FVector2D& aim,
                          const FQQTEDifficultySetting& difficulty);
    // The HUD's arrow from the aim toward the target while no attack is possible; returns its direction.
    FVector2D UpdateHUDArrow(const FVector2D& aim);
    // The target actors' scale to the target radius.
    void ScaleTargetActors();
    // The plane conversions checked with non-fatal ensures (four plane points, seven polar points).
    void VerifyAimingPlane() const;
    void DrawDebugAimingPlane(float deltaSeconds, const FQQTEAimingPlane& plane, const FVector& viewLocation, const FVector& viewDirection,
                              const FVector2D& arrow) const;
};
