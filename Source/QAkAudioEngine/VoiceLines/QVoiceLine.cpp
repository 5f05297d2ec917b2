/*
 * Supplies the neutral answers for kinds of line that override nothing; StartVoiceLine reports the
 * null selection as NoRecordedLine.
 */
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_CLASS(UQVoiceLine, "/Script/QAkAudioEngine", CLASS_Abstract)

UQVoiceLine::UQVoiceLine(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLine::DeclareReflection(FClassBuilder& c) {}

UQVoiceLine* UQVoiceLine::SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines)
{
    // Recorded even though nothing is chosen, since the list holds lines looked at.
    consideredLines.Add(this);
    return nullptr;
}

UQVoiceLineCategory* UQVoiceLine::GetLineCategory() const
{
    return nullptr;
}

float UQVoiceLine::GetDuration() const
{
    return 0.0f;
}
