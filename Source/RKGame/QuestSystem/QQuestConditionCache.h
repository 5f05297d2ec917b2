// The shared condition tables: two process-wide tables (inventory and kills) that map a
// conditionable node to the players of the world, each entry pointing at that player's own condition
// object for the node and at that player's quest item. A shared quest's condition reads the other
// players' cached counts through them; entries are plain pointers, removed by the conditions and
// quest items that own them before they go.
//
// A controller whose quests are not built yet (or whose quest lacks the node's condition) is left
// out of the table until a later refresh finds its condition; an entry of the wrong type is skipped.
// Both are logged, neither stops the server.
#pragma once

#include "CoreUObject/CoreUObject.h"

#include <functional>

class AQPlayerController;
class QQuestItemCondition;
class UQQuestNodeConditionable;
class UWorld;
struct FQS_QuestItem;

struct FQQuestConditionCacheEntry
{
    QQuestItemCondition* m_condition = nullptr;
    FQS_QuestItem* m_quest = nullptr;
};

// What the players in one scope hold of a node's condition, gathered once per update pass.
struct FQQuestConditionScopeFigures
{
    int32 m_players = 0;
    int64 m_sum = 0;       // by the condition's own rule
    int64 m_largest = 0;
    int64 m_smallest = 0;
    int64 m_closest = 0;   // the smallest distance of a count to the goal (inventory)
    bool m_fulfilled = false;
};

struct FQQuestConditionCacheState
{
    TMap<const AQPlayerController*, FQQuestConditionCacheEntry> m_entries;
    // within one update pass and while no condition turned dirty: refreshed, and the scopes' figures
    uint32 m_refreshedPass = 0;
    uint32 m_refreshedGeneration = 0;
    TMap<uint64, FQQuestConditionScopeFigures> m_figures;
};

struct FQQuestConditionCache
{
    using FTable = TMap<const UQQuestNodeConditionable*, FQQuestConditionCacheState>;
    static FTable& InventoryTable();
    static FTable& KillTable();

    // Every player controller of the world gets its entry for the node (when its condition for the
    // node exists) and every dirty entry re-reads its player's value. The node's state.
    static FQQuestConditionCacheState& RefreshInventory(UWorld* world, const UQQuestNodeConditionable* node, const FQS_QuestItem& asking);
    static FQQuestConditionCacheState& RefreshKills(UWorld* world, const UQQuestNodeConditionable* node, const FQS_QuestItem& asking);

    static void RemovePlayer(FTable& table, const UQQuestNodeConditionable* node, const AQPlayerController* player);
    // Every entry of the quest item, in every node's state of the table.
    static void RemoveQuestItem(FTable& table, const FQS_QuestItem* item);

    // An update pass (the component's update of all players): a node's table is refreshed once and
    // each scope's figures gathered once while no condition turns dirty, so one player's change costs
    // each sharer's item no walk over all players.
    struct FScopedPass
    {
        FScopedPass();
        ~FScopedPass();
        uint32 m_previous = 0;
    };
    static uint32 s_pass;        // 0: none, nothing is kept
    static uint32 s_generation;  // raised whenever a condition turns dirty or an entry goes
    // The figures of the item's scope for the node, from the cache within a pass.
    static const FQQuestConditionScopeFigures& GatherFigures(FQQuestConditionCacheState& state, UWorld& world, const FQS_QuestItem& item,
                                                             const std::function<void(const TArray<int64>&, FQQuestConditionScopeFigures&)>& compute,
                                                             const std::function<int64(const FQQuestConditionCacheEntry*)>& value);

    // How many player values were re-read since the last reset (inventory counts, kill counts).
    static int32 s_countReads;
    static int32 s_killReads;
};
