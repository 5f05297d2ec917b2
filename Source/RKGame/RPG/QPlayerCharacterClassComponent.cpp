#include "RPG/QPlayerCharacterClassComponent.h"

#include "VoiceLines/QVoiceLinePlayerClass.h"

IMPLEMENT_CLASS(UQPlayerCharacterClassComponent, "/Script/RKGame", CLASS_None)

int32 UQPlayerCharacterClassComponent::GetPlayerClassIndex() const
{
    return UQVoiceLinePlayerClass::PlayerClassIndexFromName(m_appliedClass);
}
