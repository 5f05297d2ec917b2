/*
 * Gives the volume the collision profile named Trigger at construction.
 */
#include "GameFramework/TriggerVolume.h"

IMPLEMENT_CLASS(ATriggerVolume, "/Script/Engine", CLASS_None)

ATriggerVolume::ATriggerVolume(const FObjectInitializer& init) : Super(init)
{
    CollisionProfileName = FName("Trigger");
}
