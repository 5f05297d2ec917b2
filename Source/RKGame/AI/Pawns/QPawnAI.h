// AQPawnAI: the AI pawn. So far it carries its per-player level component, so each player meets it
// scaled to his own level, and the level rule it pushes into that component. Perception, movement
// and the rest come with the AI agents.
#pragma once

#include "Pawn/QPawn.h"

class UQActorLevelComponentPerPlayer;

class AQPawnAI : public AQPawn
{
    DECLARE_CLASS(AQPawnAI, AQPawn)

public:
    explicit AQPawnAI(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Copies the level rule into the level component and rebuilds its levels for every player.
    void UpdateActorLevel(int32 relativeLevel, int32 minimumLevel, int32 maximumLevel);

    // An AI pawn's team is its own, not a player state's.
    QE_TeamIndex GetTeamIndex() const override { return m_teamIndex; }

    UQActorLevelComponentPerPlayer* m_actorLevelComponent = nullptr;  // default subobject
    QE_TeamIndex m_teamIndex = QTI_TeamZombies;
};
