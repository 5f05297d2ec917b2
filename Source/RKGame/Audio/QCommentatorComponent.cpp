#include "Audio/QCommentatorComponent.h"

#include "VoiceLines/QPlayVoiceLinesComponent.h"

IMPLEMENT_CLASS(UQCommentatorComponent, "/Script/RKGame", CLASS_None)

void UQCommentatorComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_radioman", &UQCommentatorComponent::m_radioman, CPF_Transient);
}

void UQCommentatorComponent::RegisterRadioman(UQPlayVoiceLinesComponent* voiceComponent)
{
    m_radioman = voiceComponent;
}

UQPlayVoiceLinesComponent* UQCommentatorComponent::GetRadioman() const
{
    return m_radioman.Get();
}
