// EQCorpseSpawnVariation: the pose an AI pawn spawned as a corpse takes (none: it spawns standing).
// Only the car pose changes what the game computes; the others choose the corpse's animation.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQCorpseSpawnVariation : uint8
{
    QCSV_None = 0,
    QCSV_LyingFront1 = 1,
    QCSV_LyingFront2 = 2,
    QCSV_LyingBack1 = 3,
    QCSV_LyingBack2 = 4,
    QCSV_SittingOnGround = 5,
    QCSV_SittingOnChair1 = 6,
    QCSV_SittingOnChair2 = 7,
    QCSV_SittingOnChair3 = 8,
    QCSV_SittingOnChair4 = 9,
    QCSV_SittingOnOfficeChair1 = 10,
    QCSV_SittingOnOfficeChair2 = 11,
    QCSV_SittingOnCouch1 = 12,
    QCSV_SittingOnCouch2 = 13,
    QCSV_SittingOnCouch3 = 14,
    QCSV_SittingOnCouch4 = 15,
    QCSV_FromCar = 16,  // slumped in a car: it hears and sees as a car passenger does
    QCSV_SittingOnBarstool1 = 17,
    QCSV_SittingOnBarstool2 = 18,
    QCSV_ReachUp1 = 19,
    QCSV_OutOfReach_Fence1 = 20,
    QCSV_OutOfReach_Fence2 = 21,
    QCSV_OutOfReach_Fence3 = 22,
    QCSV_OutOfReach_Fence4 = 23,
    QCSV_OutOfReach_Fence5 = 24,
    QCSV_OutOfReach_Fence6 = 25,
    QCSV_OutOfReach_Fence7 = 26,
    QCSV_OutOfReach_Fence8 = 27,
    QCSV_OutOfReach_High1 = 28,
    QCSV_OutOfReach_High2 = 29,
    QCSV_OutOfReach_High3 = 30,
    QCSV_OutOfReach_High4 = 31,
    QCSV_OutOfReach_EyeLevel1 = 32,
    QCSV_OutOfReach_EyeLevel2 = 33,
    QCSV_OutOfReach_EyeLevel3 = 34,
    QCSV_OutOfReach_EyeLevel4 = 35,
};
DECLARE_ENUM(EQCorpseSpawnVariation)
