// UQAutomationComponent: the automated test runs of a server (-QAutomationType=, -QMemoryTest). It
// lives on the game state, which hands it the run's automation type on every machine.
#pragma once

#include "Engine/ActorComponent.h"

enum class FQ_AutomationType : uint8
{
    NoAutomation,
    NormalAutomation,
    NormalNoMovementAutomation,
    NormalNoMovementForceSpawningAutomation,
    NormalNoSpawning,
    FQ_MAX
};
DECLARE_ENUM(FQ_AutomationType)

class UQAutomationComponent : public UActorComponent
{
    DECLARE_CLASS(UQAutomationComponent, UActorComponent)

public:
    explicit UQAutomationComponent(const FObjectInitializer& init);

    // The type a command-line text names (letter case ignored); NoAutomation, logged, for others.
    static FQ_AutomationType FindAutomationType(const FString& text);
    // Applies the type to the automation switches of the process.
    void OnAutomationSettingChanged(const FQ_AutomationType& type);
    // Starts the automated run: the component begins to tick.
    void StartAutomation();

    FQ_AutomationType GetAppliedType() const { return m_appliedType; }
    // The process-wide movement switch: on at start, off for good once a run without movement
    // starts (no character movement ticks then, the engine's included).
    static bool IsMovementEnabled() { return s_movementEnabled; }
    static void ResetForTests() { s_movementEnabled = true; }
    float GetAutomationStartTime() const { return m_automationStartTime; }

private:
    static inline bool s_movementEnabled = true;
    FQ_AutomationType m_appliedType = FQ_AutomationType::NoAutomation;
    float m_automationStartTime = 0.0f;  // world seconds
};
