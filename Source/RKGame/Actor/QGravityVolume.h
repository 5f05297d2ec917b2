// AQGravityVolume: a volume with its own gravity for the actors inside it.
#pragma once

#include "GameFramework/PhysicsVolume.h"

class AQGravityVolume : public APhysicsVolume
{
    DECLARE_CLASS(AQGravityVolume, APhysicsVolume)

public:
    explicit AQGravityVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    float GetGravityZ() const override { return m_gravityOverride; }
    // An entering actor's root takes this volume's physics; a leaving one gets the world's default
    // back only while this volume is its volume. Actors without a root are ignored.
    void ActorEnteredVolume(AActor* other) override;
    void ActorLeavingVolume(AActor* other) override;

protected:
    float m_gravityOverride = -800.0f;
};
