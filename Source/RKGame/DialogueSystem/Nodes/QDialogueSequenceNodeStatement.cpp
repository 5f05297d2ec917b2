/*
 * Registers the statement node and its voice line entries, and looks up the entry for a given
 * speaker class.
 */
#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatement.h"

#include "VoiceLines/QVoiceLine.h"

// These numbers differ from the class numbers the player class condition uses: there 0 is
// "Berserker", here 0 is the NPC and Berserker is 2. A pawn's class therefore has to be mapped,
// not cast.
IMPLEMENT_ENUM(EQDialogueSequenceNodeStatementPlayerClass, "/Script/RKGame", QDSNSPC_Npc, QDSNSPC_Speeder, QDSNSPC_Berserker, QDSNSPC_Support,
               QDSNSPC_VuroRiz)
IMPLEMENT_STRUCT(FDialogueSequenceNodeStatementEntry, "/Script/RKGame")
IMPLEMENT_CLASS(UQDialogueSequenceNodeStatement, "/Script/RKGame", CLASS_None)

void FDialogueSequenceNodeStatementEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("VoLine", &FDialogueSequenceNodeStatementEntry::VoLine, CPF_Edit);
    c.Property("PlayerClass", &FDialogueSequenceNodeStatementEntry::PlayerClass, CPF_Edit);
}

void UQDialogueSequenceNodeStatement::DeclareReflection(FClassBuilder& c)
{
    c.Property("Delay", &UQDialogueSequenceNodeStatement::Delay, CPF_Edit);
    c.Property("VoLines", &UQDialogueSequenceNodeStatement::VoLines, CPF_Edit);
    c.Property("DefaultDialogueText", &UQDialogueSequenceNodeStatement::DefaultDialogueText, CPF_Edit);
    c.Property("DefaultDialogueDuration", &UQDialogueSequenceNodeStatement::DefaultDialogueDuration, CPF_Edit);
    c.Property("m_playbackMode", &UQDialogueSequenceNodeStatement::m_playbackMode, CPF_Edit);
}

const FDialogueSequenceNodeStatementEntry* UQDialogueSequenceNodeStatement::GetVoLineEntry(EQDialogueSequenceNodeStatementPlayerClass playerClass) const
{
    for (const FDialogueSequenceNodeStatementEntry& entry : VoLines)
    {
        // A second entry of the same class is never reached. The result points into VoLines, and
        // its VoLine may still be null.
        if (entry.PlayerClass == playerClass) return &entry;
    }
    return nullptr;
}
