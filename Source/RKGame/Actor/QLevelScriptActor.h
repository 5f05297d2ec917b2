// AQLevelScriptActor: the level script actor of the game's maps, the bridge from native code to the
// designers' level scripts. The game mode tells it when a player's pawn has spawned.
#pragma once

#include "GameFramework/LevelScriptActor.h"

class AController;
class APawn;

class AQLevelScriptActor : public ALevelScriptActor
{
    DECLARE_CLASS(AQLevelScriptActor, ALevelScriptActor)

public:
    using Super::Super;

    // Script event; a level without a script for it does nothing.
    virtual void OnPlayerSpawned(AController* controller, APawn* pawn) {}
};
