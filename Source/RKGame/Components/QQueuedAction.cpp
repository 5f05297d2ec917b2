/*
 * Registers the queued-action enums and interface with reflection under /Script/RKGame; no
 * queueing logic here.
 */
#include "Components/QInterface_QueuedAction.h"
#include "Components/QQueuedAction.h"

// Enumerators are listed by hand, so a new one needs adding here too.
IMPLEMENT_ENUM(EQQueuedActionType, "/Script/RKGame", QQA_None, QQA_Melee, QQA_Shoot, QQA_Throw, QQA_Inventory, QQA_Reload, QQA_EvadeJump, QQA_Repair,
               QQA_Interact, QQA_ContextAttack)
IMPLEMENT_ENUM(EQQueuedActionResponse, "/Script/RKGame", QQAR_Execute, QQAR_Wait, QQAR_Discard)
IMPLEMENT_INTERFACE(UQInterface_QueuedAction, IQInterface_QueuedAction, "/Script/RKGame")
