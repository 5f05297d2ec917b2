// ALevelScriptActor: the actor a map's level script runs on. Native code raises the map's script
// events on it; RemoteEvent calls one of its reflected functions by name (as other levels' scripts do).
#pragma once

#include "Engine/Actor.h"

// Errors of script-callable functions.
DECLARE_LOG_CATEGORY_EXTERN(LogScript, Warning, All);

class ALevelScriptActor : public AActor
{
    DECLARE_CLASS(ALevelScriptActor, AActor)

public:
    explicit ALevelScriptActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Calls the reflected function eventName (no parameters); false when there is none.
    virtual bool RemoteEvent(FName eventName);
    // The level is reset (a new match on the same map).
    virtual void LevelReset() {}
    // Switch this level's input on or off for a player (the view layer routes it).
    bool bInputEnabled = true;
};
