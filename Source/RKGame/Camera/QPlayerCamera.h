// AQPlayerCamera: the player's camera manager. Beside the engine's camera it stops and rescales the
// running shakes of a class, which the stamina feedback drives as the player tires, and turns the
// view by a weapon's recoil. It also keeps the name of a custom post-process the game asks for (fury
// mode), with its blend weight.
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

    // ---- custom post-process ---------------------------------------------------------------
    // Shows the named post-process at the blend weight (clamped to 0..1).
    void SetCustomPostProcess(FName postProcessName, float blendWeight);
    // The post-process shown; none while its blend weight is 0.
    FName GetCustomPostProcessName() const { return m_customPostProcessBlendWeight > 0.0f ? m_customPostProcessName : NAME_None; }
    float GetCustomPostProcessBlendWeight() const { return m_customPostProcessBlendWeight; }
    void ResetCustomPostProcess();

private:
    FName m_customPostProcessName;
    float m_customPostProcessBlendWeight = 0.0f;
};
