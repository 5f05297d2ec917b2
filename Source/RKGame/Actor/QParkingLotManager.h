// AQParkingLotManager: a map's parking lot, which gives returning players starts near their cars. It
// registers itself with the game state when that announces itself.
#pragma once

#include "Engine/Actor.h"

class APlayerController;

class AQParkingLotManager : public AActor
{
    DECLARE_CLASS(AQParkingLotManager, AActor)

public:
    using Super::Super;

    // Script event: fills the starts near which the player may spawn, in order of preference.
    virtual void GetPlayerStarts(APlayerController* player, TArray<AActor*>& playerStarts) {}
};
