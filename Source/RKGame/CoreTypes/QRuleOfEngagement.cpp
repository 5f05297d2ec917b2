/*
 * Registers the engagement rules in value order, the two hostile ones last.
 */
#include "CoreTypes/QRuleOfEngagement.h"

IMPLEMENT_ENUM(QE_RuleOfEngagement, "/Script/RKGame", QROE_Ignore, QROE_Friendly, QROE_Support, QROE_AttackOnSight, QROE_ThreatenBeforeAttack)
