// AQAISpawn: the base of the places the AI spawns from (spawn points, positions and nests). It caches
// the spawn director, the AI world and the spawning volumes around it and registers with the AI world;
// the director evaluates it and the AI world reports its requests' outcome through its virtuals.
#pragma once

#include "CoreTypes/QEnemyType.h"
#include "CoreTypes/QS_ThemeVolumeChoice.h"
#include "Engine/Actor.h"
#include "Physics/EngineTypes.h"

class AQAIController;
class AQAISensingVolume;
class AQAISpawnDirector;
class AQAISpawnInfluence;
class AQAISpawnThreatVolume;
class AQAIWorld;
class AQPawnAI;
class AVolume;
struct FCollisionShape;

class AQAISpawn : public AActor
{
    DECLARE_CLASS(AQAISpawn, AActor)

public:
    explicit AQAISpawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // On the server of the game's own mode: caches the director and the AI world and registers with
    // the AI world (a missing one is logged and leaves the spawn point out for good).
    void PostInitializeComponents() override;
    // Leaves the AI world's spawn lists.
    void EndPlay(EEndPlayReason::Type reason) override;

    // A request of this spawn point produced a pawn and its controller (either may be null).
    virtual void NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller) {}
    // A request of this spawn point was denied by the director or failed in the AI world.
    virtual void OnSpawnRequestFailed() {}
    // Called once when the AI world initialises its spawn actors: the threat volume and the influence
    // that contain the spawn point and the influence's visibility volume.
    virtual void UpdateCachedVolumes();
    // One evaluation by the director's spawn phase; every concrete spawn point has its own.
    virtual void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration);
    // Back to the never-spawned state.
    virtual void ResetSpawning() {}
    // Whether the spawn point avoids places a player can see.
    virtual bool CanSpawnInvisibly() const { return m_enableSpawnInvisibly; }
    // The spawn actor's debug text; the base writes nothing.
    virtual void GetDebugString(FString& out) const {}
    // The capsule an AI of that enemy type needs: (30, 90) for the small kinds and humans, (45, 90)
    // for the big ones, nothing for the invalid type (or any value past the kinds).
    static void GetSpawnCollisionCapsuleForEnemyType(QE_EnemyType enemyType, float& outRadius, float& outHalfHeight);
    // Whether a capsule of that size at location, swept one unit up on channel, hits anything blocking
    // (trace tag "IsLocationBlockedByCollision"). The context and its world are asserted.
    static bool IsLocationBlockedByCollisionCapsule(const UObject* worldContextObject, const FVector& location, float capsuleRadius,
                                                    float capsuleHalfHeight, ECollisionChannel channel);
    AQAISpawnDirector* GetSpawnDirector() const { return m_spawnDirector; }
    AQAIWorld* GetAIWorld() const { return m_aiWorld; }

    // Taken by the AI world at the spawn location of this spawner's first request that needs a spawn
    // rule; its later requests draw from them wherever they spawn.
    bool m_hasCachedThemeVolumeChoices = false;
    bool m_enableSpawnInvisibly = false;          // edit, script read-only
    AQAISpawnInfluence* m_spawnInfluenceVolume = nullptr;  // transient
    AQAISpawnThreatVolume* m_spawnThreatVolume = nullptr;  // transient
    AVolume* m_spawnVisibilityVolume = nullptr;           // transient, from the influence
    AQAISpawnDirector* m_spawnDirector = nullptr;         // transient
    AQAIWorld* m_aiWorld = nullptr;                       // transient
    TArray<FQS_ThemeVolumeChoice> m_cachedThemeVolumeChoices;  // transient
    TArray<AQAISensingVolume*> m_sensingVolumes;               // edit; copied into every request

    // The channel a spawn place must be free on (the game's channel 15).
    static constexpr ECollisionChannel SpawnBlockingChannel = ECC_GameTraceChannel2;
};

// The enumerator's name of an enemy type ("QET_Walker"); "unkown enemy type" when the enumeration is
// not there.
FString QGetEnemyTypeAsString(QE_EnemyType enemyType);
// The half extents of a collision shape times scale, all positive: a box's, a sphere's radius on every
// axis, a capsule's (radius, radius, half height); nothing for a line.
FVector QGetCollisionShapeExtent2D(const FCollisionShape& shape, float scale);
