// AKillZVolume: a region that counts as below the world: every actor entering it falls out of the world
// (AActor::FellOutOfWorld, which destroys it unless it says otherwise).
#pragma once

#include "GameFramework/PhysicsVolume.h"

class AKillZVolume : public APhysicsVolume
{
    DECLARE_CLASS(AKillZVolume, APhysicsVolume)

public:
    explicit AKillZVolume(const FObjectInitializer& init);

    void ActorEnteredVolume(AActor* other) override;
};
