/*
 * Passes each game-state hook on to the parent class, with no properties or replicated fields
 * added. The Super calls have to stay: without them the parent's initialisation, ticking, teardown
 * and list of replicated properties would be skipped.
 */
#include "GameFramework/QAkGameState.h"

IMPLEMENT_CLASS(AQAkGameState, "/Script/QAkAudioEngine", CLASS_None)

AQAkGameState::AQAkGameState(const FObjectInitializer& init) : Super(init) {}

void AQAkGameState::DeclareReflection(FClassBuilder& c) {}

void AQAkGameState::PreInitializeComponents()
{
    Super::PreInitializeComponents();
}

void AQAkGameState::PostInitializeComponents()
{
    Super::PostInitializeComponents();
}

void AQAkGameState::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
}

void AQAkGameState::Destroyed()
{
    Super::Destroyed();
}

void AQAkGameState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
}
