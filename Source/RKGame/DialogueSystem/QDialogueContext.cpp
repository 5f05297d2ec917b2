/*
 * Answers questions about the participants of one dialogue. Each is read through a weak pointer at
 * the time of the call, so a partner can be there for one call and gone by the next.
 */
#include "DialogueSystem/QDialogueContext.h"

#include "DialogueSystem/QDialogue.h"
#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQDialogueContext, "/Script/RKGame")

void FQDialogueContext::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dialogue", &FQDialogueContext::m_dialogue, CPF_Transient);
}

bool FQDialogueContext::HasAnyCharacter() const
{
    // One live partner in any slot is enough; slot 1 may be empty.
    return m_character1.IsValid() || m_character2.IsValid() || m_character3.IsValid() || m_character4.IsValid();
}

AActor* FQDialogueContext::GetCharacter(int32 number) const
{
    switch (number)
    {
    case 1: return m_character1.Get();
    case 2: return m_character2.Get();
    case 3: return m_character3.Get();
    case 4: return m_character4.Get();
    default: return nullptr;
    }
}

FString FQDialogueContext::GetDialogueName() const
{
    return m_dialogue ? m_dialogue->GetName() : FString("None");
}

FString FQDialogueContext::GetPlayerName() const
{
    const AActor* player = m_player.Get();
    return player ? player->GetName() : FString("None");
}
