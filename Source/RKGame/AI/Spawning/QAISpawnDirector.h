// AQAISpawnDirector: populates the map with AI by threat and visibility. The game mode spawns it from
// its m_spawnDirectorBlueprint and tells it the world and the AI world.
#pragma once

#include "AI/Pawns/QCharacterAttribute.h"
#include "AI/Pawns/QCorpseSpawnVariation.h"
#include "AI/Pawns/QEnemyType.h"
#include "AI/World/QS_AISpawnData.h"
#include "Engine/Info.h"
#include "GameFramework/DamageType.h"

class AQAISpawn;
class AQAIWorld;
class AVolume;
class UQPawnAIData;

class AQAISpawnDirector : public AInfo
{
    DECLARE_CLASS(AQAISpawnDirector, AInfo)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Queues a spawn request in the AI world; true when it was queued. A refusal is logged and
    // reported to the spawner.
    bool RequestSpawnAI(const FVector& location, const FRotator& rotation, float roamingRadius, float respawnRadius,
                        AQAISpawn* spawner, AVolume* spawnVisibilityVolume, QE_EnemyType enemyType,
                        QE_ZombieLimbDestructionOnSpawn limbDestruction, UQPawnAIData* pawnAIData,
                        QE_CharacterAttribute characterAttribute, EQCorpseSpawnVariation corpseSpawnVariation,
                        const FString& requestText, bool spawnWithoutMovement, bool spawnWithoutCollision,
                        int32 spawningPriority);

    UWorld* m_world = nullptr;
    AQAIWorld* m_AIWorld = nullptr;
    // ---- limbs lost on spawn ----
    // The damage type with which a spawned AI loses the limbs its request lists.
    TSubclassOf<UDamageType> m_spawnLimbDestructionDamageType;
};
