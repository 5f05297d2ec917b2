// The auto-completion conditions built from a quest's "Auto Completion Condition" pin and the shared
// condition tables they read each other's counts through: the scope figures and fulfilment of the
// inventory condition, serum points, the logic combinations, which dirty reasons reach which
// conditions, the kill window, and players that cannot take part yet. The players are controllers
// spawned in a local world (stand-ins for joins); their item counts are written into their own
// conditions by hand, standing in for the inventory reads a pawn would give (they have none).
#include "Actor/QMapLocatorActor.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestConditionCache.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestItemCondition.h"
#include "RKGame/Statistics/QStatisticsTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

// A player state that holds what the test says (no game state here gives a serum-point cap).
class AQTestSerumPlayerState : public AQPlayerReplicationInfo
{
    DECLARE_CLASS(AQTestSerumPlayerState, AQPlayerReplicationInfo)
public:
    using AQPlayerReplicationInfo::AQPlayerReplicationInfo;
    // Overriding the virtual getter lets a test set the points as a plain number, without a game
    // state behind them.
    int32 GetSerumPoints() const override { return m_testPoints; }
    int32 m_testPoints = 0;
};
IMPLEMENT_CLASS(AQTestSerumPlayerState, "/Script/RKGameTests", CLASS_None)

namespace QQuestConditionTesting
{
// The one id under which the node, the item lookups and the map location in the range test find
// each other.
const FName ConditionQuest("QI_Conditions");

// Links quest items to conditions and logic nodes to their operands alike. Calls with the same pin
// add further connections and replace none, so one pin can carry several conditions.
void ConnectNode(UQQuestNode& from, const char* pin, UQQuestNode* to)
{
    FQQuestNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.TargetPinName = "In";
    entry.Target = to;
    from.Connections.Add(entry);
}

// A world whose players all hold one quest with the conditions the set-up links to it.
class FConditionWorld
{
public:
    FConditionWorld(int32 players, const std::function<void(UQQuestDefinition&, UQQuestNodeItem&)>& setUp, EQQuestItemScope scope = EQQuestItemScope::QQIS_All)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ConditionMap");
        // a world at play announces shared changes at once
        m_world->BeginPlay();
        // The set-up gets the definition and the node before any player exists. AddPlayer builds a
        // player's conditions from the finished graph, so a node linked later would be missing
        // until the quests are reloaded.
        m_collection = NewObject<UQQuestCollection>();
        // This is a plain C++ class whose pointers the garbage collector doesn't see, so the
        // collection is rooted until the destructor.
        m_collection->AddToRoot();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(m_collection);
        m_node = NewObject<UQQuestNodeItem>(definition);
        m_node->Id = ConditionQuest;
        m_node->scope = scope;
        setUp(*definition, *m_node);
        definition->GraphNodes.Add(m_node);
        m_collection->m_QuestDefinitions.Add(definition);
        for (int32 i = 0; i < players; ++i) AddPlayer(true);
    }
    ~FConditionWorld()
    {
        // The world goes first, while the quest nodes are still rooted; then the collection is
        // released and collected. The first test builds a world per case, so nothing should be
        // left over for the next one.
        m_world->DestroyWorld();
        m_collection->RemoveFromRoot();
        CollectGarbage();
    }
    // With buildQuests false the player is in the world but has no quest items. Item and Condition
    // must not be called for him until his quests are loaded.
    AQPlayerController* AddPlayer(bool buildQuests)
    {
        AQPlayerController* player = m_world->SpawnActor<AQPlayerController>();
        // The number is taken before the player is added to the list, which gives Player0, Player1
        // and so on, matching the indices that Item and Condition take.
        player->m_playerUniqueName = FName(*FString::Printf("Player%d", m_players.Num()));
        if (buildQuests) player->m_questStateComponent->ReloadQuests(m_collection);
        m_players.Add(player);
        return player;
    }
    // Dereferences the lookup without a check, so the player's quests must be built. ReloadQuests
    // replaces the items, so don't keep the reference across a reload.
    FQS_QuestItem& Item(int32 player) const { return *m_players[player]->m_questStateComponent->GetQuestItem(ConditionQuest); }
    // The cast is unchecked: the caller has to name the type that really sits at that index.
    // Indices count the conditions that were built, not the nodes that were linked, and one out of
    // range gives null.
    template <typename T>
    T* Condition(int32 player, int32 index = 0) const
    {
        const TArray<TSharedPtr<FQQuestAutoCompletionCondition>>& conditions = Item(player).GetConditions();
        return conditions.IsValidIndex(index) ? static_cast<T*>(conditions[index].Get()) : nullptr;
    }
    // Runs the update the component runs for an event of the first player.
    void Update(uint8 mask) const { m_players[0]->m_questStateComponent->UpdateAllAutoCompletionStates(mask); }

