// The dialogue system's types the animation of talking characters reads: which named character an
// NPC plays (0 = none; the names are content's) and how it is engaged (idle, chatting, in dialogue).
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQNpcCharacter : int32
{
    None = 0,
};

enum EQDialogueMode : uint8
{
    QDM_Idle = 0,
    QDM_Chatter = 1,
    QDM_Dialogue = 2,
};
DECLARE_ENUM(EQDialogueMode)
