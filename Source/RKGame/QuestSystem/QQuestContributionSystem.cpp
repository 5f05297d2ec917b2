// FQQuestContributionSystem: the per-type updates over the sharing players, the rebalancing, the kill
// counter and the departed store's entry points.
#include "QuestSystem/QQuestContributionSystem.h"

#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestAutoCompletionCondition.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateChanges.h"

IMPLEMENT_ENUM(EQQuestContributionSystemType, "/Script/RKGame", None, Explicit, Completion, AutoCompletion, Kill, EQQuestContributionSystemType_MAX)

namespace QQuestContributionRules
{
constexpr uint8 DirtyContributionReset = 4;

// Holds a wide sum in the 16 bits of the share fields: 70000 becomes 65535, where a plain cast
// would wrap it to 4464, and a negative value becomes 0.
uint16 Held(int64 value)
{
    return static_cast<uint16>(FMath::Clamp<int64>(value, 0, 0xFFFF));
}

// Marks the change on the tracker and commits nothing; whoever created the tracker does that.
void RecordProgress(FQQuestStateChangesTracker& r_changes, FQS_QuestItem& item)
{
    r_changes.SetStateChanged(&item, FQQuestStateChanges::CompletionProgressBit);
}
}  // namespace QQuestContributionRules

// ---------------------------------------------------------------------------------------------
// figures

int32 FQQuestContributionSystem::GetContributionLeft() const
{
    // The ensure reports and lets the code run on, so the result can be negative: 120 combined
    // against a goal of 100 gives -20.
    ensureMsgf(m_combined <= m_maximum, "FQQuestContributionSystem::GetContributionLeft: Combined contribution exceeds maximum contribution");
    return static_cast<int32>(m_maximum) - static_cast<int32>(m_combined);
}

// The own share as a part of the goal, capped at 1: 25 of 100 gives 0.25. RebalanceContributions
// builds its first estimate on it.
float FQQuestContributionSystem::GetContributionMultiplier() const
{
    if (m_maximum == 0) return 0.0f;
    return FMath::Min(1.0f, static_cast<float>(m_own) / static_cast<float>(m_maximum));
}

bool FQQuestContributionSystem::GetContributionRelative(float& r_relative) const
{
    r_relative = 0.0f;
    if (m_type == EQQuestContributionSystemType::None) return false;
    // A goal of 0 still returns true, with 0 as the value; false is kept for items that have no
    // contribution type.
    r_relative = m_maximum == 0 ? 0.0f : FMath::Clamp(static_cast<float>(m_own) / static_cast<float>(m_maximum), 0.0f, 1.0f);
    return true;
}

bool FQQuestContributionSystem::GetContributionProgress(int32& r_current, int32& r_maximum) const
{
    switch (m_type)
    {
    case EQQuestContributionSystemType::None:
        r_current = 0;
        r_maximum = 0;
        return false;
    // A kill item shows its own count, while the types below show what everybody has reached
    // together, cut off at the goal: 130 of 100 reads as 100 of 100.
    case EQQuestContributionSystemType::Kill:
        r_current = m_own;
        r_maximum = m_maximum;
        return true;
    default:
        r_current = FMath::Min(m_combined, m_maximum);
        r_maximum = m_maximum;
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// the sharing players

void FQQuestContributionSystem::CollectSharingItems(const FQS_QuestItem& item, TArray<FQS_QuestItem*>& r_items)
{
    // Without an owner or a world the list stays empty, and RecomputeShared then changes nothing.
    r_items.Reset();
    AQPlayerController* owner = item.GetOwner();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world) return;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (!player || !item.IsSharedWith(player, owner)) continue;
        // The owner is represented by the item passed in, not by a lookup, so the caller works on
        // the very object it is changing. Sharing players for whom no quest item is found are left
        // out.
        FQS_QuestItem* other = player == owner ? const_cast<FQS_QuestItem*>(&item) : UQQuestStateComponent::GetQuestItem(player, item.GetQuestId());
        if (other) r_items.Add(other);
    }
    // an owner whose component is not in its world's list still counts himself
    if (!r_items.Contains(&item)) r_items.Insert(const_cast<FQS_QuestItem*>(&item), 0);
}