    UWorld* m_world = nullptr;
    UQQuestCollection* m_collection = nullptr;
    UQQuestNodeItem* m_node = nullptr;
    TArray<AQPlayerController*> m_players;
};

// The item class matters little, since the tests write the counts by hand, but it has to be set: a
// node without one makes no condition.
UQQuestNodeConditionableInventory* MakeInventoryNode(UQQuestDefinition& definition, EQQuestNodeConditionableInventoryType operation, EQQuestNodeConditionScope scope,
                                             int32 amount)
{
    UQQuestNodeConditionableInventory* node = NewObject<UQQuestNodeConditionableInventory>(&definition);
    node->Item = TAssetSubclassOf<UQInventoryItem>(UQInventoryItem::StaticClass());
    node->Operation = operation;
    node->scope = scope;
    node->amount = amount;
    return node;
}
}  // namespace QQuestConditionTesting

using namespace QQuestConditionTesting;

TEST(QQuestConditionTest, TheInventoryConditionJudgesThePlayersInScope)
{
    struct FCase
    {
        const char* what;
        EQQuestNodeConditionableInventoryType operation;
        EQQuestNodeConditionScope scope;
        int32 amount;
        TArray<int32> held;  // each player's count
        bool fulfilled;
        int32 target;
        int32 current;
    };
    // "More than 2" for each of two players needs 3 from both, so the target is 6. Holding 3 and 5
    // counts 3 + 3 = 6, because a surplus doesn't help the other player; holding 3 and 1 counts 4.
    // For "Any equal 4", 1 and 7 are both 3 away and the 7 is reported. The two "less than" rows
    // show the same figures, 2 and 4, with opposite results, so fulfilment can't be worked out by
    // comparing target and current.
    const FCase cases[] = {
        {"Each more than 2, holding 3 and 5", QQNCIT_LargerThan, QQNCS_Each, 2, {3, 5}, true, 6, 6},
        {"Each more than 2, one holding 1", QQNCIT_LargerThan, QQNCS_Each, 2, {3, 1}, false, 6, 4},
        {"Any equal 4, holding 1 and 7: the tie goes to the largest", QQNCIT_Equal, QQNCS_Any, 4, {1, 7}, false, 4, 7},
        {"Any equal 4, one holding 4", QQNCIT_Equal, QQNCS_Any, 4, {1, 4}, true, 4, 4},
        {"Together less than 3, holding 1 and 1", QQNCIT_LessThan, QQNCS_Together, 3, {1, 1}, true, 2, 4},
        {"Together less than 3, holding 2 and 1", QQNCIT_LessThan, QQNCS_Together, 3, {2, 1}, false, 2, 4},
        {"Together more than 5, holding 3 and 3", QQNCIT_LargerThan, QQNCS_Together, 5, {3, 3}, true, 6, 6},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lambda may hold the case by reference, because the constructor runs it at once and
        // doesn't keep it.
        FConditionWorld world(c.held.Num(), [&c](UQQuestDefinition& definition, UQQuestNodeItem& node) {
            ConnectNode(node, "Auto Completion Condition", MakeInventoryNode(definition, c.operation, c.scope, c.amount));
        });
        // The counts go in before the activation, since activating the quest can already evaluate
        // its conditions.
        for (int32 i = 0; i < c.held.Num(); ++i) world.Condition<QQuestItemConditionInventory>(i)->m_ownAmount = c.held[i];
        // Only the first player's item is activated by hand; the others take part through their
        // counts.
        world.Item(0).SetActive(true);
        world.Update(1);
        const QQuestItemConditionInventory* condition = world.Condition<QQuestItemConditionInventory>(0);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->IsFulfilled(), c.fulfilled);
        EXPECT_EQ(condition->m_target, c.target);
        EXPECT_EQ(condition->m_current, c.current);
        EXPECT_EQ(world.Item(0).IsCompleted(), c.fulfilled) << "the quest completes itself with its only condition";
        EXPECT_EQ(world.Item(0).m_contribution.GetType(), EQQuestContributionSystemType::AutoCompletion);
        if (!c.fulfilled)
        {
            EXPECT_EQ(world.Item(0).m_contribution.GetMaximum(), c.target) << "the contribution takes the conditions' figures";
            EXPECT_EQ(world.Item(0).m_contribution.GetCombined(), c.current);
        }
    }
}

