/*
 * Brings music triggers, audio events and push-to-talk state to the machine of the player
 * concerned. A trigger called on a controller that is not local goes out through the client call
 * and ends in PlayMusicTrigger, which a local call reaches directly. The talking state hangs on
 * the voice-chat flag, which another client call switches.
 */
#include "GameFramework/QAkAudioEnginePlayerController.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Manager/QAudioManager.h"
#include "Music/QMusicCue.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

IMPLEMENT_CLASS(AQAkAudioEnginePlayerController, "/Script/QAkAudioEngine", CLASS_None)

const FName AQAkAudioEnginePlayerController::PlayRadioVoiceLinesComponentName("QPlayRadioVoiceLinesComponent");

AQAkAudioEnginePlayerController::AQAkAudioEnginePlayerController(const FObjectInitializer& init) : Super(init)
{
    m_playRadioVoiceLinesComponent = CreateDefaultSubobject<UQPlayVoiceLinesComponent>(PlayRadioVoiceLinesComponentName);
}

void AQAkAudioEnginePlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_playRadioVoiceLinesComponent", &AQAkAudioEnginePlayerController::m_playRadioVoiceLinesComponent,
               CPF_InstancedReference | CPF_BlueprintVisible);
}

void AQAkAudioEnginePlayerController::CallMusicTrigger(UClass* musicCueClass, const FString& triggerName)
{
    if (!musicCueClass || triggerName.IsEmpty()) return;
    if (!IsLocalController())
    {
        ClientCallMusicTrigger(musicCueClass, triggerName);
        return;
    }
    const ENetMode mode = GetNetMode();
    // Only a local controller gets this far. The client call does not pass this test, because its
    // implementation enters PlayMusicTrigger directly.
    if (mode == NM_ListenServer || mode == NM_DedicatedServer) return;
    PlayMusicTrigger(musicCueClass, triggerName);
}

void AQAkAudioEnginePlayerController::ClientCallMusicTrigger_Implementation(UClass* musicCueClass, FString triggerName)
{
    PlayMusicTrigger(musicCueClass, triggerName);
}

void AQAkAudioEnginePlayerController::PlayMusicTrigger(UClass* musicCueClass, const FString& triggerName)
{
    // Tested again because the client call arrives without the checks of CallMusicTrigger. The
    // class test must hold before the default object is used as a UQMusicCue below.
    if (!musicCueClass || !musicCueClass->IsChildOf(UQMusicCue::StaticClass()) || triggerName.IsEmpty()) return;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device) return;
    const AQAudioManager* manager = AQAudioManager::GetInstance(this);
    UQMusicCue* cue = manager ? manager->FindMusicCue(musicCueClass) : nullptr;
    if (!cue) cue = musicCueClass->GetDefaultObject<UQMusicCue>();
    cue->CallMusicTrigger(device, triggerName);
}

void AQAkAudioEnginePlayerController::ClientPostAudioEvent_Implementation(UQAudioEvent* audioEvent)
{
    // replicate stays false: with true the event would go on to the manager's multicast instead of
    // playing for this one player.
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(audioEvent, false, this);
}

void AQAkAudioEnginePlayerController::StartTalking()
{
    if (m_voiceChatEnabled) m_isTalking = true;
}

void AQAkAudioEnginePlayerController::StopTalking()
{
    m_isTalking = false;
}

void AQAkAudioEnginePlayerController::ClientEnableVoiceChat_Implementation(bool bEnable)
{
    m_voiceChatEnabled = bEnable;
    // Ends talking in progress, so that m_isTalking is never left true while voice chat is
    // disabled.
    if (!bEnable) m_isTalking = false;
}
