// UQHealthComponent: a pawn's health. So far the dying flag that the game-wide damage rule reads;
// damage, regeneration and death come with the pawn components.
#pragma once

#include "Engine/ActorComponent.h"

class UQHealthComponent : public UActorComponent
{
    DECLARE_CLASS(UQHealthComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool m_isDying = false;  // set while the owner dies: no more damage
};
