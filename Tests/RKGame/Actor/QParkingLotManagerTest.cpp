/*
 * Checks how a parking lot manager gets registered with the game state, whichever of the two is
 * spawned first. A manager that finds no game state binds to its creation event and registers when
 * that fires; otherwise it registers at once. The game state holds one manager, a later one
 * replaces it with an error in the log, and the tests read that held reference, the event binding
 * and the log.
 */
#include "Actor/QParkingLotManager.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

namespace
{
// Only the start of the message is fixed. The names of the two managers follow it.
const char* const AlreadyHaveManager = "AQParkingLotManager::PreInitializeComponents: Already have manager ";

class QParkingLotManagerTest : public FQWorldActorTest
{
protected:
    void SetUp() override { StartWorld(); }
};
}

TEST_F(QParkingLotManagerTest, AManagerPlacedBeforeTheGameStateRegistersWhenItIsAnnouncedAndUnbinds)
{
    AQParkingLotManager* manager = Spawn<AQParkingLotManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(AQGameReplicationInfo::OnGameReplicationInfoCreated.IsBoundToObject(manager));

    AQGameReplicationInfo* gameState = SpawnGameState();
    ASSERT_NE(gameState, nullptr);
    EXPECT_EQ(gameState->m_parkingLotManager.Get(), manager);
    // The binding is dropped once it has served, so a later game state would not call this
    // manager.
    EXPECT_FALSE(AQGameReplicationInfo::OnGameReplicationInfoCreated.IsBoundToObject(manager));
    EXPECT_FALSE(m_log.Contains(AlreadyHaveManager));
}

TEST_F(QParkingLotManagerTest, AManagerPlacedAfterTheGameStateRegistersAtOnceAndBindsNothing)
{
    AQGameReplicationInfo* gameState = SpawnGameState();
    AQParkingLotManager* manager = Spawn<AQParkingLotManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(gameState->m_parkingLotManager.Get(), manager);
    EXPECT_FALSE(AQGameReplicationInfo::OnGameReplicationInfoCreated.IsBoundToObject(manager));
}

TEST_F(QParkingLotManagerTest, ASecondManagerLogsBothNamesAndTheLastOneWins)
{
    // one placed before the game state, one after: both paths use the same text
    AQParkingLotManager* first = Spawn<AQParkingLotManager>();
    AQGameReplicationInfo* gameState = SpawnGameState();
    AQParkingLotManager* second = Spawn<AQParkingLotManager>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gameState->m_parkingLotManager.Get(), second);
    // The manager being replaced is named first and the new one second. The error does not prevent
    // the replacement.
    EXPECT_TRUE(m_log.Contains(FString(AlreadyHaveManager) + first->GetName() + " but new manager " + second->GetName() + " is being set",
                               "LogQTeamGame", ELogVerbosity::Error));

    // the one already held registers again quietly
    m_log.Clear();
    // Calling the handler directly repeats the registration with the same manager, which must not
    // count as a conflict.
    second->OnGameReplicationInfoCreated(gameState);
    EXPECT_EQ(gameState->m_parkingLotManager.Get(), second);
    EXPECT_FALSE(m_log.Contains(AlreadyHaveManager));
}

TEST_F(QParkingLotManagerTest, ADestroyedManagerIsNotReportedAsTheOneAlreadyHeld)
{
    AQGameReplicationInfo* gameState = SpawnGameState();
    AQParkingLotManager* first = Spawn<AQParkingLotManager>();
    first->Destroy();
    // After the collection the first manager no longer exists, so the second finds no earlier one
    // to report.
    CollectGarbage();
    AQParkingLotManager* second = Spawn<AQParkingLotManager>();
    EXPECT_EQ(gameState->m_parkingLotManager.Get(), second);
    EXPECT_FALSE(m_log.Contains(AlreadyHaveManager));
}
