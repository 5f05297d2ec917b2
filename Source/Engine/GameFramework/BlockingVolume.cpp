/*
 * Builds a volume whose collision profile is BlockAll from the start.
 */
#include "GameFramework/BlockingVolume.h"

IMPLEMENT_CLASS(ABlockingVolume, "/Script/Engine", CLASS_None)

ABlockingVolume::ABlockingVolume(const FObjectInitializer& init) : Super(init)
{
    CollisionProfileName = FName("BlockAll");
}