TEST(QQuestConditionTest, OnePlayersConditionsBuildFromTheNodesWithTheirTextsTypesAndDirtyReasons)
{
    FConditionWorld world(1, [](UQQuestDefinition& definition, UQQuestNodeItem& node) {
        // The amount doesn't fit into 16 bits: 70000 - 65536 leaves the 4464 checked below.
        ConnectNode(node, "Auto Completion Condition", MakeInventoryNode(definition, QQNCIT_LargerThan, QQNCS_Any, 70000));
        UQQuestNodeConditionableStatPlayerKills* kills = NewObject<UQQuestNodeConditionableStatPlayerKills>(&definition);
        kills->m_amount = 3;
        kills->m_scope = QQNCS_Together;
        UQQuestNodeConditionableSerumPoints* serum = NewObject<UQQuestNodeConditionableSerumPoints>(&definition);
        serum->m_amount = 10;
        UQQuestNodeConditionableOr* either = NewObject<UQQuestNodeConditionableOr>(&definition);
        // The pins decide the order of the operands: A becomes m_operands[0] and B m_operands[1],
        // which the casts below rely on.
        ConnectNode(*either, "A", kills);
        ConnectNode(*either, "B", serum);
        ConnectNode(node, "Auto Completion Condition", either);
        // content errors: no item class, a logic node with one usable operand
        UQQuestNodeConditionableInventory* noItem = MakeInventoryNode(definition, QQNCIT_Equal, QQNCS_Each, 1);
        // Without an item class this node yields no condition, neither directly under the quest
        // nor as an operand.
        noItem->Item = nullptr;
        ConnectNode(node, "Auto Completion Condition", noItem);
        // Of its two operands only the serum node is usable, and a logic node with one operand
        // left is dropped as a whole. The same serum node still serves the Or above.
        UQQuestNodeConditionableAnd* lonely = NewObject<UQQuestNodeConditionableAnd>(&definition);
        ConnectNode(*lonely, "A", serum);
        ConnectNode(*lonely, "B", noItem);
        ConnectNode(node, "Auto Completion Condition", lonely);
    });
    FQS_QuestItem* item = world.m_players[0]->m_questStateComponent->GetQuestItem(ConditionQuest);
    ASSERT_NE(item, nullptr);
    const TArray<TSharedPtr<FQQuestAutoCompletionCondition>>& conditions = item->GetConditions();
    // Four nodes were linked and two conditions remain, in the order of linking. The unchecked
    // casts below depend on both facts.
    ASSERT_EQ(conditions.Num(), 2) << "the broken nodes make no conditions";
    QQuestItemConditionInventory* inventory = static_cast<QQuestItemConditionInventory*>(conditions[0].Get());
    QQuestItemConditionLogic* either = static_cast<QQuestItemConditionLogic*>(conditions[1].Get());
    EXPECT_EQ(inventory->m_requiredAmount, 4464) << "70000 in 16 bits";
    EXPECT_EQ(inventory->ToString(), FString("Inventory(QInventoryItem > 4464, Any)"));
    EXPECT_EQ(either->GetType(), FQQuestAutoCompletionCondition::OrType);
    EXPECT_EQ(either->ToString(), FString("\n(PlayerKills(3 / Together))\n OR \n(Serum Points >= 10)"));
    QQuestItemConditionPlayerKills* kills = static_cast<QQuestItemConditionPlayerKills*>(either->m_operands[0].Get());
    QQuestItemConditionSerumPoints* serum = static_cast<QQuestItemConditionSerumPoints*>(either->m_operands[1].Get());
    // A single operand that doesn't share is enough to keep the whole Or from sharing.
    EXPECT_TRUE(kills->SharesGroupContribution());
    EXPECT_FALSE(either->SharesGroupContribution()) << "serum points are the owner's alone";

    struct FReason
    {
        uint8 reason;
        bool inventory, kills, serum;
    };
    // Reason 0 reaches all three conditions, 1 the inventory, 2 the serum points, and 3 and 4 the
    // kills.
    const FReason reasons[] = {{0, true, true, true}, {1, true, false, false}, {2, false, false, true}, {3, false, true, false}, {4, false, true, false}};
    for (const FReason& r : reasons)
    {
        // The flags are cleared for each row; otherwise a mark left by an earlier reason would
        // pass for one set by this reason.
        inventory->SetDirty(false);
        kills->SetDirty(false);
        serum->SetDirty(false);
        // The kill and serum conditions exist only as operands of the Or, so the marking has to
        // pass through it to reach them.
        item->MarkConditionsDirty(r.reason);
        EXPECT_EQ(inventory->IsDirty(), r.inventory) << "reason " << int32(r.reason);
        EXPECT_EQ(kills->IsDirty(), r.kills) << "reason " << int32(r.reason);
        EXPECT_EQ(serum->IsDirty(), r.serum) << "reason " << int32(r.reason);
    }
    // a kill condition whose node is gone counts as an amount of 0
    QQuestItemConditionPlayerKills orphan(nullptr);
    // With an amount of 0, no kills are needed, so the condition holds without ever being
    // refreshed.
    EXPECT_TRUE(orphan.IsFulfilled());
    EXPECT_EQ(orphan.ToString(), FString("PlayerKills(0 / Any)"));
}

