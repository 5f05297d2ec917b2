/*
 * Moves a value from a begin to a desired value over BlendTime. SetValueRange arms the blend,
 * Update counts the remaining time down, and RefreshBlendedValue turns linear progress into the
 * eased value. The remaining time decides completion, so it and m_alphaLinear are set together.
 */
#include "Animation/AlphaBlend.h"

#include "Core/Math/UnrealMathUtility.h"

#include <cmath>

IMPLEMENT_ENUM(EAlphaBlendOption, "/Script/Engine", Linear, Cubic, HermiteCubic, Sinusoidal)
IMPLEMENT_STRUCT(FAlphaBlend, "/Script/Engine")

void FAlphaBlend::DeclareReflection(FClassBuilder& c)
{
    c.Property("BlendOption", &FAlphaBlend::BlendOption, CPF_Edit);
    c.Property("BlendTime", &FAlphaBlend::BlendTime, CPF_Edit);
}

FAlphaBlend::FAlphaBlend(float blendTime) : BlendTime(FMath::Max(blendTime, 0.0f)) {}

FAlphaBlend::FAlphaBlend(const FAlphaBlend& other, float blendTime)
    : BlendOption(other.BlendOption), BlendTime(FMath::Max(blendTime, 0.0f))
{
}

void FAlphaBlend::SetBlendTime(float blendTime)
{
    BlendTime = FMath::Max(blendTime, 0.0f);
    SetValueRange(m_blendedValue, m_desiredValue);
}

void FAlphaBlend::SetValueRange(float begin, float desired)
{
    m_beginValue = begin;
    m_desiredValue = desired;
    // A zero BlendTime leaves nothing remaining, so Update returns early and does not divide by
    // it.
    if (BlendTime > 0.0f && begin != desired)
    {
        m_alphaLinear = 0.0f;
        m_blendTimeRemaining = BlendTime;
    }
    else
    {
        m_alphaLinear = 1.0f;
        m_blendTimeRemaining = 0.0f;
    }
    RefreshBlendedValue();
}

float FAlphaBlend::Update(float deltaTime)
{
    if (m_blendTimeRemaining <= 0.0f) return deltaTime;
    float unused = 0.0f;
    // With 0.05 s remaining, a step of 0.08 completes the blend and hands 0.03 back to the caller.
    if (deltaTime >= m_blendTimeRemaining)
    {
        unused = deltaTime - m_blendTimeRemaining;
        m_blendTimeRemaining = 0.0f;
        m_alphaLinear = 1.0f;
    }
    else
    {
        m_blendTimeRemaining -= deltaTime;
        m_alphaLinear = FMath::Clamp(1.0f - m_blendTimeRemaining / BlendTime, 0.0f, 1.0f);
    }
    RefreshBlendedValue();
    return unused;
}

void FAlphaBlend::RefreshBlendedValue()
{
    // At progress 0.5, Linear, HermiteCubic and Sinusoidal give 0.5 and Cubic 0.125; at 0.25
    // HermiteCubic gives 0.15625.
    const float a = m_alphaLinear;
    float shaped = a;
    switch (BlendOption)
    {
    case EAlphaBlendOption::Linear: shaped = a; break;
    case EAlphaBlendOption::Cubic: shaped = a * a * a; break;
    case EAlphaBlendOption::HermiteCubic: shaped = a * a * (3.0f - 2.0f * a); break;
    case EAlphaBlendOption::Sinusoidal: shaped = 0.5f - 0.5f * std::cos(a * 3.14159265f); break;
    }
    // A complete blend yields the desired value itself, free of rounding from the interpolation.
    m_blendedValue = (a >= 1.0f) ? m_desiredValue : m_beginValue + (m_desiredValue - m_beginValue) * shaped;
}
