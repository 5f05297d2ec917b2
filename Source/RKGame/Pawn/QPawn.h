// AQPawn: the base pawn of players and AI. So far what the game state's registries and damage rule
// need of it: its team, whether it is dead, its capsule box and its player state. Damage, body parts
// and death come with the pawn core.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "CoreGame/QTeamIndex.h"
#include "GameFramework/QEnginePawn.h"

class AQPlayerReplicationInfo;

// base becomes AQAkAudioEnginePawn once the audio module has it
class AQPawn : public AQEnginePawn
{
    DECLARE_CLASS(AQPawn, AQEnginePawn)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- owners and team -------------------------------------------------------------------
    AQPawn* GetQPawn() const override { return const_cast<AQPawn*>(this); }
    AQPlayerReplicationInfo* GetQPRI() const;
    // The player state's team; QTI_NoTeam without one.
    virtual QE_TeamIndex GetTeamIndex() const;

    // ---- damage and death ------------------------------------------------------------------
    virtual bool IsDead() const { return false; }
    // The axis-aligned box of the capsule around the actor's location (a point box without a capsule).
    FBox GetCapsuleBoundingBox() const;
};
