/*
 * Overwrites the view's pitch and yaw with an externally written rotation for as long as that
 * rotation is not near zero. Alpha does not weight the result; it only times when a pending
 * disable completes.
 */
#include "Camera/QCameraModifier_QTE.h"

IMPLEMENT_CLASS(UQCameraModifier_QTE, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float QTECameraZeroTolerance = 0.0001f;  // degrees
}

void UQCameraModifier_QTE::AddedToCamera(APlayerCameraManager* camera)
{
    Super::AddedToCamera(camera);
    m_rotation = FRotator::ZeroRotator;
}

bool UQCameraModifier_QTE::ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV)
{
    // Normalizing first makes 360 degrees count as zero. Roll takes part in this test although it
    // is never copied to the view.
    const bool isZero = FMath::Abs(FRotator::NormalizeAxis(m_rotation.Pitch)) <= QTECameraZeroTolerance &&
                        FMath::Abs(FRotator::NormalizeAxis(m_rotation.Yaw)) <= QTECameraZeroTolerance &&
                        FMath::Abs(FRotator::NormalizeAxis(m_rotation.Roll)) <= QTECameraZeroTolerance;
    if (!isZero)
    {
        inOutPOV.Rotation.Pitch = m_rotation.Pitch;
        inOutPOV.Rotation.Yaw = m_rotation.Yaw;
    }
    UpdateAlpha(deltaTime);
    if (bPendingDisable && Alpha <= 0.0f) DisableModifier(true);
    return false;
}
