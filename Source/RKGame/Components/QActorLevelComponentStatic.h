// UQActorLevelComponentStatic: one fixed level, the same for every player: weapons and other items,
// and the player pawn's copy of its player's level.
#pragma once

#include "Components/QActorLevelComponent.h"

class UQActorLevelComponentStatic : public UQActorLevelComponent
{
    DECLARE_CLASS(UQActorLevelComponentStatic, UQActorLevelComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    int32 GetActorLevel(AQPlayerController* forPlayer) const override { return m_actorLevel; }
    // Refuses levels <= 0 and clamps to the game state's player level cap (0 without our game state),
    // each with a warning.
    void SetActorLevel(int32 actorLevel);

private:
    int32 m_actorLevel = 0;
};
