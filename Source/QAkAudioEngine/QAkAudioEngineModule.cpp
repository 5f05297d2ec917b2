/*
 * Hooks the sound engine into the program at load time: static objects register a device factory
 * and a reset function before any code here is called by name. The reset function then reaches out
 * to the switches that the device, music, voice and pawn classes keep as statics.
 */
#include "QAkAudioEngineModule.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "GameFramework/QAkAudioEnginePawn.h"
#include "Music/QMusicCue.h"
#include "Music/QMusicCue_Background.h"
#include "Music/QMusicCue_Radio.h"
#include "Net/NetTestHooks.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineEventFilterManager.h"

DEFINE_LOG_CATEGORY(LogAkAudio);
DEFINE_LOG_CATEGORY(LogQVoicePlayback);
DEFINE_LOG_CATEGORY(LogQVoiceLineEventFiltering);

namespace
{
// The engine's audio device creation asks this for the device.
class FQAkAudioEngineModule : public IAudioDeviceModule
{
public:
    FAudioDevice* CreateAudioDevice() override { return new QAkAudioDevice(); }
};

FQAkAudioEngineModule s_module;
// Stores the address of s_module, so it stands below it: statics of one source file are
// constructed from top to bottom.
const FAudioDeviceModuleRegistrar s_registrar(QAkAudioEngine::ModuleName, &s_module);

// The value itself is not used; initialising it is what runs the lambda once at load.
const bool s_resetHookAdded = [] {
    UE::Net::AddResetForTestsHook(&QAkAudioEngine::ResetDebugSwitches);
    return true;
}();
}

FString GetNameSafe(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}

void QAkAudioEngine::ResetDebugSwitches()
{
    QAkAudioDevice::ResetDebugSwitches();
    UQMusicCue::s_debugMusicTriggers = false;
    // the class default objects outlive the devices of single tests
    UQMusicCue_Radio::StaticClass()->GetDefaultObject<UQMusicCue>()->ForgetSoundEngineState();
    UQMusicCue_Background::StaticClass()->GetDefaultObject<UQMusicCue>()->ForgetSoundEngineState();
    UQPlayVoiceLinesComponent::s_showVoiceLineEvents = false;
    UQVoiceLineEventFilterManager::s_filteringOff = false;
    AQAkAudioEnginePawn::s_showDamageParameters = false;
}
