/*
 * Chooses a quest for each player in two passes over the selectors. The first pass gathers
 * distances and completions and finds their extremes; the second scales each value by those
 * extremes, so scoring cannot start before all selectors are measured. Two scratch arrays, indexed
 * like the selectors, carry the values from one pass to the other. No state survives a call, but
 * within one the order of the players can affect the group factor.
 */
#include "QuestSystem/QQuestSelectionScoring.h"

#include "Core/Math/UnrealMathUtility.h"

namespace QQuestSelectionScoring
{
float DistanceSquared(const FVector& a, const FVector& b)
{
    const float dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
    return dx * dx + dy * dy + dz * dz;
}
}  // namespace QQuestSelectionScoring

FQQuestSelectionResults FQQuestSelectionScoring::Score(const FQQuestSelectionProcessData& data, TArray<FQQuestSelectionScore>* r_scores,
                                                       int32* r_skippedCandidates)
{
    FQQuestSelectionResults results;
    const int32 numSelectors = data.m_selectors.Num();
    // per player, reused: each selector's squared distance and the player's completions there
    TArray<float> distances;
    // Pointers into the input's maps, so the input must stay unchanged during the run. Null marks
    // a selector not offered to the current player.
    TArray<const int32*> completions;
    distances.SetNum(numSelectors);
    completions.SetNum(numSelectors);
    int32 skipped = 0;
    // not reset between players: a later player's group factors see every count met before him
    int32 maxMembers = -1;

    for (const TPair<FQQuestSelectionPlayer, FVector>& player : data.m_playerLocations)
    {
        float maxDistance = -1.0f;
        float minDistance = 3.4028235e38f;
        int32 maxCompleted = -1;
        for (int32 s = 0; s < numSelectors; ++s)
        {
            const FQQuestSelectorEntry& selector = data.m_selectors[s];
            const float distance = QQuestSelectionScoring::DistanceSquared(player.Value, selector.m_location);
            distances[s] = distance;
            // every selector spans the range, also one not offered to this player
            maxDistance = FMath::Max(maxDistance, distance);
            minDistance = FMath::Min(minDistance, distance);
            completions[s] = selector.m_playerCompletions.Find(player.Key);
            if (!completions[s]) continue;
            maxCompleted = FMath::Max(maxCompleted, *completions[s]);
            for (const FQQuestSelectionCandidate& candidate : selector.m_candidates) maxMembers = FMath::Max(maxMembers, candidate.m_groupMembersInProcess);
        }
        const float range = maxDistance - minDistance;

        const FQQuestSelectionCandidate* best = nullptr;
        float bestScore = 0.0f;
        for (int32 s = 0; s < numSelectors; ++s)
        {
            // The nearest selector gets 1 and the farthest 0. Distances of 10, 20 and 30 are
            // compared as 100, 400 and 900, so the middle one gets 0.625, not 0.5. With a single
            // selector, or all equally far, the range is 0 and so is the factor.
            const float distanceFactor = (range > 0.0f ? 1.0f - (distances[s] - minDistance) / range : 0.0f) * data.m_multiplierDistance;
            if (!completions[s]) continue;
            // One completion against a maximum of 4 gives 0.75. If nothing was completed anywhere,
            // the factor is 0 for all.
            const float completionFactor =
                (maxCompleted > 0 ? 1.0f - static_cast<float>(*completions[s]) / static_cast<float>(maxCompleted) : 0.0f) * data.m_multiplierAmountCompleted;
            for (const FQQuestSelectionCandidate& candidate : data.m_selectors[s].m_candidates)
            {
                // the collection never hands one over; should one come, it is passed over, never fatal
                if (candidate.m_questId.IsNone())
                {
                    // Counted per player, so one such candidate offered to three players adds 3.
                    ++skipped;
                    continue;
                }
                const float groupFactor =
                    (maxMembers > 0 ? static_cast<float>(candidate.m_groupMembersInProcess) / static_cast<float>(maxMembers) : 0.0f) *
                    data.m_multiplierPlayersInGroup;
                // With all multipliers at 1, factors of 0.625, 0.75 and 0.5 add up to 1.875 and
                // score about 0.625.
                const float score = (completionFactor + distanceFactor + groupFactor) * OneThird;
                if (r_scores) r_scores->Add(FQQuestSelectionScore{player.Key, s, candidate.m_questId, score});
                if (!best || score > bestScore)
                {
                    best = &candidate;
                    bestScore = score;
                }
            }
        }
        if (best) results.Add(player.Key, FQQuestSelectionResult{best->m_questId, best->m_isDefaultQuest});
    }
    if (r_skippedCandidates) *r_skippedCandidates = skipped;
    return results;
}
