// Shared pieces of the audio module's tests: a device installed as the engine's main device, assets
// made in a package (so remote calls can name them), and a net fixture whose client worlds hear
// through the device while the dedicated-server world has none.
#pragma once

#include "TestUtilities/NetTestFixture.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "VoiceLines/QVoiceLineUnique.h"

namespace QAkAudioTest
{
// Installs a new, initialised device as the main device and answers it.
QAkAudioDevice* InstallDevice();
// An asset package both sides of a loopback test find by path.
UPackage* AssetPackage();
UQAudioEvent* MakeEvent(const char* name, float maxDuration = 0.0f, AkBankID bank = 0);
UQVoiceLineUnique* MakeLine(const char* name, float duration, UQAudioEvent* event = nullptr);
}

class FQAkAudioNetTest : public FNetTestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    QAkAudioDevice* Device() const { return m_device; }
    FQAkSoundEngine& SoundEngine() const { return m_device->GetSoundEngine(); }

    QAkAudioDevice* m_device = nullptr;
};
