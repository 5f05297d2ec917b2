// The audio device over the stand-in: created by the engine's seam under the module's name, set up
// once, banks loaded asynchronously from "<id>.bnk" files, events, parameters, monitor output,
// the occlusion update and its debugging commands.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Assets/QAudioParameter.h"
#include "Audio/AudioDevice.h"
#include "Components/QAudioObjectComponent.h"
#include "Components/QAudioOccluderComponent.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Debug/DebugDrawRecorder.h"
#include "GameFramework/Pawn.h"
#include "Net/NetTestHooks.h"
#include "QAkAudioEngineModule.h"
#include "TestUtilities/TempDirectory.h"

namespace
{
class QAkAudioDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The net hooks, the task queue, the main device and the dedicated-server flag are global,
        // so each test starts by clearing what an earlier one may have left.
        UE::Net::ResetForTests();
        FGameThreadTasks::Reset();
        m_device = QAkAudioTest::InstallDevice();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/AudioDeviceTest");
        m_world->SetNetMode(NM_Client);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        FGameThreadTasks::Reset();
        // One test sets this flag. Left on, it would keep later tests from getting a device from
        // the manager.
        FApp::SetRunningDedicatedServer(false);
        UE::Net::ResetForTests();
    }
    UQAudioObjectComponent* SpawnAudioActor(const char* name, const FVector& at)
    {
        FActorSpawnParameters params;
        params.Name = FName(name);
        AActor* actor = m_world->SpawnActor<AActor>(AActor::StaticClass(), at, FRotator::ZeroRotator, params);
        UQAudioObjectComponent* object = NewObject<UQAudioObjectComponent>(actor, UQAudioObjectComponent::StaticClass(), FName("Audio"));
        actor->SetRootComponent(object);
        // Set on the component as well, because it becomes the actor's root only after the spawn.
        object->SetRelativeLocation(at);
        // Comes last, when owner, root and location are in place. Posting an event needs a
        // registered component.
        object->RegisterComponent();
        return object;
    }
    void TickWorld(float seconds)
    {
        // Runs in whole steps of 1/30 s, so the time passed can exceed the request by up to about
        // a step. Tests leave a margin around the moments they check.
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) m_world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    }

    // Not owned by the fixture. A test that shuts the main device down or installs another must
    // not use the old pointer again.
    QAkAudioDevice* m_device = nullptr;
    UWorld* m_world = nullptr;
    // Constructed before SetUp runs, so it also takes in what is logged while the device is
    // installed. Clear it before checking that a text is absent.
    FLogCapture m_log;
};

TEST_F(QAkAudioDeviceTest, TheEngineMakesTheDeviceByTheModuleNameExceptOnADedicatedServer)
{
    // SetUp has already installed a device, so it has to go first for the manager to make one of
    // its own.
    FAudioDeviceManager::ShutdownMainAudioDevice();
    FAudioDevice* made = FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QAkAudioDevice::Get(), made);
    EXPECT_TRUE(QAkAudioDevice::Get()->IsInitialized());

    FAudioDeviceManager::ShutdownMainAudioDevice();
    // With the same module name as above, the flag alone accounts for the null result.
    FApp::SetRunningDedicatedServer(true);
    EXPECT_EQ(FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName)), nullptr);
    EXPECT_EQ(QAkAudioDevice::Get(), nullptr);
}

TEST_F(QAkAudioDeviceTest, InitialisationResolvesTheFixedIdsAndMayRunOnlyOnce)
{
    EXPECT_EQ(m_device->GetMasterAudioBusId(), FQAkSoundEngine::GetIDFromString("Master Audio Bus"));
    EXPECT_EQ(m_device->GetMasterBusVolumeId(), FQAkSoundEngine::GetIDFromString("MasterBusVolume"));
    EXPECT_TRUE(m_device->UsesBNKFiles());
    // the sound engine's FNV-1 ids do not care about case
    EXPECT_EQ(FQAkSoundEngine::GetIDFromString("Play_Footstep"), FQAkSoundEngine::GetIDFromString("play_footstep"));
    EXPECT_NE(FQAkSoundEngine::GetIDFromString("Play_Footstep"), FQAkSoundEngine::GetIDFromString("Play_Footsteps"));
    // gtest runs the statement in a child process and looks for the pattern in its error output,
    // so the device of this process is not initialised twice.
    EXPECT_DEATH(m_device->Init(), "!m_initialized");
}

