// EQItemEquipState: where an equippable actor is in drawing and holstering. Every machine runs the
// state machine on its own copy of the actor; the state does not replicate.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQItemEquipState : uint8
{
    IES_Deactivated = 0,
    IES_Activating = 1,
    IES_Activated = 2,
    IES_Deactivating = 3,
};
DECLARE_ENUM(EQItemEquipState)
