/*
 * Builds the fighter's shooting pattern from four curves over the distance to the target. The
 * constructor creates each curve as a subobject and then points m_shootPattern at the same
 * objects, so the pattern reads the keys that are edited on the curves.
 */
#include "Pawns/BP_SampleFighterBase.h"

#include "Engine/Curves/CurveFloat.h"

IMPLEMENT_CLASS(ABP_SampleFighterBase, "/Script/RKGameContent", CLASS_None)

namespace
{
UCurveFloat* MakeFighterCurve(UObject& owner, const char* name, float nearValue, float farValue)
{
    // Default subobjects can be created only while the owner is being constructed, and each needs
    // a name of its own within it.
    UCurveFloat* curve = owner.CreateDefaultSubobject<UCurveFloat>(name);
    curve->FloatCurve.AddKey(0.0f, nearValue);
    curve->FloatCurve.AddKey(3000.0f, farValue);
    return curve;
}
}

ABP_SampleFighterBase::ABP_SampleFighterBase(const FObjectInitializer& init) : Super(init)
{
    // 5.9 truncates to 5 shots close up, 3 at 30 m
    m_numShotsCurve = MakeFighterCurve(*this, "ShootPatternNumShots", 5.9f, 3.0f);
    // The pause grows with distance: 0.8 close up, 1.3 halfway at 1500 and 1.8 at 3000.
    m_pauseTimeCurve = MakeFighterCurve(*this, "ShootPatternPauseTime", 0.8f, 1.8f);
    m_accuracyCurve = MakeFighterCurve(*this, "ShootPatternAccuracy", 0.55f, 0.3f);
    // Both keys are equal, so the refire interval is the same at any distance.
    m_refireIntervalCurve = MakeFighterCurve(*this, "ShootPatternRefireInterval", 0.12f, 0.12f);
    m_shootPattern.m_numShotsOverDistance = m_numShotsCurve;
    m_shootPattern.m_pauseTimeOverDistance = m_pauseTimeCurve;
    m_shootPattern.m_accuracyOverDistance = m_accuracyCurve;
    m_shootPattern.m_refireIntervalOverDistance = m_refireIntervalCurve;
}

void ABP_SampleFighterBase::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleFighterBase;
    c.Property("m_numShotsCurve", &T::m_numShotsCurve, CPF_Edit | CPF_InstancedReference);
    c.Property("m_pauseTimeCurve", &T::m_pauseTimeCurve, CPF_Edit | CPF_InstancedReference);
    c.Property("m_accuracyCurve", &T::m_accuracyCurve, CPF_Edit | CPF_InstancedReference);
    c.Property("m_refireIntervalCurve", &T::m_refireIntervalCurve, CPF_Edit | CPF_InstancedReference);
}
