// UQCameraModifier_QTE: the view during a struggle. The struggle trait writes the view rotation it wants
// every tick; while that rotation is not zero it replaces the view's pitch and yaw (roll stays).
#pragma once

#include "GameFramework/CameraModifier.h"

class UQCameraModifier_QTE : public UCameraModifier
{
    DECLARE_CLASS(UQCameraModifier_QTE, UCameraModifier)

public:
    using Super::Super;

    void AddedToCamera(APlayerCameraManager* camera) override;
    using UCameraModifier::ModifyCamera;
    bool ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV) override;

    // The struggle view rotation, written by the struggle trait; zero leaves the view alone.
    FRotator m_rotation = FRotator::ZeroRotator;
};
