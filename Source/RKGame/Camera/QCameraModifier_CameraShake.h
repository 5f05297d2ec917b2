// UQCameraModifier_CameraShake: the player camera's shake modifier. Beside the engine's it lets a feature
// end or rescale the first playing shake of a class (the stamina feedback as the player tires or recovers).
#pragma once

#include "GameFramework/CameraModifier_CameraShake.h"

class UQCameraModifier_CameraShake : public UCameraModifier_CameraShake
{
    DECLARE_CLASS(UQCameraModifier_CameraShake, UCameraModifier_CameraShake)

public:
    using Super::Super;

    // The first playing shake of exactly the class stops its camera animation at once and oscillates
    // only for the class's blend-out time more. Nothing for a class that is not a shake class.
    virtual void BlendOutCameraShake(TSubclassOf<UCameraShake> shakeClass);
    // The new scale of the first playing shake of exactly the class.
    virtual void SetCameraShakeScale(TSubclassOf<UCameraShake> shakeClass, float scale);

private:
    FActiveCameraShake* FindFirstShake(const UClass* shakeClass);
};
