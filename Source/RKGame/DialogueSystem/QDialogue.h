// UQDialogue: a dialogue asset, the graph of dialogue nodes the dialogue manager runs. So far the
// asset class a start names; the graph comes with the dialogue system.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQDialogue : public UObject
{
    DECLARE_CLASS(UQDialogue, UObject)

public:
    using UObject::UObject;
};
