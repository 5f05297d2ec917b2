// The game's world settings for a test world, naming the game mode its players join under.
#pragma once

#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"

// Null when the world could not spawn them.
inline AQWorldSettings* SpawnTestWorldSettings(UWorld& world, TSubclassOf<AGameMode> gameMode)
{
    FActorSpawnParameters params;
    params.Name = FName("QWorldSettings");
    AQWorldSettings* settings = world.SpawnActor<AQWorldSettings>(params);
    if (!settings) return nullptr;
    world.PersistentLevel->WorldSettings = settings;
    settings->DefaultGameMode = gameMode;
    return settings;
}
