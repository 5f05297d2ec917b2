// UQAIThreatManager: the AI world's register of hazards, short-lived dangerous boxes such as a thrown
// explosive, each with a centre, a half size and the world time at which it goes off. Scripts register
// a hazard when the danger arises and may move its end time later. The AI hears of a hazard three ways:
// the AI pawns inside it get the new-threat behaviour event at registration; the strategic points of the
// combat zones inside it carry a raised hazard count while it lives; and m_hazardReactionLeadTime before
// its end the AI pawns inside it start their in-hazard trait with an escape direction found by traces.
// The AI world finds the one manager among its components at start-up. Server only, game thread.
#pragma once

#include "Core/Math/Box.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"
#include "Engine/ActorComponent.h"

class AQAICombatZone;
class AQGameReplicationInfo;
class AQPawnAI;
struct FHitResult;

// One hazard. A script gives m_timeWhenExplode as seconds from now; the manager keeps the world time.
struct FQHazard
{
    DECLARE_STRUCT(FQHazard)
public:
    static void DeclareReflection(FClassBuilder& c);
    // From m_location minus m_radius to m_location plus m_radius on every axis.
    FBox GetBox() const { return FBox(m_location - FVector(m_radius), m_location + FVector(m_radius)); }

    float m_radius = 0.0f;  // half the edge of the box
    FVector m_location = FVector::ZeroVector;
    float m_timeWhenExplode = 0.0f;
    int32 m_id = 0;
    FString m_debugName;  // who registered it
};

enum class QEHazardInteractionRefrenceChange : uint8
{
    Invalid = 0,
    Increment = 1,
    Decrement = 2,
};

class UQAIThreatManager : public UActorComponent
{
    DECLARE_CLASS(UQAIThreatManager, UActorComponent)

public:
    explicit UQAIThreatManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script entry points: the AI world of worldContext's game mode keeps the manager ----
    // Registers hazard (m_timeWhenExplode in seconds from now) under the name of worldContext: its id,
    // -1 without world, game mode, AI world or manager. A non-finite location or time, a negative
    // radius or an end already past is logged and registers nothing (-1).
    static int32 RegisterNewHazard(UObject* worldContext, FQHazard hazard);
    // The hazard of id ends newPendingDestruction seconds from now; false without a manager, for an id
    // no live hazard has, and (logged) for a time that is not finite or lies in the past.
    static bool UpdateHazard(UObject* worldContext, int32 id, float newPendingDestruction);
    static UQAIThreatManager* GetInstance(const UObject* worldContext);

    // Gives the hazard the next id and its end as world time, counts it on the strategic points and
    // tells the AI pawns inside it; its id.
    int32 AddHazard(FQHazard hazard);
    // Whether some live hazard's box holds box strictly (both its corners inside on all three axes).
    bool IsCoveredByThreatZone(const FBox& box) const;
    // The first live hazard whose box holds box strictly; null when none does.
    const FQHazard* FindCoveringHazard(const FBox& box) const;
    const TArray<FQHazard>& GetHazards() const { return m_hazards; }

    // Runs the hazard ends that fall due within m_hazardReactionLeadTime; draws the debug view.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // The strategic points of every combat zone of the AI world inside the hazard's box.
    void NotifyHazardInteraction(const FQHazard& hazard, QEHazardInteractionRefrenceChange change);
    static void ChangeStrategicPointHazardCounts(AQAICombatZone* zone, const FBox& box, QEHazardInteractionRefrenceChange change);
    // The new-threat behaviour event for every AI pawn in the hazard's box.
    void NotifyPawnsOfNewHazard(const FQHazard& hazard);
    // The in-hazard trait for every AI pawn in the hazard's box.
    void ReactToHazardEnd(const AQGameReplicationInfo* gameState, const FQHazard& hazard);
    // Starts the pawn's QTrait_InHazard, unless it runs already, with the escape direction.
    void StartInHazardTrait(AQPawnAI* pawn, const FQHazard& hazard);
    // A unit direction away from the hazard's centre, the first clear one (or the longest trace) of up
    // to nine yaw offsets around straight away; zero when no trace gets anywhere.
    FVector FindEscapeDirection(const AQPawnAI* pawn, const FQHazard& hazard) const;
    void RateEscapeTrace(const FHitResult& hit, float& r_bestDistanceSquared, FVector& r_direction, const FVector& start) const;

    // The hazard debug view (UQCheatManager::ToggleDebugAIHazards), off at start.
    static bool s_debugHazards;

    float m_hazardReactionLeadTime = 0.5f;  // seconds
    float m_escapeTraceLength = 900.0f;
    TArray<FQHazard> m_hazards;  // removal moves the last one into the gap

private:
    static int32 s_hazardIdCounter;
};
