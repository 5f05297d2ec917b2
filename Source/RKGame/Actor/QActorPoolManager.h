// UQActorPoolManager: hands out pooled actors and takes them back.
// The game state creates it as one of its game-wide managers; its behaviour comes with its own area.
#pragma once

#include "Engine/ActorComponent.h"

class UQActorPoolManager : public UActorComponent
{
    DECLARE_CLASS(UQActorPoolManager, UActorComponent)

public:
    using Super::Super;
};
