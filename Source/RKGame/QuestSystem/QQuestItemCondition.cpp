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

template <typename TArrayOfClasses>
TArray<TAssetSubclassOf<UObject>> AsObjectClasses(const TArrayOfClasses& classes)
{
    TArray<TAssetSubclassOf<UObject>> result;
    for (const auto& cls : classes) result.Add(TAssetSubclassOf<UObject>(cls.ToStringReference()));
    return result;
}
}  // namespace QQuestConditionRules

// ---------------------------------------------------------------------------------------------
// inventory

QQuestItemConditionInventory::QQuestItemConditionInventory(const UQQuestNodeConditionableInventory* node) : QQuestItemCondition(node)
{
    if (!node) return;
    m_requiredAmount = static_cast<uint16>(node->amount);
    m_itemClass = node->Item;
    m_operation = node->Operation;
    m_scope = node->scope;
}

uint16 QQuestItemConditionInventory::GetRequiredAmount() const
{
    switch (m_operation)
    {
    case QQNCIT_LargerThan: return static_cast<uint16>(m_requiredAmount + 1);
    case QQNCIT_LessThan: return static_cast<uint16>(m_requiredAmount - 1);
    default: return m_requiredAmount;
    }
}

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
    UClass* itemClass = m_itemClass.LoadSynchronous();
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
    m_ownAmount = 0;
    for (const UQInventoryItem* held : inventory->GetInventoryItems())
    {
        if (held && held->GetClass() == itemClass)
        {
            m_ownAmount = held->m_itemCount;
            break;
        }
    }
}

void QQuestItemConditionInventory::Update(FQS_QuestItem& item, uint8 typeMask)
{
    if ((typeMask & InventoryType) == 0) return;
    const UQQuestNodeConditionable* node = GetNode();
    UWorld* world = QQuestConditionRules::WorldForUpdate(item, node);
    if (!world) return;
    const FQQuestConditionCacheState& state = FQQuestConditionCache::RefreshInventory(world, node, item);

    TArray<AQPlayerController*> players;
    QQuestConditionRules::PlayersInScope(*world, item, players);
    TArray<int32> counts;
    for (const AQPlayerController* player : players)
    {
        const FQQuestConditionCacheEntry* entry = state.m_entries.Find(player);
        counts.Add(entry && entry->m_condition ? static_cast<const QQuestItemConditionInventory*>(entry->m_condition)->m_ownAmount : 0);
    }
    if (counts.IsEmpty())
    {
        m_target = 0;
        m_current = 0;
        EvaluateFulfilled(counts);
        return;
    }
    const int32 goal = GetRequiredAmount();
    int64 sum = 0;
    int32 largest = counts[0], smallest = counts[0];
    for (const int32 count : counts)
    {
        switch (m_operation)
        {
        case QQNCIT_LargerThan: sum += FMath::Min(count, goal); break;
        case QQNCIT_LessThan: sum += FMath::Max(count, goal); break;
        case QQNCIT_Equal: sum += goal - FMath::Abs(goal - count); break;
        default: sum += count; break;
        }
        largest = FMath::Max(largest, count);
        smallest = FMath::Min(smallest, count);
    }
    // the owner leads when his count is the closest to the goal among the players in scope (ties
    // included) and he holds any
    const int32 ownerIndex = players.IndexOfByKey(item.GetOwner());
    bool leading = ownerIndex != INDEX_NONE && counts[ownerIndex] != 0;
    for (int32 i = 0; leading && i < counts.Num(); ++i) leading = FMath::Abs(goal - counts[ownerIndex]) <= FMath::Abs(goal - counts[i]);
    m_state = leading ? (m_state | OwnerLeadingBit) : (m_state & ~OwnerLeadingBit);

    const int32 n = counts.Num();
    const int64 clampedSum = FMath::Clamp<int64>(sum, INT32_MIN, INT32_MAX);
    switch (m_scope)
    {
    case QQNCS_Each:
        m_target = m_requiredAmount * n;
        m_current = static_cast<int32>(FMath::Max<int64>(clampedSum, 0));
        break;
    case QQNCS_Any:
        m_target = m_requiredAmount;
        m_current = FMath::Abs(m_requiredAmount - smallest) < FMath::Abs(m_requiredAmount - largest) ? smallest : largest;
        break;
    default:
        m_target = m_requiredAmount;
        m_current = static_cast<int32>(clampedSum);
        break;
    }
    const int32 step = m_scope == QQNCS_Each ? n : 1;
    if (m_operation == QQNCIT_LargerThan) m_target += step;
    if (m_operation == QQNCIT_LessThan) m_target -= step;
    EvaluateFulfilled(counts);
}

