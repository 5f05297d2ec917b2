/*
 * Registers the kinds of floating number; the closing QDF_MAX is registered along with them.
 */
#include "CoreTypes/QDamageFeedbackType.h"

IMPLEMENT_ENUM(EQDamageFeedbackType, "/Script/RKGame", QDF_NormalDamage, QDF_CriticalDamage, QDF_FireDamage, QDF_Healing, QDF_XP, QDF_MAX)
