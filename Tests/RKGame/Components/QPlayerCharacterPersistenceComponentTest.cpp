// The persistence component on a player's own machine (a standalone world): it takes the local
// profile manager's current character when the controller starts, saves 0.25 s after the last request
// (at once without automatic saving), not while the pawn is dead, and keeps its first profile.
#include "Components/QPlayerCharacterPersistenceComponent.h"

#include "ContentStreaming/QContentStreamer.h"
#include "Core/Platform/GameThreadTasks.h"

#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/LocalPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Profile/QRKProfileManager.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "RKGame/SaveGame/SaveGameTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

// Spawning the controller is enough to start the component, so each test begins with a profile
// already taken from the manager. Time passes only through AdvanceSeconds, which makes the save
// delays exact to one 0.05 s step.
class QPlayerCharacterPersistenceLocalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PersistenceMap");
        // Set before the controller is spawned, because the component decides while starting
        // whether this machine keeps a local profile.
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        m_persistence = m_controller->m_characterPersistenceComp;
        ASSERT_NE(m_persistence, nullptr);
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the world and its objects go while the engine
        // still exists.
        m_world->DestroyWorld();
        CollectGarbage();
    }
    void AdvanceSeconds(float seconds)
    {
        // Ticks in fixed steps of 0.05 s and rounds up to whole steps. The 0.001 absorbs float
        // error in the sum: 0.1 s gives two ticks, at t = 0 and 0.05, and not a third when t lands
        // just under 0.1.
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.05f) m_world->Tick(LEVELTICK_All, 0.05f);
    }

    // Declared before the engine, so it is built first and destroyed last; the engine never
    // outlives its save directory.
    const FScopedSavedDir m_saved;
    const FScopedGameEngine m_engine;
    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    UQPlayerCharacterPersistenceComponent* m_persistence = nullptr;
};

TEST_F(QPlayerCharacterPersistenceLocalTest, TheControllerStartsWithTheManagersCurrentCharacter)
{
    UQRKProfileManager* manager = m_engine.Singleton()->GetProfileManager();
    ASSERT_TRUE(manager->IsProfileDataLoaded());
    ASSERT_TRUE(m_persistence->m_profileInitialized);
    // Compares pointers: the component works on the manager's own object, not on a copy.
    EXPECT_EQ(m_persistence->GetCurrentProfileData(), manager->GetCurrentCharacterProfile(false));
    EXPECT_FALSE(m_persistence->GetCurrentProfileData()->m_saveData.m_selectedClassName.IsNone());

    // a second profile is refused: the first stays
    FLogCapture log;
    UQCharacterProfileSaveGame* other = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    // Fetched before the refused call, so the comparison afterwards is against the profile that
    // was there first.
    UQCharacterProfileSaveGame* first = m_persistence->GetCurrentProfileData();
    m_persistence->SetCharacterProfile(other);
    EXPECT_EQ(m_persistence->GetCurrentProfileData(), first);
    EXPECT_TRUE(log.Contains("UQPlayerCharacterPersistenceComponent::SetCharacterProfile: already have a profile!", "LogQCharacterProfile", ELogVerbosity::Error));
}

TEST_F(QPlayerCharacterPersistenceLocalTest, TwoRequestsATenthApartGiveOneSaveAQuarterSecondAfterTheSecond)
{
    ASSERT_TRUE(m_persistence->m_profileInitialized);
    m_persistence->RequestAutoSaveOnClient();
    AdvanceSeconds(0.1f);
    // Restarts the delay. The first request alone would be due at 0.25 s; now the save is due at
    // 0.35 s, so there is none at 0.3 s and one at 0.4 s.
    m_persistence->RequestAutoSaveOnClient();
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 0) << "0.3 s after the first, 0.2 s after the second";
    AdvanceSeconds(0.1f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1);
    // The file is looked for only after the save writer has finished, since the counter alone does
    // not show that it is on disk.
    ASSERT_TRUE(WaitForSaveWriter());
    EXPECT_TRUE(std::filesystem::exists(m_saved.SaveFile("CharacterProfile0")));
}