TEST(QQuestConditionTest, SerumPointsAndLogicCombinations)
{
    // serum points: 0 required is met at once; 10 required of 25 held counts 10
    FConditionWorld world(1, [](UQQuestDefinition& definition, UQQuestNodeItem& node) {
        // The amount stays at its default of 0.
        UQQuestNodeConditionableSerumPoints* none = NewObject<UQQuestNodeConditionableSerumPoints>(&definition);
        UQQuestNodeConditionableSerumPoints* ten = NewObject<UQQuestNodeConditionableSerumPoints>(&definition);
        ten->m_amount = 10;
        ConnectNode(node, "Auto Completion Condition", none);
        ConnectNode(node, "Auto Completion Condition", ten);
    });
    // Nothing has been updated yet and the player has no test state, so the figures are still at
    // their start: 0 is enough for the first condition but not for the second.
    EXPECT_TRUE(world.Condition<QQuestItemConditionSerumPoints>(0, 0)->IsFulfilled());
    EXPECT_FALSE(world.Condition<QQuestItemConditionSerumPoints>(0, 1)->IsFulfilled());
    AQTestSerumPlayerState* playerState = world.m_world->SpawnActor<AQTestSerumPlayerState>();
    // Assigned before the activation, so that an evaluation finds a state that holds 0 points.
    world.m_players[0]->PlayerState = playerState;
    world.Item(0).SetActive(true);
    playerState->m_testPoints = 25;
    // The mask numbers conditions differently from the dirty reasons. These tests pass 1 for
    // inventory, 2 for kills and 4 for serum points, while MarkConditionsDirty takes 2 for serum
    // points and 3 for kills.
    world.Update(4);
    // The count is capped at the requirement: of 25 points held, 10 are reported.
    EXPECT_EQ(world.Condition<QQuestItemConditionSerumPoints>(0, 1)->m_current, 10u);
    EXPECT_TRUE(world.Item(0).IsCompleted());

    // logic over fixed operands
    struct FFixed : FQQuestAutoCompletionCondition
    {
        explicit FFixed(bool fulfilled) : m_fulfilled(fulfilled) {}
        // A fixed answer, so the result depends on the logic alone.
        bool IsFulfilled() const override { return m_fulfilled; }
        bool m_fulfilled;
    };
    // Builds a logic condition without a node and returns its answer by value, so the temporary
    // operands can go afterwards.
    const auto logic = [](int32 mode, std::initializer_list<bool> operands) {
        TArray<TSharedPtr<FQQuestAutoCompletionCondition>> list;
        for (const bool o : operands) list.Add(MakeShared<FFixed>(o));
        return QQuestItemConditionLogic(nullptr, list, mode).IsFulfilled();
    };
    struct FCase
    {
        int32 mode;
        std::initializer_list<bool> operands;
        bool fulfilled;
    };
    // One true operand out of three would satisfy both "an odd number" and "exactly one". The last
    // row expects false, so Xor isn't either of these for more than two operands.
    const FCase cases[] = {
        {QQuestItemConditionLogic::And, {true, true}, true},     {QQuestItemConditionLogic::And, {true, false}, false},
        {QQuestItemConditionLogic::Or, {false, true}, true},     {QQuestItemConditionLogic::Or, {false, false}, false},
        {QQuestItemConditionLogic::Xor, {true, false}, true},    {QQuestItemConditionLogic::Xor, {true, true}, false},
        {QQuestItemConditionLogic::Xor, {true, false, false}, false},  // three operands: never
    };
    for (const FCase& c : cases) EXPECT_EQ(logic(c.mode, c.operands), c.fulfilled) << c.mode << " of " << c.operands.size();
}

