// The sample map's spawn nests, as a dedicated server streams them in: they join the AI world's spawn
// actors and nests with the map's director and spawn walkers by their own settings.
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "AI/World/QAIWorld.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

TEST(QAISampleMapNestsTest, TheSampleMapsNestsAreRegisteredWithItsAIWorld)
{
    FProjectConfigScope config;
    FSampleMapWorld map(true);
    UWorld* world = map.GetWorld();
    ASSERT_NE(world, nullptr) << *map.GetError();
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(world);
    ASSERT_NE(aiWorld, nullptr);
    ASSERT_NE(AQAISpawnDirector::GetInstance(world), nullptr);
    aiWorld->InitializeSpawnActors();  // as the director's first tick does

    AQAISpawnNest* east = map.FindActor<AQAISpawnNest>("SpawnNest_East");
    AQAISpawnNest* west = map.FindActor<AQAISpawnNest>("SpawnNest_West");
    ASSERT_NE(east, nullptr);
    ASSERT_NE(west, nullptr);
    for (AQAISpawnNest* nest : {east, west})
    {
        SCOPED_TRACE(*nest->GetName());
        EXPECT_TRUE(aiWorld->m_globalSpawnNestList.Contains(TWeakObjectPtr<AQAISpawnNest>(nest)));
        EXPECT_TRUE(aiWorld->m_globalSpawnActorList.Contains(TWeakObjectPtr<AQAISpawn>(nest)));
        EXPECT_EQ(nest->GetSpawnDirector(), AQAISpawnDirector::GetInstance(world));
        EXPECT_EQ(nest->m_enemyType, QET_Walker);
    }
    EXPECT_EQ(east->m_maxAIsToSpawn, 3);
    EXPECT_EQ(east->m_maxAIsAlive, 2);
    EXPECT_EQ(east->m_spawnDelay, 4.0f);
    EXPECT_EQ(west->m_spawnRadius, 4000.0f);
    EXPECT_EQ(west->m_blockSpawnRadius, 500.0f);
}
