/*
 * Supplies the device, the assets and the login handling that the audio tests share. InstallDevice
 * gives ownership to the device manager and hands back a raw pointer, which the net fixture keeps
 * from SetUp until TearDown. The event and line makers look in one package by name before creating
 * an object, then write their fields either way, so an object left by an earlier test takes the
 * new values. The net fixture also supplies the notify object whose Login spawns the audio player
 * controller.
 */
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Audio/AudioDevice.h"
#include "CoreUObject/Package.h"

QAkAudioDevice* QAkAudioTest::InstallDevice()
{
    auto device = std::make_unique<QAkAudioDevice>();
    QAkAudioDevice* raw = device.get();
    // The move empties the unique_ptr, so raw has to be taken before it. Init then runs on a
    // device that is already the main one.
    FAudioDeviceManager::SetMainAudioDevice(std::move(device));
    raw->Init();
    return raw;
}

UPackage* QAkAudioTest::AssetPackage()
{
    return CreatePackage(nullptr, "/Game/AudioTests/Assets");
}

UQAudioEvent* QAkAudioTest::MakeEvent(const char* name, float maxDuration, AkBankID bank)
{
    UQAudioEvent* event = FindObject<UQAudioEvent>(AssetPackage(), name);
    // RF_Standalone keeps the object alive without references, so a later call with the same name
    // can find it again.
    if (!event) event = NewObject<UQAudioEvent>(AssetPackage(), UQAudioEvent::StaticClass(), FName(name), RF_Public | RF_Standalone);
    event->m_maxDuration = maxDuration;
    event->m_requiredBank = bank;
    event->m_streamedMedia.Reset();
    return event;
}

UQVoiceLineUnique* QAkAudioTest::MakeLine(const char* name, float duration, UQAudioEvent* event)
{
    UQVoiceLineUnique* line = FindObject<UQVoiceLineUnique>(AssetPackage(), name);
    if (!line) line = NewObject<UQVoiceLineUnique>(AssetPackage(), UQVoiceLineUnique::StaticClass(), FName(name), RF_Public | RF_Standalone);
    line->m_duration = duration;
    line->m_audioEvent = event;
    line->m_subtitle.Reset();
    line->m_genericVOReplayDelay = 0.0f;
    line->ResetPlayMemory();
    return line;
}

UQGenericVoiceLineSet* QAkAudioTest::MakeSet(const char* name, FName eventName, UQVoiceLine* line, float filterTime,
                                             QE_GenericVoiceEventFilterRanges range)
{
    UQGenericVoiceLineSet* set = NewObject<UQGenericVoiceLineSet>(AssetPackage(), UQGenericVoiceLineSet::StaticClass(), NAME_None, RF_Public);
    FQVoiceLineEvent& event = set->AddEvent(eventName);
    // A null line leaves the event in the set with nothing to play, which is how tests get a
    // silent set.
    if (line) event.AddVoiceLine(line);
    event.m_filterTime = filterTime;
    event.m_filterRange = range;
    return set;
}

IMPLEMENT_CLASS(UQVoiceLineTestListener, "/Script/QAkAudioEngineTests", CLASS_None)
IMPLEMENT_CLASS(AQAkTestPlayerPawn, "/Script/QAkAudioEngineTests", CLASS_None)

void UQVoiceLineTestListener::Listen(UQPlayVoiceLinesComponent* component)
{
    component->OnVoiceLineFinished.AddUniqueDynamic(this, &UQVoiceLineTestListener::OnFinished);
    component->OnVoiceLinePlaybackFinished.AddUniqueDynamic(this, &UQVoiceLineTestListener::OnLineFinished);
    component->OnVoiceLineFailed.AddUniqueDynamic(this, &UQVoiceLineTestListener::OnFailed);
}

namespace
{
class FAudioServerNotify : public FServerNetworkNotify
{
public:
    explicit FAudioServerNotify(UWorld* world) : FServerNetworkNotify(world), m_serverWorld(world) {}
    // The connection, options and id are ignored, and outError is left untouched.
    APlayerController* Login(UNetConnection* connection, const FString& options, const FUniqueNetIdRepl& uniqueId, FString& outError) override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_serverWorld->SpawnActor<AQAkAudioEnginePlayerController>(AQAkAudioEnginePlayerController::StaticClass(), FVector::ZeroVector,
                                                                         FRotator::ZeroRotator, params);
    }

private:
    UWorld* m_serverWorld;
};
}

std::unique_ptr<FServerNetworkNotify> FQAkAudioNetTest::MakeServerNotify(UWorld* world)
{
    return std::make_unique<FAudioServerNotify>(world);
}

void FQAkAudioNetTest::SetUp()
{
    FNetTestFixture::SetUp();
    m_device = QAkAudioTest::InstallDevice();
}

void FQAkAudioNetTest::TearDown()
{
    FNetTestFixture::TearDown();  // its reset removes the device too
    m_device = nullptr;
}
