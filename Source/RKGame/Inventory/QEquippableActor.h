// AQEquippableActor: an item actor a pawn holds (weapons, consumables, tools). Fire inputs reach it
// through the pawn's inventory.
#pragma once

#include "Engine/Actor.h"

class AQEquippableActor : public AActor
{
    DECLARE_CLASS(AQEquippableActor, AActor)

public:
    explicit AQEquippableActor(const FObjectInitializer& init);

    // The owner's answers: an item acts for the pawn that holds it.
    AQPawn* GetQPawn() const override;

    // Starts firing for the fire input (0 primary, 1 secondary); fromInput tells a player's press from
    // a scripted start. Returns whether firing started. Nothing fires in the base item.
    virtual bool StartFire(uint8 fireInput, bool fromInput) { return false; }
    virtual void StopFire(uint8 fireInput) {}
};