TEST_F(QPlayerCharacterPersistenceLocalTest, NothingIsSavedWhileSavingIsSuspended)
{
    m_persistence->m_saveSuspended = true;
    m_persistence->RequestAutoSaveOnClient();
    m_persistence->SaveProfileImmediately();
    // Four times the save delay, so a request that had been scheduled despite the suspension would
    // have been written by now.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 0);
    m_persistence->m_saveSuspended = false;
    // No tick follows before the check, so the one save comes from this call and not from a timer.
    m_persistence->SaveProfileImmediately();
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1);
}

TEST_F(QPlayerCharacterPersistenceLocalTest, ASaveDueBehindTheBlockingScreenIsWrittenOnceTheScreenIsGone)
{
    // Gives the controller the HUD that the loading screen belongs to.
    m_controller->ClientSetHUD(AQHUD::StaticClass());
    AQHUD* hud = m_controller->GetQHUD();
    ASSERT_NE(hud, nullptr);
    hud->ShowLoadingScreen(true, 100.0f);
    ASSERT_TRUE(hud->IsLoadingScreenShown());
    m_persistence->RequestAutoSaveOnClient();
    // The save falls due after 0.25 s, well inside this second, and must be held back without
    // being lost.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 0);
    m_controller->DisableLoadingScreen();
    AdvanceSeconds(0.3f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1);
    // A retry left running after the write would show up here as a second save.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1) << "once, not again and again";
}

TEST_F(QPlayerCharacterPersistenceLocalTest, WithoutAutomaticSavingSaveProfileWritesAtOnce)
{
    // With an empty command line automatic saving is on and SaveProfile writes nothing at once.
    // Each of the two switches turns it off, and the same call then writes immediately.
    const struct
    {
        const char* commandLine;
        int32 savesAtOnce;
    } cases[] = {{"", 0}, {"-QPlayerClass=", 1}, {"-NoCharacterProfileAutoLoadAndSave", 1}};
    int32 before = 0;
    for (const auto& c : cases)
    {
        FScopedCommandLine commandLine(c.commandLine);
        // The counter keeps growing over the cases, so each one is measured against its own
        // starting value.
        before = m_persistence->GetNumSavesWritten();
        m_persistence->SaveProfile();
        EXPECT_EQ(m_persistence->GetNumSavesWritten() - before, c.savesAtOnce) << c.commandLine;
        // Longer than the 0.25 s delay, so a save still pending from this case lands before the
        // next one takes its starting value.
        AdvanceSeconds(0.5f);
    }
}

TEST_F(QPlayerCharacterPersistenceLocalTest, AResetWhileAssetsStreamIsRetriedEverySecondUntilTheStreamerIsIdle)
{
    FScopedTestContent content;
    const FString asset = content.Write("/Game/Tests/Busy/BusyItem", R"({"type":"Class","parent":"/Script/RKGame.QInventoryItem_Weapon"})");
    UQContentStreamer* streamer = m_engine.Singleton()->GetOwnContentStreamer();
    ASSERT_TRUE(streamer->RequestAsyncLoad(FStringAssetReference(asset), FSimpleDelegate(), "busy"));
    // The test depends on the load still being under way; with an idle streamer the reset would
    // run at once.
    ASSERT_TRUE(streamer->HasPendingRequests());
    const FName before = m_persistence->GetCurrentProfileData()->m_saveData.m_selectedClassName;
    // Picks a class other than the current one, so the reset is visible: Speeder becomes Support,
    // and anything else becomes Speeder.
    const FName wanted = before == FName("Speeder") ? FName("Support") : FName("Speeder");

    m_persistence->ResetProfile(wanted);
    // The flag drops as soon as the reset is asked for, while the old data stays readable until it
    // really runs.
    EXPECT_FALSE(m_persistence->m_profileInitialized) << "waits for the streamer";
    EXPECT_EQ(m_persistence->GetCurrentProfileData()->m_saveData.m_selectedClassName, before);

    // Pumps the game thread and the streamer but does not tick the world, so the retry timer
    // stands still meanwhile. The 5000 rounds of at least 1 ms each keep a stuck load from hanging
    // the test.
    for (int32 i = 0; i < 5000 && streamer->HasPendingRequests(); ++i)
    {
        FGameThreadTasks::Pump();
        streamer->Tick(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(streamer->HasPendingRequests());
    // One step more than the one-second retry interval, so exactly one retry falls due.
    AdvanceSeconds(1.05f);
    EXPECT_TRUE(m_persistence->m_profileInitialized);
    EXPECT_EQ(m_persistence->GetCurrentProfileData()->m_saveData.m_selectedClassName, wanted);
}

TEST_F(QPlayerCharacterPersistenceLocalTest, AResetLeavesTheMachinesOwnPendingAutoSaveInPlace)
{
    ASSERT_TRUE(m_persistence->m_profileInitialized);
    m_persistence->RequestAutoSaveOnClient();
    AdvanceSeconds(0.1f);
    // Compared again after the reset, to prove that the save written later belongs to the earlier
    // request.
    const int32 requestsBefore = m_persistence->GetNumSaveRequests();
    const FName before = m_persistence->GetCurrentProfileData()->m_saveData.m_selectedClassName;
    m_persistence->ResetProfile(before == FName("Speeder") ? FName("Support") : FName("Speeder"));
    ASSERT_TRUE(m_persistence->m_profileInitialized) << "the streamer is idle: the reset ran at once";
    ASSERT_EQ(m_persistence->GetNumSaveRequests(), requestsBefore) << "the reset asked for no save of its own";
    // Brings the time since the request to 0.3 s, past its due time of 0.25 s. Had the reset
    // dropped the request, the counter would still be 0.
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1) << "the save asked for before the reset is still written";
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_persistence->GetNumSavesWritten(), 1);
    // Lets the writer finish before the fixture's save directory goes away.
    ASSERT_TRUE(WaitForSaveWriter());
}