// ---------------------------------------------------------------------------------------------
// changing the own share

int32 FQQuestContributionSystem::ChangeContribution(FQS_QuestItem& item, int32 delta)
{
    // This form commits its own tracker. The overload that takes a tracker leaves the commit to
    // the caller, so several changes can go out together.
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    const int32 applied = ChangeContribution(item, changes, delta);
    changes.CommitChanges();
    return applied;
}

int32 FQQuestContributionSystem::ChangeContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes, int32 delta)
{
    if (delta == 0) return 0;
    int32 target = static_cast<int32>(m_own) + delta;
    // Reached when the loss is larger than the share: with 10 held, a delta of -15 ends at 0 and
    // -10 is returned as applied. With nothing held it returns before anything is cleared or
    // marked.
    if (target < 0)
    {
        if (m_own == 0) return 0;
        // a restored share is not kept once the player loses progress
        ClearRestored();
        item.MarkConditionsDirty(QQuestContributionRules::DirtyContributionReset);
        target = 0;
    }
    return SetContribution(item, r_changes, target);
}

int32 FQQuestContributionSystem::SetContribution(FQS_QuestItem& item, int32 value)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    const int32 applied = SetContribution(item, changes, value);
    changes.CommitChanges();
    return applied;
}

// Sets the own share by the rules of the type and returns how far it really moved. The difference
// is taken after the update, which may itself change m_own, so it can differ from what was asked
// for.
int32 FQQuestContributionSystem::SetContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes, int32 value)
{
    value = FMath::Clamp(value, 0, 0xFFFF);
    const int32 old = m_own;
    switch (m_type)
    {
    case EQQuestContributionSystemType::Explicit:
    {
        if (value == old) return 0;
        // never past what the goal leaves for everybody
        const int32 step = FMath::Min(value - old, GetContributionLeft());
        // With 20 held, 90 of 100 combined and a wish for 50, only 10 are left: the share becomes
        // 30. A lower value gives a negative step, which passes the minimum unchanged while the
        // combined value is within the goal.
        m_own = QQuestContributionRules::Held(old + step);
        // False means that the combined value stayed the same; the change is recorded here so that
        // a new own share is still reported.
        if (!UpdateContribution(item, r_changes)) QQuestContributionRules::RecordProgress(r_changes, item);
        return static_cast<int32>(m_own) - old;
    }
    case EQQuestContributionSystemType::Completion:
    {
        if (value == old) return 0;
        const AQPlayerController* owner = item.GetOwner();
        // The sharing players are found through the owner's world, so without one the share is
        // left as it was.
        if (!owner || !owner->GetWorld()) return 0;
        // Capped by the goal alone and not by what the others have left of it, unlike the Explicit
        // case.
        m_own = static_cast<uint16>(FMath::Min(value, static_cast<int32>(m_maximum)));
        if (!UpdateCompletionContribution(item, r_changes)) QQuestContributionRules::RecordProgress(r_changes, item);
        return static_cast<int32>(m_own) - old;
    }
    default:
        // For AutoCompletion this value is provisional: UpdateByType reads the conditions and
        // overwrites the own share with their sum. For None and Kill it stays, as UpdateByType
        // does nothing for them.
        m_own = static_cast<uint16>(FMath::Min(value, static_cast<int32>(m_maximum)));
        if (!UpdateByType(item, r_changes)) QQuestContributionRules::RecordProgress(r_changes, item);
        return static_cast<int32>(m_own) - old;
    }
}

