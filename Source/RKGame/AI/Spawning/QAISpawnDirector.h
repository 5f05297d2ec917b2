// AQAISpawnDirector: populates the map with AI by threat and visibility. The game mode spawns it from
// its m_spawnDirectorBlueprint and tells it the world and the AI world; its spawn tasks come with the
// AI world and spawning issue.
#pragma once

#include "Engine/Info.h"

class AQAIWorld;

class AQAISpawnDirector : public AInfo
{
    DECLARE_CLASS(AQAISpawnDirector, AInfo)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    UWorld* m_world = nullptr;
    AQAIWorld* m_AIWorld = nullptr;
};
