// The sample map's climbables: a ledge along the platform's west edge and a ladder against the east
// wall of building A.
//
// ABP_SampleLedge (/Game/Blueprints/World/BP_SampleLedge): a ledge marker as its root; placed at the
// top of an edge with its X axis pointing over the edge (the way a climbing pawn looks).
// ABP_SampleLadder (/Game/Blueprints/World/BP_SampleLadder): a box answering the ledge trace channel;
// a pawn starts climbing at its foot, in front of it, and StartClimb starts the pawn's ladder trait.
#pragma once

#include "Engine/Actor.h"
#include "Inventory/QInterface_Ladder.h"

class UBoxComponent;
class UQLedgeTaggingComponent;

class ABP_SampleLedge : public AActor
{
    DECLARE_CLASS(ABP_SampleLedge, AActor)

public:
    explicit ABP_SampleLedge(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UQLedgeTaggingComponent* m_ledge = nullptr;  // default subobject "Ledge"
};

class ABP_SampleLadder : public AActor, public IQInterface_Ladder
{
    DECLARE_CLASS(ABP_SampleLadder, AActor)

public:
    explicit ABP_SampleLadder(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The foot of the ladder, m_standOff in front of it (along its X axis).
    FVector GetClimbLocation(AQPawn* pawn) const override;
    // Starts the pawn's ladder-climb trait (named LadderTraitName) on this ladder: to the foot, facing it.
    void StartClimb(AQPawn* pawn) override;

    // The name under which pawns carry their ladder trait (BP_SampleLadderClimb's).
    static const FName LadderTraitName;

    UBoxComponent* m_climbVolume = nullptr;  // default subobject "ClimbVolume"
    float m_standOff = 50.0f;
};
