// UQTrait_ClimbLedge: the trait that climbs a pawn onto a ledge. The pawn finds it under
// m_traitClimbLedgeName; climb detection asks it where a ledge's climb ends and starts it. The start
// names the ledge by its actor and component name, so every machine finds the same component. The
// server takes a client's start only for a ledge players may use within m_maxClimbStartDistance of
// the pawn.
#pragma once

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

    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTraitFinished() override { m_currentLedge.Reset(); }

    // config: how far from the pawn a client's climb may end (the search reach and latency)
    float m_maxClimbStartDistance = 600.0f;

protected:
    TWeakObjectPtr<UQLedgeTaggingComponent> m_currentLedge;
};
