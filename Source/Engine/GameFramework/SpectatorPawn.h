// ASpectatorPawn: the body of a player who watches without playing (before the match, after death
// when the game lets them fly around). It is spawned only on the player's own machine, can not be
// damaged and needs no controller of its own.
#pragma once

#include "GameFramework/DefaultPawn.h"

class ASpectatorPawn : public ADefaultPawn
{
    DECLARE_CLASS(ASpectatorPawn, ADefaultPawn)

public:
    explicit ASpectatorPawn(const FObjectInitializer& init);
};
