// The dynamic quest selection's scoring as a pure function: the distance, completion and group
// factors, their weights, the order that decides ties, the normaliser of group members carried from
// one player to the next, and candidates without quest id passed over.
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestSelectionScoring.h"
#include "RKGame/TestSupport/QuestSelectionWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Players are only keys to the scoring: two controllers of a world without quests serve.
class QQuestSelectionScoringTest : public ::testing::Test
{
protected:
    // Each test gets a world of its own, and its controllers must outlive the scoring data, whose
    // keys refer to them.
    void SetUp() override { m_world = std::make_unique<FQuestSelectionWorld>(2, 0, 0, false); }
    void TearDown() override { m_world.reset(); }
    // Calls with the same index give equal keys, so a test can build the key anew for filling the
    // data and for looking up results.
    FQQuestSelectionPlayer P(int32 i) const { return FQQuestSelectionPlayer(m_world->controllers[i]); }
    // Leaves m_playerCompletions empty. A selector counts as offered to a player only once he has
    // an entry there, even one of 0, so each test must add the entries itself.
    static FQQuestSelectorEntry Selector(const FVector& at, std::initializer_list<FQQuestSelectionCandidate> candidates)
    {
        FQQuestSelectorEntry entry;
        entry.m_location = at;
        for (const FQQuestSelectionCandidate& candidate : candidates) entry.m_candidates.Add(candidate);
        return entry;
    }
    static FQQuestSelectionCandidate Quest(const char* id, int32 members = 0, bool isDefault = false)
    {
        return FQQuestSelectionCandidate{FName(id), members, isDefault};
    }
    // A missing score fails the test and returns -1, which no expected score here equals as they
    // are all 0 or more. The caller can go on comparing without touching a null pointer.
    static float ScoreOf(const TArray<FQQuestSelectionScore>& scores, const FQQuestSelectionPlayer& player, const char* questId)
    {
        const FQQuestSelectionScore* found =
            scores.FindByPredicate([&](const FQQuestSelectionScore& score) { return score.m_player == player && score.m_questId == FName(questId); });
        EXPECT_NE(found, nullptr) << questId;
        return found ? found->m_score : -1.0f;
    }

    std::unique_ptr<FQuestSelectionWorld> m_world;
};
}  // namespace

TEST_F(QQuestSelectionScoringTest, TheNearerOfTwoSelectorsWinsByOneThird)
{
    FQQuestSelectionProcessData data;
    data.m_playerLocations.Add(P(0), FVector(0, 0, 0));
    data.m_selectors.Add(Selector(FVector(0, 20, 0), {Quest("QI_Far")}));  // squared 400
    data.m_selectors.Add(Selector(FVector(10, 0, 0), {Quest("QI_Near")}));  // squared 100
    // The zero is no mere default: this entry is what offers both selectors to the player.
    for (FQQuestSelectorEntry& selector : data.m_selectors) selector.m_playerCompletions.Add(P(0), 0);

    TArray<FQQuestSelectionScore> scores;
    const FQQuestSelectionResults results = FQQuestSelectionScoring::Score(data, &scores);
    ASSERT_TRUE(results.Contains(P(0)));
    EXPECT_EQ(results.Find(P(0))->m_questId, FName("QI_Near"));
    EXPECT_FALSE(results.Find(P(0))->m_isDefaultQuest);
    EXPECT_EQ(ScoreOf(scores, P(0), "QI_Far"), 0.0f) << "the farthest gets no distance weight";
    // Compared exactly, not within a tolerance: the nearest selector has distance factor 1 and the
    // farthest 0, so the gap is a third itself, and the literal is the float closest to it.
    EXPECT_EQ(ScoreOf(scores, P(0), "QI_Near") - ScoreOf(scores, P(0), "QI_Far"), 0.33333334f);
}

