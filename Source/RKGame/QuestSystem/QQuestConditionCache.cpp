/*
 * Keeps the per-node tables through which a shared condition reads the other players' values, and
 * decides when those values have to be walked again. Refresh finds or adds the node's state, fills
 * in missing players and re-reads dirty conditions; GatherFigures then turns the entries into the
 * figures of one scope. Both compare the pass id and generation stamped on the state with the
 * statics, and reuse earlier work while the two match. GatherFigures keeps its result only for a
 * state refreshed in the current pass, so Refresh comes first. The tables are static and take no
 * lock.
 */
#include "QuestSystem/QQuestConditionCache.h"

#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestItemCondition.h"

int32 FQQuestConditionCache::s_countReads = 0;
int32 FQQuestConditionCache::s_killReads = 0;
uint32 FQQuestConditionCache::s_pass = 0;
uint32 FQQuestConditionCache::s_generation = 1;

namespace QQuestConditionPasses
{
uint32 s_lastPass = 0;
}

// Ids come from a counter that is never set back, so an inner pass cannot match the stamps of the
// outer one. When the counter wraps to 0 it is raised once more, because 0 in s_pass means that no
// pass is open.
FQQuestConditionCache::FScopedPass::FScopedPass() : m_previous(s_pass)
{
    // a pass inside a pass (an update that causes another) takes a new id: what it changes is seen
    s_pass = ++QQuestConditionPasses::s_lastPass == 0 ? ++QQuestConditionPasses::s_lastPass : QQuestConditionPasses::s_lastPass;
}

FQQuestConditionCache::FScopedPass::~FScopedPass()
{
    // The outer pass gets its own id back. Raising the generation as well makes states stamped
    // before or during the inner pass stale, so the outer pass walks them again and sees what the
    // inner one changed.
    s_pass = m_previous;
    ++s_generation;
}

namespace QQuestConditionTables
{
// The player's condition for the node, or null (logged) when he cannot take part yet.
QQuestItemCondition* FindPlayersCondition(AQPlayerController& player, const UQQuestNodeConditionable* node, FName questId, uint8 type, FQS_QuestItem*& r_item)
{
    r_item = UQQuestStateComponent::GetQuestItem(&player, questId);
    if (!r_item)
    {
        UE_LOG(LogQQuest, Display, "FQQuestConditionCacheState::Refresh. Player %s has no quest %s yet; left out until his quests are built.", *player.GetName(),
               *questId.ToString());
        return nullptr;
    }
    // A listed condition may hold the node's condition deeper down, so each one is asked to search
    // itself; the first hit ends the loop.
    FQQuestAutoCompletionCondition* found = nullptr;
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : r_item->GetConditions())
    {
        if (condition && (found = condition->FindConditionForNode(node))) break;
    }
    if (!found)
    {
        UE_LOG(LogQQuest, Display, "FQQuestConditionCacheState::Refresh. Player %s's quest %s has no condition of the node yet; left out.", *player.GetName(),
               *questId.ToString());
        return nullptr;
    }
    // The callers' read functions cast to the inventory or kill class without a check of their
    // own, so a condition of another type must not get into the table.
    if (found->GetType() != type)
    {
        UE_LOG(LogQQuest, Warning, "FQQuestConditionCacheState::Refresh. Player %s's condition of quest %s is of type %d, not %d; skipped.", *player.GetName(),
               *questId.ToString(), static_cast<int32>(found->GetType()), static_cast<int32>(type));
        return nullptr;
    }
    return static_cast<QQuestItemCondition*>(found);
}

// Brings one node's state up to date; the inventory and kill tables share it and differ in type
// and read. Outside a pass s_pass is 0, so every call walks the players. Example: a state stamped
// with pass 7 and generation 12 is returned at once during that pass, until a removal raises the
// generation to 13 and the next call walks again.
template <typename TRead>
FQQuestConditionCacheState& Refresh(FQQuestConditionCache::FTable& table, UWorld* world, const UQQuestNodeConditionable* node, const FQS_QuestItem& asking,
                                    uint8 type, const TRead& read)
{
    FQQuestConditionCacheState& state = table.FindOrAdd(node);
    if (!world || !node) return state;
    const bool fresh = FQQuestConditionCache::s_pass != 0 && state.m_refreshedPass == FQQuestConditionCache::s_pass &&
                       state.m_refreshedGeneration == FQQuestConditionCache::s_generation;
    if (fresh) return state;
    // The figures were computed from the old counts, so they go before any value is read again.
    state.m_figures.Reset();
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (!player) continue;
        FQQuestConditionCacheEntry* entry = state.m_entries.Find(player);
        // An asking item without a quest id cannot look up anyone's quest: no player is added
        // then, but entries already present are still refreshed.
        if (!entry && !asking.GetQuestId().IsNone())
        {
            FQS_QuestItem* item = nullptr;
            QQuestItemCondition* condition = FindPlayersCondition(*player, node, asking.GetQuestId(), type, item);
            // Nothing is stored for this player, so the next walk looks for his condition again.
            if (!condition) continue;
            entry = &state.m_entries.Add(player, {condition, item});
        }
        if (!entry || !entry->m_condition || !entry->m_quest) continue;
        if (entry->m_condition->IsDirty()) read(*entry, *player);
    }
    // the re-reads above cleared dirty bits, which raises nothing: the state is fresh as of now
    state.m_refreshedPass = FQQuestConditionCache::s_pass;
    state.m_refreshedGeneration = FQQuestConditionCache::s_generation;
    return state;
}
}  // namespace QQuestConditionTables