// Builds its own world because the fixture's is standalone. The two scoped objects come first, so
// they outlast the world destroyed at the end.
TEST(QPlayerCharacterPersistenceServerTest, ADedicatedServerNeitherLoadsNorSaves)
{
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PersistenceServerMap");
    world->SetNetMode(NM_DedicatedServer);
    AQPlayerController* controller = world->SpawnActor<AQPlayerController>();
    ASSERT_NE(controller, nullptr);
    UQPlayerCharacterPersistenceComponent* persistence = controller->m_characterPersistenceComp;
    EXPECT_FALSE(persistence->IsNetValidForAutoSave());
    EXPECT_FALSE(persistence->m_profileInitialized) << "the server's profile comes from the join";
    EXPECT_FALSE(engine.Singleton()->GetProfileManager()->IsProfileDataLoaded());
    FLogCapture log;
    // Both ways of saving are refused, each with its own message: the immediate save logs an
    // error, the delayed request a warning.
    persistence->SaveProfileImmediately();
    persistence->RequestAutoSaveOnClient();
    EXPECT_TRUE(log.Contains("Trying to safe profile on server", "LogQCharacterProfile", ELogVerbosity::Error));
    EXPECT_TRUE(log.Contains("UQPlayerCharacterPersistenceComponent::RequestAutoSaveOnClient: Not called on client!", "LogQCharacterProfile", ELogVerbosity::Warning));
    EXPECT_EQ(persistence->GetNumSavesWritten(), 0);
    world->DestroyWorld();
    CollectGarbage();
}

TEST(QPlayerCharacterPersistenceServerTest, OnAListenServerOnlyTheHostsOwnControllerKeepsALocalProfile)
{
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PersistenceListenMap");
    world->SetNetMode(NM_ListenServer);
    // a remote player's controller: authority like every controller here, but no local player
    AQPlayerController* remote = world->SpawnActor<AQPlayerController>();
    ASSERT_NE(remote, nullptr);
    EXPECT_FALSE(remote->m_characterPersistenceComp->IsNetValidForAutoSave());
    EXPECT_FALSE(remote->m_characterPersistenceComp->m_profileInitialized) << "the host's character is not the remote player's";
    EXPECT_FALSE(engine.Singleton()->GetProfileManager()->IsProfileDataLoaded());
    // the host's own controller, once its local player is attached
    remote->Player = NewObject<ULocalPlayer>(GetTransientPackage());
    EXPECT_TRUE(remote->m_characterPersistenceComp->IsNetValidForAutoSave());
    // The player was attached only for the check above and is detached before the world is torn
    // down.
    remote->Player = nullptr;
    world->DestroyWorld();
    CollectGarbage();
}
