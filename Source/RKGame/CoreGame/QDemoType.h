// FQDemoType: which kind of run this is. A run that is not NoDemo switches off the achievements and
// challenges. The game singleton reads it from -QDemoType= and the game state replicates it.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum class FQDemoType : uint8
{
    NoDemo,
    EventDemo,
    TechnicalAlpha,
    MilestoneDemo,
    FQDemoType_MAX
};
DECLARE_ENUM(FQDemoType)
