// AQAISpawnInfluence: a volume that shapes where and how the AI spawns. So far its place, its
// debug text for the players' spawn-system view and its place in the AI world's list; threat,
// levels and group composition come with the AI world and spawning.
#pragma once

#include "AI/Spawning/QSpawningPriority.h"
#include "GameFramework/Volume.h"

class AQAISpawnInfluence : public AVolume
{
    DECLARE_CLASS(AQAISpawnInfluence, AVolume)

public:
    explicit AQAISpawnInfluence(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // The influence joins the AI world's spawn influences (on the server, when there is one), and
    // leaves them when it leaves the world.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // The influence's debug text; here its name.
    virtual void GetDebugString(FString& out) const;

    // ---- spawn visibility and priority ----
    // The volume a player must be inside for the spawn points within to spawn: the influence itself
    // when m_useSelfAsSpawnVisibilityVolume, else m_spawnVisibilityVolume (may be null).
    AVolume* GetSpawnVisibilityVolume() { return m_useSelfAsSpawnVisibilityVolume ? this : m_spawnVisibilityVolume; }
    bool m_useSelfAsSpawnVisibilityVolume = false;  // edit, script read-write
    AVolume* m_spawnVisibilityVolume = nullptr;     // edit, script read-write
    EQSpawningPriority m_spawningPriority = EQSpawningPriority::Generic;  // edit, script read-write
    // ---- end of spawn visibility and priority ----
};
