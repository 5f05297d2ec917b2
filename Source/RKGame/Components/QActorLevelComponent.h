// UQActorLevelComponent: an actor's level as one player sees it. Damage and experience code asks the
// component of the actor, whatever way its subclass answers: one fixed level (items, the player pawn's
// copy of its player's level), one level per player (AI pawns, scaled to each player's own level),
// or the level of the player pawn's player. None replicates or ticks.
#pragma once

#include "Engine/ActorComponent.h"

class AQPlayerController;

class UQActorLevelComponent : public UActorComponent
{
    DECLARE_CLASS(UQActorLevelComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The level this actor has for forPlayer [opt]. The base class must not be asked.
    virtual int32 GetActorLevel(AQPlayerController* forPlayer) const;
};
