// The auto-completion conditions: per-player counts read through the shared tables, their scope
// figures and fulfilment, serum points, and the logical combinations.
#include "QuestSystem/QQuestItemCondition.h"

#include "Actor/QMapLocatorActor.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestConditionCache.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/QStatistics.h"

namespace QQuestConditionRules
{
const char* ScopeWord(int32 scope)
{
    switch (scope)
    {
    case QQNCS_Each: return "Each";
    case QQNCS_Any: return "Any";
    case QQNCS_Together: return "Together";
    default: return "Unknown";
    }
}

// The world of the item's owner; null (and the update skipped) without owner, world or node.
UWorld* WorldForUpdate(const FQS_QuestItem& item, const UQQuestNodeConditionable* node)
{
    // A missing owner ends the update quietly, while a missing world or a lost node is also
    // reported through an ensure before null comes back.
    const AQPlayerController* owner = item.GetOwner();
    if (!owner) return nullptr;
    UWorld* world = owner->GetWorld();
    if (!ensureMsgf(world, "World missing.")) return nullptr;
    if (!ensureMsgf(node, "Internal Error. Auto Completion node lost connection to its quest definition node.")) return nullptr;
    return world;
}

// The players sharing the item's quest with its owner, in the world's controller order.
void PlayersInScope(UWorld& world, const FQS_QuestItem& item, TArray<AQPlayerController*>& r_players)
{
    const AQPlayerController* owner = item.GetOwner();
    for (APlayerController* controller : world.GetPlayerControllers())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (player && item.IsSharedWith(player, owner)) r_players.Add(player);
    }
}

// Rebuilds a typed class list entry by entry from its string references, so the weapon, damage
// type and pawn filters of a kill node can all go to the statistics query as the same array type.
template <typename TArrayOfClasses>
TArray<TAssetSubclassOf<UObject>> AsObjectClasses(const TArrayOfClasses& classes)
{
    TArray<TAssetSubclassOf<UObject>> result;
    for (const auto& cls : classes) result.Add(TAssetSubclassOf<UObject>(cls.ToStringReference()));
    return result;
}
}  // namespace QQuestConditionRules

// Only the change from clean to dirty advances the shared generation. Marking an already dirty
// condition again, or clearing the flag, leaves it alone. A new condition starts out dirty, so its
// first SetDirty(true) does not advance it either.
void QQuestItemCondition::SetDirty(bool dirty)
{
    // a value that must be read again makes every kept table state and figure stale
    if (dirty && !IsDirty()) ++FQQuestConditionCache::s_generation;
    m_flags = dirty ? (m_flags | DirtyFlag) : (m_flags & ~DirtyFlag);
}

// ---------------------------------------------------------------------------------------------
// inventory

QQuestItemConditionInventory::QQuestItemConditionInventory(const UQQuestNodeConditionableInventory* node) : QQuestItemCondition(node)
{
    // Without a node the members keep their defaults: an amount of 0, LargerThan and the Each
    // scope.
    if (!node) return;
    m_requiredAmount = static_cast<uint16>(node->amount);
    m_itemClass = node->Item;
    m_operation = node->Operation;
    m_scope = node->scope;
}

// Turns a strict comparison into the nearest whole count that passes it: "more than 5" gives 6 and
// "less than 5" gives 4, while Equal keeps 5. Update measures distances and caps against this
// goal, whereas EvaluateFulfilled compares with the plain required amount.
uint16 QQuestItemConditionInventory::GetRequiredAmount() const
{
    switch (m_operation)
    {
    case QQNCIT_LargerThan: return static_cast<uint16>(m_requiredAmount + 1);
    case QQNCIT_LessThan: return static_cast<uint16>(m_requiredAmount - 1);
    default: return m_requiredAmount;
    }
}

// Hands out the figures the last Update stored and computes nothing itself. The group contribution
// is ignored, in line with SharesGroupContribution returning false for this type. A target of 0
// means there is no progress to report, which is how Update leaves it when no player is in scope.
bool QQuestItemConditionInventory::GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner,
                                               const FQQuestContributionState::FGroupContribution* groupContribution, int32& r_required, int32& r_own,
                                               int32& r_current) const
{
    r_required = m_target;
    r_own = m_ownAmount;
    r_current = m_current;
    return m_target != 0;
}

