#include "Camera/QPlayerCamera.h"

#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(AQPlayerCamera, "/Script/RKGame", CLASS_None)

void AQPlayerCamera::SetCameraShakeScale(TSubclassOf<UCameraShake> shake, float scale)
{
    for (FActiveCameraShake& active : ActiveCameraShakes)
    {
        if (active.ShakeClass == shake) active.Scale = scale;
    }
}

void AQPlayerCamera::AddRecoilInput(const FRotator& step)
{
    APlayerController* controller = GetOwningPlayerController();
    if (controller) controller->SetControlRotation(controller->GetControlRotation() + step);
}

void AQPlayerCamera::SetCustomPostProcess(FName postProcessName, float blendWeight)
{
    m_customPostProcessName = postProcessName;
    // a weight that is no number shows nothing rather than anything
    m_customPostProcessBlendWeight = FMath::IsFinite(blendWeight) ? FMath::Clamp(blendWeight, 0.0f, 1.0f) : 0.0f;
}

void AQPlayerCamera::ResetCustomPostProcess()
{
    m_customPostProcessName = NAME_None;
    m_customPostProcessBlendWeight = 0.0f;
}
