// The game's local player: where its nickname comes from, and its online session.
#include "CoreUObject/GarbageCollection.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QOnlineSessionClient.h"
#include "Profile/QRKProfileManager.h"
#include "Client/QLocalPlayer.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <gtest/gtest.h>

// Checks which source supplies a local player's nickname and when its online session client comes
// into being. Each case sets a command line, an engine and a character profile, then compares the
// answer of a new player.
TEST(QLocalPlayerTest, TheCommandLineNameWinsOverTheProfileThenTheIdentity)
{
    struct FCase
    {
        const char* commandLine;
        bool bProfileLoaded;
        const char* characterName;
        const char* expected;
    };
    const FCase cases[] = {
        {"-Name=Alva", true, "Hilde", "Alva"},
        {"", true, "Hilde", "Hilde"},
        {"", false, "Hilde", ""},  // profiles not loaded: the identity's, which has none here
        {"", true, "", ""},
    };
    for (const FCase& c : cases)
    {
        // Both objects last for one turn of the loop, so no case sees the command line or engine
        // of the one before.
        FScopedCommandLine commandLine(c.commandLine);
        FScopedGameEngine engine;
        UQRKProfileManager* profiles = engine.Singleton()->GetProfileManager();
        ASSERT_NE(profiles, nullptr);
        UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>();
        profile->m_saveData.m_characterName = c.characterName;
        profiles->SetCurrentCharacterProfile(profile);
        profiles->m_isProfileDataLoaded = c.bProfileLoaded;
        UQLocalPlayer* player = NewObject<UQLocalPlayer>();
        // An empty expectation means the base class's answer, fetched by a qualified call that
        // bypasses the override; the test therefore doesn't depend on what that answer is.
        const FString expected = c.expected[0] ? FString(c.expected) : player->ULocalPlayer::GetNickname();
        EXPECT_EQ(player->GetNickname(), expected) << c.commandLine << " / " << c.characterName;
    }
    IOnlineSubsystem::ShutdownAll();
    CollectGarbage();
}

TEST(QLocalPlayerTest, ItsOnlineSessionIsTheGamesClient)
{
    UQLocalPlayer* player = NewObject<UQLocalPlayer>();
    EXPECT_EQ(player->GetOnlineSessionClass(), UQOnlineSessionClient::StaticClass());
    EXPECT_EQ(player->GetOnlineSessionClient(), nullptr);  // made when the viewport takes the player
    // A null viewport is enough here: adding the player is what creates the session.
    player->PlayerAdded(nullptr, 0);
    ASSERT_NE(player->GetOnlineSessionClient(), nullptr);
    EXPECT_TRUE(player->GetOnlineSessionClient()->m_connectedServerId.IsEmpty());
}
