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

struct FQQuestConditionCacheState
{
    TMap<const AQPlayerController*, FQQuestConditionCacheEntry> m_entries;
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

    // How many player values were re-read since the last reset (inventory counts, kill counts).
    static int32 s_countReads;
    static int32 s_killReads;
};
