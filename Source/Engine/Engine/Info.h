// AInfo: an actor with no place in the world, only state (game state, teams, settings).
#pragma once

#include "Engine/Actor.h"

class AInfo : public AActor
{
    DECLARE_CLASS(AInfo, AActor)

public:
    explicit AInfo(const FObjectInitializer& init);
};