void QQuestItemConditionInventory::RefreshCount(UWorld* world, const UQQuestNodeConditionable* node, AQPlayerController* player)
{
    if (!node || !world || !player) return;
    ++FQQuestConditionCache::s_countReads;
    SetDirty(false);
    // The class has to be in memory because held items are compared by class pointer below, so
    // this may block while it loads.
    UClass* itemClass = m_itemClass.LoadSynchronous();
    // An item class that cannot be resolved counts as none held, whereas a missing pawn or
    // inventory further down leaves the previous count as it was.
    if (!itemClass)
    {
        m_ownAmount = 0;
        return;
    }
    const AQPawn* pawn = Cast<AQPawn>(player->GetPawn());
    if (!pawn)
    {
        UE_LOG(LogQQuest, Verbose, "Unable to resolve quest condition. No pawn associated to given player controller.");
        return;
    }
    const AQInventory* inventory = pawn->GetInventory();
    if (!inventory)
    {
        UE_LOG(LogQQuest, Verbose, "Unable to resolve quest condition. No inventory associated to the player controller's pawn.");
        return;
    }
    // Reset before the search, so a player who no longer holds the item ends up with 0 and not
    // with the old count.
    m_ownAmount = 0;
    for (const UQInventoryItem* held : inventory->GetInventoryItems())
    {
        // The class must match exactly, so an item of a derived class does not count. The search
        // ends at the first match and takes that entry's count.
        if (held && held->GetClass() == itemClass)
        {
            m_ownAmount = held->m_itemCount;
            break;
        }
    }
}

