// AQAkAudioEnginePlayerController: the audio module's layer of the player controller. It carries the
// player's radio voice ("QPlayRadioVoiceLinesComponent"), plays music triggers for its player (on
// that player's machine), posts events for its player, and takes the player's voice-chat input.
#pragma once

#include "GameFramework/QEnginePlayerController.h"
#include "Assets/QAudioEvent.h"
#include "Net/RemoteCall.h"

class UQPlayVoiceLinesComponent;

class AQAkAudioEnginePlayerController : public AQEnginePlayerController
{
    DECLARE_CLASS(AQAkAudioEnginePlayerController, AQEnginePlayerController)

public:
    explicit AQAkAudioEnginePlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static const FName PlayRadioVoiceLinesComponentName;

    // ---- music and events for this player --------------------------------------------------
    // A local controller plays the trigger on the cue at once (nothing when its world is a listen
    // or dedicated server); a remote one sends it to its client. The cue is the audio manager's cue
    // of that class, else the class's default object.
    void CallMusicTrigger(UClass* musicCueClass, const FString& triggerName);
    DECLARE_CLIENT_RPC(ClientCallMusicTrigger, Reliable, UClass*, musicCueClass, FString, triggerName)
    DECLARE_CLIENT_RPC(ClientPostAudioEvent, Reliable, UQAudioEvent*, audioEvent)

    // ---- voice chat ------------------------------------------------------------------------
    // The push-to-talk input; talking starts only while voice chat is enabled for this player.
    void StartTalking();
    void StopTalking();
    bool IsTalking() const { return m_isTalking; }
    DECLARE_CLIENT_RPC(ClientEnableVoiceChat, Reliable, bool, bEnable)
    bool IsVoiceChatEnabled() const { return m_voiceChatEnabled; }

    UQPlayVoiceLinesComponent* m_playRadioVoiceLinesComponent = nullptr;  // default subobject

private:
    void PlayMusicTrigger(UClass* musicCueClass, const FString& triggerName);

    bool m_voiceChatEnabled = true;
    bool m_isTalking = false;
};
