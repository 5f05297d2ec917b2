/*
 * Sends actors that enter the volume through the same path as falling out of the world.
 */
#include "GameFramework/KillZVolume.h"

#include "GameFramework/DamageType.h"

IMPLEMENT_CLASS(AKillZVolume, "/Script/Engine", CLASS_None)

AKillZVolume::AKillZVolume(const FObjectInitializer& init) : Super(init) {}

void AKillZVolume::ActorEnteredVolume(AActor* other)
{
    Super::ActorEnteredVolume(other);
    // The base class runs first and may have destroyed the actor, so this is checked after it.
    if (!other || other->IsPendingKillPending()) return;
    other->FellOutOfWorld(*UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
}
