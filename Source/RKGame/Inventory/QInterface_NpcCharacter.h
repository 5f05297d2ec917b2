// Actors that play one of the game's named NPCs answer which one; the NPC animation instance asks
// its owner once play has begun.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreTypes/QDialogueTypes.h"

class UQInterface_NpcCharacter : public UInterface
{
    DECLARE_CLASS(UQInterface_NpcCharacter, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_NpcCharacter
{
    DECLARE_INTERFACE_CLASS(IQInterface_NpcCharacter, UQInterface_NpcCharacter)
public:
    // Script event: the character the actor plays; none by default.
    virtual EQNpcCharacter GetCharacter() const { return EQNpcCharacter::None; }
};
