// FQQuestContributionState: how far the players' contributions have brought a shared quest.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQQuestContributionState
{
    DECLARE_STRUCT(FQQuestContributionState)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint16 m_progressMax = 0;       // the contribution maximum
    uint16 m_progressCombined = 0;  // the contributions of all players together
};
