#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Audio/AudioDevice.h"
#include "CoreUObject/Package.h"

QAkAudioDevice* QAkAudioTest::InstallDevice()
{
    auto device = std::make_unique<QAkAudioDevice>();
    QAkAudioDevice* raw = device.get();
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
