// The script library's contribution functions: reads answer for Explicit quests (relative for every
// type but None), writes move only Explicit quests of an owner in scope, refused values and missing
// quests warn with the function's own text, and a reset clears one player's or every player's share
// and stored record. The players are controllers spawned in a local world (a stand-in for the joins:
// their unique names are set by hand).
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestDefinition.h"

#include <functional>
#include <gtest/gtest.h>

namespace QKismetQuestContributionTesting
{
// The departed-share store is static and keyed by quest name, and each world in these tests uses
// this one name, so a record left by one test would count in the next.
const FName ScriptQuest("QI_ScriptContribution");

// Builds a world in which each player has loaded the same one-node collection. It works by scope:
// a test declares it first, changes the players' items through it, and leaving the scope takes the
// world and the stored shares away.
class FScriptWorld
{
public:
    // The callback runs after the id and the default scope are set, so it can replace the scope,
    // and before any ReloadQuests, so the players' quest items come from the finished node.
    FScriptWorld(int32 players, const std::function<void(UQQuestNodeItem&)>& setUpNode)
    {
        // Cleared on entry as well as on exit: the store outlives any world, and a test from
        // elsewhere may have left records in it.
        FQQuestContributionState::ResetDepartedStore();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ScriptContributionMap");
        m_world->BeginPlay();
        UQQuestCollection* collection = NewObject<UQQuestCollection>();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(collection);
        UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(definition);
        node->Id = ScriptQuest;
        node->scope = EQQuestItemScope::QQIS_All;
        setUpNode(*node);
        definition->GraphNodes.Add(node);
        collection->m_QuestDefinitions.Add(definition);
        for (int32 i = 0; i < players; ++i)
        {
            AQPlayerController* player = m_world->SpawnActor<AQPlayerController>();
            // Stored shares are kept per quest and player name, so each controller needs a name of
            // its own, here ScriptPlayer0, ScriptPlayer1 and so on. The name is set before the
            // quests load.
            player->m_playerUniqueName = FName(*FString::Printf("ScriptPlayer%d", i));
            player->m_questStateComponent->ReloadQuests(collection);
            m_players.Add(player);
        }
    }
    // The store is cleared last, so that anything the teardown itself may put there goes too.
    ~FScriptWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
        FQQuestContributionState::ResetDepartedStore();
    }
    // Valid only for a player the constructor made: the result of GetQuestItem is dereferenced at
    // once, and a controller that never ran ReloadQuests has no such item.
    FQS_QuestItem& Item(int32 player) const { return *m_players[player]->m_questStateComponent->GetQuestItem(ScriptQuest); }
    AQPlayerController* Player(int32 i) const { return m_players[i]; }

    UWorld* m_world = nullptr;
    // Plain pointers to actors of m_world, not to be used once the world is destroyed.
    TArray<AQPlayerController*> m_players;
};

// The maximum is captured by value because the returned function runs after this call has ended. A
// node with a maximum and no kill tracking is what these tests use as an Explicit quest.
std::function<void(UQQuestNodeItem&)> ExplicitGoal(int32 maximum)
{
    return [maximum](UQQuestNodeItem& node) { node.m_maximumContribution = maximum; };
}
}  // namespace QKismetQuestContributionTesting

using namespace QKismetQuestContributionTesting;
using Lib = UQKismetFunctionLibrary;

