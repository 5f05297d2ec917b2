// The engine's seam to an audio module: a linked module is found by name and makes the main device,
// a dedicated server makes none, and a dedicated-server world never plays through the device.
#include "Audio/AudioDevice.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"

#include <gtest/gtest.h>

namespace
{
// The counters are reached through pointers, so the counts stay readable after the device has been
// shut down.
class FRecordingAudioDevice : public FAudioDevice
{
public:
    explicit FRecordingAudioDevice(int32* inits, int32* teardowns) : m_inits(inits), m_teardowns(teardowns) {}
    // The count is raised before the comparison, so the first call already gives 1 > 0 and reports
    // success.
    bool Init() override { return ++*m_inits > 0; }
    void Teardown() override { ++*m_teardowns; }

private:
    int32* m_inits;
    int32* m_teardowns;
};

class FRecordingAudioModule : public IAudioDeviceModule
{
public:
    FAudioDevice* CreateAudioDevice() override
    {
        // Counted before the null case is chosen, so a request that yields no device still shows
        // up in the count.
        ++m_created;
        return m_makeNone ? nullptr : new FRecordingAudioDevice(&m_inits, &m_teardowns);
    }
    int32 m_created = 0;
    int32 m_inits = 0;
    int32 m_teardowns = 0;
    bool m_makeNone = false;
};

// Must be defined before the registrar: objects in one source file are constructed in order of
// definition, and the registrar is given this module's address.
FRecordingAudioModule s_testModule;
const FAudioDeviceModuleRegistrar s_testRegistrar("EngineTestAudio", &s_testModule);

class AudioDeviceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UE::Net::ResetForTests();
        // Assigning a fresh value clears the counters and the null switch in place, so the
        // registered address stays valid. It follows the reset because removing a leftover device
        // counts a teardown in this same module.
        s_testModule = FRecordingAudioModule();
    }
    void TearDown() override
    {
        // The flag belongs to the process, not to the fixture. Left set, it would keep the next
        // tests from getting a device.
        FApp::SetRunningDedicatedServer(false);
        UE::Net::ResetForTests();
    }
};

TEST_F(AudioDeviceManagerTest, ALinkedModuleMakesTheMainDeviceAndInitialisesItOnce)
{
    FAudioDevice* device = FAudioDeviceManager::CreateMainAudioDevice(FName("EngineTestAudio"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(FAudioDeviceManager::GetMainAudioDevice(), device);
    EXPECT_EQ(s_testModule.m_created, 1);
    EXPECT_EQ(s_testModule.m_inits, 1);

    FAudioDeviceManager::ShutdownMainAudioDevice();
    EXPECT_EQ(FAudioDeviceManager::GetMainAudioDevice(), nullptr);
    EXPECT_EQ(s_testModule.m_teardowns, 1);
}

TEST_F(AudioDeviceManagerTest, ADedicatedServerMakesNoDeviceAndDoesNotAskTheModule)
{
    FApp::SetRunningDedicatedServer(true);
    EXPECT_EQ(FAudioDeviceManager::CreateMainAudioDevice(FName("EngineTestAudio")), nullptr);
    // A count of zero shows that the refusal comes before the module is asked, not that a device
    // was made and dropped.
    EXPECT_EQ(s_testModule.m_created, 0);
}

TEST_F(AudioDeviceManagerTest, AnUnknownModuleOrOneWithoutDeviceIsLoggedAndLeavesNoDevice)
{
    FLogCapture log;
    // The name lookup fails here, while the second half finds the module and gets null from it.
    // The two cases log different messages.
    EXPECT_EQ(FAudioDeviceManager::CreateMainAudioDevice(FName("NoSuchAudioModule")), nullptr);
    EXPECT_TRUE(log.Contains("Could not find audio module 'NoSuchAudioModule'"));

    s_testModule.m_makeNone = true;
    EXPECT_EQ(FAudioDeviceManager::CreateMainAudioDevice(FName("EngineTestAudio")), nullptr);
    EXPECT_TRUE(log.Contains("made no audio device"));
    EXPECT_EQ(FAudioDeviceManager::GetMainAudioDevice(), nullptr);
}

TEST_F(AudioDeviceManagerTest, ADedicatedServerWorldHasNoDeviceWhileOtherWorldsShareTheMainOne)
{
    FAudioDevice* device = FAudioDeviceManager::CreateMainAudioDevice(FName("EngineTestAudio"));
    UWorld* server = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/AudioServer");
    UWorld* client = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/AudioClient");
    // Only this world is a dedicated server, the process is not, so the main device exists and the
    // null below comes from the world's own net mode.
    server->SetNetMode(NM_DedicatedServer);
    client->SetNetMode(NM_Client);
    EXPECT_EQ(server->GetAudioDevice(), nullptr);
    EXPECT_EQ(client->GetAudioDevice(), device);
    server->DestroyWorld();
    client->DestroyWorld();
}

TEST_F(AudioDeviceManagerTest, TheTestResetRemovesAnInstalledDevice)
{
    FAudioDeviceManager::CreateMainAudioDevice(FName("EngineTestAudio"));
    UE::Net::ResetForTests();
    EXPECT_EQ(FAudioDeviceManager::GetMainAudioDevice(), nullptr);
    EXPECT_EQ(s_testModule.m_teardowns, 1);
}
}
