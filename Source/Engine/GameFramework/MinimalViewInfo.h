// FMinimalViewInfo: one point of view as the camera code passes it around: where the eye is, where it
// looks, how wide, and whether the projection is perspective or orthographic. Camera components fill
// it, camera modifiers change it, the camera manager caches it and the canvas projects through it.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/PostProcessSettings.h"

namespace ECameraProjectionMode
{
enum Type : uint8
{
    Perspective,
    Orthographic,
};
}

struct FMinimalViewInfo
{
    DECLARE_STRUCT(FMinimalViewInfo)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Equal within the usual small tolerances (location and angles).
    bool Equals(const FMinimalViewInfo& other) const;
    // Moves this view toward other by weight (0 keeps this, 1 becomes other); rotation takes the short way.
    void BlendViewInfo(const FMinimalViewInfo& other, float weight);
    // Horizontal half-angle tangent of the perspective (FOV is the horizontal field of view).
    float GetHalfFOVTangent() const;

    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    float FOV = 90.0f;                 // degrees, horizontal
    float OrthoWidth = 512.0f;         // world units across the view, orthographic only
    float OrthoNearClipPlane = 0.0f;
    float OrthoFarClipPlane = 10000.0f;
    float AspectRatio = 1.33333333f;   // width / height
    bool bConstrainAspectRatio = false;
    ECameraProjectionMode::Type ProjectionMode = ECameraProjectionMode::Perspective;
    // How much the view's post-process settings count (the settings themselves belong to the renderer).
    float PostProcessBlendWeight = 0.0f;
    FPostProcessSettings PostProcessSettings;
};
