// UQVoiceLineUnique: one recorded line: its sound event, subtitle, length and category. It keeps
// how often it played and when it last played (world seconds, below 0 for never), so that choosers
// can leave out lines still inside their replay delay and prefer those heard least.
#pragma once

#include "VoiceLines/QVoiceLine.h"

class UQAudioEvent;

class UQVoiceLineUnique : public UQVoiceLine
{
    DECLARE_CLASS(UQVoiceLineUnique, UQVoiceLine)

public:
    explicit UQVoiceLineUnique(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // A recorded line answers itself.
    UQVoiceLine* SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines) override;
    UQVoiceLineCategory* GetLineCategory() const override { return m_category; }
    // m_duration when set, else the event's length, else 0.
    float GetDuration() const override;

    // ---- play memory -----------------------------------------------------------------------
    // One more play, at worldTime.
    void MarkPlayed(float worldTime);
    // Off its replay delay at time unless m_genericVOReplayDelay > 0, it played at p >= 0, time >= 0
    // and p <= time <= p + m_genericVOReplayDelay.
    bool IsOffReplayDelay(float time) const;
    uint32 GetPlayCount() const { return m_playCount; }
    float GetLastPlayedTime() const { return m_lastPlayedTime; }
    void ResetPlayMemory();

    int32 m_uid = 0;                      // unique per line (the commentator remembers heard lines by it)
    float m_genericVOReplayDelay = 0.0f;  // seconds before the line may be chosen again; 0: at once
    UQVoiceLineCategory* m_category = nullptr;
    UQAudioEvent* m_audioEvent = nullptr;  // the recorded sound
    FString m_subtitle;                    // shown while it plays; empty shows none
    float m_duration = 0.0f;               // seconds; 0 takes the event's length

private:
    uint32 m_playCount = 0;
    float m_lastPlayedTime = -1.0f;
};