FQQuestConditionCache::FTable& FQQuestConditionCache::InventoryTable()
{
    static FTable table;
    return table;
}

FQQuestConditionCache::FTable& FQQuestConditionCache::KillTable()
{
    static FTable table;
    return table;
}

FQQuestConditionCacheState& FQQuestConditionCache::RefreshInventory(UWorld* world, const UQQuestNodeConditionable* node, const FQS_QuestItem& asking)
{
    return QQuestConditionTables::Refresh(InventoryTable(), world, node, asking, QQuestItemConditionInventory::GetTypeStatic(),
                                          [world, node](FQQuestConditionCacheEntry& entry, AQPlayerController& player) {
                                              static_cast<QQuestItemConditionInventory*>(entry.m_condition)->RefreshCount(world, node, &player);
                                          });
}

FQQuestConditionCacheState& FQQuestConditionCache::RefreshKills(UWorld* world, const UQQuestNodeConditionable* node, const FQS_QuestItem& asking)
{
    return QQuestConditionTables::Refresh(KillTable(), world, node, asking, QQuestItemConditionPlayerKills::GetTypeStatic(),
                                          [world, node](FQQuestConditionCacheEntry& entry, AQPlayerController& player) {
                                              static_cast<QQuestItemConditionPlayerKills*>(entry.m_condition)->RefreshKills(world, node, &player, *entry.m_quest);
                                          });
}

// Returns what the players in the item's scope hold, computing it at most once per scope while the
// state is fresh. The value callback must accept null: a player in scope without an entry still
// counts towards m_players. The compute callback must accept an empty list.
const FQQuestConditionScopeFigures& FQQuestConditionCache::GatherFigures(FQQuestConditionCacheState& state, UWorld& world, const FQS_QuestItem& item,
                                                                         const std::function<void(const TArray<int64>&, FQQuestConditionScopeFigures&)>& compute,
                                                                         const std::function<int64(const FQQuestConditionCacheEntry*)>& value)
{
    const AQPlayerController* owner = item.GetOwner();
    // who is in scope depends on the owner only through his team (or on himself alone)
    uint64 key = 0;
    // The top two bits keep the kinds of scope apart in one map, as pointers normally leave them
    // clear on 64-bit platforms. Team 2 gives 0x4000000000000002, while a group whose name index
    // is 2 gives 0xC000000000000002.
    switch (item.GetScope())
    {
    case EQQuestItemScope::QQIS_Player: key = reinterpret_cast<uint64>(owner); break;
    case EQQuestItemScope::QQIS_Team: key = (1ull << 62) | static_cast<uint64>(owner ? owner->GetTeamIndex() : 0); break;
    case EQQuestItemScope::QQIS_All: key = 1ull << 63; break;
    case EQQuestItemScope::QQIS_Group: key = (3ull << 62) | item.GetGroupId().GetComparisonIndex(); break;
    }
    const bool keep = s_pass != 0 && state.m_refreshedPass == s_pass && state.m_refreshedGeneration == s_generation;
    if (keep)
    {
        if (const FQQuestConditionScopeFigures* known = state.m_figures.Find(key)) return *known;
    }
    TArray<int64> counts;
    for (APlayerController* controller : world.GetPlayerControllers())
    {
        const AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (player && item.IsSharedWith(player, owner)) counts.Add(value(state.m_entries.Find(player)));
    }
    // Outside a pass the result lives in this one static, which the next unkept call overwrites; a
    // caller must finish with it or copy it before then.
    static FQQuestConditionScopeFigures s_unkept;
    FQQuestConditionScopeFigures& figures = keep ? state.m_figures.FindOrAdd(key) : s_unkept;
    figures = FQQuestConditionScopeFigures();
    figures.m_players = counts.Num();
    compute(counts, figures);
    return figures;
}

void FQQuestConditionCache::RemovePlayer(FTable& table, const UQQuestNodeConditionable* node, const AQPlayerController* player)
{
    // Raised even if no entry is found, so figures that may have counted the player are not
    // reused.
    ++s_generation;
    if (node)
    {
        if (FQQuestConditionCacheState* state = table.Find(node)) state->m_entries.Remove(player);
        return;
    }
    // a node that is gone leaves no key to look for: the player leaves every state
    for (TPair<const UQQuestNodeConditionable*, FQQuestConditionCacheState>& state : table) state.Value.m_entries.Remove(player);
}

void FQQuestConditionCache::RemoveQuestItem(FTable& table, const FQS_QuestItem* item)
{
    ++s_generation;
    for (TPair<const UQQuestNodeConditionable*, FQQuestConditionCacheState>& state : table)
    {
        // The keys are gathered first because removing from the map while iterating over it would
        // upset the loop. The item pointer is compared and not followed.
        TArray<const AQPlayerController*> gone;
        for (const TPair<const AQPlayerController*, FQQuestConditionCacheEntry>& entry : state.Value.m_entries)
        {
            if (entry.Value.m_quest == item) gone.Add(entry.Key);
        }
        for (const AQPlayerController* player : gone) state.Value.m_entries.Remove(player);
    }
}
