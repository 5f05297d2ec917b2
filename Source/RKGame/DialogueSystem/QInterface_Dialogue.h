// The dialogue side of an actor: the dialogue system's events reach the actors that implement it.
// Their blueprint implements the event; the native default does nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQPlayerController;

class UQInterface_Dialogue : public UInterface
{
    DECLARE_CLASS(UQInterface_Dialogue, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_Dialogue
{
    DECLARE_INTERFACE_CLASS(IQInterface_Dialogue, UQInterface_Dialogue)
public:
    // Script event: the dialogue system raised the event id for the player.
    virtual void OnDialogueSystemEvent(const FString& id, AQPlayerController* player) {}
};
