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

    // ---- spawn point queries ----
    // The director of the context's game mode; null (logged) when the game's mode has none, null
    // silently without the game's mode (every client).
    static AQAISpawnDirector* GetInstance(const UObject* worldContextObject);
    // The players whose pawn stands strictly inside the sphere; counting stops at maxCount when it is
    // above 0.
    int32 CountPlayersInsideSphere(const FVector& location, float radius, int32 maxCount) const;
    // Whether a player's pawn is inside the volume; false without one.
    bool IsAnyPlayerInsideVolume(const AVolume* volume) const;
    // Whether a player looking ahead sees the capsule's top (location raised by halfHeight) unblocked;
    // the radius is not used.
    bool IsVisibleToAnyPlayer(const FVector& location, float capsuleRadius, float capsuleHalfHeight) const;
    bool IsVisibleToPlayer(const class APlayerController* controller, const FVector& location, float capsuleHalfHeight) const;
    // Script event: the character attribute of an AI a spawn point asks for; none by default.
    virtual QE_CharacterAttribute GetCharacterAttribute(QE_EnemyType enemyType) { return QCA_None; }
    float m_resetSpawningDuration = 300.0f;  // defaults only
    // ---- end of spawn point queries ----
};
