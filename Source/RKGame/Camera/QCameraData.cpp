/*
 * Exposes the asset's tuning values to the reflection system under their member names, all of them
 * editable, so that an asset can replace the defaults the header gives.
 */
#include "Camera/QCameraData.h"

#include "Engine/Curves/CurveFloat.h"

IMPLEMENT_CLASS(UQCameraData, "/Script/RKGame", CLASS_None)

void UQCameraData::DeclareReflection(FClassBuilder& c)
{
    // The strings match the content's spelling, with "Aming" in these entries and "Aiming" in the
    // acceleration ones. Saved values are found by name, so a corrected spelling would no longer
    // match them.
    c.Property("m_turnLRModifier", &UQCameraData::m_turnLRModifier, CPF_Edit);
    c.Property("m_turnUDModifier", &UQCameraData::m_turnUDModifier, CPF_Edit);
    c.Property("m_turnLRModifierWhileAming", &UQCameraData::m_turnLRModifierWhileAming, CPF_Edit);
    c.Property("m_turnUDModifierWhileAming", &UQCameraData::m_turnUDModifierWhileAming, CPF_Edit);
    c.Property("m_cameraEaseIn", &UQCameraData::m_cameraEaseIn, CPF_Edit);
    c.Property("m_cameraEaseOut", &UQCameraData::m_cameraEaseOut, CPF_Edit);
    c.Property("m_cameraEaseInWhileAming", &UQCameraData::m_cameraEaseInWhileAming, CPF_Edit);
    c.Property("m_cameraEaseOutWhileAming", &UQCameraData::m_cameraEaseOutWhileAming, CPF_Edit);
    // With the default thresholds of 1.0 In and 0.35 Out, acceleration begins only with the stick
    // fully over and then lasts until the deflection drops under 0.35.
    c.Property("m_cameraRotationAccelCurve", &UQCameraData::m_cameraRotationAccelCurve, CPF_Edit);
    c.Property("m_cameraRotationAccelThresholdIn", &UQCameraData::m_cameraRotationAccelThresholdIn, CPF_Edit);
    c.Property("m_cameraRotationAccelThresholdOut", &UQCameraData::m_cameraRotationAccelThresholdOut, CPF_Edit);
    c.Property("m_cameraRotationAccelCurveWhileAiming", &UQCameraData::m_cameraRotationAccelCurveWhileAiming, CPF_Edit);
    c.Property("m_cameraRotationAccelThresholdInWhileAiming", &UQCameraData::m_cameraRotationAccelThresholdInWhileAiming, CPF_Edit);
    c.Property("m_cameraRotationAccelThresholdOutWhileAiming", &UQCameraData::m_cameraRotationAccelThresholdOutWhileAiming, CPF_Edit);
}
