// AQPlayerCamera: the player's camera manager. Beside the engine's camera it stops and rescales the
// running shakes of a class, which the stamina feedback drives as the player tires, and turns the
// view by a weapon's recoil.
#pragma once

#include "GameFramework/PlayerCameraManager.h"

class AQPlayerCamera : public APlayerCameraManager
{
    DECLARE_CLASS(AQPlayerCamera, APlayerCameraManager)

public:
    using Super::Super;

    void StopCameraShakeOfClass(TSubclassOf<UCameraShake> shake) { StopAllInstancesOfCameraShake(shake); }
    // The new scale for every running shake of the class.
    void SetCameraShakeScale(TSubclassOf<UCameraShake> shake, float scale);
    // A weapon's recoil turns the view: the step is added to the owning controller's rotation.
    void AddRecoilInput(const FRotator& step);
};
