// EMovementMode: how a character is moving at the moment, which picks the physics step its movement
// runs each tick. The values are the engine's, since content and replication store them as bytes;
// MOVE_Custom leaves the meaning to a sub-mode byte that the game defines.
#pragma once

#include "Core/CoreTypes.h"
#include "CoreUObject/Enum.h"

enum EMovementMode : uint8
{
    MOVE_None = 0,        // no movement at all (the character is switched off or driven by something else)
    MOVE_Walking = 1,     // on a walkable floor, sweeping along it and stepping up ledges
    MOVE_NavWalking = 2,  // walking an AI keeps to its navigation data for
    MOVE_Falling = 3,     // in the air under gravity (jumping included)
    MOVE_Swimming = 4,    // in a water volume
    MOVE_Flying = 5,      // no gravity, free in three dimensions
    MOVE_Custom = 6,      // the game's own physics, chosen by the custom sub-mode
    MOVE_MAX = 7,
};

DECLARE_ENUM(EMovementMode)
