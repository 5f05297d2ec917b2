/*
 * Plays queued voice lines one at a time, driven by the end-of-event callback. StartPlayingQueue
 * begins the chain, PlayNext takes lines from the front until one is posted, and OnLineEnded calls
 * PlayNext again. m_playingLine marks the queue as running, and m_serial ties a callback to its
 * own post. The lines use the cue's game object without StartMusic being called.
 */
#include "Music/QMusicCue_Radio.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Engine/World.h"
#include "VoiceLines/QVoiceLine.h"
#include "VoiceLines/QVoiceLineUnique.h"

IMPLEMENT_CLASS(UQMusicCue_Radio, "/Script/QAkAudioEngine", CLASS_None)

UQMusicCue_Radio::UQMusicCue_Radio(const FObjectInitializer& init) : Super(init) {}

void UQMusicCue_Radio::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_voiceLineQueue", &UQMusicCue_Radio::m_voiceLineQueue, CPF_Transient);
    c.Property("m_playingLine", &UQMusicCue_Radio::m_playingLine, CPF_Transient);
}

bool UQMusicCue_Radio::QueueVoiceLine(UQVoiceLine* voiceLine)
{
    // Only waiting lines count as duplicates. The line being played has already left the queue and
    // can be queued again.
    if (!voiceLine || m_voiceLineQueue.Contains(voiceLine)) return false;
    m_voiceLineQueue.Add(voiceLine);
    return true;
}

void UQMusicCue_Radio::ClearQueue()
{
    m_voiceLineQueue.Reset();
    m_playingLine = nullptr;
    // Makes the pending end of the last posted line stale: posted with serial 4, it arrives when
    // m_serial is 5 and is ignored. The sound itself is not stopped here.
    ++m_serial;
}

void UQMusicCue_Radio::StartPlayingQueue(QAkAudioDevice* device, UWorld* world)
{
    if (!device || IsPlayingQueue()) return;
    // Kept for OnLineEnded, which gets no world of its own to pass to PlayNext; the weak pointer
    // does not keep the world alive.
    m_world = world;
    PlayNext(device, world);
}

void UQMusicCue_Radio::PlayNext(QAkAudioDevice* device, UWorld* world)
{
    // Cleared first, so that when no line can be played IsPlayingQueue is false and a later
    // StartPlayingQueue can begin again.
    m_playingLine = nullptr;
    const AkGameObjectID object = EnsureGameObject(device);
    // a line that plays nothing (no recording, bank still loading) is dropped, the next one tried
    while (!m_voiceLineQueue.IsEmpty() && object != AK_INVALID_GAME_OBJECT)
    {
        UQVoiceLine* next = m_voiceLineQueue[0];
        // Taken out before it is tested, so each pass shortens the queue and the loop ends even if
        // no line plays.
        m_voiceLineQueue.RemoveAt(0);
        TArray<UQVoiceLine*> considered;
        UQVoiceLineUnique* recorded = next ? Cast<UQVoiceLineUnique>(next->SelectLineToPlay(nullptr, considered)) : nullptr;
        if (!recorded) continue;
        const uint32 serial = ++m_serial;
        FQAkEventCallback callback = FQAkEventCallback::CreateWeakLambda(this, [this, serial](const FQAkCallbackInfo& info) { OnLineEnded(info, serial); });
        const AkPlayingID id = device->PostEventOnGameObject(object, recorded->m_audioEvent, world, AK_EndOfEvent, callback, this, recorded->GetDuration());
        if (id == AK_INVALID_PLAYING_ID) continue;
        m_playingLine = recorded;
        return;
    }
}

void UQMusicCue_Radio::OnLineEnded(const FQAkCallbackInfo& info, uint32 serial)
{
    if (info.Type != AK_EndOfEvent || serial != m_serial) return;
    m_playingLine = nullptr;
    // The device is looked up anew because the callback comes later. If there is none, the
    // remaining lines wait for the next StartPlayingQueue.
    if (QAkAudioDevice* device = QAkAudioDevice::Get()) PlayNext(device, m_world.Get());
}

void UQMusicCue_Radio::ForgetSoundEngineState()
{
    Super::ForgetSoundEngineState();
    ClearQueue();
}
