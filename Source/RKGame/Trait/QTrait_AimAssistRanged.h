// UQTrait_AimAssistRanged: a player pawn's ranged aim-assist trait. What the game asks of it so far is
// its choice of target: the pawn the owner's view points at most closely, within reach and in sight.
#pragma once

#include "Trait/QTrait.h"

class AActor;

class UQTrait_AimAssistRanged : public UQTrait
{
    DECLARE_CLASS(UQTrait_AimAssistRanged, UQTrait)

public:
    explicit UQTrait_AimAssistRanged(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The living pawn of another team nearest to the owner's view direction, within
    // m_maxTargetDistance and m_maxTargetAngle and in sight; none if none (or without an owner).
    virtual AQPawn* FindBestTarget() const;
    // Whether nothing that blocks sight lies between the viewer's eyes and the target's eyes or centre.
    static bool HasLineOfSight(const AQPawn* viewer, const AActor* target);

    float m_maxTargetDistance = 5000.0f;  // units
    float m_maxTargetAngle = 10.0f;       // degrees off the view direction
};
