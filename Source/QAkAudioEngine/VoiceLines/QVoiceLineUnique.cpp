/*
 * Holds one recorded line and its play memory. Selection ends here, since the line returns itself,
 * but selecting does not count as playing: MarkPlayed has to be called for the count and the
 * replay delay to take effect.
 */
#include "VoiceLines/QVoiceLineUnique.h"

#include "Assets/QAudioEvent.h"
#include "VoiceLines/QVoiceLineCategory.h"

IMPLEMENT_CLASS(UQVoiceLineUnique, "/Script/QAkAudioEngine", CLASS_None)

UQVoiceLineUnique::UQVoiceLineUnique(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLineUnique::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uid", &UQVoiceLineUnique::m_uid, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_genericVOReplayDelay", &UQVoiceLineUnique::m_genericVOReplayDelay, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_category", &UQVoiceLineUnique::m_category, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_audioEvent", &UQVoiceLineUnique::m_audioEvent, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_subtitle", &UQVoiceLineUnique::m_subtitle, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_duration", &UQVoiceLineUnique::m_duration, CPF_Edit | CPF_BlueprintVisible);
}

UQVoiceLine* UQVoiceLineUnique::SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines)
{
    consideredLines.Add(this);
    return this;
}

float UQVoiceLineUnique::GetDuration() const
{
    if (m_duration > 0.0f) return m_duration;
    // The event's length is clamped at 0, so a negative value never reaches the caller.
    return m_audioEvent ? FMath::Max(m_audioEvent->m_maxDuration, 0.0f) : 0.0f;
}

void UQVoiceLineUnique::MarkPlayed(float worldTime)
{
    ++m_playCount;
    m_lastPlayedTime = worldTime;
}

bool UQVoiceLineUnique::IsOffReplayDelay(float time) const
{
    const float p = m_lastPlayedTime;
    // Both ends of the delay are inclusive: played at 10 with a delay of 5, the line is held back
    // at 15 and free just after. A last play later than time does not hold it back.
    return !(m_genericVOReplayDelay > 0.0f && p >= 0.0f && time >= 0.0f && p <= time && time <= p + m_genericVOReplayDelay);
}

void UQVoiceLineUnique::ResetPlayMemory()
{
    m_playCount = 0;
    // Any negative value means never played; 0 would count as a play at world start.
    m_lastPlayedTime = -1.0f;
}