// Brings the shared table up to date, lets GatherFigures reduce the counts of the players in scope
// to a few figures, then derives this owner's fulfilment, lead, target and current amount from
// them. The refresh must come first, because the figures are read from the counts it writes into
// each player's condition.
void QQuestItemConditionInventory::Update(FQS_QuestItem& item, uint8 typeMask)
{
    if ((typeMask & InventoryType) == 0) return;
    const UQQuestNodeConditionable* node = GetNode();
    UWorld* world = QQuestConditionRules::WorldForUpdate(item, node);
    if (!world) return;
    FQQuestConditionCacheState& state = FQQuestConditionCache::RefreshInventory(world, node, item);
    const int32 goal = GetRequiredAmount();
    const EQQuestNodeConditionableInventoryType operation = m_operation;
    const EQQuestNodeConditionScope scope = m_scope;
    const int32 required = m_requiredAmount;
    // A player without an entry, or with an entry that has no condition, counts as holding 0. The
    // cast relies on the inventory table holding nothing but inventory conditions. Counts are
    // widened to 64 bits so that adding up many players does not overflow.
    const auto countOf = [](const FQQuestConditionCacheEntry* entry) -> int64 {
        return entry && entry->m_condition ? static_cast<const QQuestItemConditionInventory*>(entry->m_condition)->m_ownAmount : 0;
    };
    // The lambda captures copies of the node's settings and nothing that belongs to the owner, so
    // the figures come out the same whichever sharing player's condition asks for them. Whatever
    // depends on the owner is worked out after the call.
    const FQQuestConditionScopeFigures& figures = FQQuestConditionCache::GatherFigures(
        state, *world, item,
        [goal, operation, scope, required](const TArray<int64>& counts, FQQuestConditionScopeFigures& r_figures) {
            // Fulfilment is judged on the raw counts, before the loop below limits them for
            // display, and also when the list is empty.
            r_figures.m_fulfilled = EvaluateFulfilled(counts, operation, scope, required);
            if (counts.IsEmpty()) return;
            // Seeded with the first count, since a minimum that began at 0 could never rise to the
            // real smallest count.
            r_figures.m_largest = r_figures.m_smallest = counts[0];
            r_figures.m_closest = INT64_MAX;
            for (const int64 count : counts)
            {
                // Each count is limited before it is added, so one player's surplus cannot make up
                // for another's shortfall. With "more than 5" (goal 6), counts of 10 and 2 add 6 +
                // 2 = 8. With "less than 5" (goal 4), counts of 1 and 7 add 4 + 7 = 11. With
                // "equal to 5", a surplus costs as much as a lack: 7 and 3 both add 3, and 12 adds
                // -2.
                switch (operation)
                {
                case QQNCIT_LargerThan: r_figures.m_sum += FMath::Min<int64>(count, goal); break;
                case QQNCIT_LessThan: r_figures.m_sum += FMath::Max<int64>(count, goal); break;
                case QQNCIT_Equal: r_figures.m_sum += goal - FMath::Abs(goal - count); break;
                default: r_figures.m_sum += count; break;
                }
                r_figures.m_largest = FMath::Max(r_figures.m_largest, count);
                r_figures.m_smallest = FMath::Min(r_figures.m_smallest, count);
                r_figures.m_closest = FMath::Min(r_figures.m_closest, FMath::Abs(goal - count));
            }
        },
        countOf);
    m_state = figures.m_fulfilled ? (m_state | FulfilledBit) : (m_state & ~FulfilledBit);
    // With nobody in scope the smallest, largest and closest figures mean nothing, so the display
    // values are cleared and no lead is kept. The fulfilled bit set just above stays.
    if (figures.m_players == 0)
    {
        m_target = 0;
        m_current = 0;
        m_state &= ~OwnerLeadingBit;
        return;
    }
    // the owner leads when his count is the closest to the goal among the players in scope (ties
    // included) and he holds any
    const AQPlayerController* owner = item.GetOwner();
    // The owner's count comes from the table like everyone else's, and is 0 when the item does not
    // count as shared with its own owner.
    const int64 ownerCount = item.IsSharedWith(owner, owner) ? countOf(state.m_entries.Find(owner)) : 0;
    // With a goal of 6, an owner holding 4 leads over a player holding 9, because the distances
    // are 2 and 3.
    const bool leading = ownerCount != 0 && FMath::Abs(goal - ownerCount) <= figures.m_closest;
    m_state = leading ? (m_state | OwnerLeadingBit) : (m_state & ~OwnerLeadingBit);

    const int32 n = figures.m_players;
    // Clamped to the 32-bit range so that the narrowing casts below cannot wrap.
    const int64 sum = FMath::Clamp<int64>(figures.m_sum, INT32_MIN, INT32_MAX);
    switch (m_scope)
    {
    case QQNCS_Each:
        // For Each the target covers all players together, and the step added further down turns
        // it into n times the goal: "more than 5" for 3 players gives 15 + 3 = 18, which is 3
        // times 6. As no count adds more than 6 to the sum, the current amount reaches 18 only
        // once every player has enough.
        m_target = m_requiredAmount * n;
        // With Equal, large surpluses can push the sum below zero, so it is floored at 0 here.
        m_current = static_cast<int32>(FMath::Max<int64>(sum, 0));
        break;
    case QQNCS_Any:
    {
        const int64 smallest = figures.m_smallest, largest = figures.m_largest;
        m_target = m_requiredAmount;
        // Shows whichever extreme lies nearer to the required amount, and the largest on a tie:
        // with 5 required, counts of 3 and 7 show 7.
        m_current = static_cast<int32>(FMath::Abs(required - smallest) < FMath::Abs(required - largest) ? smallest : largest);
        break;
    }
    default:
        m_target = m_requiredAmount;
        m_current = static_cast<int32>(sum);
        break;
    }
    // The strict comparisons move the target by one per player for Each, but by one in all for the
    // other scopes, whose target is a single amount.
    const int32 step = m_scope == QQNCS_Each ? n : 1;
    if (m_operation == QQNCIT_LargerThan) m_target += step;
    if (m_operation == QQNCIT_LessThan) m_target -= step;
}

