// QE_ThreatLevelInfluence: the threat a place wants, as influences and threat volumes set it. The
// spawn director turns a setting into points (CalcThreatLevelValue); the invalid and don't-spawn
// settings want -1, which no current threat is below.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_ThreatLevelInfluence : uint8
{
    QTLI_Invalid = 0,
    QTLI_UseSpecificValue = 1,  // the volume's own value
    QTLI_SoloThreat = 2,
    QTLI_SmallGroupThreat = 3,
    QTLI_LargeGroupThreat = 4,
    QTLI_DontSpawn = 5,
    QTLI_MAX = 6,  // count, never a setting
};
DECLARE_ENUM(QE_ThreatLevelInfluence)
