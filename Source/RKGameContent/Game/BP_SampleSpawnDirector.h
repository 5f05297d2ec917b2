// BP_SampleSpawnDirector: the sample world's spawn director (its blueprint). It permits every enemy
// configuration; the director's own checks still refuse the invalid ones.
#pragma once

#include "AI/Spawning/QAISpawnDirector.h"

class ABP_SampleSpawnDirector : public AQAISpawnDirector
{
    DECLARE_CLASS(ABP_SampleSpawnDirector, AQAISpawnDirector)

public:
    using Super::Super;
    bool IsEnemyConfigurationPermitted(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute) override { return true; }
};
