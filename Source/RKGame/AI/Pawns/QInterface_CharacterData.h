// The contract of a component that takes its tuning from an AI agent's character data row. The AI
// controller (and, for its own components, the AI pawn) hands the row to every such component each
// time the agent's character data is set; the row outlives the call only as long as its owner keeps it.
// The hook is an interface of the game's rather than a virtual of every component, so that the
// platform's component class knows nothing of the game's rows.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQS_CharacterDataTableRow;

class UQInterface_CharacterData : public UInterface
{
    DECLARE_CLASS(UQInterface_CharacterData, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_CharacterData
{
    DECLARE_INTERFACE_CLASS(IQInterface_CharacterData, UQInterface_CharacterData)
public:
    // Copies what the component needs of row; row stays valid while the agent keeps this character data.
    virtual void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) {}
};