// Takes the counts as they are, without the limits used for the progress sum. With "more than 5"
// and counts of 3 and 6, Any passes because of the 6, Each fails because of the 3, and Together
// passes with a total of 9.
bool QQuestItemConditionInventory::EvaluateFulfilled(const TArray<int64>& counts, EQQuestNodeConditionableInventoryType operation,
                                                     EQQuestNodeConditionScope scope, int32 required)
{
    const auto passes = [operation, required](int64 count) {
        switch (operation)
        {
        case QQNCIT_LargerThan: return count > required;
        case QQNCIT_LessThan: return count < required;
        case QQNCIT_Equal: return count == required;
        default: return false;
        }
    };
    if (scope == QQNCS_Together)
    {
        // An empty list totals 0, and that 0 is judged like any other total.
        int64 total = 0;
        for (const int64 count : counts) total += count;
        return passes(total);
    }
    for (const int64 count : counts)
    {
        if (scope == QQNCS_Any && passes(count)) return true;
        if (scope == QQNCS_Each && !passes(count)) return false;
    }
    // Reaching this point means that no player passed for Any, or that none failed for Each. Each
    // still needs at least one player, so an empty list does not fulfil it.
    return scope == QQNCS_Each && !counts.IsEmpty();
}

// Drops only this player's entry under this condition's node. OnQuestItemRemoved works on the
// whole table by quest item and needs no node.
void QQuestItemConditionInventory::OnPlayerRemoved(AQPlayerController* player)
{
    FQQuestConditionCache::RemovePlayer(FQQuestConditionCache::InventoryTable(), GetNode(), player);
}

void QQuestItemConditionInventory::OnQuestItemRemoved(FQS_QuestItem* item)
{
    FQQuestConditionCache::RemoveQuestItem(FQQuestConditionCache::InventoryTable(), item);
}

FString QQuestItemConditionInventory::ToString() const
{
    // Looks the class up without loading it, so a condition whose item class is not in memory
    // prints as, for example, "Inventory(None > 5, Each)".
    const UClass* itemClass = m_itemClass.Get();
    const char* operation = m_operation == QQNCIT_LargerThan ? " > " : m_operation == QQNCIT_LessThan ? " < " : " = ";
    return FString::Printf("Inventory(%s%s%u, %s)", itemClass ? *itemClass->GetName() : "None", operation, static_cast<uint32>(m_requiredAmount),
                           QQuestConditionRules::ScopeWord(m_scope));
}

// ---------------------------------------------------------------------------------------------
// player kills

uint32 QQuestItemConditionPlayerKills::GetRequiredKills() const
{
    // Amount and scope are read from the node on each call, unlike the inventory condition, which
    // copies its settings when it is built.
    const UQQuestNodeConditionableStatPlayerKills* node = Cast<UQQuestNodeConditionableStatPlayerKills>(GetNode());
    return node ? static_cast<uint32>(node->m_amount) : 0;
}

EQQuestNodeConditionScope QQuestItemConditionPlayerKills::GetScope() const
{
    const UQQuestNodeConditionableStatPlayerKills* node = Cast<UQQuestNodeConditionableStatPlayerKills>(GetNode());
    return node ? node->m_scope : QQNCS_Any;
}

bool QQuestItemConditionPlayerKills::IsFulfilled() const
{
    // The current figure is already capped at the required amount by Update, so in practice this
    // asks whether the cap was reached. Group contributions are merged only in GetProgress and do
    // not count here.
    return m_current >= GetRequiredKills();
}

// Merges the contribution of the group into the figure from Update, following the scope. With a
// current figure of 4 and a group whose smallest is 2, largest 7 and sum 9, Each gives 2, Any
// gives 7 and Together gives 13. The result is not capped at the required amount again, so it can
// exceed r_required.
bool QQuestItemConditionPlayerKills::GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner,
                                                 const FQQuestContributionState::FGroupContribution* groupContribution, int32& r_required, int32& r_own,
                                                 int32& r_current) const
{
    r_required = static_cast<int32>(FMath::Min<uint32>(GetRequiredKills(), INT32_MAX));
    r_own = static_cast<int32>(FMath::Min<uint32>(m_ownKillsInScope, INT32_MAX));
    int64 current = m_current;
    if (groupContribution)
    {
        switch (GetScope())
        {
        case QQNCS_Each: current = FMath::Min<int64>(current, groupContribution->m_smallest); break;
        case QQNCS_Any: current = FMath::Max<int64>(current, groupContribution->m_largest); break;
        case QQNCS_Together: current += groupContribution->m_sum; break;
        default: break;
        }
    }
    r_current = static_cast<int32>(FMath::Min<int64>(current, INT32_MAX));
    return true;
}