TEST(QKismetQuestContributionTest, ScriptsMoveAnExplicitShareAndReadItBack)
{
    FScriptWorld w(2, ExplicitGoal(10));
    w.Item(0).SetActive(true);
    // The return value is the amount applied, not the amount asked for. Here both are 8; for the
    // second player, 10 - 8 leaves 2 of the 6 asked.
    EXPECT_EQ(Lib::ChangeQuestContribution(w.Player(0), ScriptQuest, 8, w.Player(0)), 8);
    // the goal bounds the second player's ask
    EXPECT_EQ(Lib::ChangeQuestContribution(w.Player(1), ScriptQuest, 6, w.Player(1)), 2);
    // No expected result is -1, so a read that returns true without writing its output still fails
    // below.
    int32 own = -1, combined = -1, maximum = -1;
    float relative = -1.0f;
    EXPECT_TRUE(Lib::GetQuestContribution(w.Player(0), ScriptQuest, own, nullptr));
    // The sum is read through the second player although the first gave most of it: 8 + 2 = 10 has
    // to be visible from either side.
    EXPECT_TRUE(Lib::GetQuestContributionCombined(w.Player(1), ScriptQuest, combined, nullptr));
    EXPECT_TRUE(Lib::GetQuestContributionMax(w.Player(1), ScriptQuest, maximum, nullptr));
    EXPECT_TRUE(Lib::GetQuestContributionRelative(w.Player(0), ScriptQuest, relative, nullptr));
    EXPECT_EQ(own, 8);
    EXPECT_EQ(combined, 10);
    EXPECT_EQ(maximum, 10);
    // The player's own share over the maximum, 8 / 10. The combined sum would give 10 / 10 = 1, so
    // this tells the two apart.
    EXPECT_FLOAT_EQ(relative, 0.8f);
    // Neither player reached 10 alone; the combined sum completes the quest.
    EXPECT_TRUE(w.Item(0).IsCompleted());
    // a completed quest takes no new set
    EXPECT_EQ(Lib::SetQuestContribution(w.Player(0), ScriptQuest, 3, nullptr), 0);
    EXPECT_EQ(w.Item(0).m_contribution.GetOwn(), 8);
}

TEST(QKismetQuestContributionTest, SetAndMaximumApplyToOpenExplicitQuests)
{
    FScriptWorld w(1, ExplicitGoal(10));
    w.Item(0).SetActive(true);
    // Set also returns a change: from 0 to 4 gives 4, then from 4 to 1 gives -3.
    EXPECT_EQ(Lib::SetQuestContribution(w.Player(0), ScriptQuest, 4, nullptr), 4);
    EXPECT_EQ(Lib::SetQuestContribution(w.Player(0), ScriptQuest, 1, nullptr), -3) << "the difference applied";
    EXPECT_TRUE(Lib::SetQuestContributionMax(w.Player(0), ScriptQuest, 20, nullptr));
    EXPECT_EQ(w.Item(0).m_contribution.GetMaximum(), 20);
    float relative = -1.0f;
    // The share is still 1 here, so the relative read faces 1 / 0. It must succeed and write 0;
    // the -1 set above would show an output left alone.
    EXPECT_TRUE(Lib::SetQuestContributionMax(w.Player(0), ScriptQuest, 0, nullptr));
    EXPECT_TRUE(Lib::GetQuestContributionRelative(w.Player(0), ScriptQuest, relative, nullptr));
    EXPECT_FLOAT_EQ(relative, 0.0f) << "maximum 0";
}

