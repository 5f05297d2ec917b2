// The words of interaction: what an interaction does (QE_InteractionType), the pad button that uses
// it (QE_InteractionButton) and where it is found (EQInteractionContext). Content, the tutorial and
// the interaction sensors key on the numbers, so the values are fixed.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/Enum.h"

enum QE_InteractionType : uint8
{
    QICT_NoInteraction = 0,
    QICT_CustomInteraction_A = 1,
    QICT_CustomInteraction_B = 2,
    QICT_CustomInteraction_C = 3,
    QICT_CustomInteraction_D = 4,
    QICT_CustomInteraction_E = 5,
    QICT_CustomInteraction_F = 6,
    QICT_PickLockDoor = 7,
    QICT_OpenDoor = 8,
    QICT_CloseDoor = 9,
    QICT_PickUp = 10,
    QICT_AttackableMelee = 11,
    QICT_Traverse = 12,
    QICT_ClimbLedge = 13,
    QICT_EnterVehicleDriver = 14,
    QICT_EnterVehicleCoDriver = 15,
    QICT_EnterWorkbench = 16,
    QICT_Salvage = 17,
    QICT_Swap = 18,
    QICT_MAX = 19,
};
DECLARE_ENUM(QE_InteractionType)

// Only X, RT, Y, A and B are bound to input; an interaction on another button can be chosen but not
// used with a key.
enum QE_InteractionButton : uint8
{
    QICK_NoButton = 0,
    QICK_X = 1,
    QICK_RT = 2,
    QICK_Y = 3,
    QICK_A = 4,
    QICK_B = 5,
    QICK_LT = 6,
    QICK_LB = 7,
    QICK_RB = 8,
    QICK_LS = 9,
    QICK_RS = 10,
    QICK_Home = 11,
    QICK_Menu = 12,
    QICK_Start = 13,
    QICK_MAX = 14,
};
DECLARE_ENUM(QE_InteractionButton)

enum EQInteractionContext : uint8
{
    QICC_Owner = 0,  // on the actor that carries the interaction component
    QICC_Ledge = 1,  // offered when the sensor finds a ledge marker
    QICC_MAX = 2,
};
DECLARE_ENUM(EQInteractionContext)

// Whether a value read from outside (a server call, a content file) names a real interaction type.
inline bool IsValidInteractionType(uint8 value) { return value < QICT_MAX; }
inline bool IsValidInteractionButton(uint8 value) { return value < QICK_MAX; }