TEST(QQuestConditionTest, KillsCountInTheirWindowFromTheStatistics)
{
    // Declared before the world, so it is destroyed after it and the statistics stay in place
    // while the world is taken down.
    FScopedStatistics statistics;
    FConditionWorld world(2, [](UQQuestDefinition& definition, UQQuestNodeItem& node) {
        // A window of 0 counts from the quest's activation, one of 30 counts the last 30 seconds.
        // They become conditions 0 and 1.
        const float windows[] = {0.0f, 30.0f};
        for (const float window : windows)
        {
            UQQuestNodeConditionableStatPlayerKills* kills = NewObject<UQQuestNodeConditionableStatPlayerKills>(&definition);
            // More than the test ever posts, so the quest can't complete in between and the
            // counting goes on.
            kills->m_amount = 100;
            kills->m_time = window;
            kills->m_scope = QQNCS_Together;
            ConnectNode(node, "Auto Completion Condition", kills);
        }
    });
    // The kills are made by the second player, while counts reads the first player's conditions.
    // His kills show up there because the scope is Together.
    AQPlayerController* killer = world.m_players[1];
    // The kills are stamped with the statistics' current time, so m_now has to be set before each
    // call.
    const auto kill = [&](int32 count) {
        for (int32 i = 0; i < count; ++i) UQStatistics::PostPlayerKillEvent(killer, nullptr, nullptr, nullptr, 10);
    };
    // Moves the clock, marks both players' conditions dirty and updates. The marks are needed
    // because moving the clock alone posts no event, and the counts are cached. The pair holds the
    // since-activation count first and the 30-second count second.
    const auto counts = [&](int64 at) {
        statistics.m_now = at;
        world.Item(0).MarkConditionsDirty(3);
        world.Item(1).MarkConditionsDirty(3);
        world.Update(2);
        return TPair<uint32, uint32>(world.Condition<QQuestItemConditionPlayerKills>(0, 0)->m_current, world.Condition<QQuestItemConditionPlayerKills>(0, 1)->m_current);
    };
    const int64 second = UQStatistics::TicksPerSecond;
    // a quest that is not activated counts nothing since its activation; a 30 s window counts anyway
    const int64 early = FDateTime::UtcNow().GetTicks() - 100 * second;
    // These two kills lie 100 seconds back, so they fall outside the 30-second window in the
    // checks after the activation.
    statistics.m_now = early;
    kill(2);
    statistics.m_now = early + 10 * second;
    QQuestItemConditionPlayerKills* sinceStart = world.Condition<QQuestItemConditionPlayerKills>(1, 0);
    QQuestItemConditionPlayerKills* lastSeconds = world.Condition<QQuestItemConditionPlayerKills>(1, 1);
    // Refreshes the conditions directly, as no quest is active yet. The clock stands 10 seconds
    // after the two kills, well inside the 30-second window.
    sinceStart->RefreshKills(world.m_world, sinceStart->GetNode(), killer, world.Item(1));
    lastSeconds->RefreshKills(world.m_world, lastSeconds->GetNode(), killer, world.Item(1));
    EXPECT_EQ(sinceStart->m_cachedKills, 0u);
    EXPECT_EQ(lastSeconds->m_cachedKills, 2u);

    // a world that has not begun play holds the shared change back: each player's quest is activated here
    world.Item(0).SetActive(true);
    world.Item(1).SetActive(true);
    // Read from the item itself; the clock values that follow are set relative to it.
    const int64 activated = world.Item(1).GetActivationTime();
    ASSERT_NE(activated, 0);
    // Five seconds before the activation: too early for the first condition, but inside the window
    // of the second. At 10 seconds after it the window reaches back to -20, so the counts are 3
    // and 1 + 3 = 4.
    statistics.m_now = activated - 5 * second;
    kill(1);
    statistics.m_now = activated + 5 * second;
    kill(3);
    EXPECT_EQ(counts(activated + 10 * second), (TPair<uint32, uint32>(3, 4))) << "since activation, and the last 30 s";
    // a running timer: since its start (stands in for a started quest timer)
    world.Item(1).m_timerStart = activated + 8 * second;
    world.Item(1).m_timerEnd = activated + 600 * second;
    // The timer started at 8 seconds, so only this kill at 9 counts for the first condition. The
    // 30-second window ignores the timer: at 20 seconds it reaches back to -10 and holds 1 + 3 + 1
    // = 5.
    statistics.m_now = activated + 9 * second;
    kill(1);
    EXPECT_EQ(counts(activated + 20 * second), (TPair<uint32, uint32>(1, 5))) << "the killer's window is his quest's timer";
    // Clearing the end is enough to stop the timer from counting, even though its start stays set.
    // The first condition goes back to counting from the activation.
    world.Item(1).m_timerEnd = 0;
    // a restored share adds its amount to the since-activation count (stand-in for the rejoin)
    world.Item(1).m_contribution.m_marks |= FQQuestContributionSystem::RestoredMark;
    world.Item(1).m_contribution.m_restoredAmount = 7;
    // Since the activation there were 3 kills at 5 seconds and 1 at 9, which makes 4, and the
    // restored 7 come on top.
    EXPECT_EQ(counts(activated + 25 * second).Key, 4u + 7u);
}

