#include "AI/Spawning/QAISpawnInfluence.h"

#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAISpawnInfluence, "/Script/RKGame", CLASS_None)

AQAISpawnInfluence::AQAISpawnInfluence(const FObjectInitializer& init) : Super(init)
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AQAISpawnInfluence::DeclareReflection(FClassBuilder& c) {}

void AQAISpawnInfluence::GetDebugString(FString& out) const
{
    out = GetName();
}
