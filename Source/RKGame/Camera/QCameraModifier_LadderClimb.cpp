/*
 * Replaces the view rotation with a fixed base rotation plus an offset that adds up the look input
 * frame by frame. Until Alpha reaches 1 the incoming view passes through and no input is added;
 * after that the offset is clamped and applied, and during disabling it only shrinks. Limits, base
 * rotation and blend times have to be set before they are needed here.
 */
#include "Camera/QCameraModifier_LadderClimb.h"

IMPLEMENT_CLASS(UQCameraModifier_LadderClimb, "/Script/RKGame", CLASS_None)

void UQCameraModifier_LadderClimb::SetTargets(const FVector2D& pitchLimits, const FVector2D& yawLimits)
{
    m_pitchLimits = pitchLimits;
    m_yawLimits = yawLimits;
}

void UQCameraModifier_LadderClimb::SetBlendTimes(float blendInTime, float blendOutTime)
{
    AlphaInTime = blendInTime;
    AlphaOutTime = blendOutTime;
}

void UQCameraModifier_LadderClimb::AddedToCamera(APlayerCameraManager* camera)
{
    Super::AddedToCamera(camera);
    m_viewRotationInput = FRotator::ZeroRotator;
}

void UQCameraModifier_LadderClimb::EnableModifier()
{
    Super::EnableModifier();
    // A climb that starts while the last one is still blending out would otherwise inherit its
    // partial Alpha and its offset.
    Alpha = 0.0f;
    m_currentRotation = FRotator::ZeroRotator;
}

bool UQCameraModifier_LadderClimb::ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV)
{
    UpdateAlpha(deltaTime);
    const bool blendingIn = !bPendingDisable && Alpha < 1.0f;
    if (!blendingIn)
    {
        if (!bPendingDisable)
        {
            // Limits are positive sizes and the lower one is negated here: yaw limits of (60, 45)
            // allow -60 to 45 degrees. Pitch swaps the two, as its X is the upper bound.
            m_currentRotation.Yaw = FMath::Clamp(m_viewRotationInput.Yaw + m_currentRotation.Yaw, -m_yawLimits.X, m_yawLimits.Y);
            m_currentRotation.Pitch = FMath::Clamp(m_viewRotationInput.Pitch + m_currentRotation.Pitch, -m_pitchLimits.Y, m_pitchLimits.X);
        }
        // while disabling the offset shrinks by Alpha each frame on top of the blend
        m_currentRotation = m_currentRotation * Alpha;
        inOutPOV.Rotation = m_initialRotation + m_currentRotation;
    }
    if (bPendingDisable && Alpha <= 0.0f) DisableModifier(true);
    return false;
}
