// APhysicsVolume: a region with its own movement physics: gravity (GetGravityZ, the world's unless a
// subclass says otherwise), a terminal velocity, fluid friction and whether it is water. Where volumes
// overlap, the one of higher Priority applies. The overlap layer tells a volume of actors entering and
// leaving (ActorEnteredVolume / ActorLeavingVolume); subclasses act on that.
#pragma once

#include "GameFramework/Volume.h"

class APhysicsVolume : public AVolume
{
    DECLARE_CLASS(APhysicsVolume, AVolume)

public:
    explicit APhysicsVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    virtual float GetGravityZ() const;
    virtual void ActorEnteredVolume(AActor* other) {}
    virtual void ActorLeavingVolume(AActor* other) {}
    // With bPhysicsOnContact a touch is enough; otherwise the component's location must be inside.
    bool IsOverlapInVolume(const USceneComponent& testComponent) const override;

    float TerminalVelocity = 4000.0f;
    int32 Priority = 0;
    float FluidFriction = 0.3f;
    bool bWaterVolume = false;
    bool bPhysicsOnContact = false;
};
