// AQInventoryAI: the inventory actor of an AI pawn, owned by its pawn. It acts for that pawn, so the
// pawn queries go to its owner. The inventory itself comes with the inventory area.
#pragma once

#include "Engine/Actor.h"

class AQInventoryAI : public AActor
{
    DECLARE_CLASS(AQInventoryAI, AActor)

public:
    using Super::Super;

    // The owner's answers; null without an owner.
    AQPawn* GetQPawn() const override;
    AQPawnPlayer* GetQPawnPlayer() const override;
};
