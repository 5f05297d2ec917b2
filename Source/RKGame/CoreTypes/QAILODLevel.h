// QE_AILODLevel: how active an AI is at a pawn level of detail: disabled AI neither finds paths nor
// runs its behaviour.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_AILODLevel : uint8
{
    QAILOD_Disabled = 0,
    QAILOD_Active = 1,
};
DECLARE_ENUM(QE_AILODLevel)
