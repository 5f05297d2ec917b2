// The contract between the action queue and the objects it deals with: a party (the player pawn,
// its foreground trait, the item actors active in the inventory) answers whether an action may run
// now; a target (a melee, shooting or throwing weapon component) runs the action meant for its kind.
// Reloads go to the weapon's own StartReload. The pawn, trait, weapon and weapon component classes implement it in their own areas.
#pragma once

#include "Components/QQueuedAction.h"

class UQInterface_QueuedAction : public UInterface
{
    DECLARE_CLASS(UQInterface_QueuedAction, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_QueuedAction
{
    DECLARE_INTERFACE_CLASS(IQInterface_QueuedAction, UQInterface_QueuedAction)
public:
    // The party's answer; by default it does not object.
    virtual EQQueuedActionResponse CheckQueuedAction(const FQQueuedAction& action) { return QQAR_Execute; }
    // Whether this target runs actions of the type (its class is the one the type names).
    virtual bool CanExecuteQueuedAction(EQQueuedActionType type) const { return false; }
    // Runs the action on this target; returns the operation's own result.
    virtual int32 ExecuteQueuedAction(const FQQueuedAction& action) { return 0; }
};
