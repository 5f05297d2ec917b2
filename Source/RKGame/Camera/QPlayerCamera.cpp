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
