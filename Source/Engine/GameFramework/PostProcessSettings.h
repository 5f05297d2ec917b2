// FPostProcessSettings: the look a view is rendered with (bloom, vignette, colour grading). The renderer
// is not ours; the game picks, copies and blends these settings, so they are kept as plain values.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"
#include "CoreUObject/CoreUObject.h"

struct FPostProcessSettings
{
    DECLARE_STRUCT(FPostProcessSettings)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool operator==(const FPostProcessSettings& other) const = default;

    float BloomIntensity = 0.675f;
    float VignetteIntensity = 0.4f;
    float SceneFringeIntensity = 0.0f;
    float ColorSaturation = 1.0f;    // 0 grey, 1 unchanged
    float ColorContrast = 1.0f;
    float ColorGain = 1.0f;
    FVector SceneColorTint = FVector(1.0f, 1.0f, 1.0f);
};
