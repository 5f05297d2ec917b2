#include "CoreGame/QPlayerStateEnums.h"

IMPLEMENT_ENUM(EQHostileState, "/Script/RKGame", QHS_Neutral, QHS_Hostile, QHS_Passive, QHS_MAX)
