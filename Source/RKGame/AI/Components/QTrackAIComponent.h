// UQTrackAIComponent: the living AI pawns around a player's pawn, kept by the player controller on
// the owning client (and in a standalone game) for the scripts and the tutorial's enemy check. The
// list is rebuilt every m_tickFrequency seconds; queries answer from the squared distances stored at
// the rebuild without touching the world. On a server the list stays empty.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class AQPawnAI;

struct FQTrackedAIEntry
{
    TWeakObjectPtr<AQPawnAI> m_ai;
    float m_distanceSquared = 0.0f;  // to the player's pawn at the rebuild
};

class UQTrackAIComponent : public UActorComponent
{
    DECLARE_CLASS(UQTrackAIComponent, UActorComponent)

public:
    explicit UQTrackAIComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnRegister() override;
    // Client or standalone: rebuilds the list once the interval is reached.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // The tracked AI still there whose squared distance is below range², and, for a height limit
    // above 0, whose height difference to the player's pawn is at most heightLimit.
    int32 GetNumberOfZombiesInRange(float range, float heightLimit) const;
    // Appends those same AI, in list order; outAiInRange is not emptied first.
    void GetZombiesInRange(float range, TArray<TWeakObjectPtr<AQPawnAI>>& outAiInRange, float heightLimit) const;
    const TArray<FQTrackedAIEntry>& GetTrackedAI() const { return m_trackedAI; }

    float m_maximumTrackingDistance = 100000.0f;  // editable
    float m_tickFrequency = 0.2f;                 // editable, seconds between rebuilds

private:
    bool PassesQuery(const FQTrackedAIEntry& entry, float rangeSquared, float heightLimit) const;
    // |player pawn height - AI height|; -1 without a player controller, its pawn or the AI.
    float GetHeightDifference(const AQPawnAI* ai) const;
    void RebuildTrackedAI();

    float m_maximumTrackingDistanceSquared = 0.0f;
    TArray<FQTrackedAIEntry> m_trackedAI;
    float m_updateInterval = 0.2f;
    float m_timeSinceUpdate = 0.2f;
};
