// FQQuestSelectionScoring: the process phase of the dynamic quest selection. For every collected
// player it scores every candidate quest of the selectors offered to him and keeps the best. A score
// is the mean of three weighted factors: how near the candidate's selector is compared with all
// selectors (on squared distances), how rarely the player completed the selector group's quests
// compared with his other selectors, and how many group members run the quest compared with the
// largest such count met so far in the run.
//
// The scoring is a pure function over its input. It runs on a worker (the selection manager's process
// task) on the task's own copy of the data: it neither resolves the player keys (weak references are
// compared and hashed, never followed) nor touches any object of the world.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Vector.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQPlayerController;

using FQQuestSelectionPlayer = TWeakObjectPtr<AQPlayerController>;

// One quest a selector offers.
struct FQQuestSelectionCandidate
{
    FName m_questId;                      // never None: the collection drops such a candidate
    int32 m_groupMembersInProcess = 0;    // live members of the selector's group that run the quest
    bool m_isDefaultQuest = false;        // the selector's default quest, not an active group quest
};

// One selector actor that takes part.
struct FQQuestSelectorEntry
{
    TArray<FQQuestSelectionCandidate> m_candidates;  // never empty
    FVector m_location = FVector::ZeroVector;
    // The players offered this selector, with how often each completed the most-completed quest of
    // the selector's group. A player not in here is not offered the selector's candidates.
    TMap<FQQuestSelectionPlayer, int32> m_playerCompletions;
};

// What the manager collected for one run, in the order it met the players and selectors.
struct FQQuestSelectionProcessData
{
    TArray<FQQuestSelectorEntry> m_selectors;
    TMap<FQQuestSelectionPlayer, FVector> m_playerLocations;  // exactly the players to score
    float m_multiplierDistance = 1.0f;
    float m_multiplierAmountCompleted = 1.0f;
    float m_multiplierPlayersInGroup = 1.0f;
};

// The chosen quest of one player.
struct FQQuestSelectionResult
{
    FName m_questId;
    bool m_isDefaultQuest = false;
};

// Player -> chosen quest, in scoring order; a player without any candidate has no entry.
using FQQuestSelectionResults = TMap<FQQuestSelectionPlayer, FQQuestSelectionResult>;

// One scored candidate, for the developer's view of a run.
struct FQQuestSelectionScore
{
    FQQuestSelectionPlayer m_player;
    int32 m_selectorIndex = INDEX_NONE;  // into the data's m_selectors
    FName m_questId;
    float m_score = 0.0f;
};

class FQQuestSelectionScoring
{
public:
    // One third as a float, applied as a product: the scores depend on this exact value.
    static constexpr float OneThird = 0.33333334f;

    // Scores the input and returns each player's best candidate. Among equal scores the candidate met
    // first wins; the first candidate of a player is taken whatever its score.
    // [opt, out] r_scores: appended, every scored candidate in scoring order.
    // [opt, out] r_skippedCandidates: how many candidates without quest id were passed over.
    static FQQuestSelectionResults Score(const FQQuestSelectionProcessData& data, TArray<FQQuestSelectionScore>* r_scores = nullptr,
                                         int32* r_skippedCandidates = nullptr);
};
