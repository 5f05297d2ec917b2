/*
 * Registers the lane node with its participant enum, and turns the participant into a readable
 * lane name.
 */
#include "DialogueSystem/Nodes/QDialogueSequenceNodeCharacterLane.h"

IMPLEMENT_ENUM(EQDialogueSequenceNodeCharacterLaneType, "/Script/RKGame", QDSNCLT_Player, QDSNCLT_Character1, QDSNCLT_Character2,
               QDSNCLT_Character3, QDSNCLT_Character4)
IMPLEMENT_CLASS(UQDialogueSequenceNodeCharacterLane, "/Script/RKGame", CLASS_None)

void UQDialogueSequenceNodeCharacterLane::DeclareReflection(FClassBuilder& c)
{
    c.Property("Character", &UQDialogueSequenceNodeCharacterLane::Character, CPF_Edit);
}

FString UQDialogueSequenceNodeCharacterLane::GetLaneName() const
{
    switch (Character)
    {
    case QDSNCLT_Player: return "Player";
    case QDSNCLT_Character1: return "Character 1";
    case QDSNCLT_Character2: return "Character 2";
    case QDSNCLT_Character3: return "Character 3";
    case QDSNCLT_Character4: return "Character 4";
    // Character is a reflected, editable value, so a number outside the enum is answered with a
    // name as well. A new participant needs a case here and an entry in IMPLEMENT_ENUM.
    default: return "Unknown";
    }
}
