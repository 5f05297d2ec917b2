// UQTrackAIComponent: the AI pawns a player controller keeps track of, with the squared distance and
// height difference measured when they were last tracked. So far the query the tutorial's enemy check
// asks; the tracking itself comes with the AI agents (Track fills the list until then).
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class AQPawnAI;

struct FQTrackedAI
{
    TWeakObjectPtr<AQPawnAI> m_pawn;
    float m_distanceSq = 0.0f;
    float m_heightDifference = 0.0f;
};

class UQTrackAIComponent : public UActorComponent
{
    DECLARE_CLASS(UQTrackAIComponent, UActorComponent)

public:
    using Super::Super;

    // Appends the tracked pawns whose squared distance is below radius², and, for a height limit
    // above 0, whose height difference does not exceed it. Pawns that are gone are skipped.
    void GetZombiesInRange(float radius, TArray<AQPawnAI*>& outPawns, float heightLimit) const;
    // Records (or updates) a pawn's measurements.
    void Track(AQPawnAI* pawn, float distanceSq, float heightDifference);
    void ClearTracked() { m_tracked.Reset(); }

private:
    TArray<FQTrackedAI> m_tracked;
};
