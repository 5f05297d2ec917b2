/*
 * Registers the three player-state enumerations with reflection, listing their values in declared
 * order, end markers included.
 */
#include "CoreGame/QPlayerStateEnums.h"

IMPLEMENT_ENUM(EQHostileState, "/Script/RKGame", QHS_Neutral, QHS_Hostile, QHS_Passive, QHS_MAX)
IMPLEMENT_ENUM(EQPlayerAudioCommands, "/Script/RKGame", QPAC_MakeNoise, QPAC_MoveIn, QPAC_ComeHere, QPAC_Thanks, QPAC_Help, QPAC_NumberOfCommands)
IMPLEMENT_ENUM(EQPlayerState, "/Script/RKGame", QPS_Normal, QPS_Thief, QPS_MAX)
