/*
 * Decides which voice lines suit an event in a given context. Condition texts are parsed on first
 * use and cached per entry, and selection prefers entries whose conditions are met over those that
 * have none. It returns all equally suitable lines; picking one is left to the caller.
 */
#include "VoiceLines/QVoiceLineEvent.h"

#include "GameplayContext/QGameplayContextInformation.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_STRUCT(FQVoiceLineEventEntry, "/Script/QAkAudioEngine")
IMPLEMENT_STRUCT(FQVoiceLineEvent, "/Script/QAkAudioEngine")

void FQVoiceLineEventEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_voiceLine", &FQVoiceLineEventEntry::m_voiceLine, CPF_Edit);
    c.Property("m_contextConditions", &FQVoiceLineEventEntry::m_contextConditions, CPF_Edit);
}

const TArray<QGameplayContextCondition>& FQVoiceLineEventEntry::GetConditions() const
{
    // Parsed once: texts changed after the first call have no effect on this entry.
    if (!m_parsed)
    {
        m_parsedConditions.Reset();
        for (const FString& text : m_contextConditions)
        {
            QGameplayContextCondition condition;
            QGameplayContextCondition::GenerateFromConstructionString(condition, text);  // logs and leaves it unmet on failure
            // Added even when parsing failed, so a faulty text keeps its entry from matching
            // instead of loosening it.
            m_parsedConditions.Add(condition);
        }
        m_parsed = true;
    }
    return m_parsedConditions;
}

void FQVoiceLineEvent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_eventName", &FQVoiceLineEvent::m_eventName, CPF_Edit);
    c.Property("m_voiceLines", &FQVoiceLineEvent::m_voiceLines, CPF_Edit);
    c.Property("m_audioTemplate", &FQVoiceLineEvent::m_audioTemplate, CPF_Edit);
    c.Property("m_filterRange", &FQVoiceLineEvent::m_filterRange, CPF_Edit);
    c.Property("m_filterTime", &FQVoiceLineEvent::m_filterTime, CPF_Edit);
    c.Property("m_filterRadius", &FQVoiceLineEvent::m_filterRadius, CPF_Edit);
}

void FQVoiceLineEvent::SelectVoiceLines(const QGameplayContextInformation* context, TArray<UQVoiceLine*>& outLines) const
{
    // two passes over the entries rather than a second list: this runs for every voice event
    outLines.Reset();
    for (const FQVoiceLineEventEntry& entry : m_voiceLines)
    {
        if (entry.m_voiceLine && entry.HasConditions() && QGameplayContextConditionContainer::AreConditionsSatisfied(entry.GetConditions(), context))
            outLines.Add(entry.m_voiceLine);
    }
    // Entries without conditions are a fallback. With A unconditional and B conditional, a met B
    // gives just B, an unmet B gives just A.
    if (!outLines.IsEmpty()) return;
    for (const FQVoiceLineEventEntry& entry : m_voiceLines)
    {
        if (entry.m_voiceLine && !entry.HasConditions()) outLines.Add(entry.m_voiceLine);
    }
}

void FQVoiceLineEvent::AddVoiceLine(UQVoiceLine* line, const FString& contextCondition)
{
    FQVoiceLineEventEntry& entry = m_voiceLines.Emplace_GetRef();
    entry.m_voiceLine = line;
    // An empty text is not stored, which leaves the line among the fallback entries.
    if (!contextCondition.IsEmpty()) entry.m_contextConditions.Add(contextCondition);
}
