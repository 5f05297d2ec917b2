/*
 * Switches a placed effect on and off by passing each call on to the particle component that the
 * constructor creates and makes the root. bCurrentlyActive is set even when the component is null,
 * so it records what was asked for, not what is playing. Of the registered properties it alone
 * carries CPF_Net.
 */
#include "Particles/Emitter.h"

#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"

IMPLEMENT_CLASS(AEmitter, "/Script/Engine", CLASS_None)

AEmitter::AEmitter(const FObjectInitializer& init) : Super(init)
{
    ParticleSystemComponent = CreateDefaultSubobject<UParticleSystemComponent>("ParticleSystemComponent0");
    RootComponent = ParticleSystemComponent;
}

void AEmitter::DeclareReflection(FClassBuilder& c)
{
    c.Property("ParticleSystemComponent", &AEmitter::ParticleSystemComponent);
    c.Property("bPostUpdateTickGroup", &AEmitter::bPostUpdateTickGroup, CPF_Edit);
    c.Property("bCurrentlyActive", &AEmitter::bCurrentlyActive, CPF_Net);
}

void AEmitter::Activate()
{
    if (ParticleSystemComponent) ParticleSystemComponent->Activate(false);
    bCurrentlyActive = true;
}

void AEmitter::Deactivate()
{
    if (ParticleSystemComponent) ParticleSystemComponent->Deactivate();
    bCurrentlyActive = false;
}

void AEmitter::SetTemplate(UParticleSystem* newTemplate)
{
    if (ParticleSystemComponent) ParticleSystemComponent->SetTemplate(newTemplate);
}
