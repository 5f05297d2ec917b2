// The small enumerations of the player state: the hostile state (read by the damage rule and the AI),
// the communication actions a player can send, and the thief state.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum EQHostileState : uint8
{
    QHS_Neutral,
    QHS_Hostile,
    QHS_Passive,
    QHS_MAX
};
DECLARE_ENUM(EQHostileState)

enum EQPlayerAudioCommands : uint8
{
    QPAC_MakeNoise,
    QPAC_MoveIn,
    QPAC_ComeHere,
    QPAC_Thanks,
    QPAC_Help,
    QPAC_NumberOfCommands
};
DECLARE_ENUM(EQPlayerAudioCommands)

enum class EQPlayerState : uint8
{
    QPS_Normal,
    QPS_Thief,
    QPS_MAX
};
DECLARE_ENUM(EQPlayerState)
