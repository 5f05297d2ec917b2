// Markers of the sound-engine stand-in: a post asking for them keeps its callback until it is
// stopped or its object goes, and markers arrive from a thread of the engine's own.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Audio/AudioDevice.h"
#include "Components/QAudioObjectComponent.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Net/NetTestHooks.h"

#include <mutex>
#include <thread>

namespace
{
// Checks which posts keep a marker callback, on which thread the markers reach it and what makes
// the engine drop it. SetUp builds a client world with one registered audio object; the test then
// posts through the device and drives the sound engine behind it by playing id. The callback may
// run on another thread, so it writes its lists under a lock, and the test reads them after that
// thread has been joined.
class QAkSoundEngineMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UE::Net::ResetForTests();
        FGameThreadTasks::Reset();
        m_device = QAkAudioTest::InstallDevice();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/AudioMarkerTest");
        // The net mode has to be set before the component registers, because audio objects
        // register with the device only where sound is heard, and a client is such a place.
        m_world->SetNetMode(NM_Client);
        AActor* actor = m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
        m_object = NewObject<UQAudioObjectComponent>(actor, UQAudioObjectComponent::StaticClass(), FName("Audio"));
        actor->SetRootComponent(m_object);
        m_object->RegisterComponent();
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        FGameThreadTasks::Reset();
        UE::Net::ResetForTests();
    }
    FQAkSoundEngine& Sound() const { return m_device->GetSoundEngine(); }

    QAkAudioDevice* m_device = nullptr;
    UWorld* m_world = nullptr;
    UQAudioObjectComponent* m_object = nullptr;
};

TEST_F(QAkSoundEngineMarkerTest, MarkersComeFromTheEnginesOwnThreadUntilThePlaybackStops)
{
    std::mutex guard;
    TArray<FString> labels;
    TArray<std::thread::id> threads;
    TArray<UObject*> cookies;
    // The locals are captured by reference, so a sending thread has to be joined before they go
    // out of scope.
    FQAkEventCallback callback = FQAkEventCallback::CreateLambda([&](const FQAkCallbackInfo& info) {
        std::lock_guard<std::mutex> lock(guard);
        EXPECT_EQ(info.Type, AK_Marker);
        labels.Add(info.MarkerLabel);
        threads.Add(std::this_thread::get_id());
        cookies.Add(info.Cookie);
    });
    const AkPlayingID withMarkers = m_device->PostEvent(m_object, FString("Play_Engine"), AK_Marker, callback);
    // The callback is handed over here too, but with flags of 0 the engine keeps no marker
    // listener for this playing id.
    const AkPlayingID without = m_device->PostEvent(m_object, FString("Play_Other"), 0, callback);
    ASSERT_NE(withMarkers, AK_INVALID_PLAYING_ID);
    EXPECT_TRUE(Sound().HasMarkerCallback(withMarkers));
    EXPECT_FALSE(Sound().HasMarkerCallback(without));

    int32 afterEach = 0;
    std::thread sender = Sound().SendMarkersFromOwnThread(withMarkers, 3, "Shift", [&afterEach](int32 sent) { afterEach = sent; });
    sender.join();
    EXPECT_EQ(labels, TArray<FString>({"Shift", "Shift", "Shift"}));
    EXPECT_EQ(afterEach, 3);
    for (const std::thread::id& id : threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(cookies[0], m_object) << "no cookie given: the component";
    // The log holds one entry for the whole batch of three markers, not one for each marker.
    EXPECT_EQ(Sound().CountCalls("SendMarkers", "Shift"), 1);

    // a callback of any type on the calling thread, for the receivers' own checks
    EXPECT_TRUE(Sound().SendMarkerCallback(withMarkers, AK_Marker, "Now"));
    EXPECT_EQ(threads.Last(), std::this_thread::get_id());
    EXPECT_FALSE(Sound().SendMarkerCallback(without, AK_Marker));

    Sound().StopPlayingID(withMarkers);
    EXPECT_FALSE(Sound().HasMarkerCallback(withMarkers));
    std::thread none = Sound().SendMarkersFromOwnThread(withMarkers, 5);
    none.join();
    // Three labels from the thread plus "Now" make 4; the five markers sent after the stop add
    // nothing.
    EXPECT_EQ(labels.Num(), 4);

    // the object going takes its listeners with it
    const AkPlayingID again = m_device->PostEvent(m_object, FString("Play_Engine"), AK_Marker, callback);
    m_object->UnregisterComponent();
    EXPECT_FALSE(Sound().HasMarkerCallback(again));
}
}  // namespace
