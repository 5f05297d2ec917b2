/*
 * Registers the enemy kinds by name, so challenge rows can name them.
 */
#include "CoreTypes/QEnemyType.h"

IMPLEMENT_ENUM(QE_EnemyType, "/Script/RKGame", QET_Invalid, QET_Shambler, QET_Walker, QET_Runner, QET_Thug, QET_Suicider, QET_Leader, QET_Stomper, QET_Hyena, QET_Slobber, QET_Assaulter, QET_Flanker, QET_Savage)
