// QE_InteractionType: the kind of an interaction a player can use. The kinds listed are those the
// tutorial names; the others arrive with the interaction code (the values are fixed by content).
#pragma once

#include "Core/CoreMinimal.h"

enum QE_InteractionType : uint8
{
    QICT_PickLockDoor = 7,
    QICT_OpenDoor = 8,
    QICT_CloseDoor = 9,
    QICT_PickUp = 10,
    QICT_AttackableMelee = 11,
    QICT_Traverse = 12,
    QICT_EnterVehicleDriver = 14,
    QICT_EnterVehicleCoDriver = 15,
    QICT_Salvage = 17,
};
