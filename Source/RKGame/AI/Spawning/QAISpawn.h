// AQAISpawn: the base of the places the AI spawns from (spawn points, positions and nests). The spawn
// director evaluates them and the AI world reports their requests' outcome through its virtuals.
#pragma once

#include "AI/Volumes/QS_ThemeVolumeChoice.h"
#include "Engine/Actor.h"

class AQAIController;
class AQPawnAI;

class AQAISpawn : public AActor
{
    DECLARE_CLASS(AQAISpawn, AActor)

public:
    explicit AQAISpawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // A request of this spawn point produced a pawn and its controller (either may be null).
    virtual void NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller) {}
    // A request of this spawn point was denied by the director or failed in the AI world.
    virtual void OnSpawnRequestFailed() {}
    // Called once when the AI world initialises its spawn actors.
    virtual void UpdateCachedVolumes() {}
    // One evaluation by the director's spawn phase; every concrete spawn point has its own.
    virtual void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration) {}
    // Back to the never-spawned state.
    virtual void ResetSpawning() {}
    // The spawn actor's debug text; the base writes nothing.
    virtual void GetDebugString(FString& out) const {}
    // ---- theme choices of the spawn location ----
    // Taken by the AI world at the spawn location of this spawner's first request that needs a spawn
    // rule; its later requests draw from them wherever they spawn.
    bool m_hasCachedThemeVolumeChoices = false;
    TArray<FQS_ThemeVolumeChoice> m_cachedThemeVolumeChoices;
};
