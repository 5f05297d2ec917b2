// The horde map's scripts (Content/Maps/Sample_Horde.json): its nests and the spawn infos of its
// walkers and fighters.
#pragma once

#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "SpawnRule/QSpawnRule.h"

// A nest that sends its whole horde: m_hordeSize forced spawns, one per spawn delay, once a player is
// within its spawn radius (a nest's generic spawns wait for a player's noise instead).
class ABP_SampleHordeNest : public AQAISpawnNest
{
    DECLARE_CLASS(ABP_SampleHordeNest, AQAISpawnNest)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void BeginPlay() override;

    int32 m_hordeSize = 8;  // edit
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
