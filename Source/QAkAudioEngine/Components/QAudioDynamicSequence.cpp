/*
 * Opens, fills, plays and closes a sound-engine playlist on the game object of an audio object
 * component. InitSequence has to succeed first, because the later steps need the sequence id it
 * stores; CloseSequence resets that id, after which a new sequence can be opened. The device is
 * looked up through the stored owner at each step.
 */
#include "Components/QAudioDynamicSequence.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Components/QAudioObjectComponent.h"

IMPLEMENT_CLASS(UQAudioDynamicSequence, "/Script/QAkAudioEngine", CLASS_None)

UQAudioDynamicSequence::UQAudioDynamicSequence(const FObjectInitializer& init) : Super(init) {}

void UQAudioDynamicSequence::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_playlist", &UQAudioDynamicSequence::m_playlist, CPF_Edit);
    c.Property("m_stopTransitionMs", &UQAudioDynamicSequence::m_stopTransitionMs, CPF_Edit);
    c.Property("m_owner", &UQAudioDynamicSequence::m_owner, CPF_Transient);
}

bool UQAudioDynamicSequence::InitSequence(UQAudioObjectComponent* owner)
{
    m_owner = owner;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(owner);
    // An open sequence keeps its id and the call returns true; an unregistered owner has no game
    // object to open on.
    if (!device || !owner || !owner->IsRegisteredWithSoundEngine() || IsOpen()) return IsOpen();
    m_sequenceId = device->GetSoundEngine().DynamicSequenceOpen(owner->GetGameObjectId());
    return IsOpen();
}

bool UQAudioDynamicSequence::StartSequence()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(m_owner);
    if (!device || !IsOpen()) return false;
    for (UQAudioEvent* item : m_playlist)
    {
        // Null items and events whose data cannot be loaded are skipped: three items with one null
        // queue at most two, in list order.
        if (item && device->EnsureEventDataLoaded(item)) device->GetSoundEngine().DynamicSequenceEnqueue(m_sequenceId, item->GetEventName());
    }
    device->GetSoundEngine().DynamicSequencePlay(m_sequenceId);
    m_isPlaying = true;
    return true;
}

void UQAudioDynamicSequence::StopSequence(bool bImmediate)
{
    m_isPlaying = false;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(m_owner);
    if (device && IsOpen()) device->GetSoundEngine().DynamicSequenceStop(m_sequenceId, bImmediate ? 0 : m_stopTransitionMs);
}

void UQAudioDynamicSequence::CloseSequence()
{
    if (!IsOpen()) return;
    // Stopping comes before the id is reset, since StopSequence calls the engine only while the
    // sequence is open.
    StopSequence(true);
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(m_owner)) device->GetSoundEngine().DynamicSequenceClose(m_sequenceId);
    m_sequenceId = AK_INVALID_PLAYING_ID;
}
