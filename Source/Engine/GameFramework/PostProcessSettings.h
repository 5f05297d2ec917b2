// FPostProcessSettings: the look a view is rendered with. The renderer is not ours; the game only picks
// and copies these settings, so they are plain values, and only those the game's content sets.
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
    float ColorSaturation = 1.0f;    // 0 grey, 1 unchanged
};
