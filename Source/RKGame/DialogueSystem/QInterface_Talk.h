// The talking side of a character or its animation instance: while a dialogue sequence plays, every
// participant is told whether it is the one speaking. Scripts implement the event; the native
// default does nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInterface_Talk : public UInterface
{
    DECLARE_CLASS(UQInterface_Talk, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_Talk
{
    DECLARE_INTERFACE_CLASS(IQInterface_Talk, UQInterface_Talk)
public:
    // Script event: whether the character speaks now.
    virtual void SetTalking(bool talking) {}
};