// Counts the player's kills within a time window chosen by the node's time. A positive time looks
// back that many seconds from now, and 0 counts from the start of the quest. A negative time sets
// no limit, except for a restored quest, which also counts from its start.
void QQuestItemConditionPlayerKills::RefreshKills(UWorld* world, const UQQuestNodeConditionable* baseNode, AQPlayerController* player, const FQS_QuestItem& quest)
{
    const UQQuestNodeConditionableStatPlayerKills* node = Cast<UQQuestNodeConditionableStatPlayerKills>(baseNode);
    if (!node || !world || !player) return;
    ++FQQuestConditionCache::s_killReads;
    SetDirty(false);
    const bool restored = quest.m_contribution.IsRestored();
    double window = 0.0;
    if (node->m_time > 0.0f)
    {
        window = node->m_time;
    }
    else if (node->m_time == 0.0f || restored)
    {
        // A quest with a timer counts from the start of the timer, otherwise from its activation.
        // Without either there is no start, and the count is 0 without asking the statistics.
        const int64 start = quest.GetTimerEnd() != 0 ? quest.m_timerStart : quest.IsActive() ? quest.GetActivationTime() : 0;
        if (start == 0)
        {
            m_cachedKills = 0;
            return;
        }
        window = static_cast<double>(UQStatistics::Now() - start) / static_cast<double>(UQStatistics::TicksPerSecond);
        // a window of 0 would mean no limit: the quest started just now
        if (window <= 0.0) window = 0.0001;
    }
    UQStatistics::FArea area;
    const UQQuestNodeItem* questNode = quest.GetAssetNode();
    // The area limits the query only if the quest node has a positive range and a location is
    // found for the quest. Otherwise a null area is passed on.
    const bool inArea = questNode && questNode->m_range > 0.0f && AQMapLocatorActor::GetQuestLocation(quest.GetQuestId(), area.m_location);
    area.m_radius = questNode ? questNode->m_range : 0.0f;
    const int32 kills = UQStatistics::QueryPlayerKills(player, nullptr, window, QQuestConditionRules::AsObjectClasses(node->m_weaponFilter),
                                                       QQuestConditionRules::AsObjectClasses(node->m_damageTypes),
                                                       QQuestConditionRules::AsObjectClasses(node->m_pawnClasses), inArea ? &area : nullptr);
    // A negative query result is treated as no kills, so it cannot wrap in the unsigned count.
    int64 count = FMath::Max(kills, 0);
    // For a restored quest the query covers only the time since its start, so the amount carried
    // over is added on top: 6 restored and 2 found make 8. A positive time is a sliding window and
    // takes no carried amount.
    if (restored && node->m_time <= 0.0f) count += static_cast<uint16>(quest.m_contribution.m_restoredAmount);
    m_cachedKills = static_cast<uint32>(count);
}

