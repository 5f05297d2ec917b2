// UQCameraData: the tuning of the player's view rotation, an asset the player controller names and hands
// to its camera: how fast the camera eases into and out of a turn, and how the right stick accelerates
// the turn once it has been held far enough over for a while (with and without aiming). The turn-rate
// factors are data of the asset for the input code; the camera itself does not read them.
#pragma once

#include "Engine/DataAsset.h"

class UCurveFloat;

class UQCameraData : public UDataAsset
{
    DECLARE_CLASS(UQCameraData, UDataAsset)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // turn-rate factors (names as the content spells them)
    float m_turnLRModifier = 1.1f;
    float m_turnUDModifier = 1.0f;
    float m_turnLRModifierWhileAming = 1.1f;
    float m_turnUDModifierWhileAming = 1.0f;

    // interpolation speeds of the frame's turn: toward a larger turn (in) and a smaller one (out)
    float m_cameraEaseIn = 15.0f;
    float m_cameraEaseOut = 30.0f;
    float m_cameraEaseInWhileAming = 15.0f;
    float m_cameraEaseOutWhileAming = 30.0f;

    // stick acceleration: turn factor by seconds held past the threshold; starts at deflection In (0..1)
    // and stops below Out
    UCurveFloat* m_cameraRotationAccelCurve = nullptr;
    float m_cameraRotationAccelThresholdIn = 1.0f;
    float m_cameraRotationAccelThresholdOut = 0.35f;
    UCurveFloat* m_cameraRotationAccelCurveWhileAiming = nullptr;
    float m_cameraRotationAccelThresholdInWhileAiming = 1.0f;
    float m_cameraRotationAccelThresholdOutWhileAiming = 0.35f;
};
