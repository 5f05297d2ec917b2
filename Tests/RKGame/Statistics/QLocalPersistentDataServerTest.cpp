// The local persistent data on a dedicated server: one machine with many players, where each player's
// counters live in that player's own received profile and nothing falls back to a store of the machine.
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <gtest/gtest.h>

class QLocalPersistentDataServerTest : public FProgressionNetTest
{
};

TEST_F(QLocalPersistentDataServerTest, EachPlayersCountersAreInHisOwnReceivedProfile)
{
    StartServer(2);
    AQPlayerController* first = ServerPlayer(0);
    AQPlayerController* second = ServerPlayer(1);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->IsProfileInitialized() && second->IsProfileInitialized());
    ASSERT_EQ(first->GetWorld()->GetNetMode(), NM_DedicatedServer);
    const FName kills("Kills");
    for (float expected : {1.0f, 2.0f, 3.0f})
        EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, kills, first), expected);
    EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, kills, second), 1.0f) << "another player's counter";
    // the server receives no player profile: both databases are the player's character profile
    EXPECT_EQ(UQLocalPersistentDataSystem::AddToValue(PersistentDatabase_PlayerProfile, kills, -2.5f, first), 0.5f);
    float stored = 0.0f;
    ASSERT_TRUE(first->m_characterPersistenceComp->GetCurrentProfileData()->GetNumericValue(kills, stored));
    EXPECT_EQ(stored, 0.5f);
    ASSERT_TRUE(second->m_characterPersistenceComp->GetCurrentProfileData()->GetNumericValue(kills, stored));
    EXPECT_EQ(stored, 1.0f);
}

TEST_F(QLocalPersistentDataServerTest, ReadingAKeyLeavesTheStoreAsItWas)
{
    StartServer(1);
    AQPlayerController* player = ServerPlayer(0);
    ASSERT_TRUE(player && player->IsProfileInitialized());
    UQCharacterProfileSaveGame* profile = player->m_characterPersistenceComp->GetCurrentProfileData();
    const FName unknown("NeverWritten");
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_CharacterProfile, unknown, player), 0.0f);
    float stored = -1.0f;
    EXPECT_FALSE(profile->GetNumericValue(unknown, stored)) << "a read adds no entry to what the profile saves";
    // a written key reads back, and reading it changes nothing
    UQLocalPersistentDataSystem::SetValue(PersistentDatabase_CharacterProfile, FName("Kills"), 4.0f, player);
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_CharacterProfile, FName("Kills"), player), 4.0f);
    ASSERT_TRUE(profile->GetNumericValue(FName("Kills"), stored));
    EXPECT_EQ(stored, 4.0f);
}

TEST_F(QLocalPersistentDataServerTest, WithoutAPlayerOrBeforeHisProfileThereIsNoStore)
{
    StartServer(1);
    AQPlayerController* stranger = ServerWorld()->SpawnActor<AQPlayerController>(FActorSpawnParameters());
    ASSERT_NE(stranger, nullptr);
    ASSERT_FALSE(stranger->IsProfileInitialized());
    const struct
    {
        const char* what;
        AQPlayerController* player;
    } cases[] = {{"no player", nullptr}, {"a player without a profile yet", stranger}};
    // this process stands for a dedicated server's, where a call without a player cannot find a machine's store
    struct FAsDedicatedServer
    {
        FAsDedicatedServer() { FApp::SetRunningDedicatedServer(true); }
        ~FAsDedicatedServer() { FApp::SetRunningDedicatedServer(false); }
    } asDedicatedServer;
    for (const auto& c : cases)
    {
        FLogCapture log;
        EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, FName("Kills"), c.player), 0.0f) << c.what;
        EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_PlayerProfile, FName("Kills"), c.player), 0.0f) << c.what;
        EXPECT_EQ(log.Count("Save file is not available yet", "LogQLocalPersistentData", ELogVerbosity::Warning), 2) << c.what;
    }
    // and the joined player's profile got nothing of it
    float stored = 0.0f;
    EXPECT_FALSE(ServerPlayer(0)->m_characterPersistenceComp->GetCurrentProfileData()->GetNumericValue(FName("Kills"), stored));
}
