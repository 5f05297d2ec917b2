// FCollisionResponseTemplate: a named collision profile ("Pawn", "Trigger", "QAIMeshCollision"):
// whether a body collides, what object type it is and how it answers each channel. Components are
// given a profile by name instead of a dozen separate settings, so a designer can retune a whole
// kind of object in config.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Strings/UnrealString.h"
#include "Physics/CollisionResponseContainer.h"
#include "Physics/ResponseChannel.h"

struct FCollisionResponseTemplate
{
    FName Name;
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FName ObjectTypeName;                       // as the config named it
    TArray<FResponseChannel> CustomResponses;   // differences from the default responses, in order
    FString HelpMessage;
    bool bCanModify = true;
    FCollisionResponseContainer ResponseToChannels;  // the defaults with CustomResponses applied
};