TEST_F(QAkAudioDeviceTest, AnEventOfABankNotLoadedAnswersZeroStartsTheLoadAndPlaysOnceTheBankIsThere)
{
    FTempDirectory banks;
    const FString bankDirectory(banks.Path().string().c_str());
    // An empty temporary folder, so the bank is certain to be missing at first.
    m_device->GetSoundEngine().SetBankDirectory(bankDirectory);
    UQAudioObjectComponent* object = SpawnAudioActor("Speaker", FVector::ZeroVector);
    // The arguments are the event's name, its length in seconds and the id of its bank, from which
    // the file name 4242.bnk is made.
    UQAudioEvent* event = QAkAudioTest::MakeEvent("Play_Banked", 0.0f, 4242);

    // The caller gets 0 at once and the post is not kept for later: after the bank is there it has
    // to be posted again.
    EXPECT_EQ(m_device->PostEvent(object, event), AK_INVALID_PLAYING_ID);
    EXPECT_EQ(m_device->GetSoundEngine().GetBankState(4242), EQAkBankState::Loading);
    // The result of the load arrives as a game thread task. Until the pump runs it, the bank stays
    // in the Loading state.
    FGameThreadTasks::Pump();
    EXPECT_EQ(m_device->GetSoundEngine().GetBankState(4242), EQAkBankState::Missing);
    EXPECT_TRUE(m_log.Contains("Sound bank 4242.bnk not found", "LogAkAudio", ELogVerbosity::Error));
    EXPECT_EQ(m_device->GetSoundEngine().CountCalls("PostEvent"), 0);

    ASSERT_TRUE(FFileHelper::SaveStringToFile("bank", FPaths::Combine(bankDirectory, "4242.bnk")));
    // Missing is not final: a new post starts another load, but still answers 0 because that load
    // has not finished either.
    EXPECT_EQ(m_device->PostEvent(object, event), AK_INVALID_PLAYING_ID);  // looks again
    FGameThreadTasks::Pump();
    const AkPlayingID first = m_device->PostEvent(object, event);
    const AkPlayingID second = m_device->PostEvent(object, event);
    EXPECT_NE(first, AK_INVALID_PLAYING_ID);
    EXPECT_NE(second, first);
    // Only the two posts made after the load reached the sound engine, each with its own playing
    // id.
    EXPECT_EQ(m_device->GetSoundEngine().CountCalls("PostEvent", "Play_Banked"), 2);
}

TEST_F(QAkAudioDeviceTest, WithoutBNKFilesEveryBankCountsAsLoaded)
{
    // Kept as a copy, because the next line replaces the command line.
    const FString savedCommandLine = FCommandLine::Get();
    FCommandLine::Set("-NoBNKFiles");
    m_device = QAkAudioTest::InstallDevice();
    // The device has read the switch by now, so the old command line returns at once and later
    // tests do not see it.
    FCommandLine::Set(*savedCommandLine);
    EXPECT_FALSE(m_device->UsesBNKFiles());
    UQAudioObjectComponent* object = SpawnAudioActor("Speaker", FVector::ZeroVector);
    // No file exists for bank 999, yet the event plays at the first post and no load is asked for.
    EXPECT_NE(m_device->PostEvent(object, QAkAudioTest::MakeEvent("Play_Unbanked", 0.0f, 999)), AK_INVALID_PLAYING_ID);
    EXPECT_EQ(m_device->GetSoundEngine().CountCalls("LoadBank"), 0);
}

