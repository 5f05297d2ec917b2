// EQPlayerClass: the character class of a player pawn, by its applied class name.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQPlayerClass : uint8
{
    QPC_Berserker = 0,
    QPC_Speeder = 1,
    QPC_VuroRiz = 2,
    QPC_Support = 3,
    QPC_None = 4,
};
DECLARE_ENUM(EQPlayerClass)
