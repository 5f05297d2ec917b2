#include "VoiceLines/QVoiceLine.h"

#include "VoiceLines/QVoiceLineCategory.h"
#include "VoiceLines/QVoiceLineTypes.h"

IMPLEMENT_CLASS(UQVoiceLine, "/Script/QAkAudioEngine", CLASS_Abstract)
IMPLEMENT_CLASS(UQVoiceLineCategory, "/Script/QAkAudioEngine", CLASS_None)
IMPLEMENT_ENUM(EQVoiceLineAudioTemplate, "/Script/QAkAudioEngine", QVLAT_3D_Default, QVLAT_3D_DefaultAutoRadio, QVLAT_3D_Radio, QVLAT_2D_Default,
               QVLAT_2D_Radio, QVLAT_Invalid, QVLAT_None)
IMPLEMENT_ENUM(QE_GenericVoiceEventFilterRanges, "/Script/QAkAudioEngine", QEFR_Global, QEFR_Radius, QEFR_Speaker, QEFR_Pawn)

int32 QVoiceLines::RandomIndex(int32 count)
{
    if (count <= 0) return INDEX_NONE;
    return static_cast<int32>((static_cast<int64>(FMath::Rand()) * count) / 32768);
}

UQVoiceLineCategory::UQVoiceLineCategory(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLineCategory::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_priority", &UQVoiceLineCategory::m_priority, CPF_Edit | CPF_BlueprintVisible);
}

UQVoiceLine::UQVoiceLine(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLine::DeclareReflection(FClassBuilder& c) {}

UQVoiceLine* UQVoiceLine::SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines)
{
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
