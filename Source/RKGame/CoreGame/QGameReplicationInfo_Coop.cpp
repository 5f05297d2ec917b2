/*
 * Registers the co-op game state class under /Script/RKGame, with the CLASS_Config flag.
 */
#include "CoreGame/QGameReplicationInfo_Coop.h"

IMPLEMENT_CLASS(AQGameReplicationInfo_Coop, "/Script/RKGame", CLASS_Config)
