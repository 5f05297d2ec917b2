// AQAudioManager: the world's audio manager, one placed per map. It holds the world's music cues
// (created where sound is heard), the distance within which AI footsteps are played, and the
// multicasts that let the server make every machine play something: a radio voice line, a voice
// line on an actor, an event for the local player. On a dedicated server it creates no cues.
#pragma once

#include "Engine/Actor.h"
#include "Assets/QAudioEvent.h"
#include "Net/RemoteCall.h"
#include "VoiceLines/QVoiceLine.h"

class UQMusicCue;
class UQMusicCue_Background;

class AQAudioManager : public AActor
{
    DECLARE_CLASS(AQAudioManager, AActor)

public:
    explicit AQAudioManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The audio manager of the object's world (the first one placed), null when there is none.
    static AQAudioManager* GetInstance(const UObject* worldContext);

    // ---- music cues ------------------------------------------------------------------------
    // The cue of that class the manager created, null when it created none (never creates).
    UQMusicCue* FindMusicCue(const UClass* cueClass) const;
    UQMusicCue_Background* GetBackgroundMusicCue() const;
    // FindMusicCue, else a new cue of the class (started when m_startMusicOnCreate); null for a class
    // that is no music cue.
    UQMusicCue* GetOrCreateMusicCue(UClass* cueClass);
    const TArray<UQMusicCue*>& GetMusicCues() const { return m_musicCues; }

    // ---- played on every machine -----------------------------------------------------------
    // Each machine queues voiceLine on the cue class's default object and, with playNow and a
    // device, starts the queue.
    DECLARE_MULTICAST_RPC(MulticastQueueMusicVoiceLine, Reliable, UClass*, musicCueClass, UQVoiceLine*, voiceLine, bool, playNow)
    // Each machine plays voiceLine on the actor's play-voice-lines component.
    DECLARE_MULTICAST_RPC(MulticastPlayVoiceLineOnActor, Reliable, AActor*, actor, UQVoiceLine*, voiceLine, uint8, audioTemplate)
    // Each machine posts the event for its local player.
    DECLARE_MULTICAST_RPC(MulticastPostAudioEventForPlayer, Reliable, UQAudioEvent*, audioEvent)
    // What MulticastQueueMusicVoiceLine does on one machine.
    static void QueueMusicVoiceLineLocally(const UObject* worldContext, UClass* musicCueClass, UQVoiceLine* voiceLine, bool playNow);

    // The manager is its world's from its initialisation until it ends play or is destroyed.
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;
    void Destroyed() override;

    float m_playFootstepSoundDistance = 3000.0f;  // units from the local player's pawn within which AI footsteps play
    TArray<UClass*> m_musicCueClasses;            // created with play where sound is heard
    bool m_startMusicOnCreate = true;

private:
    TArray<UQMusicCue*> m_musicCues;
};
