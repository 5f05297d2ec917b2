// AQAISpawnVisibilityVolume: stands for "a player is near" in the spawn, despawn and respawn tests of
// the spawn actors and influences that point to it (a player inside it is near).
#pragma once

#include "GameFramework/Volume.h"

class AQAISpawnVisibilityVolume : public AVolume
{
    DECLARE_CLASS(AQAISpawnVisibilityVolume, AVolume)

public:
    explicit AQAISpawnVisibilityVolume(const FObjectInitializer& init);
};