TEST(QQuestConditionTest, APlayerWhoseQuestsAreNotBuiltIsLeftOutUntilTheyAre)
{
    FConditionWorld world(1, [](UQQuestDefinition& definition, UQQuestNodeItem& node) {
        // More than 4 together means a sum of at least 5: the first player's 3 isn't enough alone,
        // but with the second player's 2 it is.
        ConnectNode(node, "Auto Completion Condition", MakeInventoryNode(definition, QQNCIT_LargerThan, QQNCS_Together, 4));
    });
    world.Condition<QQuestItemConditionInventory>(0)->m_ownAmount = 3;
    AQPlayerController* late = world.AddPlayer(false);
    world.Item(0).SetActive(true);
    {
        // Captured in a scope of its own, so the message must come from this first update.
        FLogCapture log;
        world.Update(1);
        EXPECT_TRUE(log.Contains("left out until his quests are built"));
    }
    EXPECT_FALSE(world.Item(0).IsCompleted());
    EXPECT_EQ(world.Condition<QQuestItemConditionInventory>(0)->m_current, 3) << "the late player counts 0";
    // once built, his count takes part
    late->m_questStateComponent->ReloadQuests(world.m_collection);
    // Written after the reload, since the condition it belongs to is only created there.
    world.Condition<QQuestItemConditionInventory>(1)->m_ownAmount = 2;
    world.Item(1).SetActive(true);
    // Runs the first player's update, which now finds a count for the second player too: 3 + 2 = 5
    // is more than 4.
    world.Update(1);
    EXPECT_TRUE(world.Item(0).IsCompleted());

    // an inventory change of one player re-reads his count once; the other's update uses it cached
    world.Condition<QQuestItemConditionInventory>(1)->m_ownAmount = 1;
    // The counter is static and keeps running across players and tests, so only the difference
    // says anything.
    const int32 reads = FQQuestConditionCache::s_countReads;
    world.Update(1);
    EXPECT_EQ(FQQuestConditionCache::s_countReads - reads, 1);
    EXPECT_EQ(world.Condition<QQuestItemConditionInventory>(1)->m_current, 4) << "player 1's 1 as his condition held it, player 0's 3";
    EXPECT_EQ(world.Condition<QQuestItemConditionInventory>(0)->m_current, 4);

    // a player's quest item that goes takes its entries with it
    const FQQuestConditionCacheState* state = FQQuestConditionCache::InventoryTable().Find(world.Condition<QQuestItemConditionInventory>(0)->GetNode());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_entries.Num(), 2);
    // Reloading destroys the player's old quest item. The new one has no entry until it takes part
    // in an evaluation, which leaves 1 of 2.
    late->m_questStateComponent->ReloadQuests(world.m_collection);
    EXPECT_EQ(state->m_entries.Num(), 1) << "the rebuilt player's old item left the table";
}