// Returns false when the held value equals the present goal, so nothing is recorded. A new goal of
// an Explicit item is also copied to every sharing player's item; for the other types it stays
// with this one.
bool FQQuestContributionSystem::SetMaxContribution(FQS_QuestItem& item, int32 value)
{
    const uint16 maximum = QQuestContributionRules::Held(value);
    if (maximum == m_maximum) return false;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    m_maximum = maximum;
    if (m_type != EQQuestContributionSystemType::Explicit)
    {
        QQuestContributionRules::RecordProgress(changes, item);
        changes.CommitChanges();
        return true;
    }
    // A lower goal can force a rebalance here: with shares of 50 and 50 and a goal cut from 100 to
    // 60, both end at 30.
    if (!UpdateContribution(item, changes)) QQuestContributionRules::RecordProgress(changes, item);
    TArray<FQS_QuestItem*> sharing;
    CollectSharingItems(item, sharing);
    for (FQS_QuestItem* other : sharing)
    {
        if (other == &item) continue;
        // Each item carries its own copy of the goal, and its update reads that copy, so it has to
        // be set before the call.
        other->m_contribution.m_maximum = maximum;
        if (!other->m_contribution.UpdateContribution(*other, changes)) QQuestContributionRules::RecordProgress(changes, *other);
    }
    changes.CommitChanges();
    return true;
}

int32 FQQuestContributionSystem::ResetContribution(FQS_QuestItem& item, bool dropDeparted)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    // Drops the shares of all departed players of the quest, not just those of one player.
    if (dropDeparted) FQQuestContributionState::RemoveQuest(item.GetQuestId());
    ClearRestored();
    item.MarkConditionsDirty(QQuestContributionRules::DirtyContributionReset);
    int32 applied = 0;
    // An Explicit share of 0 would return from SetContribution at once. AutoCompletion has to go
    // through even at 0, because its figures are read again from the conditions just marked dirty.
    if (m_type != EQQuestContributionSystemType::Explicit || m_own != 0) applied = SetContribution(item, changes, 0);
    changes.CommitChanges();
    return applied;
}

// ---------------------------------------------------------------------------------------------
// the updates

bool FQQuestContributionSystem::RecomputeShared(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes, bool rebalance, bool complete)
{
    // Kept for the result, which tells whether this item's combined value moved. A change of best
    // performer alone, or one on another player's item, is recorded but does not make it true.
    const uint16 before = m_combined;
    TArray<FQS_QuestItem*> entries;
    CollectSharingItems(item, entries);
    if (entries.IsEmpty()) return false;
    const FQQuestContributionState::FGroupContribution* departed = FQQuestContributionState::FindGroupContribution(item.GetQuestId());
    // a rebalance leaves the shares at the goal, so the second pass takes them as they are
    for (int32 pass = 0; pass < 2; ++pass)
    {
        uint16 highest = 0;
        // The shares of players who left count towards the combined value but do not compete for
        // the highest share.
        int64 sum = departed ? departed->m_sum : 0;
        for (const FQS_QuestItem* entry : entries)
        {
            highest = FMath::Max(highest, entry->m_contribution.m_own);
            sum += entry->m_contribution.m_own;
        }
        // After a successful rebalance the sums gathered above are outdated, so the loop starts
        // over; the second pass cannot rebalance again and goes on to write the results.
        if (rebalance && pass == 0 && m_maximum < sum && RebalanceContributions(entries, r_changes)) continue;
        const uint16 combined = QQuestContributionRules::Held(sum);
        for (FQS_QuestItem* entry : entries)
        {
            FQQuestContributionSystem& contribution = entry->m_contribution;
            // Players who tie for the highest share are all marked as best, and a share of 0 never
            // is.
            const bool best = contribution.m_own != 0 && contribution.m_own == highest;
            // Items whose figures already fit are skipped, which spares them a change record and
            // also the completion call below.
            if (contribution.m_combined == combined && contribution.IsOwnerBestPerformer() == best) continue;
            contribution.m_combined = combined;
            contribution.SetOwnerBestPerformer(best);
            QQuestContributionRules::RecordProgress(r_changes, *entry);
            // Compares the unclamped sum with the goal of the item being updated; the entry has
            // its new figures by then.
            if (complete && sum == m_maximum) entry->SetCompleted(true, nullptr, r_changes, EQQuestChangeEventType::Default, nullptr, true);
        }
        break;
    }
    return m_combined != before;
}

