// UCameraModifier_CameraShake: the camera modifier that holds a camera's playing shakes. The camera
// manager hands every shake it is asked to play to its shake modifier; each frame the modifier runs down
// the shakes' oscillation and drops the shakes whose oscillation and camera animation have ended.
#pragma once

#include "GameFramework/CameraModifier.h"
#include "GameFramework/CameraShake.h"

class UCameraModifier_CameraShake : public UCameraModifier
{
    DECLARE_CLASS(UCameraModifier_CameraShake, UCameraModifier)

public:
    explicit UCameraModifier_CameraShake(const FObjectInitializer& init);

    void AddReferencedObjects(FReferenceCollector& collector) override;

    // Starts a shake of the class at the scale (and its camera animation through the camera); nothing
    // for no class or a scale that is not positive.
    virtual void AddCameraShake(TSubclassOf<UCameraShake> shakeClass, float scale,
                                ECameraAnimPlaySpace::Type playSpace = ECameraAnimPlaySpace::CameraLocal,
                                FRotator userPlaySpaceRot = FRotator::ZeroRotator);
    // Stops every playing shake of exactly the class, with its camera animation.
    virtual void RemoveAllCameraShakesOfClass(TSubclassOf<UCameraShake> shakeClass);

    using UCameraModifier::ModifyCamera;
    bool ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV) override;

    TArray<FActiveCameraShake> ActiveShakes;

protected:
    static bool IsShakeFinished(const FActiveCameraShake& shake);
    void StopShakeAnim(FActiveCameraShake& shake, bool bImmediate);
};
