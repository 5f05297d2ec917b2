// UQVoiceLineRandom: a voice line that plays one of its lines, chosen anew each time: among the
// recorded lines off their replay delay, one of those played least; when none is off its delay, any.
#pragma once

#include "VoiceLines/QVoiceLine.h"

class UQVoiceLineRandom : public UQVoiceLine
{
    DECLARE_CLASS(UQVoiceLineRandom, UQVoiceLine)

public:
    explicit UQVoiceLineRandom(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UQVoiceLine* SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines) override;
    // The category of its first line.
    UQVoiceLineCategory* GetLineCategory() const override;

    // The candidates of lines at time now: the non-null ones off their replay delay, of those the
    // least played (lines that are not recorded lines count as never played); all non-null lines
    // when none is off its delay.
    static TArray<UQVoiceLine*> GetCandidates(const TArray<UQVoiceLine*>& lines, float now);

    TArray<UQVoiceLine*> m_voiceLines;
};