TEST_F(QAkAudioDeviceTest, PostingNeedsEventAndRegisteredComponentAndNamedPostsHandTheCookieOrTheComponent)
{
    UQAudioObjectComponent* object = SpawnAudioActor("Speaker", FVector::ZeroVector);
    EXPECT_EQ(m_device->PostEvent(nullptr, QAkAudioTest::MakeEvent("Play_A")), AK_INVALID_PLAYING_ID);
    // The cast picks the overload that takes an event; a bare nullptr does not say which one is
    // meant.
    EXPECT_EQ(m_device->PostEvent(object, static_cast<UQAudioEvent*>(nullptr)), AK_INVALID_PLAYING_ID);

    TArray<UObject*> cookies;
    // The cookies are kept in the order of the callbacks, so the comparison at the end checks
    // which post each one belongs to.
    FQAkEventCallback callback = FQAkEventCallback::CreateLambda([&cookies](const FQAkCallbackInfo& info) { cookies.Add(info.Cookie); });
    UObject* cookie = QAkAudioTest::MakeEvent("CookieObject");
    EXPECT_NE(m_device->PostEvent(object, FString("Play_Named"), AK_EndOfEvent, callback, cookie), AK_INVALID_PLAYING_ID);
    // Without a cookie the callback receives the component itself.
    EXPECT_NE(m_device->PostEvent(object, FString("Play_Named"), AK_EndOfEvent, callback), AK_INVALID_PLAYING_ID);
    // An event posted by name ends within these few ticks, and only the ticking delivers the
    // callbacks.
    TickWorld(0.1f);
    EXPECT_EQ(cookies, TArray<UObject*>({cookie, object}));
}

