/*
 * Picks one of several voice lines at random, favouring recorded lines that are off their delay
 * and played least. GetCandidates narrows the list, RandomIndex draws from it, and the drawn line
 * is asked in turn, so choosers can be nested. Play counts are only read here; they change through
 * MarkPlayed on the recorded line.
 */
#include "VoiceLines/QVoiceLineRandom.h"

#include "Engine/World.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineTypes.h"
#include "VoiceLines/QVoiceLineUnique.h"

IMPLEMENT_CLASS(UQVoiceLineRandom, "/Script/QAkAudioEngine", CLASS_None)

UQVoiceLineRandom::UQVoiceLineRandom(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLineRandom::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_voiceLines", &UQVoiceLineRandom::m_voiceLines, CPF_Edit | CPF_BlueprintVisible);
}

TArray<UQVoiceLine*> UQVoiceLineRandom::GetCandidates(const TArray<UQVoiceLine*>& lines, float now)
{
    TArray<UQVoiceLine*> offDelay;
    // Starts at the largest value so that the first usable line sets the minimum.
    uint32 lowestCount = ~0u;
    for (UQVoiceLine* line : lines)
    {
        if (!line) continue;
        const UQVoiceLineUnique* unique = Cast<UQVoiceLineUnique>(line);
        if (unique && !unique->IsOffReplayDelay(now)) continue;
        const uint32 count = unique ? unique->GetPlayCount() : 0;
        // A lower count discards what was gathered so far: counts 3, 1, 2, 1 end with the second
        // and fourth lines.
        if (count < lowestCount)
        {
            lowestCount = count;
            offDelay.Reset();
        }
        if (count == lowestCount) offDelay.Add(line);
    }
    // With every line still delayed, repeating one is preferred to silence, and play counts no
    // longer matter.
    if (!offDelay.IsEmpty()) return offDelay;
    TArray<UQVoiceLine*> all;
    for (UQVoiceLine* line : lines)
    {
        if (line) all.Add(line);
    }
    return all;
}

UQVoiceLine* UQVoiceLineRandom::SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines)
{
    if (consideredLines.Contains(this)) return nullptr;  // a line inside itself
    consideredLines.Add(this);
    const UWorld* world = component ? component->GetWorld() : nullptr;
    const TArray<UQVoiceLine*> candidates = GetCandidates(m_voiceLines, world ? world->GetTimeSeconds() : 0.0f);
    // An empty candidate list gives INDEX_NONE, which must be checked before indexing.
    const int32 index = QVoiceLines::RandomIndex(candidates.Num());
    return index == INDEX_NONE ? nullptr : candidates[index]->SelectLineToPlay(component, consideredLines);
}

UQVoiceLineCategory* UQVoiceLineRandom::GetLineCategory() const
{
    return (!m_voiceLines.IsEmpty() && m_voiceLines[0] && m_voiceLines[0] != this) ? m_voiceLines[0]->GetLineCategory() : nullptr;
}
