/*
 * Turns an automation name into its enum value and applies such a value to the AI spawning mode
 * and the movement flag. Parsing, applying and starting are separate entry points that do not call
 * one another here.
 */
#include "Components/QAutomationComponent.h"

#include "AI/Spawning/QAISpawningMode.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(FQ_AutomationType, "/Script/RKGame", NoAutomation, NormalAutomation, NormalNoMovementAutomation,
               NormalNoMovementForceSpawningAutomation, NormalNoSpawning, FQ_MAX)
IMPLEMENT_CLASS(UQAutomationComponent, "/Script/RKGame", CLASS_None)

UQAutomationComponent::UQAutomationComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    // Stays inactive after creation until StartAutomation activates it.
    bAutoActivate = false;
}

FQ_AutomationType UQAutomationComponent::FindAutomationType(const FString& text)
{
    static const struct
    {
        const char* text;
        FQ_AutomationType type;
    } types[] = {
        {"noautomation", FQ_AutomationType::NoAutomation},
        {"normalautomation", FQ_AutomationType::NormalAutomation},
        {"normalnomovementautomation", FQ_AutomationType::NormalNoMovementAutomation},
        {"normalnomovementforcespawningautomation", FQ_AutomationType::NormalNoMovementForceSpawningAutomation},
        {"normalnospawning", FQ_AutomationType::NormalNoSpawning},
    };
    // Compares the whole text without regard to case: "NormalNoSpawning" matches the last row,
    // "normal" matches none. Unknown text yields the same value as "noautomation", so only the log
    // tells them apart.
    for (const auto& entry : types)
    {
        if (text.Equals(entry.text, ESearchCase::IgnoreCase)) return entry.type;
    }
    UE_LOG(LogQTeamGame, Error, "UQAutomationComponent::SetAutomationType: Unknown FQAutomationType: %s", *text);
    return FQ_AutomationType::NoAutomation;
}

void UQAutomationComponent::OnAutomationSettingChanged(const FQ_AutomationType& type)
{
    m_appliedType = type;
    // forced spawning for the spawn tests, none for the performance runs without AI
    if (type == FQ_AutomationType::NormalNoMovementForceSpawningAutomation) GQAISpawningMode = QAISpawningMode_Automation;
    else if (type == FQ_AutomationType::NormalNoSpawning) GQAISpawningMode = QAISpawningMode_Disabled;
    // Tested apart from the spawning mode because the force-spawning type needs both effects;
    // NormalNoSpawning changes the mode but leaves movement alone.
    if (type == FQ_AutomationType::NormalNoMovementAutomation || type == FQ_AutomationType::NormalNoMovementForceSpawningAutomation)
    {
        s_movementEnabled = false;
    }
}

void UQAutomationComponent::StartAutomation()
{
    UWorld* world = GetWorld();
    // Taken before Activate, so code run by the activation already sees the new start time;
    // without a world it is 0.
    m_automationStartTime = world ? world->GetTimeSeconds() : 0.0f;
    Activate(true);
}