// Follows the same path as the inventory update, with the kill table in place of the inventory
// table. The fulfilled state is not stored; IsFulfilled compares the figure left here with the
// required kills.
void QQuestItemConditionPlayerKills::Update(FQS_QuestItem& item, uint8 typeMask)
{
    if ((typeMask & PlayerKillsType) == 0) return;
    const UQQuestNodeConditionable* node = GetNode();
    UWorld* world = QQuestConditionRules::WorldForUpdate(item, node);
    if (!world) return;
    FQQuestConditionCacheState& state = FQQuestConditionCache::RefreshKills(world, node, item);
    const auto killsOf = [](const FQQuestConditionCacheEntry* entry) -> int64 {
        return entry && entry->m_condition ? static_cast<const QQuestItemConditionPlayerKills*>(entry->m_condition)->m_cachedKills : 0;
    };
    const FQQuestConditionScopeFigures& figures = FQQuestConditionCache::GatherFigures(
        state, *world, item,
        [](const TArray<int64>& kills, FQQuestConditionScopeFigures& r_figures) {
            for (int32 i = 0; i < kills.Num(); ++i)
            {
                // The smallest figure takes the first player's kills as its start, because
                // beginning at 0 would hold it there.
                r_figures.m_smallest = i == 0 ? kills[i] : FMath::Min(r_figures.m_smallest, kills[i]);
                r_figures.m_largest = FMath::Max(r_figures.m_largest, kills[i]);
                r_figures.m_sum += kills[i];
            }
        },
        killsOf);
    const AQPlayerController* owner = item.GetOwner();
    m_ownKillsInScope = item.IsSharedWith(owner, owner) ? static_cast<uint32>(killsOf(state.m_entries.Find(owner))) : 0;
    int64 figure = 0;
    // The scope picks which figure counts. For kills of 3, 8 and 5, Each takes the weakest
    // player's 3, Any takes the best player's 8 and Together takes the sum of 16. An unknown scope
    // is reported and leaves 0.
    switch (GetScope())
    {
    case QQNCS_Each: figure = figures.m_smallest; break;
    case QQNCS_Any: figure = figures.m_largest; break;
    case QQNCS_Together: figure = figures.m_sum; break;
    default: ensureMsgf(false, "QQuestItemConditionPlayerKills::GetKillsInScope. Unknown scope type."); break;
    }
    // Capped at the required kills, so 16 kills with 10 required are kept as 10.
    m_current = static_cast<uint32>(FMath::Clamp<int64>(figure, 0, GetRequiredKills()));
    // Players tied for the most kills all lead, but nobody leads while the highest count is 0.
    const bool leading = m_ownKillsInScope == figures.m_largest && figures.m_largest != 0;
    m_state = leading ? (m_state | OwnerLeadingBit) : (m_state & ~OwnerLeadingBit);
}

void QQuestItemConditionPlayerKills::OnPlayerRemoved(AQPlayerController* player)
{
    FQQuestConditionCache::RemovePlayer(FQQuestConditionCache::KillTable(), GetNode(), player);
}

void QQuestItemConditionPlayerKills::OnQuestItemRemoved(FQS_QuestItem* item)
{
    FQQuestConditionCache::RemoveQuestItem(FQQuestConditionCache::KillTable(), item);
}

FString QQuestItemConditionPlayerKills::ToString() const
{
    return FString::Printf("PlayerKills(%i / %s)", static_cast<int32>(GetRequiredKills()), QQuestConditionRules::ScopeWord(GetScope()));
}

// ---------------------------------------------------------------------------------------------
// serum points

QQuestItemConditionSerumPoints::QQuestItemConditionSerumPoints(const UQQuestNodeConditionableSerumPoints* node) : QQuestItemCondition(node)
{
    // Without a node the required amount stays at its default of 0.
    if (node) m_required = static_cast<uint16>(node->m_amount);
}

// Serum points have no scope, so the own and the current figure are the same value and the group
// contribution is not used.
bool QQuestItemConditionSerumPoints::GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner,
                                                 const FQQuestContributionState::FGroupContribution* groupContribution, int32& r_required, int32& r_own,
                                                 int32& r_current) const
{
    r_required = m_required;
    r_own = static_cast<int32>(m_current);
    r_current = static_cast<int32>(m_current);
    return true;
}

// Reads the owner's points directly from the player state, with no shared table involved, and does
// so on each matching update whether or not the condition is dirty.
void QQuestItemConditionSerumPoints::Update(FQS_QuestItem& item, uint8 typeMask)
{
    if ((typeMask & SerumPointsType) == 0) return;
    const AQPlayerController* owner = item.GetOwner();
    const AQPlayerReplicationInfo* playerState = owner ? Cast<AQPlayerReplicationInfo>(owner->PlayerState) : nullptr;
    // Returns before the dirty flag is cleared, so a condition whose player state is not there yet
    // stays dirty.
    if (!playerState) return;
    SetDirty(false);
    // Clamped before the narrowing: 70000 points become 65535, where a bare cast would give 4464.
    const uint16 points = static_cast<uint16>(FMath::Clamp(playerState->GetSerumPoints(), 0, 0xFFFF));
    m_current = FMath::Min(points, m_required);
}