TEST(QKismetQuestContributionTest, RefusalsAndMissingQuestsWarnWithTheFunctionsText)
{
    FScriptWorld w(1, ExplicitGoal(10));
    w.Item(0).SetActive(true);
    FLogCapture log;
    // Shared by the read cases below, which capture it by reference; 77 must survive them all.
    int32 value = 77;
    struct FCase
    {
        const char* what;
        // Change and Set refuse with 0, the others with false. Each lambda turns its own kind of
        // refusal into true, so one loop can check them all.
        std::function<bool()> call;  // true: the answer expected of a refusal
        const char* text;
    };
    // The first case is wrong twice, with a negative value and no target, and expects the message
    // about the value: the sign is tested before the target matters. A missing callee is written
    // as None in the text.
    const FCase cases[] = {
        {"negative set: refused before the lookup",
         [&] { return Lib::SetQuestContribution(nullptr, ScriptQuest, -1, w.Player(0)) == 0; },
         "UQKismetFunctionLibrary::SetQuestContribution. Invalid (negative) contribuion value. Called from Actor: "},
        {"negative maximum", [&] { return !Lib::SetQuestContributionMax(w.Player(0), ScriptQuest, -5, nullptr); },
         "UQKismetFunctionLibrary::SetQuestContributionMax. Invalid (negative) contribuion value. Called from Actor: None"},
        {"no target", [&] { return Lib::ChangeQuestContribution(nullptr, ScriptQuest, 3, nullptr) == 0; },
         "UQKismetFunctionLibrary::ChangeQuestContribution. Playercontroller does not contain a quest state. This might be caused by Kismet nodes "
         "that does not define a target. Called from Actor: None"},
        {"unknown quest", [&] { return !Lib::GetQuestContribution(w.Player(0), FName("QI_Nowhere"), value, nullptr); },
         "UQKismetFunctionLibrary::GetQuestContribution. Quest item not found: QI_Nowhere. Called from Actor: None"},
        {"unknown quest, combined", [&] { return !Lib::GetQuestContributionCombined(w.Player(0), FName("QI_Nowhere"), value, nullptr); },
         "UQKismetFunctionLibrary::GetQuestContributionCombined. Quest item not found: QI_Nowhere."},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this the count of 1 would include messages of earlier cases.
        log.Clear();
        EXPECT_TRUE(c.call());
        EXPECT_EQ(log.Count(c.text, "LogQQuest", ELogVerbosity::Warning), 1) << ::testing::PrintToString(log.Texts());
    }
    EXPECT_EQ(value, 77) << "a refused read leaves its output";
    EXPECT_EQ(w.Item(0).m_contribution.GetOwn(), 0);
    // zero is no negative value: it proceeds
    log.Clear();
    // The share is 0 already, so an accepted set also returns 0, the same as a refusal. The empty
    // warning log is what tells them apart.
    EXPECT_EQ(Lib::SetQuestContribution(w.Player(0), ScriptQuest, 0, nullptr), 0);
    EXPECT_EQ(log.Count("", "LogQQuest", ELogVerbosity::Warning), 0);
}

// Each block has its own world, and the first is gone, with its stored shares, before the second
// is built.
TEST(QKismetQuestContributionTest, OtherTypesAndOwnersOutOfScopeAreLeftToTheQuestSystem)
{
    {
        SCOPED_TRACE("Kill quest");
        FScriptWorld w(1, [](UQQuestNodeItem& node) {
            node.scope = EQQuestItemScope::QQIS_Player;
            node.m_shouldTrackKillContribution = true;
        });
        w.Item(0).SetActive(true);
        // Stops here if the node did not become a Kill quest, since the refusals below would then
        // prove nothing.
        ASSERT_EQ(w.Item(0).m_contribution.GetType(), EQQuestContributionSystemType::Kill);
        FLogCapture log;
        int32 own = 55;
        float relative = -1.0f;
        EXPECT_FALSE(Lib::GetQuestContribution(w.Player(0), ScriptQuest, own, nullptr));
        EXPECT_EQ(own, 55);
        // The relative read works for a Kill quest while the plain read above returns false and
        // leaves 55 in place.
        EXPECT_TRUE(Lib::GetQuestContributionRelative(w.Player(0), ScriptQuest, relative, nullptr));
        EXPECT_EQ(Lib::ChangeQuestContribution(w.Player(0), ScriptQuest, 2, nullptr), 0);
        EXPECT_EQ(w.Item(0).m_contribution.GetOwn(), 0);
        EXPECT_EQ(log.Count("", "LogQQuest", ELogVerbosity::Warning), 0) << "no message for another type";
    }
    {
        SCOPED_TRACE("group quest of a player outside the group");
        FScriptWorld w(1, [](UQQuestNodeItem& node) {
            node.scope = EQQuestItemScope::QQIS_Group;
            node.m_groupName = FName("QG_ScriptNobody");
            node.m_maximumContribution = 10;
        });
        EXPECT_EQ(Lib::ChangeQuestContribution(w.Player(0), ScriptQuest, 2, nullptr), 0);
        EXPECT_EQ(Lib::SetQuestContribution(w.Player(0), ScriptQuest, 2, nullptr), 0);
        // True means that the quest was found, not that the maximum changed: it stays 10 although
        // 30 was asked. A caller can't take the result as proof of a change.
        EXPECT_TRUE(Lib::SetQuestContributionMax(w.Player(0), ScriptQuest, 30, nullptr)) << "found, though not applied";
        EXPECT_EQ(w.Item(0).m_contribution.GetMaximum(), 10);
    }
}

