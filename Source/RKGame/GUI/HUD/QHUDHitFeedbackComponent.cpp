#include "GUI/HUD/QHUDHitFeedbackComponent.h"

IMPLEMENT_CLASS(UQHUDHitFeedbackComponent, "/Script/RKGame", CLASS_None)

void UQHUDHitFeedbackComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_opacityThreshholds", &UQHUDHitFeedbackComponent::m_opacityThreshholds, CPF_Edit);
    c.Property("m_currentBloodOpacity", &UQHUDHitFeedbackComponent::m_currentBloodOpacity, CPF_None);
    c.Property("m_opacityReduceSpeed", &UQHUDHitFeedbackComponent::m_opacityReduceSpeed, CPF_Edit);
    c.Property("m_currentThresholdIndex", &UQHUDHitFeedbackComponent::m_currentThresholdIndex, CPF_None);
}

void UQHUDHitFeedbackComponent::SetCurrentBloodOpacity(float aBloodOpacity)
{
    m_currentBloodOpacity = FMath::IsFinite(aBloodOpacity) ? FMath::Clamp(aBloodOpacity, 0.0f, 1.0f) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// UQHUDHitFeedbackComponent::StepFeedback
// ---------------------------------------------------------------------------------------------
void UQHUDHitFeedbackComponent::StepFeedback(float deltaSeconds)
{
    if (m_currentBloodOpacity > 0.0f) SetCurrentBloodOpacity(m_currentBloodOpacity - deltaSeconds * m_opacityReduceSpeed);
    const int32 index = m_currentThresholdIndex;
    const int32 last = m_opacityThreshholds.Num() - 1;
    // an index that content or a script left outside the bands moves toward them, never reads past them
    if (index > 0 && index - 1 <= last && m_opacityThreshholds[index - 1] >= m_currentBloodOpacity)
    {
        m_currentThresholdIndex = index - 1;
        ReceiveTresholdChanged(m_currentThresholdIndex);
    }
    else if (index >= -1 && index < last && m_opacityThreshholds[index + 1] <= m_currentBloodOpacity)
    {
        m_currentThresholdIndex = index + 1;
        ReceiveTresholdChanged(m_currentThresholdIndex);
    }
}
