// ABP_SampleFighterBase (/Script/RKGameContent.BP_SampleFighterBase): the script side of the sample
// rifle fighter, the parent of Content/Blueprints/Pawns/BP_SampleFighter.json (which gives it its mesh
// and spawn rule). It carries the fighter's shoot pattern (AQPawnAI::m_shootPattern, read by the shoot
// procedure and the rifle's AI refire): bursts of 5 shots close up down to 3 at 30 m and beyond, a pause
// of 0.8 s growing to 1.8 s, a hit chance of 0.55 falling to 0.3, and 0.12 s between two shots.
#pragma once

#include "AI/Pawns/QPawnAI.h"

class UCurveFloat;

class ABP_SampleFighterBase : public AQPawnAI
{
    DECLARE_CLASS(ABP_SampleFighterBase, AQPawnAI)

public:
    explicit ABP_SampleFighterBase(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The curves behind m_shootPattern, over the distance to the target in units.
    UCurveFloat* m_numShotsCurve = nullptr;
    UCurveFloat* m_pauseTimeCurve = nullptr;
    UCurveFloat* m_accuracyCurve = nullptr;
    UCurveFloat* m_refireIntervalCurve = nullptr;
};