TEST(QKismetQuestContributionTest, AResetClearsOnePlayerOrEveryPlayerWithTheirStoredShares)
{
    // The goal of 20 leaves room for all shares used here, 3 + 5 live and 2 + 4 stored, 14
    // together, so nothing is cut short or completed.
    FScriptWorld w(2, ExplicitGoal(20));
    w.Item(0).SetActive(true);
    // Brings back the same start before each reset. A failed ASSERT in here leaves only the
    // lambda, not the test.
    const auto fill = [&] {
        Lib::SetQuestContribution(w.Player(0), ScriptQuest, 3, nullptr);
        Lib::SetQuestContribution(w.Player(1), ScriptQuest, 5, nullptr);
        ASSERT_EQ(w.Item(0).m_contribution.GetOwn(), 3);
        ASSERT_EQ(w.Item(1).m_contribution.GetOwn(), 5);
        // The first player is still in the world but gets a stored record too, so a reset can be
        // seen to clear both. The next name belongs to no controller.
        FQQuestContributionState::StoreDeparted(ScriptQuest, w.Player(0)->GetPlayerUniqueName(), 2);
        FQQuestContributionState::StoreDeparted(ScriptQuest, FName("SomeoneGone"), 4);
    };
    fill();
    Lib::ResetQuestContribution(w.Player(0), ScriptQuest, w.Player(0));
    EXPECT_EQ(w.Item(0).m_contribution.GetOwn(), 0);
    EXPECT_EQ(w.Item(1).m_contribution.GetOwn(), 5) << "only the target";
    const TArray<FQQuestContributionState::FDepartedRecord>* records = FQQuestContributionState::FindDepartedRecords(ScriptQuest);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Num(), 1);
    EXPECT_EQ((*records)[0].m_player, FName("SomeoneGone"));
    // The stored sum was 2 + 4 = 6; dropping the first player's record must take its 2 out as
    // well.
    EXPECT_EQ(FQQuestContributionState::FindGroupContribution(ScriptQuest)->m_sum, 4) << "the summary follows";

    // no target: every player of the callee's world; a controller without the quest warns
    fill();
    // This controller never loads the collection, so the reset finds no quest on it. The two
    // others must still be cleared, whatever the order in which they are visited.
    AQPlayerController* stranger = w.m_world->SpawnActor<AQPlayerController>();
    FLogCapture log;
    // The second player serves only to name the world; all its players are reset, not just this
    // one.
    Lib::ResetQuestContribution(nullptr, ScriptQuest, w.Player(1));
    EXPECT_EQ(w.Item(0).m_contribution.GetOwn(), 0);
    EXPECT_EQ(w.Item(1).m_contribution.GetOwn(), 0);
    EXPECT_EQ(log.Count("UQKismetFunctionLibrary::ResetQuestContribution. Quest item not found: QI_ScriptContribution.", "LogQQuest",
                        ELogVerbosity::Warning),
              1)
        << ::testing::PrintToString(log.Texts());
    ASSERT_NE(FQQuestContributionState::FindDepartedRecords(ScriptQuest), nullptr);
    EXPECT_EQ(FQQuestContributionState::FindDepartedRecords(ScriptQuest)->Num(), 1) << "a departed player not in the world keeps his";
    (void)stranger;

    // a callee without world resets nothing and says so
    log.Clear();
    // A return of 3 also shows that the reset above left the share at 0.
    EXPECT_EQ(Lib::SetQuestContribution(w.Player(0), ScriptQuest, 3, nullptr), 3);
    // With neither target nor callee there is no world to take players from. The share of 3 stays,
    // and the message is an error, not a warning.
    Lib::ResetQuestContribution(nullptr, ScriptQuest, nullptr);
    EXPECT_EQ(w.Item(0).m_contribution.GetOwn(), 3);
    EXPECT_EQ(log.Count("ResetQuestContribution. Callee without world", "LogQQuest", ELogVerbosity::Error), 1);
}
