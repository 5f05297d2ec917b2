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
    float GetAutomationStartTime() const { return m_automationStartTime; }

private:
    FQ_AutomationType m_appliedType = FQ_AutomationType::NoAutomation;
    float m_automationStartTime = 0.0f;  // world seconds
};