TEST(QQuestConditionTest, ContentThatLoopsOrMismatchesIsLoggedAndLeftOut)
{
    // an And that contains itself, next to a serum condition: the loop goes, the rest stands
    FLogCapture log;
    // The log capture has to exist before the world, because the loop is reported while the
    // conditions are being built.
    FConditionWorld world(2, [](UQQuestDefinition& definition, UQQuestNodeItem& node) {
        UQQuestNodeConditionableAnd* loop = NewObject<UQQuestNodeConditionableAnd>(&definition);
        UQQuestNodeConditionableSerumPoints* serum = NewObject<UQQuestNodeConditionableSerumPoints>(&definition);
        UQQuestNodeConditionableOr* inner = NewObject<UQQuestNodeConditionableOr>(&definition);
        ConnectNode(*loop, "A", serum);
        ConnectNode(*loop, "B", inner);
        // Both operands of the inner Or lead back to the And and are cut, so the Or has none left
        // and is dropped. That leaves the And with the serum condition alone, which is too few, so
        // it goes too.
        ConnectNode(*inner, "A", loop);
        ConnectNode(*inner, "B", loop);
        ConnectNode(node, "Auto Completion Condition", loop);
        ConnectNode(node, "Auto Completion Condition", MakeInventoryNode(definition, QQNCIT_LargerThan, QQNCS_Together, 1));
    });
    EXPECT_TRUE(log.Contains("contains itself; the loop is left out.", "LogQQuest"));
    ASSERT_EQ(world.Item(0).GetConditions().Num(), 1) << "the looped And has one usable operand: none; the inventory stays";

    // player 1's table entry for the node turns out to be of another kind: skipped with a warning
    QQuestItemConditionInventory* inventory = world.Condition<QQuestItemConditionInventory>(0);
    const UQQuestNodeConditionable* node = inventory->GetNode();
    FQS_QuestItem& other = world.Item(1);
    // Puts a logic condition where the second player's inventory condition was, under the same
    // node. A lookup through that node then finds an object of a kind the inventory condition
    // can't read.
    const_cast<TArray<TSharedPtr<FQQuestAutoCompletionCondition>>&>(other.GetConditions())[0] =
        MakeShared<QQuestItemConditionLogic>(node, TArray<TSharedPtr<FQQuestAutoCompletionCondition>>(), QQuestItemConditionLogic::And);
    // 2 is more than 1, so the first player's own count is enough once the other player is
    // skipped.
    inventory->m_ownAmount = 2;
    // No update is called here: the activation itself evaluates the conditions, and the warning
    // and the completion below come from that.
    world.Item(0).SetActive(true);
    EXPECT_TRUE(log.Contains("skipped.", "LogQQuest", ELogVerbosity::Warning));
    EXPECT_TRUE(world.Item(0).IsCompleted()) << "the evaluation goes on with the players it could take";
}

