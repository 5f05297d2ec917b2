// AQAISpawnInfluence: a volume that shapes how the AI spawns inside it: the threat its spawn actors
// want, the level bounds and the priority group of their requests, the volume a player must be inside
// for them to spawn, and the group a group composition spawns. It is listed in the AI world, and
// answers like any info volume which AI are inside it.
#pragma once

#include "AI/Spawning/QSpawningPriority.h"
#include "AI/Spawning/QThreatLevelInfluence.h"
#include "AI/Volumes/QAIInfoVolume.h"

class AQAISpawnPosition;
class AQAISpawnVisibilityVolume;
class UQDataTable;

class AQAISpawnInfluence : public AQAIInfoVolume
{
    DECLARE_CLASS(AQAISpawnInfluence, AQAIInfoVolume)

public:
    explicit AQAISpawnInfluence(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // The influence joins the AI world's spawn influences (on the server, when there is one), and
    // leaves them when it leaves the world.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // The influence's debug text for the players' spawn-system view: its name and settings.
    virtual void GetDebugString(FString& out) const;

    // The volume a player must be inside for the spawn points within to spawn: the influence itself
    // when m_useSelfAsSpawnVisibilityVolume, else m_spawnVisibilityVolume (may be null).
    AVolume* GetSpawnVisibilityVolume();

    // Whether the spawn positions inside hand their spawn to the influence's group composition: a
    // group table is set and a group named.
    bool ShouldUseGroupComposition() const { return m_groupCompositionDataTable && !m_groupCompositionGroupName.IsNone(); }
    // A spawn position inside joins the standard list for category 1, the special list for any other
    // (duplicates allowed); leaving removes every occurrence from that category's list.
    void AddSpawnPosition(AQAISpawnPosition* spawnPosition, uint8 spawnCategory);
    void RemoveSpawnPosition(AQAISpawnPosition* spawnPosition, uint8 spawnCategory);
    // The list of the category (standard for 1, special otherwise), shuffled in place, each position in
    // it marked as used by a group spawn at worldTime; a null entry is logged and stays in the list.
    TArray<AQAISpawnPosition*>& GetSpawnPositionsForGroup(uint8 spawnCategory, float worldTime);

    QE_ThreatLevelInfluence m_threatLevelInfluence = QTLI_SmallGroupThreat;  // edit, script read-write
    // The wanted threat itself for QTLI_UseSpecificValue (not a factor, whatever the name says).
    float m_threatLevelInfluenceMultiplier = 1.0f;  // edit, script read-write
    bool m_useSelfAsSpawnVisibilityVolume = false;  // edit, script read-write
    AQAISpawnVisibilityVolume* m_spawnVisibilityVolume = nullptr;  // edit
    UQDataTable* m_groupCompositionDataTable = nullptr;  // edit, script read-write; rows FQSpawnGroupDataTableRow
    FName m_groupCompositionGroupName;                   // edit, script read-write
    TArray<AQAISpawnPosition*> m_encapsulatedStandardSpawnPositions;  // transient; spawn category 1
    TArray<AQAISpawnPosition*> m_encapsulatedSpecialSpawnPositions;   // transient; any other category
    int32 m_minimumLevel = 0;                            // edit, script read-write
    int32 m_maximumLevel = 0;                            // edit, script read-write
    int32 m_minimumRelativeLevel = 0;                    // edit, script read-write
    int32 m_maximumRelativeLevel = 0;                    // edit, script read-write
    EQSpawningPriority m_spawningPriority = EQSpawningPriority::Generic;  // edit, script read-write
};
