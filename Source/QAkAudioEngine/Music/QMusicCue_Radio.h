// UQMusicCue_Radio: the radio, a music cue that plays queued voice lines one after the other. Its
// class default object keeps the process's radio queue (a line is queued once); found by class name
// "QMusicCue_Radio".
#pragma once

#include "Music/QMusicCue.h"

class UQVoiceLine;
class UQVoiceLineUnique;

class UQMusicCue_Radio : public UQMusicCue
{
    DECLARE_CLASS(UQMusicCue_Radio, UQMusicCue)

public:
    explicit UQMusicCue_Radio(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Adds the line unless it is queued already; false for null or a queued line.
    bool QueueVoiceLine(UQVoiceLine* voiceLine);
    // Plays the queue on device from its first line, each line after the previous ended; nothing
    // while it plays or without device. world gives the clock of the lines' ends.
    void StartPlayingQueue(QAkAudioDevice* device, UWorld* world);
    bool IsPlayingQueue() const { return m_playingLine != nullptr; }
    const TArray<UQVoiceLine*>& GetQueue() const { return m_voiceLineQueue; }
    void ClearQueue();
    void ForgetSoundEngineState() override;

private:
    void PlayNext(QAkAudioDevice* device, UWorld* world);
    void OnLineEnded(const FQAkCallbackInfo& info, uint32 serial);

    TArray<UQVoiceLine*> m_voiceLineQueue;
    UQVoiceLineUnique* m_playingLine = nullptr;
    TWeakObjectPtr<UWorld> m_world;
    uint32 m_serial = 0;
};
