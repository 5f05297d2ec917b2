// EQSpawningPriority: the capacity group an AI spawn counts against; the priority table names its rows after these.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQSpawningPriority : uint8
{
    Generic = 0,
    Horde = 1,
    Test0 = 2,
    Test1 = 3,
    Test2 = 4,
};
DECLARE_ENUM(EQSpawningPriority)
