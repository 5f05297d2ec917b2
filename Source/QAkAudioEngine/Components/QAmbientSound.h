// AQAmbientSound: a placed sound source of the world (wind, machinery, a radio on a table). Where
// sound is heard it posts its event when play begins and stops it when play ends; on a dedicated
// server it does nothing.
#pragma once

#include "AkAudio/QAkTypes.h"
#include "Engine/Actor.h"

class UQAudioEvent;
class UQAudioObjectComponent;

class AQAmbientSound : public AActor
{
    DECLARE_CLASS(AQAmbientSound, AActor)

public:
    explicit AQAmbientSound(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // Starts the ambient event; false when nothing plays (no device, no event, bank not loaded).
    bool StartAmbientSound();
    void StopAmbientSound();
    bool IsPlayingAmbientSound() const { return m_playingId != AK_INVALID_PLAYING_ID; }

    UQAudioEvent* m_ambientEvent = nullptr;
    bool m_autoPlay = true;  // starts with play
    UQAudioObjectComponent* m_audioObject = nullptr;  // default subobject "AudioObject", the root

private:
    AkPlayingID m_playingId = AK_INVALID_PLAYING_ID;
};
