// UQAIMovementReplicationHandler: sends AI movement to each player as per-player records.
// The game state creates it as one of its game-wide managers; its behaviour comes with its own area.
#pragma once

#include "Engine/ActorComponent.h"

class UQAIMovementReplicationHandler : public UActorComponent
{
    DECLARE_CLASS(UQAIMovementReplicationHandler, UActorComponent)

public:
    using Super::Super;
};
