/*
 * Keeps a voice's events in a plain array that is searched by name, and builds the asset path
 * under which such a set is looked up.
 */
#include "VoiceLines/QGenericVoiceLineSet.h"

IMPLEMENT_CLASS(UQGenericVoiceLineSet, "/Script/QAkAudioEngine", CLASS_None)

UQGenericVoiceLineSet::UQGenericVoiceLineSet(const FObjectInitializer& init) : Super(init) {}

void UQGenericVoiceLineSet::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_events", &UQGenericVoiceLineSet::m_events, CPF_Edit);
}

const FQVoiceLineEvent* UQGenericVoiceLineSet::FindEvent(FName eventName) const
{
    // Linear search; with duplicate names the first entry added wins.
    return m_events.FindByPredicate([eventName](const FQVoiceLineEvent& e) { return e.m_eventName == eventName; });
}

FQVoiceLineEvent& UQGenericVoiceLineSet::AddEvent(FName eventName)
{
    // The reference points into m_events, so a later AddEvent may invalidate it.
    FQVoiceLineEvent& event = m_events.Emplace_GetRef();
    event.m_eventName = eventName;
    return event;
}

FString UQGenericVoiceLineSet::MakeAssetPath(FName voCharacterName, uint8 gender, FName additionalInfo)
{
    const FString name = voCharacterName.ToString();
    FString assetName = "VO_" + name;
    // Other values add no suffix. Name "Ana", gender 2 and variant "Old" give
    // "/Game/Audio/VoiceOver/Ana/VO_Ana_Female_Old.VO_Ana_Female_Old".
    if (gender == 1) assetName += "_Male";
    else if (gender == 2) assetName += "_Female";
    if (!additionalInfo.IsNone()) assetName += "_" + additionalInfo.ToString();
    return FString::Printf("/Game/Audio/VoiceOver/%s/%s.%s", *name, *assetName, *assetName);
}
