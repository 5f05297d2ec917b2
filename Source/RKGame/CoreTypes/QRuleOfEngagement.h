// QE_RuleOfEngagement: how one team treats another. AttackOnSight and ThreatenBeforeAttack are the
// hostile rules.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum QE_RuleOfEngagement : uint8
{
    QROE_Ignore = 0,
    QROE_Friendly = 1,
    QROE_Support = 2,
    QROE_AttackOnSight = 3,
    QROE_ThreatenBeforeAttack = 4,
};
DECLARE_ENUM(QE_RuleOfEngagement)

constexpr bool QIsHostileRule(QE_RuleOfEngagement rule) { return rule == QROE_AttackOnSight || rule == QROE_ThreatenBeforeAttack; }
constexpr bool QIsFriendlyRule(QE_RuleOfEngagement rule) { return rule == QROE_Friendly || rule == QROE_Support; }
