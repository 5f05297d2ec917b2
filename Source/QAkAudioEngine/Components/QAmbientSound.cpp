/*
 * Plays one audio event on an actor's own audio object while the actor is in play. BeginPlay posts
 * the event if auto-play is set, and EndPlay stops it. Both go through the playing id, whose valid
 * value is what counts as "playing".
 */
#include "Components/QAmbientSound.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Components/QAudioObjectComponent.h"

IMPLEMENT_CLASS(AQAmbientSound, "/Script/QAkAudioEngine", CLASS_None)

AQAmbientSound::AQAmbientSound(const FObjectInitializer& init) : Super(init)
{
    m_audioObject = CreateDefaultSubobject<UQAudioObjectComponent>("AudioObject");
    // The mark makes FindAudioObject return this component even if another audio object precedes
    // it in the actor's component list.
    m_audioObject->m_isDefaultAudioObject = true;
    RootComponent = m_audioObject;
}

void AQAmbientSound::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_ambientEvent", &AQAmbientSound::m_ambientEvent, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_autoPlay", &AQAmbientSound::m_autoPlay, CPF_Edit);
    c.Property("m_audioObject", &AQAmbientSound::m_audioObject, CPF_InstancedReference);
}

void AQAmbientSound::BeginPlay()
{
    Super::BeginPlay();
    if (m_autoPlay) StartAmbientSound();
}

void AQAmbientSound::EndPlay(EEndPlayReason::Type reason)
{
    StopAmbientSound();
    Super::EndPlay(reason);
}

bool AQAmbientSound::StartAmbientSound()
{
    // A second start posts nothing and returns true, so the id needed for stopping is not
    // overwritten.
    if (IsPlayingAmbientSound() || !m_audioObject) return IsPlayingAmbientSound();
    m_playingId = m_audioObject->PostAudioEvent(m_ambientEvent);
    return IsPlayingAmbientSound();
}

void AQAmbientSound::StopAmbientSound()
{
    if (!IsPlayingAmbientSound()) return;
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->StopPlayingId(m_playingId);
    // Cleared even without a device, so that a later start can post again.
    m_playingId = AK_INVALID_PLAYING_ID;
}
