#include "AI/Spawning/QAISpawnInfluence.h"

#include "AI/World/QAIWorld.h"
#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAISpawnInfluence, "/Script/RKGame", CLASS_None)

AQAISpawnInfluence::AQAISpawnInfluence(const FObjectInitializer& init) : Super(init)
{
    bNotForClientOrServer = false;
}

void AQAISpawnInfluence::DeclareReflection(FClassBuilder& c)
{
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_useSelfAsSpawnVisibilityVolume", &AQAISpawnInfluence::m_useSelfAsSpawnVisibilityVolume, flags);
    c.Property("m_spawnVisibilityVolume", &AQAISpawnInfluence::m_spawnVisibilityVolume, flags);
    c.Property("m_spawningPriority", &AQAISpawnInfluence::m_spawningPriority, flags);
}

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
