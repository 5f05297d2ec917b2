// UQDecoDamageManagerComponent: the game-wide bookkeeping of damage to decoration.
// The game state creates it as one of its game-wide managers; its behaviour comes with its own area.
#pragma once

#include "Engine/ActorComponent.h"

class UQDecoDamageManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQDecoDamageManagerComponent, UActorComponent)

public:
    using Super::Super;
};
