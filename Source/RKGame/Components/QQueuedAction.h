// FQQueuedAction: one action a player's input asked for (a swing, a shot, a throw, a reload, ...)
// with what it works on, as the action queue component keeps it; and the answers of the parties
// that may object to it running now.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum EQQueuedActionType : uint8
{
    QQA_None = 0,           // nothing pending
    QQA_Melee = 1,          // m_target (melee weapon component): begin attack m_param1
    QQA_Shoot = 2,          // m_target (shooting weapon component): start shooting (m_param3, m_param2, m_param1)
    QQA_Throw = 3,          // m_target (throwing weapon component): start the throw m_param1
    QQA_Inventory = 4,      // inventory action m_param1 (EQQueuedInventoryAction)
    QQA_Reload = 5,         // m_target (weapon): start reloading
    QQA_EvadeJump = 6,      // the pawn's movement: evade jump toward m_location
    QQA_Repair = 7,         // the pawn's BeginRepairProcess
    QQA_Interact = 8,       // the controller's interaction sensor: the focused interaction
    QQA_ContextAttack = 9,  // the context attack bound to the input byte in m_param1's low byte
};
DECLARE_ENUM(EQQueuedActionType)

// m_param1 of QQA_Inventory.
enum EQQueuedInventoryAction : int32
{
    QQIA_NextEquipSlot = 0,
    QQIA_PreviousEquipSlot = 1,
    QQIA_ActivateTargetItem = 2,  // the item of m_target (an equippable actor); else as NextEquipSlot
    QQIA_ActivateEquipSlot = 3,   // the items of equip slot m_param2
};

enum EQQueuedActionResponse : uint8
{
    QQAR_Execute = 0,  // may run now
    QQAR_Wait = 1,     // must wait
    QQAR_Discard = 2,  // must not run
};
DECLARE_ENUM(EQQueuedActionResponse)

struct FQQueuedAction
{
    EQQueuedActionType m_type = QQA_None;
    int32 m_param1 = 0;
    int32 m_param2 = 0;
    int32 m_param3 = 0;
    TWeakObjectPtr<UObject> m_target;  // what the action works on, when any
    FVector m_location = FVector::ZeroVector;
};
