// UQDialogueSequenceNodeStatement: one statement of a dialogue sequence: a voice line per player
// class (the player's lane) or the NPC entry (character lanes), or a default text shown for a
// while, then a pause. Its first connection leads to the next statement.
#pragma once

#include "CoreUObject/Enum.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNode.h"
#include "VoiceLines/QVoiceLineTypes.h"

class UQVoiceLine;

enum EQDialogueSequenceNodeStatementPlayerClass : uint8
{
    QDSNSPC_Npc = 0,
    QDSNSPC_Speeder = 1,
    QDSNSPC_Berserker = 2,
    QDSNSPC_Support = 3,
    QDSNSPC_VuroRiz = 4,
};
DECLARE_ENUM(EQDialogueSequenceNodeStatementPlayerClass)

struct FDialogueSequenceNodeStatementEntry
{
    DECLARE_STRUCT(FDialogueSequenceNodeStatementEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    UQVoiceLine* VoLine = nullptr;
    EQDialogueSequenceNodeStatementPlayerClass PlayerClass = QDSNSPC_Npc;
};

class UQDialogueSequenceNodeStatement : public UQDialogueSequenceNode
{
    DECLARE_CLASS(UQDialogueSequenceNodeStatement, UQDialogueSequenceNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The first entry of that class, or null.
    virtual const FDialogueSequenceNodeStatementEntry* GetVoLineEntry(EQDialogueSequenceNodeStatementPlayerClass playerClass) const;

    float Delay = 0.0f;  // seconds of pause after the statement
    TArray<FDialogueSequenceNodeStatementEntry> VoLines;
    FString DefaultDialogueText;           // the subtitle when no voice line applies
    float DefaultDialogueDuration = 0.0f;  // seconds the default text stays; <= 0: no default text
    EQVoiceLineAudioTemplate m_playbackMode = QVLAT_3D_Default;
};
