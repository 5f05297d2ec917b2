/*
 * Registers the priority that UQPlayVoiceLinesComponent::Outranks compares; the default 0 ranks
 * like having no category.
 */
#include "VoiceLines/QVoiceLineCategory.h"

IMPLEMENT_CLASS(UQVoiceLineCategory, "/Script/QAkAudioEngine", CLASS_None)

UQVoiceLineCategory::UQVoiceLineCategory(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLineCategory::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_priority", &UQVoiceLineCategory::m_priority, CPF_Edit | CPF_BlueprintVisible);
}
