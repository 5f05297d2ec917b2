// FAlphaBlend: a value moving from a begin value to a desired value over a blend time, with an easing
// curve. Montages keep two as assets settings (blend in, blend out) and every playing montage instance
// drives its weight with one, so the engine's blend timing lives in one place.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum class EAlphaBlendOption : uint8
{
    Linear,
    Cubic,
    HermiteCubic,
    Sinusoidal,
};
DECLARE_ENUM(EAlphaBlendOption)

struct FAlphaBlend
{
    DECLARE_STRUCT(FAlphaBlend)
public:
    static void DeclareReflection(FClassBuilder& c);

    explicit FAlphaBlend(float blendTime = 0.2f);
    // The other's option with another time (the montage's blend-out shape over a caller's time).
    FAlphaBlend(const FAlphaBlend& other, float blendTime);

    // settings
    float GetBlendTime() const { return BlendTime; }
    // Negative times count as 0. The running blend restarts from its current value with the new time.
    void SetBlendTime(float blendTime);
    EAlphaBlendOption GetBlendOption() const { return BlendOption; }
    void SetBlendOption(EAlphaBlendOption option) { BlendOption = option; }

    // running state
    // Starts a blend from begin to desired (complete at once when the blend time is 0 or they are equal).
    void SetValueRange(float begin, float desired);
    // Starts a blend from the current value to desired.
    void SetDesiredValue(float desired) { SetValueRange(m_blendedValue, desired); }
    float GetBeginValue() const { return m_beginValue; }
    float GetDesiredValue() const { return m_desiredValue; }
    float GetBlendedValue() const { return m_blendedValue; }
    // Linear progress of the running blend, 0..1.
    float GetAlpha() const { return m_alphaLinear; }
    float GetBlendTimeRemaining() const { return m_blendTimeRemaining; }
    bool IsComplete() const { return m_blendTimeRemaining <= 0.0f; }
    // Advances the blend; returns the time of the step the blend did not use (after it completed).
    float Update(float deltaTime);

    bool operator==(const FAlphaBlend& other) const { return BlendTime == other.BlendTime && BlendOption == other.BlendOption; }

    // reflected settings, public as in the asset's property view
    EAlphaBlendOption BlendOption = EAlphaBlendOption::Linear;
    float BlendTime = 0.2f;

private:
    void RefreshBlendedValue();

    float m_beginValue = 0.0f;
    float m_desiredValue = 1.0f;
    float m_blendedValue = 0.0f;
    float m_alphaLinear = 1.0f;
    float m_blendTimeRemaining = 0.0f;
};
