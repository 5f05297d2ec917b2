/*
 * Finds the first entry in the engine's list of active shakes whose class matches exactly and
 * changes it in place; the engine's own shake update then plays out the shortened time or the new
 * scale.
 */
#include "Camera/QCameraModifier_CameraShake.h"

#include "GameFramework/CameraAnim.h"
#include "GameFramework/PlayerCameraManager.h"

IMPLEMENT_CLASS(UQCameraModifier_CameraShake, "/Script/RKGame", CLASS_None)

FActiveCameraShake* UQCameraModifier_CameraShake::FindFirstShake(const UClass* shakeClass)
{
    for (FActiveCameraShake& shake : ActiveShakes)
    {
        if (shake.ShakeClass.Get() == shakeClass) return &shake;
    }
    return nullptr;
}

void UQCameraModifier_CameraShake::BlendOutCameraShake(TSubclassOf<UCameraShake> shakeClass)
{
    const UCameraShake* defaults = shakeClass.GetDefaultObject();
    if (!defaults) return;
    FActiveCameraShake* shake = FindFirstShake(shakeClass.Get());
    if (!shake) return;
    // The animation is stopped by its asset, so other running instances of the same CamAnim on
    // this camera end too.
    if (shake->AnimInst && !shake->AnimInst->bStopping && CameraOwner)
        CameraOwner->StopAllInstancesOfCameraAnim(shake->AnimInst->CamAnim, true);
    // A negative time means an endless oscillation to the engine, hence the floor of 0.
    shake->OscillatorTimeRemaining = FMath::Max(defaults->OscillationBlendOutTime, 0.0f);
}

void UQCameraModifier_CameraShake::SetCameraShakeScale(TSubclassOf<UCameraShake> shakeClass, float scale)
{
    if (FActiveCameraShake* shake = FindFirstShake(shakeClass.Get())) shake->Scale = scale;
}
