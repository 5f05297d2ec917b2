/*
 * Registers four enumerations of the base pawn. The path-find flags have a gap, 0, 1, 2 and then
 * 16, so position and value differ there.
 */
#include "CoreTypes/QPawnTypes.h"

IMPLEMENT_ENUM(EQZombieficationCondition, "/Script/RKGame", QZC_Never, QZC_KilledByZombie, QZC_KilledByAny)
IMPLEMENT_ENUM(QE_RagdollAuthorization, "/Script/RKGame", QRA_None, QRA_PhysicalHitReaction, QRA_Gameplay, QRA_Death)
IMPLEMENT_ENUM(QE_AINoiseRange, "/Script/RKGame", QAINR_Low, QAINR_Medium, QAINR_High, QAINR_NoNoise)
IMPLEMENT_ENUM(QE_AIPathFindFlag, "/Script/RKGame", QEAIPFF_InValid, QEAIPFF_Fire, QEAIPFF_MAX, QEAIPFF_HIGHESTVAL)
