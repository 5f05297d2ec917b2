#include "AI/Spawning/QAISpawn.h"

#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAISpawn, "/Script/RKGame", CLASS_None)

AQAISpawn::AQAISpawn(const FObjectInitializer& init) : Super(init)
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AQAISpawn::DeclareReflection(FClassBuilder& c) {}
