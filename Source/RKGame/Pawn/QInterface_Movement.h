// The owner side of the character movement: the owner hears when a sprint starts and ends and when
// an evade jump is triggered. Its blueprint implements the events; the native defaults do nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInterface_Movement : public UInterface
{
    DECLARE_CLASS(UQInterface_Movement, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_Movement
{
    DECLARE_INTERFACE_CLASS(IQInterface_Movement, UQInterface_Movement)
public:
    virtual void ReceiveSprintStarted() {}
    virtual void ReceiveSprintEnded() {}
    virtual void ReceiveEvadeJumpTriggerd() {}
};
