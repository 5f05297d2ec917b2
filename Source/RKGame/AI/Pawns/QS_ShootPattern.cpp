/*
 * Turns a target's distance into burst length, pause, accuracy and refire interval by sampling one
 * curve for each. The getters change no state and follow the same path: a missing curve gives a
 * fixed default, otherwise the sample is forced into its range. A NaN sample is replaced before it
 * reaches the caller.
 */
#include "AI/Pawns/QS_ShootPattern.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Engine/Curves/CurveFloat.h"

IMPLEMENT_STRUCT(FQS_ShootPattern, "/Script/RKGame")

void FQS_ShootPattern::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_numShotsOverDistance", &FQS_ShootPattern::m_numShotsOverDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_pauseTimeOverDistance", &FQS_ShootPattern::m_pauseTimeOverDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_accuracyOverDistance", &FQS_ShootPattern::m_accuracyOverDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_refireIntervalOverDistance", &FQS_ShootPattern::m_refireIntervalOverDistance, CPF_Edit | CPF_BlueprintVisible);
}

int32 FQS_ShootPattern::GetNumShots(float distance) const
{
    if (!m_numShotsOverDistance) return 1;
    const float value = m_numShotsOverDistance->GetFloatValue(distance);
    // a broken curve value (NaN) counts as the smallest burst
    if (!(value >= 1.0f)) return 1;
    // The cap comes before the cast because converting a float beyond the int32 range is
    // undefined. The cast drops the fraction, so 3.9 gives 3.
    if (value >= 100.0f) return 100;
    return static_cast<int32>(value);
}

float FQS_ShootPattern::GetPauseTime(float distance) const
{
    if (!m_pauseTimeOverDistance) return 1.0f;
    const float value = m_pauseTimeOverDistance->GetFloatValue(distance);
    // Only NaN differs from itself; it gets the same answer as a missing curve.
    return value == value ? FMath::Clamp(value, 0.0f, 10.0f) : 1.0f;
}

float FQS_ShootPattern::GetAccuracy(float distance) const
{
    if (!m_accuracyOverDistance) return 0.5f;
    const float value = m_accuracyOverDistance->GetFloatValue(distance);
    return value == value ? FMath::Clamp(value, 0.0f, 1.0f) : 0.5f;
}

float FQS_ShootPattern::GetRefireInterval(float distance) const
{
    if (!m_refireIntervalOverDistance) return 0.5f;
    const float value = m_refireIntervalOverDistance->GetFloatValue(distance);
    return value == value ? FMath::Clamp(value, 0.0f, 10.0f) : 0.5f;
}
