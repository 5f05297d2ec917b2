/*
 * Registers the event asset's class and its three editable properties, and derives its id from its
 * name.
 */
#include "Assets/QAudioEvent.h"

#include "AkAudio/QAkSoundEngine.h"

IMPLEMENT_CLASS(UQAudioEvent, "/Script/QAkAudioEngine", CLASS_None)

UQAudioEvent::UQAudioEvent(const FObjectInitializer& init) : Super(init) {}

void UQAudioEvent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_requiredBank", &UQAudioEvent::m_requiredBank, CPF_Edit);
    c.Property("m_streamedMedia", &UQAudioEvent::m_streamedMedia, CPF_Edit);
    c.Property("m_maxDuration", &UQAudioEvent::m_maxDuration, CPF_Edit);
}

AkUniqueID UQAudioEvent::GetShortID() const
{
    // The same hash PostEvent uses, so this matches EventId in callbacks.
    return FQAkSoundEngine::GetIDFromString(GetEventName());
}
