// FStepDownResult: handed out of a step up, so that the floor the step landed on need not be
// searched for again.
#pragma once

#include "GameFramework/FindFloorResult.h"

struct FStepDownResult
{
    bool bComputedFloor = false;
    FFindFloorResult FloorResult;
};
