// The director set-up the spawning tests share: the navigation test world's settings under the test
// game mode, and a plain director wired as the game mode wires it, with an AI world zone, at 100 s.
#pragma once

#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "CoreGame/QWorldSettings.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

struct FQAIDirectorTestWorld
{
    AQWorldSettings* m_settings = nullptr;
    AQAISpawnDirector* m_director = nullptr;  // null when the settings could not be made
};

inline FQAIDirectorTestWorld SetUpDirectorTestWorld(FQAINavTestWorld& nav)
{
    FQAIDirectorTestWorld out;
    UWorld* world = nav.GetWorld();
    out.m_settings = SpawnTestWorldSettings(*world, AQTestGameInfo::StaticClass());
    if (!out.m_settings) return out;
    FActorSpawnParameters params;
    params.bNoFail = true;
    out.m_director = world->SpawnActor<AQAISpawnDirector>(AQAISpawnDirector::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    out.m_director->m_world = world;
    out.m_director->m_AIWorld = nav.m_aiWorld;
    nav.m_gameMode->m_spawnDirector = out.m_director;
    nav.m_aiWorld->SetAIWorldZone(world->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params));
    world->TimeSeconds = 100.0f;
    return out;
}