// ---------------------------------------------------------------------------------------------
// logic

bool QQuestItemConditionLogic::IsFulfilled() const
{
    // Null operands are never counted as fulfilled but still count in the number of operands, so a
    // single null one keeps And from passing. And without operands passes, as 0 of 0. Xor takes
    // exactly two operands, one of them fulfilled.
    int32 fulfilled = 0;
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand && operand->IsFulfilled()) ++fulfilled;
    }
    switch (m_mode)
    {
    case And: return fulfilled == m_operands.Num();
    case Or: return fulfilled > 0;
    case Xor: return m_operands.Num() == 2 && fulfilled == 1;
    default: return false;
    }
}

void QQuestItemConditionLogic::Update(FQS_QuestItem& item, uint8 typeMask)
{
    // Every operand is updated, even if an earlier one already settles the result, because each
    // keeps its own progress and lead. The type mask is passed on unchanged and each leaf
    // condition decides whether it is meant.
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand) operand->Update(item, typeMask);
    }
}

// Checks itself first and then searches its operands depth first, so nested combinations are
// covered and the first match wins.
FQQuestAutoCompletionCondition* QQuestItemConditionLogic::FindConditionForNode(const UQQuestNodeConditionable* node)
{
    if (GetNode() == node) return this;
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (FQQuestAutoCompletionCondition* found = operand ? operand->FindConditionForNode(node) : nullptr) return found;
    }
    return nullptr;
}

void QQuestItemConditionLogic::OnPlayerRemoved(AQPlayerController* player)
{
    // A logical condition has no table entry of its own, so removal is simply passed down to the
    // operands that may have one.
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand) operand->OnPlayerRemoved(player);
    }
}

void QQuestItemConditionLogic::OnQuestItemRemoved(FQS_QuestItem* item)
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand) operand->OnQuestItemRemoved(item);
    }
}

// One operand that refuses is enough: a combination of kills and held items does not share
// contributions, because the inventory condition returns false.
bool QQuestItemConditionLogic::SharesGroupContribution() const
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand && !operand->SharesGroupContribution()) return false;
    }
    return true;
}

// With And the first operand alone decides who leads, and a missing or null one means no lead. In
// the other modes any leading operand is enough, so a serum point operand, which always reports a
// lead, settles it.
bool QQuestItemConditionLogic::IsOwnerLeading() const
{
    if (m_mode == And) return !m_operands.IsEmpty() && m_operands[0] && m_operands[0]->IsOwnerLeading();
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand && operand->IsOwnerLeading()) return true;
    }
    return false;
}

// Passes the reason to the operands and leaves this condition's own flag alone. The leaves pick
// what concerns them: 0 reaches all of them, 1 the inventory, 2 the serum points, 3 and 4 the
// kills.
void QQuestItemConditionLogic::MarkDirty(uint8 reason)
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand) operand->MarkDirty(reason);
    }
}

// Puts each operand in brackets on a line of its own with the word between them, so two operands
// under And print as (A), then AND, then (B). Nested combinations repeat this inside the brackets.
FString QQuestItemConditionLogic::ToString() const
{
    const char* word = m_mode == And ? "AND" : m_mode == Or ? "OR" : m_mode == Xor ? "XOR" : nullptr;
    const FString separator = word ? FString::Printf(")\n %s ", word) : FString(") <unknown logic> ");
    FString text;
    for (int32 i = 0; i < m_operands.Num(); ++i)
    {
        text += "\n(";
        if (m_operands[i]) text += m_operands[i]->ToString();
        text += i + 1 < m_operands.Num() ? separator : FString(")");
    }
    return text;
}
