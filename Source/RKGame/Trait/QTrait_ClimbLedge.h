// UQTrait_ClimbLedge: the trait a pawn runs while it climbs over a ledge (a tagged ledge for players, a
// window ledge for AI). It turns the chosen ledge into the start's record (where the climb starts and
// enters the ledge, which way it faces, which animation variation plays), starts the trait, and marks
// the ledge as occupied by the pawn until the trait ends. The movement to the record's targets is the
// interaction movement of the base. The pawn finds it under m_traitClimbLedgeName; climb detection rates
// ledges with GetClimbTargetTransform and starts player climbs with StartLedgeClimb, scripts start AI
// climbs with StartClimbLedgeAI.
//
// A start names the ledge by its actor and component name, so every machine finds the same component.
// The server takes a client's start only for a player's pawn and a ledge players may use, within the
// climb search's reach of the pawn (plus m_climbStartTolerance), in its sight, and within the player's
// climb starts per second; it then climbs to the targets it computes itself from the ledge.
#pragma once

#include "Core/Math/Box.h"
#include "Trait/QTrait_Interaction.h"

class UAnimMontage;
class UQLedgeTaggingComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQLedgeClimb, Display, All);

// One animation of a climb and where it enters the ledge.
struct FQS_LedgeClimbAnimData
{
    DECLARE_STRUCT(FQS_LedgeClimbAnimData)
public:
    static void DeclareReflection(FClassBuilder& c);

    UAnimMontage* m_animMontage = nullptr;
    FVector m_animIntoOffset = FVector::ZeroVector;  // cm from the ledge point, in the ledge's climb frame
};

enum QE_WindowClimbMode : uint8
{
    QWCM_Normal = 0,  // high start, high end
    QWCM_LowToLow = 1,
    QWCM_LowToHigh = 2,
    QWCM_HighToLow = 3,
    QWCM_MAX = 4,
};
DECLARE_ENUM(QE_WindowClimbMode)

class UQTrait_ClimbLedge : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_ClimbLedge, UQTrait_Interaction)

public:
    explicit UQTrait_ClimbLedge(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- starting ----------------------------------------------------------------------------------
    // The player's climb of the ledge; false when the trait does not start.
    bool StartLedgeClimb(UQLedgeTaggingComponent* ledgeComp);
    // An AI climb: the mode from the ledge's heights, a random variation of that mode; false when the
    // trait does not start.
    bool StartClimbLedgeAI(UQLedgeTaggingComponent* ledgeComp);
    // Where a player pawn's climb crosses the ledge: the point of the ledge line ahead of the pawn,
    // kept m_minPawnOffset from the ledge's ends.
    FVector GetClimbTargetTransform(UQLedgeTaggingComponent* ledgeComp) const;

    // ---- the occupied ledge ------------------------------------------------------------------------
    // True while the trait runs and has marked this ledge.
    bool IsClimbingLedge(const UQLedgeTaggingComponent* ledgeComp) const;
    // Releases the marked ledge (not on a network client).
    void ClearAndUnoccupyLedge();
    // Marks the ledge as climbed by the pawn (not on a network client).
    void OccupyLedge(UQLedgeTaggingComponent* ledgeComp);
    UQLedgeTaggingComponent* GetOccupiedClimbedLedge() const;

    // ---- animation variations ----------------------------------------------------------------------
    // High-to-high climbs share the low-to-low variations.
    TArray<FQS_LedgeClimbAnimData>& GetAnimationVariationArray(QE_WindowClimbMode mode);
    // Zero (with a warning) for an index the mode's variations do not have.
    FVector GetAnimationIntoOffset(QE_WindowClimbMode mode, int32 index);
    // The mode for the climber's side heights.
    QE_WindowClimbMode GetClimbMode(float nearHeight, float farHeight) const;

    // The ledge a start names, or null.
    static UQLedgeTaggingComponent* FindLedge(const FQS_TraitExecutionData& data);

    // ---- overrides ---------------------------------------------------------------------------------
    // Takes the start; a client's start gets the targets the server computes from its ledge.
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    // The movement's targets: a player record's ledge point and rotation; an AI record's start point
    // (m_vecParam2) and the climb's yaw (m_floatParam1).
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    void OnTraitFinished() override;
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;

    // ---- checks of client starts (shared with the ladder trait) ------------------------------------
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
    // The player's record for the ledge.
    FQS_TraitExecutionData MakePlayerClimbData(UQLedgeTaggingComponent* ledgeComp) const;
    // Activates with the record as ActivateTrait does; on success marks the ledge.
    bool StartClimb(UQLedgeTaggingComponent* ledgeComp, FQS_TraitExecutionData& data);
    bool IsNetworkClient() const;

    float m_minZHeightForHighClimbTypeStart = 120.0f;  // cm
    float m_minZHeightForHighClimbTypeEnd = 120.0f;    // cm
    float m_minPawnOffset = 50.0f;                     // cm kept from each end of the ledge
    TArray<FQS_LedgeClimbAnimData> m_lowToLowVariations;
    TArray<FQS_LedgeClimbAnimData> m_lowToHighVariations;
    TArray<FQS_LedgeClimbAnimData> m_HighToLowVariations;
    TWeakObjectPtr<UQLedgeTaggingComponent> m_occupiedClimbedLedge;
};
