// QE_AISpecialAction: what an AI pawn is doing besides fighting; corpses and feasting AI perceive with their own ranges.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_AISpecialAction : uint8
{
    QAISA_NoAction = 0,
    QAISA_Corpse = 1,
    QAISA_Feasting = 2,
    QAISA_Cover,
    QAISA_Crouch,
    QAISA_Roar,
    QAISA_WindowClimb,
    QAISA_Alarm,
    QAISA_Throw,
    QAISA_Grab,
    QAISA_StomperCharge = 10,
    QAISA_StomperDownState = 11,
    QAISA_IdleInteraction,
};
DECLARE_ENUM(QE_AISpecialAction)
