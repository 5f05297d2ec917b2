#include "AI/Spawning/QAISpawnDirector.h"

#include "AI/World/QAIWorld.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(AQAISpawnDirector, "/Script/RKGame", CLASS_None)

void AQAISpawnDirector::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_world", &AQAISpawnDirector::m_world, CPF_Transient);
    c.Property("m_AIWorld", &AQAISpawnDirector::m_AIWorld, CPF_Transient);
}
