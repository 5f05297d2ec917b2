// UQDialogueSequenceNodeCharacterLane: the lane of one participant in a dialogue sequence's graph;
// the statements placed inside it are spoken by that participant.
#pragma once

#include "CoreUObject/Enum.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNode.h"

enum EQDialogueSequenceNodeCharacterLaneType : uint8
{
    QDSNCLT_Player = 0,
    QDSNCLT_Character1 = 1,
    QDSNCLT_Character2 = 2,
    QDSNCLT_Character3 = 3,
    QDSNCLT_Character4 = 4,
};
DECLARE_ENUM(EQDialogueSequenceNodeCharacterLaneType)

class UQDialogueSequenceNodeCharacterLane : public UQDialogueSequenceNode
{
    DECLARE_CLASS(UQDialogueSequenceNodeCharacterLane, UQDialogueSequenceNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // "Player", "Character 1" to "Character 4", "Unknown" for another value.
    virtual FString GetLaneName() const;

    EQDialogueSequenceNodeCharacterLaneType Character = QDSNCLT_Player;
};
