// UQHUDHitFeedbackComponent: the blood on a player's screen after hits. The player pawn makes one
// from its m_hudHitFeedbackBlueprint and steps it from its tick (it is not a registered component):
// the opacity fades at its reduce speed, and the threshold index follows it one band per tick, so the
// script can swap its overlay each time the index changes.
#pragma once

#include "Engine/ActorComponent.h"

class UQHUDHitFeedbackComponent : public UActorComponent
{
    DECLARE_CLASS(UQHUDHitFeedbackComponent, UActorComponent)

public:
    using UActorComponent::UActorComponent;
    static void DeclareReflection(FClassBuilder& c);

    float GetCurrentBloodOpacity() const { return m_currentBloodOpacity; }
    // Kept within 0 and 1; a value that is not a number becomes 0.
    void SetCurrentBloodOpacity(float aBloodOpacity);
    float GetOpacityReduceSpeed() const { return m_opacityReduceSpeed; }
    void SetOpacityReduceSpeed(float aOpacityReduceSpeed) { m_opacityReduceSpeed = aOpacityReduceSpeed; }
    int32 GetCurrentThresholdIndex() const { return m_currentThresholdIndex; }
    void SetCurrentThresholdIndex(int32 index) { m_currentThresholdIndex = index; }

    // One step of the pawn's tick: fades the opacity by deltaSeconds, then moves the threshold index
    // at most one band toward the opacity (ReceiveTresholdChanged on a move).
    void StepFeedback(float deltaSeconds);

    // Script events.
    virtual void ReceiveTresholdChanged(int32 aTreshholdIndex) {}
    virtual void ReceivePlayerTakeDamage(float DamageAmount, FVector HitLocation, FVector ImpulseDir) {}

    TArray<float> m_opacityThreshholds;  // ascending opacities of the bands

protected:
    float m_currentBloodOpacity = 0.0f;  // 0..1
    float m_opacityReduceSpeed = 0.0f;   // opacity per second
    int32 m_currentThresholdIndex = 0;
};
