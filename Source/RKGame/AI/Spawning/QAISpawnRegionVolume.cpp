/*
 * Gives the volume a yellow brush and turns its collision off; everything else is AVolume's
 * behaviour.
 */
#include "AI/Spawning/QAISpawnRegionVolume.h"

IMPLEMENT_CLASS(AQAISpawnRegionVolume, "/Script/RKGame", CLASS_None)

AQAISpawnRegionVolume::AQAISpawnRegionVolume(const FObjectInitializer& init) : Super(init)
{
    BrushColor = FColor(255, 255, 0, 255);
    bColored = true;
    CollisionProfileName = FName("NoCollision");  // the brush's collision is off
}
