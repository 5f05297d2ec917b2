// The horde map's scripts (Content/Maps/Sample_Horde.json): its nests and the spawn infos of its
// walkers and fighters.
#pragma once

#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "SpawnRule/QSpawnRule.h"

// A nest that sends its whole horde: m_hordeSize forced spawns, one per spawn delay, once a player is
// within its spawn radius (a nest's generic spawns wait for a player's noise instead). With a wave delay
// it sends the horde again in waves: once the last wave is spawned and at most m_nextWaveAtAlive of the
// nest's AI still live (a despawned one does not: else a horde taken back while no player was near
// would hold the waves up for good), m_waveDelay seconds later the next m_hordeSize follow. The nest lies out of the
// players' sight, so it sends its agents at them: every m_sendInterval seconds each live agent of the
// nest without a valid target hears the nearest living player (a target noise that reaches it), goes to
// see where he is and fights what it finds there.
class ABP_SampleHordeNest : public AQAISpawnNest
{
    DECLARE_CLASS(ABP_SampleHordeNest, AQAISpawnNest)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void BeginPlay() override;
    void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration) override;

    int32 m_hordeSize = 8;        // edit
    float m_waveDelay = 0.0f;     // edit; seconds before the next wave; 0: one wave only
    int32 m_nextWaveAtAlive = 0;  // edit; the next wave waits until no more than this many live
    int32 m_wavesSent = 0;        // transient: waves started, the first included
    float m_sendInterval = 5.0f;  // edit; seconds between two sendings of the idle agents; 0: never

    // The sending: each live agent of the nest that has no valid target hears the nearest living
    // player. Returns the agents sent.
    int32 SendIdleAgentsAtPlayers();
    // The nest's agents that are spawned in the world and not dead (GetNumAIsAlive also counts despawned ones).
    int32 GetNumAgentsLiving() const;

private:
    float m_waveDueTime = -1.0f;  // world seconds the next wave is due; below 0: not yet known
    float m_lastSendTime = -MAX_flt;
};

// The generic behaviour of the horde's agents: humans shoot and strafe, zombies go for the melee;
// both investigate what they lost and roam while nothing is about.
class UBP_SampleHordeSpawnInfo : public UQAISpawnInfo
{
    DECLARE_CLASS(UBP_SampleHordeSpawnInfo, UQAISpawnInfo)
public:
    using Super::Super;
    void CreateGenericBehavior() override;
};

// The look of the horde's agents: one mesh, no variations (Content/Blueprints/AI/SR_SampleZombie.json,
// SR_SampleFighter.json, the default spawn rules of the sample zombie and fighter pawns).
class UBP_SampleHordeSpawnRule : public UQSpawnRule
{
    DECLARE_CLASS(UBP_SampleHordeSpawnRule, UQSpawnRule)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& out) const override;

    FString m_meshPath;  // edit: the skeletal mesh's object path
};
