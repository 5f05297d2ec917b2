// UQReplicatedComponentManager: the game-wide manager of the game's own replicated properties and events.
// The game state creates it as one of its game-wide managers; its behaviour comes with its own area.
#pragma once

#include "Engine/ActorComponent.h"

class UQReplicatedComponentManager : public UActorComponent
{
    DECLARE_CLASS(UQReplicatedComponentManager, UActorComponent)

public:
    using Super::Super;
};
