// FQRewardData: what one grant gave a player (points and why), as the reward screens show it.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Statistics/Rewards/QRewardTier.h"
#include "Statistics/Rewards/QRewardingReason.h"

struct FQRewardData
{
    DECLARE_STRUCT(FQRewardData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQRewardData& other) const = default;

    EQRewardingReason m_reason = EQRewardingReason::Unknown;
    EQRewardTier m_tier = EQRewardTier::None;
    FName m_reasonId;  // the quest, achievement or event behind it; None when not given
    int32 m_asp = 0;   // ASP given
    int32 m_xp = 0;    // experience before the player state's own level scaling
    int32 m_sp = 0;    // serum points given
};
