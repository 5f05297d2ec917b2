// AQAISpawnRegionVolume: marks a region of the level whose spawning scripts reset as a whole; it has
// no behaviour and no collision of its own.
#pragma once

#include "GameFramework/Volume.h"

class AQAISpawnRegionVolume : public AVolume
{
    DECLARE_CLASS(AQAISpawnRegionVolume, AVolume)

public:
    explicit AQAISpawnRegionVolume(const FObjectInitializer& init);
};
