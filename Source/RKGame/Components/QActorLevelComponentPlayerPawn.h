// UQActorLevelComponentPlayerPawn: the level of the owning player pawn's player, the same for every
// viewer: from the player state, else from the controller's profile. Its owner must be a player pawn.
#pragma once

#include "Components/QActorLevelComponent.h"

class UQActorLevelComponentPlayerPawn : public UQActorLevelComponent
{
    DECLARE_CLASS(UQActorLevelComponentPlayerPawn, UQActorLevelComponent)

public:
    using Super::Super;
    // forPlayer is not asked; 0 with an error line when neither player state nor profile is there.
    int32 GetActorLevel(AQPlayerController* forPlayer) const override;
};