bool FQQuestContributionSystem::UpdateContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes)
{
    if (m_type != EQQuestContributionSystemType::Explicit) return false;
    // Explicit shares are cut to fit the goal and complete the quest when they meet it.
    // UpdateCompletionContribution passes false for both, so it only counts.
    return RecomputeShared(item, r_changes, true, true);
}

bool FQQuestContributionSystem::UpdateCompletionContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes)
{
    if (m_type != EQQuestContributionSystemType::Completion) return false;
    return RecomputeShared(item, r_changes, false, false);
}

// Builds the figures from the item's conditions and writes no other player's item. Two conditions
// at 3 of 10 and 5 of 5 give a combined 8 of 15.
bool FQQuestContributionSystem::UpdateAutoCompletionContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes)
{
    AQPlayerController* owner = item.GetOwner();
    if (!owner) return false;
    int64 maximum = 0, own = 0, combined = 0;
    bool best = false;
    // An owner for whom the group quest is not relevant gets zeros, so figures from an earlier
    // membership are cleared.
    if (item.GetScope() != EQQuestItemScope::QQIS_Group || item.IsRelevantForGroup(owner))
    {
        const FQQuestContributionState::FGroupContribution* departed = FQQuestContributionState::FindGroupContribution(item.GetQuestId());
        for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : item.GetConditions())
        {
            if (!condition) continue;
            int32 required = 0, ownValue = 0, current = 0;
            if (condition->GetProgress(item, owner, departed, required, ownValue, current))
            {
                combined += current;
                maximum += required;
                own += ownValue;
            }
            // Asked even if GetProgress gave no figures; leading in one condition is enough.
            best |= condition->IsOwnerLeading();
        }
    }
    const uint16 newMaximum = QQuestContributionRules::Held(maximum);
    const uint16 newOwn = QQuestContributionRules::Held(own);
    const uint16 newCombined = QQuestContributionRules::Held(combined);
    // Unchanged figures end here, so repeated updates record nothing.
    if (newMaximum == m_maximum && newOwn == m_own && newCombined == m_combined && best == IsOwnerBestPerformer()) return false;
    m_maximum = newMaximum;
    m_own = newOwn;
    m_combined = newCombined;
    SetOwnerBestPerformer(best);
    QQuestContributionRules::RecordProgress(r_changes, item);
    return true;
}

bool FQQuestContributionSystem::UpdateByType(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes)
{
    switch (m_type)
    {
    case EQQuestContributionSystemType::Explicit: return UpdateContribution(item, r_changes);
    case EQQuestContributionSystemType::Completion: return UpdateCompletionContribution(item, r_changes);
    case EQQuestContributionSystemType::AutoCompletion: return UpdateAutoCompletionContribution(item, r_changes);
    // None and Kill have no shared update. SetContribution takes the false as its cue to record
    // the change itself.
    default: return false;
    }
}

// Gives every entry nearly the same share, whatever each held before. With 80 and 40 against a
// goal of 100, called on the item with 80: total is 1.6, the factor 0.7 and the estimate 70 each.
// That is 40 too many, and the loop below takes them off in turn, leaving 50 and 50.
bool FQQuestContributionSystem::RebalanceContributions(const TArray<FQS_QuestItem*>& entries, FQQuestStateChangesTracker& r_changes)
{
    if (entries.IsEmpty()) return false;
    const int32 n = entries.Num();
    const float total = static_cast<float>(n) * GetContributionMultiplier();
    int64 sum = 0;
    for (const FQS_QuestItem* entry : entries) sum += entry->m_contribution.m_own;
    if (m_maximum >= sum) return false;

    const float factor = 1.0f - (total - 1.0f) / static_cast<float>(n);
    const uint16 share = QQuestContributionRules::Held(static_cast<int64>(static_cast<float>(m_maximum) * factor));
    int64 sum2 = 0;
    for (FQS_QuestItem* entry : entries)
    {
        entry->m_contribution.m_own = share;
        QQuestContributionRules::RecordProgress(r_changes, *entry);
        sum2 += share;
    }
    // single points, cyclically from the first entry, until the shares meet the goal
    int64 diff = sum2 - m_maximum;
    // Ends for any estimate: while the sum is too large some share is above 0, and while it is too
    // small every share is below the goal. Points that do not divide evenly fall on the first
    // entries, so three shares of 66 lowered to a goal of 100 become 33, 33 and 34.
    for (int32 index = 0; diff != 0; index = (index + 1) % n)
    {
        uint16& own = entries[index]->m_contribution.m_own;
        if (diff > 0 && own > 0)
        {
            --own;
            --diff;
        }
        else if (diff < 0 && own < m_maximum)
        {
            ++own;
            ++diff;
        }
    }
    int64 after = 0;
    for (const FQS_QuestItem* entry : entries) after += entry->m_contribution.m_own;
    return after <= m_maximum;
}

