// AQVehicle: a vehicle players drive. A stand-in so far: the player state refers to the team's
// vehicle; seats, upgrades, damage and movement come with the vehicles.
#pragma once

#include "GameFramework/Pawn.h"

class AQVehicle : public APawn
{
    DECLARE_CLASS(AQVehicle, APawn)

public:
    using Super::Super;
};
