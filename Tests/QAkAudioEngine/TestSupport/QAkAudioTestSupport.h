// Shared pieces of the audio module's tests: a device installed as the engine's main device, assets
// made in a package (so remote calls can name them), and a net fixture whose client worlds hear
// through the device while the dedicated-server world has none.
#pragma once

#include "TestUtilities/NetTestFixture.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "GameFramework/QAkAudioEnginePawn.h"
#include "GameFramework/QAkAudioEnginePlayerController.h"
#include "VoiceLines/QGenericVoiceLineSet.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLinePlayerClass.h"
#include "VoiceLines/QVoiceLineUnique.h"

namespace QAkAudioTest
{
// Installs a new, initialised device as the main device and answers it.
QAkAudioDevice* InstallDevice();
// An asset package both sides of a loopback test find by path.
UPackage* AssetPackage();
UQAudioEvent* MakeEvent(const char* name, float maxDuration = 0.0f, AkBankID bank = 0);
UQVoiceLineUnique* MakeLine(const char* name, float duration, UQAudioEvent* event = nullptr);
// A voice set with one event holding line (no conditions), in the asset package.
UQGenericVoiceLineSet* MakeSet(const char* name, FName eventName, UQVoiceLine* line, float filterTime = 0.0f,
                               QE_GenericVoiceEventFilterRanges range = QEFR_Global);
}

// Records what a play-voice-lines component reports, bound by object and function name.
class UQVoiceLineTestListener : public UObject
{
    DECLARE_CLASS(UQVoiceLineTestListener, UObject)

public:
    explicit UQVoiceLineTestListener(const FObjectInitializer& init) : Super(init) {}
    static void DeclareReflection(FClassBuilder& c) {}

    void Listen(UQPlayVoiceLinesComponent* component);
    void OnFinished(bool success) { m_finished.Add(success); }
    void OnLineFinished(UQVoiceLine* line) { m_finishedLines.Add(line); }
    void OnFailed(FName eventName, UQVoiceLine* line, FName reason) { m_failures.Add(reason); }

    TArray<bool> m_finished;
    TArray<UQVoiceLine*> m_finishedLines;
    TArray<FName> m_failures;
};

// A player pawn of a chosen player class.
class AQAkTestPlayerPawn : public AQAkAudioEnginePawn, public IQVoiceLinePlayerPawn
{
    DECLARE_CLASS(AQAkTestPlayerPawn, AQAkAudioEnginePawn)

public:
    explicit AQAkTestPlayerPawn(const FObjectInitializer& init) : Super(init) {}
    static void DeclareReflection(FClassBuilder& c) {}
    int32 GetVoiceLinePlayerClass() const override { return m_playerClass; }
    int32 m_playerClass = UQVoiceLinePlayerClass::UnknownPlayerClass;
};

class FQAkAudioNetTest : public FNetTestFixture
{
protected:
    void SetUp() override;
    // Logged-in players get an AQAkAudioEnginePlayerController.
    std::unique_ptr<FServerNetworkNotify> MakeServerNotify(UWorld* world) override;
    void TearDown() override;

    QAkAudioDevice* Device() const { return m_device; }
    FQAkSoundEngine& SoundEngine() const { return m_device->GetSoundEngine(); }

    QAkAudioDevice* m_device = nullptr;
};
