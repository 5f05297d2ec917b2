// EQCorpseSpawnVariation: the pose an AI pawn spawned as a corpse takes. Only the car pose changes what the game computes; the other poses come with the AI pawn.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQCorpseSpawnVariation : uint8
{
    QCSV_Default = 0,
    QCSV_FromCar = 16,  // slumped in a car: it hears and sees as a car passenger does
};
DECLARE_ENUM(EQCorpseSpawnVariation)