TEST_F(QQuestSelectionScoringTest, EachFactorAndWeightAsTheTableSays)
{
    struct FCase
    {
        const char* name;
        float distanceWeight, completedWeight, membersWeight;
        int32 completedNear, completedFar;
        int32 membersNear, membersFar;
        const char* chosen;
        float nearScore, farScore;
    };
    // Each factor runs from 0 to 1 and is multiplied by its weight and by a third, so with all
    // weights at 1 a score cannot exceed 1.
    const float third = FQQuestSelectionScoring::OneThird;
    // In the row with completion weighted up, near scores 1/3 for distance and far 2 x 1/3 for
    // completion, so far wins. With a members weight of 3, near has (1 + 3 x 1/4) / 3, about 0.58,
    // and far 3/3 = 1. Where both scores are equal, near wins because its selector comes first.
    const FCase cases[] = {
        // never completed, nobody in process: only the distance counts
        {"distance only", 1, 1, 1, 0, 0, 0, 0, "QI_Near", third, 0.0f},
        // completed the near group's quests twice, the far one's never: completion factor 0 and 1
        {"completion against distance", 1, 1, 1, 2, 0, 0, 0, "QI_Near", third, third},
        {"completion weighted up", 1, 2, 1, 2, 0, 0, 0, "QI_Far", third, 2.0f * third},
        // members in process: 1 of 4 at the near one, 4 of 4 at the far one
        {"group members", 1, 1, 1, 0, 0, 1, 4, "QI_Near", (1.0f + 0.25f) * third, 1.0f * third},
        {"group members outweigh distance", 1, 1, 3, 0, 0, 1, 4, "QI_Far", (1.0f + 0.75f) * third, 3.0f * third},
        {"weights off: the first candidate stays", 0, 0, 0, 2, 0, 1, 4, "QI_Near", 0.0f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        FQQuestSelectionProcessData data;
        data.m_multiplierDistance = c.distanceWeight;
        data.m_multiplierAmountCompleted = c.completedWeight;
        data.m_multiplierPlayersInGroup = c.membersWeight;
        data.m_playerLocations.Add(P(0), FVector::ZeroVector);
        data.m_selectors.Add(Selector(FVector(10, 0, 0), {Quest("QI_Near", c.membersNear)}));
        data.m_selectors.Add(Selector(FVector(20, 0, 0), {Quest("QI_Far", c.membersFar)}));
        // The indexes follow the order of adding above, near first and far second; the tied rows
        // depend on that order too.
        data.m_selectors[0].m_playerCompletions.Add(P(0), c.completedNear);
        data.m_selectors[1].m_playerCompletions.Add(P(0), c.completedFar);
        TArray<FQQuestSelectionScore> scores;
        const FQQuestSelectionResults results = FQQuestSelectionScoring::Score(data, &scores);
        ASSERT_TRUE(results.Contains(P(0))) << c.name;
        EXPECT_EQ(results.Find(P(0))->m_questId, FName(c.chosen)) << c.name;
        // Uses a float comparison with a small tolerance, because the expected sums and products
        // may round differently from the scoring's own.
        EXPECT_FLOAT_EQ(ScoreOf(scores, P(0), "QI_Near"), c.nearScore) << c.name;
        EXPECT_FLOAT_EQ(ScoreOf(scores, P(0), "QI_Far"), c.farScore) << c.name;
    }
}

TEST_F(QQuestSelectionScoringTest, TiesGoToTheCandidateMetFirstAndAZeroScoreIsStillChosen)
{
    // one selector, one candidate, never completed, nobody in it: score 0, still the choice
    FQQuestSelectionProcessData alone;
    alone.m_playerLocations.Add(P(0), FVector::ZeroVector);
    alone.m_selectors.Add(Selector(FVector(500, 0, 0), {Quest("QI_Default", 0, true)}));
    // The only selector is both nearest and farthest, so there is no range to divide by and the
    // distance factor is 0; the completions have no spread either.
    alone.m_selectors[0].m_playerCompletions.Add(P(0), 0);
    TArray<FQQuestSelectionScore> scores;
    FQQuestSelectionResults results = FQQuestSelectionScoring::Score(alone, &scores);
    ASSERT_EQ(scores.Num(), 1);
    EXPECT_EQ(scores[0].m_score, 0.0f);
    // A search that began with a best score of 0 and asked for something greater would leave this
    // player without a quest.
    ASSERT_TRUE(results.Contains(P(0)));
    EXPECT_EQ(results.Find(P(0))->m_questId, FName("QI_Default"));
    EXPECT_TRUE(results.Find(P(0))->m_isDefaultQuest);

    // two selectors at the same distance with equal candidates: the earlier selector's first one
    FQQuestSelectionProcessData tie;
    tie.m_playerLocations.Add(P(0), FVector::ZeroVector);
    tie.m_selectors.Add(Selector(FVector(0, 30, 0), {Quest("QI_A"), Quest("QI_B")}));
    tie.m_selectors.Add(Selector(FVector(30, 0, 0), {Quest("QI_C")}));
    // Equal completions and equal squared distances of 900 leave no factor to tell the three
    // candidates apart, so order alone decides, first among selectors and then within one.
    for (FQQuestSelectorEntry& selector : tie.m_selectors) selector.m_playerCompletions.Add(P(0), 1);
    results = FQQuestSelectionScoring::Score(tie);
    EXPECT_EQ(results.Find(P(0))->m_questId, FName("QI_A"));
}

TEST_F(QQuestSelectionScoringTest, APlayerOfferedNothingGetsNoResultButStillSpansTheDistances)
{
    FQQuestSelectionProcessData data;
    data.m_playerLocations.Add(P(0), FVector::ZeroVector);
    data.m_playerLocations.Add(P(1), FVector::ZeroVector);
    // the far selector is offered to nobody, yet it spans player 0's range
    data.m_selectors.Add(Selector(FVector(10, 0, 0), {Quest("QI_Near")}));
    data.m_selectors.Add(Selector(FVector(1000, 0, 0), {Quest("QI_Far")}));
    // The only entry: player 1 has a location but is offered nothing, and the far selector is
    // offered to no one.
    data.m_selectors[0].m_playerCompletions.Add(P(0), 0);
    TArray<FQQuestSelectionScore> scores;
    const FQQuestSelectionResults results = FQQuestSelectionScoring::Score(data, &scores);
    EXPECT_EQ(results.Num(), 1);
    EXPECT_FALSE(results.Contains(P(1)));
    // If only offered selectors set the range, this one would be nearest and farthest at once and
    // score 0, as the lone candidate does in the test above. The far selector at 1000 gives it the
    // full third.
    EXPECT_FLOAT_EQ(ScoreOf(scores, P(0), "QI_Near"), FQQuestSelectionScoring::OneThird) << "the nearest of all selectors";
    EXPECT_EQ(scores.Num(), 1) << "only offered candidates are scored";
}

TEST_F(QQuestSelectionScoringTest, TheGroupNormaliserCarriesFromOnePlayerToTheNext)
{
    // player 0 sees only the selector whose quest 2 members run; player 1 also one with 8
    FQQuestSelectionProcessData data;
    // With distance and completion weighted 0, the score is the group share alone, which makes the
    // normaliser directly visible.
    data.m_multiplierDistance = 0.0f;
    data.m_multiplierAmountCompleted = 0.0f;
    // The order of adding the players is the order in which they are scored, and the carried
    // normaliser depends on it.
    data.m_playerLocations.Add(P(0), FVector::ZeroVector);
    data.m_playerLocations.Add(P(1), FVector::ZeroVector);
    data.m_selectors.Add(Selector(FVector(10, 0, 0), {Quest("QI_Two", 2)}));
    data.m_selectors.Add(Selector(FVector(20, 0, 0), {Quest("QI_Eight", 8)}));
    data.m_selectors[0].m_playerCompletions.Add(P(0), 0);
    data.m_selectors[0].m_playerCompletions.Add(P(1), 0);
    data.m_selectors[1].m_playerCompletions.Add(P(1), 0);
    TArray<FQQuestSelectionScore> scores;
    FQQuestSelectionScoring::Score(data, &scores);
    EXPECT_FLOAT_EQ(ScoreOf(scores, P(0), "QI_Two"), FQQuestSelectionScoring::OneThird) << "normalised by 2";
    // Same quest, same 2 members, but player 1 is also offered the quest with 8, so the share
    // drops from 2/2 to 2/8.
    EXPECT_FLOAT_EQ(ScoreOf(scores, P(1), "QI_Two"), 0.25f * FQQuestSelectionScoring::OneThird) << "normalised by 8";

    // in the other order the first player already sees 8: the normaliser only grows
    FQQuestSelectionProcessData swapped = data;
    // The map is emptied before refilling, since adding a key it already holds would keep the old
    // place and not swap the order.
    swapped.m_playerLocations.Empty();
    swapped.m_playerLocations.Add(P(1), FVector::ZeroVector);
    swapped.m_playerLocations.Add(P(0), FVector::ZeroVector);
    // Clears the first run's scores, so that the lookup below cannot find an old entry for the
    // same player and quest.
    scores.Empty();
    FQQuestSelectionScoring::Score(swapped, &scores);
    // Player 0 is offered only the quest with 2 members, yet his share is 2/8: the 8 seen for
    // player 1 stays in force.
    EXPECT_FLOAT_EQ(ScoreOf(scores, P(0), "QI_Two"), 0.25f * FQQuestSelectionScoring::OneThird);
}

TEST_F(QQuestSelectionScoringTest, ACandidateWithoutQuestIdIsPassedOverNotFatal)
{
    FQQuestSelectionProcessData data;
    data.m_playerLocations.Add(P(0), FVector::ZeroVector);
    // The nameless candidate stands first on purpose. Both would score 0 and ties go to the first
    // one met, so it would be chosen if it were scored at all.
    data.m_selectors.Add(Selector(FVector(10, 0, 0), {FQQuestSelectionCandidate{NAME_None, 0, false}, Quest("QI_Real")}));
    data.m_selectors[0].m_playerCompletions.Add(P(0), 0);
    int32 skipped = 0;
    // The score list may be null when only the results and the number of skipped candidates are
    // wanted.
    const FQQuestSelectionResults results = FQQuestSelectionScoring::Score(data, nullptr, &skipped);
    EXPECT_EQ(skipped, 1);
    ASSERT_TRUE(results.Contains(P(0)));
    EXPECT_EQ(results.Find(P(0))->m_questId, FName("QI_Real"));
}
