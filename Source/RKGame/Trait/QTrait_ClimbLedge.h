// UQTrait_ClimbLedge: the trait that climbs a pawn onto a ledge. The pawn finds it under
// m_traitClimbLedgeName; climb detection asks it where a ledge's climb ends and starts it. The start
// names the ledge by its actor and component name, so every machine finds the same component and
// climbs to the target it computes itself. The server takes a client's start only for a player's pawn
// and a ledge players may use, within the climb search's reach of the pawn (plus
// m_climbStartTolerance), in its sight, and within the player's climb starts per second.
#pragma once

#include "Core/Math/Box.h"
#include "Trait/QTrait.h"

class UQLedgeTaggingComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQLedgeClimb, Display, All);

class UQTrait_ClimbLedge : public UQTrait
{
    DECLARE_CLASS(UQTrait_ClimbLedge, UQTrait)

public:
    explicit UQTrait_ClimbLedge(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Where the climbing pawn ends up on the ledge: on top of its box, facing along its X axis.
    FTransform GetClimbTargetTransform(UQLedgeTaggingComponent* ledge) const;
    // Starts the (replicated) climb onto the ledge; false when it does not start.
    bool StartLedgeClimb(UQLedgeTaggingComponent* ledge);
    // The ledge a start names, or null.
    static UQLedgeTaggingComponent* FindLedge(const FQS_TraitExecutionData& data);
    UQLedgeTaggingComponent* GetCurrentLedge() const;
    // True while the trait runs on that ledge (window ledges hold their occupant while it does).
    bool IsClimbingLedge(const UQLedgeTaggingComponent* ledge) const;

    bool AcceptClientStart(const FQS_TraitExecutionData& data) override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    // The ledge hears of the climb's start and end.
    void OnTraitFinished() override;

    // Climbs start only for pawns a player controls.
    static bool IsClimbingPlayersPawn(const AQPawn* pawn);
    // Whether the box lies within the climb search's reach of the pawn's eyes, plus the tolerance.
    static bool IsWithinClimbReach(const AQPawn* pawn, const FBox& target, float tolerance);
    // One start from the climbing player's per-second budget (its controller's); false when spent.
    static bool TakeClimbStartBudget(const AQPawn* pawn);

    // config: how much farther than the search reaches a client's climb target may lie from where
    // the server has the pawn (latency)
    float m_climbStartTolerance = 200.0f;

protected:
    TWeakObjectPtr<UQLedgeTaggingComponent> m_currentLedge;
};
