// UQAIAttackTargetComponent: a box that marks where AI can attack an actor (a door, a barricade).
// The AI's target selection reads it; the owner only places and sizes it.
#pragma once

#include "Components/BoxComponent.h"

class UQAIAttackTargetComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAIAttackTargetComponent, UBoxComponent)

public:
    explicit UQAIAttackTargetComponent(const FObjectInitializer& init);
};