TEST(QQuestConditionTest, KillsCountOnlyWithinTheQuestsRangeOfItsMapLocation)
{
    FScopedStatistics statistics;
    // Quest locations are static and outlive the world, so they are cleared here and again at the
    // end to keep the tests apart.
    AQMapLocatorActor::ResetQuestLocations();
    FConditionWorld world(1, [](UQQuestDefinition& definition, UQQuestNodeItem& node) {
        // The range belongs to the quest item, not to the kill condition, and limits which kills
        // its conditions count.
        node.m_range = 1000.0f;
        UQQuestNodeConditionableStatPlayerKills* kills = NewObject<UQQuestNodeConditionableStatPlayerKills>(&definition);
        kills->m_amount = 3;
        kills->m_time = 60.0f;
        kills->m_scope = QQNCS_Any;
        ConnectNode(node, "Auto Completion Condition", kills);
    });
    // The clock is set to the present so that the activation and the kills fall into the same
    // 60-second window.
    statistics.m_now = FDateTime::UtcNow().GetTicks();
    world.Item(0).SetActive(true);
    // kills at places (stand-ins for pawn deaths there): two near the quest's place, two far away
    const FVector place(5000.0f, 0.0f, 0.0f);
    // Filed under the quest's id, and set before the kills so that their distance can be measured.
    AQMapLocatorActor::SetQuestLocation(ConditionQuest, place);
    // each kill reaches the quests through the statistics' change event
    const FVector at[] = {place + FVector(200.0f, 0.0f, 0.0f), place - FVector(0.0f, 900.0f, 0.0f), FVector::ZeroVector, place + FVector(1500.0f, 0.0f, 0.0f)};
    // The kills lie 200, 900, 5000 and 1500 away from the quest's place; with a range of 1000 the
    // first two count.
    for (const FVector& location : at)
        UQStatistics::PostEvent(EQStatisticsEventType::PlayerKill, 10, world.m_players[0], nullptr, nullptr, nullptr, nullptr, &location);
    QQuestItemConditionPlayerKills* condition = world.Condition<QQuestItemConditionPlayerKills>(0);
    world.Update(2);
    EXPECT_EQ(condition->m_cachedKills, 2u) << "within 1000 of the quest's place, of 4";
    // Three kills are required and two count, so the quest stays open even though four were
    // posted.
    EXPECT_FALSE(world.Item(0).IsCompleted());
    // A kill right at the place, at distance 0, is the third that counts and completes the quest.
    UQStatistics::PostEvent(EQStatisticsEventType::PlayerKill, 10, world.m_players[0], nullptr, nullptr, nullptr, nullptr, &place);
    world.Update(2);
    EXPECT_TRUE(world.Item(0).IsCompleted());
    AQMapLocatorActor::ResetQuestLocations();
}
