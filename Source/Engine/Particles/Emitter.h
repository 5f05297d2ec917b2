// AEmitter: a placed particle effect. Its component plays the effect; the actor says whether it is on.
#pragma once

#include "Engine/Actor.h"

class UParticleSystem;
class UParticleSystemComponent;

class AEmitter : public AActor
{
    DECLARE_CLASS(AEmitter, AActor)

public:
    explicit AEmitter(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The component (re)starts, and the emitter counts as active; Deactivate undoes both.
    virtual void Activate();
    virtual void Deactivate();
    virtual void SetTemplate(UParticleSystem* newTemplate);
    UParticleSystemComponent* GetParticleSystemComponent() const { return ParticleSystemComponent; }

    UParticleSystemComponent* ParticleSystemComponent = nullptr;  // the root
    bool bPostUpdateTickGroup = false;
    bool bCurrentlyActive = false;
};
