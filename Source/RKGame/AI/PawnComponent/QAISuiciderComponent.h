// UQAISuiciderComponent: the AI pawn part that leaves acid where a suicider bursts. So far the spread
// of the acid to every machine; when and where it bursts comes with the AI agents.
#pragma once

#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"

class UQAISuiciderComponent : public UActorComponent
{
    DECLARE_CLASS(UQAISuiciderComponent, UActorComponent)

public:
    explicit UQAISuiciderComponent(const FObjectInitializer& init);

    // Spawns the acid actor at the location and the decal there facing along the hit normal, on every
    // machine; a class that is none or no actor class spawns nothing.
    DECLARE_MULTICAST_RPC(MulticastHandleSpawnAcidActor, Reliable, FVector, spawnAcidLoc, FVector, hitNormal, UClass*, acidActor, UClass*, acidDecal)
};
