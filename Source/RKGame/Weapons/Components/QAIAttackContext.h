// EQAIAttackContext: the situation an AI asks for a melee attack in. Each AI attack row names the
// context it serves, so one weapon can keep separate attacks for a plain fight, a door or barricade
// in the way, a stuck pawn and a charge.
#pragma once

#include "CoreUObject/Enum.h"

enum EQAIAttackContext : uint8
{
    QAIAC_Generic = 0,
    QAIAC_Interaction = 1,
    QAIAC_Stuck = 2,
    QAIAC_Charge = 3,
};
DECLARE_ENUM(EQAIAttackContext)
