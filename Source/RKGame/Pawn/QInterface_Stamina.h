// The owner side of a stamina component: the owner hears when a continuous consumption (a sprint)
// has emptied the stamina. Its blueprint implements the event; the native default does nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInterface_Stamina : public UInterface
{
    DECLARE_CLASS(UQInterface_Stamina, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_Stamina
{
    DECLARE_INTERFACE_CLASS(IQInterface_Stamina, UQInterface_Stamina)
public:
    // Script event: a consumption brought the stamina to 0.
    virtual void ReceiveOutOfStamina() {}
};
