/*
 * Keeps a blood opacity and the threshold level that goes with it, and raises
 * ReceiveTresholdChanged when a level is set. SetCurrentBloodOpacity recounts the level from the
 * whole threshold list at once, while StepFeedback fades the opacity and then moves the level by
 * no more than one per call. Both work on the same two fields, so the level a script last heard is
 * where the next step starts.
 */
#include "GUI/HUD/QHUDHitFeedbackComponent.h"

IMPLEMENT_CLASS(UQHUDHitFeedbackComponent, "/Script/RKGame", CLASS_None)

UQHUDHitFeedbackComponent::UQHUDHitFeedbackComponent(const FObjectInitializer& init) : Super(init)
{
    // The engine calls InitializeComponent only on components that ask for it; without this flag
    // level 0 would not be announced.
    bWantsInitializeComponent = true;
}

void UQHUDHitFeedbackComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQHUDHitFeedbackComponent;
    c.Property("m_opacityThreshholds", &T::m_opacityThreshholds, CPF_Edit | CPF_BlueprintVisible);
    c.Function("GetCurrentBloodOpacity", &T::GetCurrentBloodOpacity, FUNC_BlueprintCallable);
    c.Function("SetCurrentBloodOpacity", &T::SetCurrentBloodOpacity, FUNC_BlueprintCallable);
    c.Function("SetOpacityReduceSpeed", &T::SetOpacityReduceSpeed, FUNC_BlueprintCallable);
    c.ScriptEvent("ReceiveTresholdChanged");
    c.ScriptEvent("ReceivePlayerTakeDamage");
}

void UQHUDHitFeedbackComponent::InitializeComponent()
{
    Super::InitializeComponent();
    m_currentThresholdIndex = 0;
    ReceiveTresholdChanged(0);
}

// ---------------------------------------------------------------------------------------------
// UQHUDHitFeedbackComponent::SetCurrentBloodOpacity
// ---------------------------------------------------------------------------------------------
void UQHUDHitFeedbackComponent::SetCurrentBloodOpacity(float aBloodOpacity)
{
    // a script's bad number must not stick
    if (FMath::IsNaN(aBloodOpacity) || FMath::IsNaN(m_currentBloodOpacity) || aBloodOpacity == m_currentBloodOpacity) return;
    m_currentBloodOpacity = aBloodOpacity;
    // Without thresholds the new opacity is still kept, but the level stays as it was.
    if (m_opacityThreshholds.IsEmpty()) return;
    int32 level = 0;
    // The last threshold that passes decides, so the list must ascend. With 0.2, 0.5, 0.8 and an
    // opacity of 0.5 the level becomes 1, then 2, and 0.8 leaves it there.
    for (int32 i = 0; i < m_opacityThreshholds.Num(); ++i)
    {
        if (!(m_opacityThreshholds[i] > aBloodOpacity)) level = i + 1;
    }
    m_currentThresholdIndex = level;
    ReceiveTresholdChanged(level);
}

// ---------------------------------------------------------------------------------------------
// UQHUDHitFeedbackComponent::StepFeedback
// ---------------------------------------------------------------------------------------------
void UQHUDHitFeedbackComponent::StepFeedback(float deltaSeconds)
{
    if (m_currentBloodOpacity > 0.0f)
    {
        // An opacity of 0.5 at a speed of 2 loses 0.2 in a step of 0.1 seconds, leaving 0.3.
        const float faded = m_currentBloodOpacity - deltaSeconds * m_opacityReduceSpeed;
        m_currentBloodOpacity = FMath::IsFinite(faded) ? FMath::Clamp(faded, 0.0f, 1.0f) : 0.0f;
    }
    // With no thresholds last is -1 and both branches below fail, so the array is not read.
    const int32 index = m_currentThresholdIndex;
    const int32 last = m_opacityThreshholds.Num() - 1;
    // an index that content or a script left outside the bands moves toward them, never reads past them
    if (index > 0 && index - 1 <= last && m_opacityThreshholds[index - 1] >= m_currentBloodOpacity)
    {
        // The index is stored before the event, so a handler that asks for it reads the new level.
        m_currentThresholdIndex = index - 1;
        ReceiveTresholdChanged(m_currentThresholdIndex);
    }
    else if (index >= -1 && index < last && m_opacityThreshholds[index + 1] <= m_currentBloodOpacity)
    {
        m_currentThresholdIndex = index + 1;
        ReceiveTresholdChanged(m_currentThresholdIndex);
    }
}
