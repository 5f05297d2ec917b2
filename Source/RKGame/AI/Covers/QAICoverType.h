// QE_AICoverType: how a cover point shelters an AI: behind a low wall it peeks over, or beside a
// pillar it leans out of to the right or the left.
#pragma once

#include "CoreUObject/Enum.h"

enum class QE_AICoverType : uint8
{
    CoverHorizontal = 0,
    CoverVerticalCoverRight = 1,
    CoverVerticalCoverLeft = 2,
    None = 3,
};
DECLARE_ENUM(QE_AICoverType)
