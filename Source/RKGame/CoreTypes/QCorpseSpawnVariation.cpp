/*
 * Registers the corpse poses by name, in the order of their values 0 to 35. The header gives each
 * pose an explicit number, so a pose inserted in the middle means renumbering those after it,
 * while one added at the end leaves the existing numbers alone.
 */
#include "CoreTypes/QCorpseSpawnVariation.h"

IMPLEMENT_ENUM(EQCorpseSpawnVariation, "/Script/RKGame",
    QCSV_None, QCSV_LyingFront1, QCSV_LyingFront2, QCSV_LyingBack1, QCSV_LyingBack2, QCSV_SittingOnGround,
    QCSV_SittingOnChair1, QCSV_SittingOnChair2, QCSV_SittingOnChair3, QCSV_SittingOnChair4,
    QCSV_SittingOnOfficeChair1, QCSV_SittingOnOfficeChair2, QCSV_SittingOnCouch1, QCSV_SittingOnCouch2,
    QCSV_SittingOnCouch3, QCSV_SittingOnCouch4, QCSV_FromCar, QCSV_SittingOnBarstool1, QCSV_SittingOnBarstool2,
    QCSV_ReachUp1, QCSV_OutOfReach_Fence1, QCSV_OutOfReach_Fence2, QCSV_OutOfReach_Fence3, QCSV_OutOfReach_Fence4,
    QCSV_OutOfReach_Fence5, QCSV_OutOfReach_Fence6, QCSV_OutOfReach_Fence7, QCSV_OutOfReach_Fence8,
    QCSV_OutOfReach_High1, QCSV_OutOfReach_High2, QCSV_OutOfReach_High3, QCSV_OutOfReach_High4,
    QCSV_OutOfReach_EyeLevel1, QCSV_OutOfReach_EyeLevel2, QCSV_OutOfReach_EyeLevel3, QCSV_OutOfReach_EyeLevel4)
