#include "Camera/QPlayerCamera.h"

IMPLEMENT_CLASS(AQPlayerCamera, "/Script/RKGame", CLASS_None)

void AQPlayerCamera::SetCameraShakeScale(TSubclassOf<UCameraShake> shake, float scale)
{
    for (FActiveCameraShake& active : ActiveCameraShakes)
    {
        if (active.ShakeClass == shake) active.Scale = scale;
    }
}
