// UQInteractionComponent: makes its actor something players and AI can interact with. The pawn only
// carries one; the interactions come with the interaction area.
#pragma once

#include "Engine/ActorComponent.h"

class UQInteractionComponent : public UActorComponent
{
    DECLARE_CLASS(UQInteractionComponent, UActorComponent)

public:
    using Super::Super;
};
