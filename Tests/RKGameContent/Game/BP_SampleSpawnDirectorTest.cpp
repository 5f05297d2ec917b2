// The sample map's spawn director is the sample world's script: it permits the map's walkers, and a
// request for one on open ground is queued in the AI world.
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Game/BP_SampleSpawnDirector.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

// Loads the sample map, gives its world settings a one-row spawning table built from text, and
// sends the director one valid and one invalid request. The AI world's request list shows the
// outcome, so the table has to be in place before the first request.
TEST(BP_SampleSpawnDirectorTest, TheSampleMapsDirectorPermitsItsWalkersAndQueuesARequestOnOpenGround)
{
    FSampleMapWorld map;
    UWorld* world = map.GetWorld();
    ASSERT_NE(world, nullptr) << *map.GetError();
    ABP_SampleSpawnDirector* director = Cast<ABP_SampleSpawnDirector>(AQAISpawnDirector::GetInstance(world));
    ASSERT_NE(director, nullptr) << "the sample game mode spawns the sample director";
    EXPECT_TRUE(director->IsEnemyConfigurationPermitted(QET_Walker, QCA_None));

    UQDataTable* spawning = NewObject<UQDataTable>();
    // The root set keeps the table alive through garbage collection, as a local pointer alone does
    // not.
    spawning->AddToRoot();
    ASSERT_TRUE(spawning->ReadFromText("RowStruct=QS_SpawningDataTableRow\n[QET_Walker]\nm_characterDataName=Walker_Default\n", "sample_director.tablesrc"));
    AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    settings->m_aiSpawningDataTablePtr = spawning;
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(world);
    ASSERT_NE(aiWorld, nullptr);
    // Counted first, so the check below holds even if the map has already queued requests.
    const int32 before = aiWorld->m_spawnRequests.Num();

    const FVector openGround(-4000.0f, 1500.0f, 40.0f);
    EXPECT_TRUE(director->RequestSpawnAI(openGround, FRotator::ZeroRotator, 500.0f, 0.0f, nullptr, nullptr, QET_Walker, QZLDS_None, nullptr, QCA_None,
                                         QCSV_None, "sample", false, false, 0));
    ASSERT_EQ(aiWorld->m_spawnRequests.Num(), before + 1);
    // The character name comes from the table: QET_Walker selects the row of that name, which
    // gives Walker_Default.
    EXPECT_EQ(aiWorld->m_spawnRequests.Last().m_characterDataName, FName("Walker_Default"));
    // Only the enemy type differs from the accepted call above.
    EXPECT_FALSE(director->RequestSpawnAI(openGround, FRotator::ZeroRotator, 500.0f, 0.0f, nullptr, nullptr, QET_Invalid, QZLDS_None, nullptr,
                                          QCA_None, QCSV_None, "sample", false, false, 0))
        << "the director's own checks still refuse";
    // Cleared before the table leaves the root set, so the settings stop referring to it first.
    settings->m_aiSpawningDataTablePtr = nullptr;
    spawning->RemoveFromRoot();
}
