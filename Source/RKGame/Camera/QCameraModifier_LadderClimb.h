// UQCameraModifier_LadderClimb: the view while the local player climbs a ladder. The view looks along a
// fixed rotation taken at the start of the climb, plus a look offset the player steers within limits
// (up and down, left and right separately). The ladder trait creates it once, enables it at each climb
// and disables it when the climb ends; it blends in and out over its alpha times.
#pragma once

#include "GameFramework/CameraModifier.h"

class UQCameraModifier_LadderClimb : public UCameraModifier
{
    DECLARE_CLASS(UQCameraModifier_LadderClimb, UCameraModifier)

public:
    using Super::Super;

    // pitch limits: largest offset up (X), down (Y); yaw limits: left (X), right (Y); degrees
    void SetTargets(const FVector2D& pitchLimits, const FVector2D& yawLimits);
    void SetBlendTimes(float blendInTime, float blendOutTime);
    void SetInitialRotation(const FRotator& rotation) { m_initialRotation = rotation; }
    // The look input of this frame (pitch up/down, yaw left/right).
    void UpdateViewRotation(const FRotator& viewRotationInput) { m_viewRotationInput = viewRotationInput; }

    void AddedToCamera(APlayerCameraManager* camera) override;
    using UCameraModifier::ModifyCamera;
    bool ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV) override;
    // Every climb starts again from the initial rotation and blends in.
    void EnableModifier() override;

    const FRotator& GetCurrentRotation() const { return m_currentRotation; }

private:
    FRotator m_currentRotation = FRotator::ZeroRotator;    // the accumulated look offset
    FRotator m_initialRotation = FRotator::ZeroRotator;    // the view rotation on the ladder
    FVector2D m_pitchLimits = FVector2D::ZeroVector;
    FVector2D m_yawLimits = FVector2D::ZeroVector;
    FRotator m_viewRotationInput = FRotator::ZeroRotator;  // the frame's look input
};