// ---------------------------------------------------------------------------------------------
// kills and the departed store

void FQQuestContributionSystem::OnKill(FQS_QuestItem& item)
{
    checkf(IsKill(), "m_contribution.IsKill(): Internal Error. Called for non kill contribution type.");
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    // The maximum has to rise before the own count, which is capped by it: 4 of 4 becomes 5 of 5,
    // while the other order would leave the own count at 4. At 65535 both stay where they are.
    m_maximum = QQuestContributionRules::Held(static_cast<int64>(m_maximum) + 1);
    QQuestContributionRules::RecordProgress(changes, item);
    m_own = static_cast<uint16>(FMath::Min<int64>(m_maximum, static_cast<int64>(m_own) + 1));
    changes.CommitChanges();
}

void FQQuestContributionSystem::StoreDepartedContribution(FQS_QuestItem& item)
{
    if (m_type == EQQuestContributionSystemType::None || m_own == 0) return;
    AQPlayerController* owner = item.GetOwner();
    if (!owner) return;
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : item.GetConditions())
    {
        // One condition that does not share its contribution keeps the share of the whole quest
        // out of the store.
        if (condition && !condition->SharesGroupContribution()) return;
    }
    // the name keys the store: without one, shares of different players would be taken as one
    const FName player = owner->GetPlayerUniqueName();
    if (player.IsNone())
    {
        UE_LOG(LogQQuest, Warning, "FQQuestContributionSystem::StoreDepartedContribution. Player without unique name, share not kept. Quest=%s",
               *item.GetQuestId().ToString());
        return;
    }
    FQQuestContributionState::StoreDeparted(item.GetQuestId(), player, m_own);
}

void FQQuestContributionSystem::RestoreDepartedContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes)
{
    if (m_type == EQQuestContributionSystemType::None) return;
    AQPlayerController* owner = item.GetOwner();
    if (!owner) return;
    const FName player = owner->GetPlayerUniqueName();
    uint16 stored = 0;
    // Taking the share removes its record, so it is not counted both as a departed share and as
    // the returned player's own.
    if (player.IsNone() || !FQQuestContributionState::TakeDeparted(item.GetQuestId(), player, stored)) return;
    m_marks |= RestoredMark;
    // The remembered amount is cut to what a signed 16-bit value can hold, but the share itself is
    // not: 40000 comes back in full with 32767 noted as restored.
    m_restoredAmount = static_cast<int16>(FMath::Min<uint16>(stored, 0x7FFF));
    m_own = stored;
    item.MarkConditionsDirty(QQuestContributionRules::DirtyContributionReset);
    QQuestContributionRules::RecordProgress(r_changes, item);
}

void FQQuestContributionSystem::ForgetDepartedContributions(AQPlayerController* player)
{
    if (!player) return;
    const FName name = player->GetPlayerUniqueName();
    // Shares are not stored under an empty name, so there is nothing to look for without one.
    if (!name.IsNone()) FQQuestContributionState::ForgetPlayer(name);
}
