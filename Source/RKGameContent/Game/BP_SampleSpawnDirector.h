// BP_SampleSpawnDirector: the sample world's spawn director (its blueprint). It permits every enemy
// configuration; the director's own checks still refuse the invalid ones. Its spawn positions spawn
// for players within 100 m (the director's own maximum radius of 0 lets no position spawn) and avoid
// places a player sees within 15 m; an AI goes back only when no player is within 95 m of it (that
// 15 m and 80 m more): the director's own default radii of 0 would take back every calm AI at once,
// even beside a player.
#pragma once

#include "AI/Spawning/QAISpawnDirector.h"

class ABP_SampleSpawnDirector : public AQAISpawnDirector
{
    DECLARE_CLASS(ABP_SampleSpawnDirector, AQAISpawnDirector)

public:
    explicit ABP_SampleSpawnDirector(const FObjectInitializer& init) : Super(init)
    {
        m_maxSpawnRadius = 10000.0f;
        m_defaultSpawnVisibilityRadius = 1500.0f;
        m_despawnRadiusCheckBonus = 8000.0f;
    }
    bool IsEnemyConfigurationPermitted(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute) override { return true; }
};