void QQuestItemConditionInventory::EvaluateFulfilled(const TArray<int32>& counts)
{
    m_state &= ~FulfilledBit;
    const auto passes = [this](int64 count) {
        switch (m_operation)
        {
        case QQNCIT_LargerThan: return count > m_requiredAmount;
        case QQNCIT_LessThan: return count < m_requiredAmount;
        case QQNCIT_Equal: return count == m_requiredAmount;
        default: return false;
        }
    };
    if (m_scope == QQNCS_Together)
    {
        int64 total = 0;
        for (const int32 count : counts) total += count;
        if (passes(total)) m_state |= FulfilledBit;
        return;
    }
    for (const int32 count : counts)
    {
        if (m_scope == QQNCS_Any && passes(count))
        {
            m_state |= FulfilledBit;
            return;
        }
        if (m_scope == QQNCS_Each && !passes(count)) return;
    }
    if (m_scope == QQNCS_Each && !counts.IsEmpty()) m_state |= FulfilledBit;
}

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
    const UClass* itemClass = m_itemClass.Get();
    const char* operation = m_operation == QQNCIT_LargerThan ? " > " : m_operation == QQNCIT_LessThan ? " < " : " = ";
    return FString::Printf("Inventory(%s%s%u, %s)", itemClass ? *itemClass->GetName() : "None", operation, static_cast<uint32>(m_requiredAmount),
                           QQuestConditionRules::ScopeWord(m_scope));
}

// ---------------------------------------------------------------------------------------------
// player kills

uint32 QQuestItemConditionPlayerKills::GetRequiredKills() const
{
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
    return m_current >= GetRequiredKills();
}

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
    const bool inArea = questNode && questNode->m_range > 0.0f && AQMapLocatorActor::GetQuestLocation(quest.GetQuestId(), area.m_location);
    area.m_radius = questNode ? questNode->m_range : 0.0f;
    const int32 kills = UQStatistics::QueryPlayerKills(player, nullptr, window, QQuestConditionRules::AsObjectClasses(node->m_weaponFilter),
                                                       QQuestConditionRules::AsObjectClasses(node->m_damageTypes),
                                                       QQuestConditionRules::AsObjectClasses(node->m_pawnClasses), inArea ? &area : nullptr);
    int64 count = FMath::Max(kills, 0);
    if (restored && node->m_time <= 0.0f) count += static_cast<uint16>(quest.m_contribution.m_restoredAmount);
    m_cachedKills = static_cast<uint32>(count);
}

void QQuestItemConditionPlayerKills::Update(FQS_QuestItem& item, uint8 typeMask)
{
    if ((typeMask & PlayerKillsType) == 0) return;
    const UQQuestNodeConditionable* node = GetNode();
    UWorld* world = QQuestConditionRules::WorldForUpdate(item, node);
    if (!world) return;
    const FQQuestConditionCacheState& state = FQQuestConditionCache::RefreshKills(world, node, item);

    TArray<AQPlayerController*> players;
    QQuestConditionRules::PlayersInScope(*world, item, players);
    m_ownKillsInScope = 0;
    uint32 smallest = 0, largest = 0;
    uint64 sum = 0;
    for (int32 i = 0; i < players.Num(); ++i)
    {
        const FQQuestConditionCacheEntry* entry = state.m_entries.Find(players[i]);
        const uint32 kills = entry && entry->m_condition ? static_cast<const QQuestItemConditionPlayerKills*>(entry->m_condition)->m_cachedKills : 0;
        if (players[i] == item.GetOwner()) m_ownKillsInScope = kills;
        smallest = i == 0 ? kills : FMath::Min(smallest, kills);
        largest = FMath::Max(largest, kills);
        sum += kills;
    }
    uint64 figure = 0;
    switch (GetScope())
    {
    case QQNCS_Each: figure = smallest; break;
    case QQNCS_Any: figure = largest; break;
    case QQNCS_Together: figure = sum; break;
    default: ensureMsgf(false, "QQuestItemConditionPlayerKills::GetKillsInScope. Unknown scope type."); break;
    }
    m_current = static_cast<uint32>(FMath::Min<uint64>(figure, GetRequiredKills()));
    const bool leading = m_ownKillsInScope == largest && largest != 0;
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
    if (node) m_required = static_cast<uint16>(node->m_amount);
}

bool QQuestItemConditionSerumPoints::GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner,
                                                 const FQQuestContributionState::FGroupContribution* groupContribution, int32& r_required, int32& r_own,
                                                 int32& r_current) const
{
    r_required = m_required;
    r_own = static_cast<int32>(m_current);
    r_current = static_cast<int32>(m_current);
    return true;
}

void QQuestItemConditionSerumPoints::Update(FQS_QuestItem& item, uint8 typeMask)
{
    if ((typeMask & SerumPointsType) == 0) return;
    const AQPlayerController* owner = item.GetOwner();
    const AQPlayerReplicationInfo* playerState = owner ? Cast<AQPlayerReplicationInfo>(owner->PlayerState) : nullptr;
    if (!playerState) return;
    SetDirty(false);
    const uint16 points = static_cast<uint16>(FMath::Clamp(playerState->GetSerumPoints(), 0, 0xFFFF));
    m_current = FMath::Min(points, m_required);
}

// ---------------------------------------------------------------------------------------------
// logic

bool QQuestItemConditionLogic::IsFulfilled() const
{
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
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand) operand->Update(item, typeMask);
    }
}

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

bool QQuestItemConditionLogic::SharesGroupContribution() const
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand && !operand->SharesGroupContribution()) return false;
    }
    return true;
}

bool QQuestItemConditionLogic::IsOwnerLeading() const
{
    if (m_mode == And) return !m_operands.IsEmpty() && m_operands[0] && m_operands[0]->IsOwnerLeading();
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand && operand->IsOwnerLeading()) return true;
    }
    return false;
}

void QQuestItemConditionLogic::MarkDirty(uint8 reason)
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& operand : m_operands)
    {
        if (operand) operand->MarkDirty(reason);
    }
}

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
