#include "AI/Spawning/QAISpawnInfluence.h"

#include "AI/World/QAIWorld.h"
#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAISpawnInfluence, "/Script/RKGame", CLASS_None)

AQAISpawnInfluence::AQAISpawnInfluence(const FObjectInitializer& init) : Super(init)
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AQAISpawnInfluence::DeclareReflection(FClassBuilder& c) {}

void AQAISpawnInfluence::PostInitializeComponents()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddSpawnInfluence(this);
    Super::PostInitializeComponents();
}

void AQAISpawnInfluence::EndPlay(EEndPlayReason::Type reason)
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveSpawnInfluence(this);
    Super::EndPlay(reason);
}

void AQAISpawnInfluence::GetDebugString(FString& out) const
{
    out = GetName();
}
