// BP_SampleSpawnDirector: the sample world's spawn director (its blueprint). It permits every enemy
// configuration; the director's own checks still refuse the invalid ones. An AI goes back only when no
// player is within 80 m of it: the director's own default radius of 0 would take back every calm AI
// at once, even beside a player.
#pragma once

#include "AI/Spawning/QAISpawnDirector.h"

class ABP_SampleSpawnDirector : public AQAISpawnDirector
{
    DECLARE_CLASS(ABP_SampleSpawnDirector, AQAISpawnDirector)

public:
    explicit ABP_SampleSpawnDirector(const FObjectInitializer& init) : Super(init) { m_despawnRadiusCheckBonus = 8000.0f; }
    bool IsEnemyConfigurationPermitted(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute) override { return true; }
};
