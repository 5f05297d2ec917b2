/*
 * Gives the volume a pale yellow brush and a trigger collision profile; the rest is AVolume's
 * behaviour.
 */
#include "AI/Spawning/QAISpawnVisibilityVolume.h"

IMPLEMENT_CLASS(AQAISpawnVisibilityVolume, "/Script/RKGame", CLASS_None)

AQAISpawnVisibilityVolume::AQAISpawnVisibilityVolume(const FObjectInitializer& init) : Super(init)
{
    BrushColor = FColor(255, 255, 127, 255);
    bColored = true;
    CollisionProfileName = FName("QStaticTriggerPawnsOnly");
}
