// FQQuestContributionSystem: a quest item's record of the player's contribution towards the quest's
// goal: the player's own share, the combined share of everyone pursuing the quest, and the goal. So far
// one player's record (combined moves with the own share); sharing with other players, the departed
// store and the per-type updates come with the quest system.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQS_QuestItem;

// How a quest item's contribution is counted.
enum class EQQuestContributionSystemType : uint8
{
    None = 0,
    Explicit = 1,
    Completion = 2,
    AutoCompletion = 3,
    Kill = 4,
    EQQuestContributionSystemType_MAX
};
DECLARE_ENUM(EQQuestContributionSystemType)

struct FQQuestContributionSystem
{
    // The goal minus the combined share (negative when the combined share is past the goal).
    int16 GetContributionLeft() const;
    // Adds delta to the own share: never below 0 and never taking the combined share past the goal.
    // The change applied.
    int32 ChangeContribution(FQS_QuestItem& item, int32 delta);

    EQQuestContributionSystemType m_type = EQQuestContributionSystemType::None;
    uint16 m_own = 0;
    uint16 m_combined = 0;
    uint16 m_maximum = 0;
};
