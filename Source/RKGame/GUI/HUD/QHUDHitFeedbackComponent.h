// UQHUDHitFeedbackComponent: the blood on a player's screen after hits. Its script subclass draws the
// overlay; the native class keeps the current blood opacity and the threshold level it falls in, and
// tells the script when the level is set (ReceiveTresholdChanged). The player pawn makes and registers
// one from its m_hudHitFeedbackBlueprint and, where it is shown, fades it from its tick one band at a time.
#pragma once

#include "Engine/ActorComponent.h"

class UQHUDHitFeedbackComponent : public UActorComponent
{
    DECLARE_CLASS(UQHUDHitFeedbackComponent, UActorComponent)

public:
    explicit UQHUDHitFeedbackComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Level 0, announced.
    void InitializeComponent() override;

    float GetCurrentBloodOpacity() const { return m_currentBloodOpacity; }
    // A new opacity (not a number: ignored) sets the level to the count of thresholds at or below it
    // and announces it, also when the level stays; the same opacity again, or no thresholds, announce nothing.
    void SetCurrentBloodOpacity(float aBloodOpacity);
    // Stored for the script, which fades the overlay.
    void SetOpacityReduceSpeed(float aOpacityReduceSpeed) { m_opacityReduceSpeed = aOpacityReduceSpeed; }
    float GetOpacityReduceSpeed() const { return m_opacityReduceSpeed; }
    int32 GetCurrentThresholdIndex() const { return m_currentThresholdIndex; }
    void SetCurrentThresholdIndex(int32 index) { m_currentThresholdIndex = index; }

    // One step of the pawn's tick: fades the opacity by deltaSeconds at the reduce speed (kept within
    // 0 and 1), then moves the level at most one band toward it (announced on a move).
    void StepFeedback(float deltaSeconds);

    // Script events.
    virtual void ReceiveTresholdChanged(int32 aTreshholdIndex) {}
    virtual void ReceivePlayerTakeDamage(float DamageAmount, FVector HitLocation, FVector ImpulseDir) {}

    TArray<float> m_opacityThreshholds;  // ascending opacities of the bands

protected:
    float m_currentBloodOpacity = 0.0f;
    float m_opacityReduceSpeed = 0.0f;  // opacity per second
    int32 m_currentThresholdIndex = 0;
};
