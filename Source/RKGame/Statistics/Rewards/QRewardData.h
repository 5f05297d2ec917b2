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

    int32 m_xp = 0;
    int32 m_sp = 0;
    int32 m_asp = 0;
    EQRewardingReason m_reason = EQRewardingReason::None;
    FName m_reasonId;
    EQRewardTier m_tier = EQRewardTier::None;
};
