// FQQuestContributionState: how far the players' contributions have brought a shared quest (the
// replicated view), and the server's process-wide store of the shares of players who left: per quest,
// one record per departed player's unique name, and the summary (smallest, largest, sum) that the
// sharing players' updates and the kill conditions count while those players are away.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQQuestContributionState
{
    DECLARE_STRUCT(FQQuestContributionState)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint16 m_progressMax = 0;       // the contribution maximum
    uint16 m_progressCombined = 0;  // the contributions of all players together

    // ---- the departed-contribution store (server, game thread) --------------------------------
    struct FDepartedRecord
    {
        FName m_player;           // the player's unique name
        uint16 m_contribution = 0;
    };
    // The departed shares of one quest: smallest, largest and their sum (held at 0xFFFF, never wrapped).
    struct FGroupContribution
    {
        uint16 m_smallest = 0;
        uint16 m_largest = 0;
        uint16 m_sum = 0;
    };
    // Recomputes the quest's summary from its records; a quest without records loses its summary.
    static void UpdateGroupContribution(FName questId);
    // Null when the quest has no departed records.
    static TArray<FDepartedRecord>* FindDepartedRecords(FName questId);
    static const FGroupContribution* FindGroupContribution(FName questId);
    // Sets the player's stored share (appending a record when he has none), then the summary.
    static void StoreDeparted(FName questId, FName player, uint16 contribution);
    // Takes the player's stored share out of the store; false when he has none.
    static bool TakeDeparted(FName questId, FName player, uint16& r_contribution);
    static void RemoveQuest(FName questId);
    // Every record of the player, in every quest.
    static void ForgetPlayer(FName player);
    static int32 NumDepartedQuests();
    static void ResetDepartedStore();
};