TEST_F(QAkAudioDeviceTest, AnEventEndsAfterItsLengthOnTheWorldClock)
{
    UQAudioObjectComponent* object = SpawnAudioActor("Speaker", FVector::ZeroVector);
    int32 ends = 0;
    // Adds 1 for an end of event and 0 for other callback types.
    FQAkEventCallback callback = FQAkEventCallback::CreateLambda([&ends](const FQAkCallbackInfo& info) { ends += info.Type == AK_EndOfEvent; });
    const AkPlayingID id = m_device->PostEvent(object, QAkAudioTest::MakeEvent("Play_Long", 1.0f), AK_EndOfEvent, callback);
    // Stops at about 0.9 s, before the length of 1.0 s. The next 0.2 s carry the clock to about
    // 1.1 s, past the end.
    TickWorld(0.9f);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(m_device->GetSoundEngine().IsPlaying(id));
    TickWorld(0.2f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(m_device->GetSoundEngine().IsPlaying(id));

    // a stopped playback never reports its end
    const AkPlayingID stopped = m_device->PostEvent(object, QAkAudioTest::MakeEvent("Play_Long", 1.0f), AK_EndOfEvent, callback);
    m_device->StopPlayingId(stopped);
    // Longer than the event, so its end would have been reported by now; the count stays at the 1
    // from the first playback.
    TickWorld(1.5f);
    EXPECT_EQ(ends, 1);
}

TEST_F(QAkAudioDeviceTest, PlaybacksWaitingOnAWorldThatIsGoneAreForgotten)
{
    UWorld* level = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/AudioDeviceGone");
    level->SetNetMode(NM_Client);
    // Posted on the device's own object, with the world handed over separately. At 60 s neither
    // playback can end by itself here, so the one that disappears is the one whose world is gone.
    m_device->PostEventOnGameObject(QAkAudioDevice::DeviceGameObjectId, QAkAudioTest::MakeEvent("Play_Music_Loop", 60.0f), level, AK_EndOfEvent);
    m_device->PostEventOnGameObject(QAkAudioDevice::DeviceGameObjectId, QAkAudioTest::MakeEvent("Play_Music_Loop", 60.0f), m_world, AK_EndOfEvent);
    EXPECT_EQ(m_device->GetSoundEngine().NumPlaying(), 2);
    level->DestroyWorld();
    // The world is first destroyed, then collected, and the device gets one update before the
    // count is read. The other playback has to survive all three.
    CollectGarbage();
    m_device->Update(1.0f / 30.0f);
    EXPECT_EQ(m_device->GetSoundEngine().NumPlaying(), 1);
}

TEST_F(QAkAudioDeviceTest, ParametersGoToTheComponentsObjectOrGloballyAndANullParameterDoesNothing)
{
    UQAudioObjectComponent* object = SpawnAudioActor("Zombie", FVector::ZeroVector);
    UQAudioParameter* rpm = NewObject<UQAudioParameter>(QAkAudioTest::AssetPackage(), UQAudioParameter::StaticClass(), FName("EngineRPM"));
    m_device->SetParameter(object, rpm, 3000.0f);
    // By name instead of by asset; both forms set the value on the component's own object.
    m_device->SetParameter("AI_Health_SFX", 40.0f, object);
    m_device->SetGlobalParameter(rpm, 1.0f);
    m_device->SetGlobalParameter(static_cast<UQAudioParameter*>(nullptr), 7.0f);
    object->SetParameter(nullptr, 9.0f);

    const FQAkSoundEngine& engine = m_device->GetSoundEngine();
    EXPECT_EQ(engine.GetRTPCValue("EngineRPM", object->GetGameObjectId()), 3000.0f);
    EXPECT_EQ(engine.GetRTPCValue("AI_Health_SFX", object->GetGameObjectId()), 40.0f);
    // A global value is read under the invalid object id and is kept apart: EngineRPM is 1
    // globally and still 3000 on the component.
    EXPECT_EQ(engine.GetRTPCValue("EngineRPM", AK_INVALID_GAME_OBJECT), 1.0f);
    // Five calls were made, but the two with a null parameter end before the sound engine.
    EXPECT_EQ(engine.CountCalls("SetRTPCValue"), 3);
}

TEST_F(QAkAudioDeviceTest, TheMonitorOutputSwitchesBetweenAllLevelsAndNone)
{
    m_device->SetMonitorOutput(true);
    EXPECT_EQ(m_device->GetSoundEngine().GetLocalOutputLevel(), EQAkMonitorLevel::All);
    m_device->GetSoundEngine().Monitor(EQAkMonitorLevel::Error, "voice starvation");
    EXPECT_TRUE(m_log.Contains("Sound engine: voice starvation", "LogAkAudio", ELogVerbosity::Error));

    m_device->SetMonitorOutput(false);
    // The same text was captured a moment ago, so without clearing the check for its absence would
    // fail.
    m_log.Clear();
    m_device->GetSoundEngine().Monitor(EQAkMonitorLevel::Error, "voice starvation");
    EXPECT_EQ(m_device->GetSoundEngine().GetLocalOutputLevel(), EQAkMonitorLevel::None);
    EXPECT_FALSE(m_log.Contains("voice starvation"));
}

TEST_F(QAkAudioDeviceTest, ListAndMarkAudioObjectsByOwnerNameWithoutRegardToCase)
{
    UQAudioObjectComponent* door = SpawnAudioActor("Door_1", FVector::ZeroVector);
    UQAudioObjectComponent* zombie = SpawnAudioActor("Zombie_7", FVector::ZeroVector);
    m_device->ListAudioObjects();
    EXPECT_TRUE(m_log.Contains("AudioObject: Door_1", "LogAkAudio", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("AudioObject: Zombie_7", "LogAkAudio", ELogVerbosity::Warning));

    // Written in lower case on purpose, while the owner is called Door_1.
    m_device->DebugSpecificOcclusionSources("door_1");
    EXPECT_TRUE(door->m_debugOcclusion);
    EXPECT_FALSE(zombie->m_debugOcclusion);
    // Marking another name removes the earlier mark, so only the objects of the last name given
    // are debugged.
    m_device->DebugSpecificOcclusionSources("Zombie_7");
    EXPECT_FALSE(door->m_debugOcclusion);
    EXPECT_TRUE(zombie->m_debugOcclusion);

    door->GetOwner()->Destroy();
    // The first listing is still in the capture and names the door, so it has to go before the
    // second one is checked.
    m_log.Clear();
    m_device->ListAudioObjects();
    EXPECT_FALSE(m_log.Contains("AudioObject: Door_1"));
}

TEST_F(QAkAudioDeviceTest, OcclusionCountsTheOccludersBetweenTheLocalPlayerAndEachObjectByItsMode)
{
    APlayerController* pc = m_world->SpawnActor<APlayerController>(APlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // Occlusion is measured from the local player, so the world needs a local controller that
    // possesses a pawn, here at the origin.
    pc->SetAsLocalPlayerController();
    APawn* listener = m_world->SpawnActor<APawn>(APawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    pc->Possess(listener);

    AActor* wall = m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector(500, 0, 0), FRotator::ZeroRotator);
    UQAudioOccluderComponent* occluder = NewObject<UQAudioOccluderComponent>(wall);
    // The extent is half the size: the wall reaches from x = 490 to 510 and crosses the line from
    // the listener to an object at x = 1000, but not the one to x = -1000.
    occluder->SetBoxExtent(FVector(10, 200, 200));
    wall->SetRootComponent(occluder);
    occluder->SetRelativeLocation(FVector(500, 0, 0));
    occluder->RegisterComponent();

    struct FCase
    {
        const char* name;
        FVector at;
        EQAudioOcclusionMode mode;
        bool caresAboutOcclusion;
        float expected;
    };
    // One wall in between gives 1.0 in the plain mode and 0.9 in the 90 mode. The last two stand
    // behind the same wall and get 0 from their mode or their own switch.
    const FCase cases[] = {
        {"Behind", FVector(1000, 0, 0), QAOM_TowardsPlayer, true, 1.0f},
        {"BehindDoor", FVector(1000, 0, 0), QAOM_TowardsPlayer90, true, 0.9f},
        {"Free", FVector(-1000, 0, 0), QAOM_TowardsPlayer, true, 0.0f},
        {"NoOcclusion", FVector(1000, 0, 0), QAOM_NoOcclusion, true, 0.0f},
        {"DoesNotCare", FVector(1000, 0, 0), QAOM_TowardsPlayer, false, 0.0f},
    };
    TArray<UQAudioObjectComponent*> objects;
    for (const FCase& c : cases)
    {
        UQAudioObjectComponent* object = SpawnAudioActor(c.name, c.at);
        object->m_audioSettings.m_occlusionMode = c.mode;
        object->m_caresAboutOcclusion = c.caresAboutOcclusion;
        objects.Add(object);
    }
    m_device->Update(1.0f / 30.0f);
    for (int32 i = 0; i < objects.Num(); ++i)
    {
        // The objects were added in the order of the cases, so one index serves both lists.
        EXPECT_FLOAT_EQ(objects[i]->m_occlusion, cases[i].expected) << cases[i].name;
        // The sound engine must hold the same value as the component; a result stored in the
        // component alone would not be heard.
        EXPECT_FLOAT_EQ(m_device->GetSoundEngine().FindGameObject(objects[i]->GetGameObjectId())->Occlusion, cases[i].expected) << cases[i].name;
    }
}

TEST_F(QAkAudioDeviceTest, TheDebugSwitchesStartAsDocumentedAndTheResetRestoresThem)
{
    // The switches are static and outlive a device, so a test that changes one has to put it back
    // for those that follow.
    EXPECT_FALSE(QAkAudioDevice::s_debugOcclusionSources);
    EXPECT_TRUE(QAkAudioDevice::s_shouldUseAudioOcclusion);
    QAkAudioDevice::ToggleShouldUseAudioOcclusion();
    QAkAudioDevice::ToggleOcclusionSourcesDebug();
    EXPECT_FALSE(QAkAudioDevice::s_shouldUseAudioOcclusion);
    EXPECT_TRUE(QAkAudioDevice::s_debugOcclusionSources);
    // Both switches were moved off their start values first, so this proves the reset for each of
    // them.
    QAkAudioEngine::ResetDebugSwitches();
    EXPECT_FALSE(QAkAudioDevice::s_debugOcclusionSources);
    EXPECT_TRUE(QAkAudioDevice::s_shouldUseAudioOcclusion);
}
}
