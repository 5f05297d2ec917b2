#include "AI/Spawning/QAISpawnDirector.h"

#include "AI/Spawning/QAISpawn.h"
#include "AI/World/QAIWorld.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(AQAISpawnDirector, "/Script/RKGame", CLASS_None)

void AQAISpawnDirector::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_world", &AQAISpawnDirector::m_world, CPF_Transient);
    c.Property("m_AIWorld", &AQAISpawnDirector::m_AIWorld, CPF_Transient);
}

bool AQAISpawnDirector::RequestSpawnAI(const FVector& location, const FRotator& rotation, float roamingRadius,
                                       float respawnRadius, AQAISpawn* spawner, AVolume* spawnVisibilityVolume,
                                       QE_EnemyType enemyType, QE_ZombieLimbDestructionOnSpawn limbDestruction,
                                       UQPawnAIData* pawnAIData, QE_CharacterAttribute characterAttribute,
                                       EQCorpseSpawnVariation corpseSpawnVariation, const FString& requestText,
                                       bool spawnWithoutMovement, bool spawnWithoutCollision, int32 spawningPriority)
{
    if (!m_AIWorld)
    {
        if (spawner)
        {
            spawner->OnSpawnRequestFailed();
        }
        return false;
    }
    FQS_AISpawnData request;
    request.m_spawnLocation = location;
    request.m_spawnRotation = rotation;
    request.m_roamingRadius = roamingRadius;
    request.m_respawnRadius = respawnRadius;
    request.m_spawner = spawner;
    request.m_spawnVisibilityVolume = spawnVisibilityVolume;
    request.m_enemyType = enemyType;
    request.m_pawnAIData = pawnAIData;
    request.m_characterAttribute = characterAttribute;
    request.m_corpseSpawnVariation = corpseSpawnVariation;
    request.m_requestText = requestText;
    request.m_spawnWithoutMovement = spawnWithoutMovement;
    request.m_spawnWithoutCollision = spawnWithoutCollision;
    request.m_spawningPriority = spawningPriority;
    request.m_creationTime = m_world ? m_world->GetTimeSeconds() : 0.0f;
    m_AIWorld->AddSpawnRequest(request);
    return true;
}
