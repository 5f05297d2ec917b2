// FQS_QuestItem: the state operations with their cascades, the application of replicated, saved and
// group records, and the sharing rule. The change dispatch is in QQuestItemDispatch.cpp.
#include "QuestSystem/QQuestItem.h"

#include "Core/Misc/DateTime.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestAutoCompletionCondition.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"
#include "QuestSystem/QQuestTimerClock.h"

// Keeps the state of one quest in a component: the active, completed and in-process flags, the
// tier, the completion count and the contribution numbers. Operations that take a tracker change
// the state, note a bit for it and may carry the change on to parent, sub-quests and dependents;
// the caller then commits the tracker. The overloads without a tracker do all of this in one call.
// In a cascade, "other" is the item a call came from and "origin" the one it began at, so a change
// does not run back to its source. Saved, replicated and group records pass through the same
// operations, and the event type decides how far each goes.
FQOnAnyQuestChanged FQS_QuestItem::OnAnyQuestChanged;
FQOnRefreshQuestView FQS_QuestItem::OnRefreshQuestView;

namespace QQuestItemRules
{
// A mask with the three lowest bits set, passed to a condition's Update as its type mask.
constexpr uint8 AllConditionTypes = 7;
// The two reasons passed to MarkDirty: this one on activation, the next when a deactivation takes
// the contribution back to zero.
constexpr uint8 DirtyAll = 0;
constexpr uint8 DirtyContributionReset = 4;

int64 UtcTicks()
{
    // One tick is 100 nanoseconds, so a second is 10,000,000 ticks; UTC keeps the stored time
    // independent of the machine's time zone.
    return FDateTime::UtcNow().GetTicks();
}
}  // namespace QQuestItemRules

// ---------------------------------------------------------------------------------------------
// creation and lifetime

FQS_QuestItem::FQS_QuestItem(const UQQuestNodeItem* node, UQQuestStateComponent* component)
    : m_component(component), m_assetNode(const_cast<UQQuestNodeItem*>(node))
{
    // A component whose owner is not a player controller leaves m_owner null, and the code below
    // takes that as a quest without a player.
    if (component) m_owner = Cast<AQPlayerController>(component->GetOwner());
    // Without a node the members keep their defaults; the constructor by id relies on this and
    // fills in the id afterwards.
    if (!node) return;
    m_questId = node->Id;
    m_shortDescription = node->ShortDescription;
    m_details = node->Details;
    m_rewardPackageId = node->m_rewardPackageId;
    m_scope = node->scope;
    // Called for its side effect: hashing enters the id in the process-wide table, so a hash found
    // in a record can be turned back into this id. The group name below is entered for the same
    // reason.
    QGetQuestIdHash(m_questId);
    if (!node->m_groupName.IsNone()) QGetQuestIdHash(node->m_groupName);
    // An explicit maximum takes precedence over a required number of completions. Both are held at
    // 65535 because the field has 16 bits: a plain cast would turn 70000 into 4464. With neither
    // set, the type is left for SetUp to choose.
    if (node->m_maximumContribution > 0)
    {
        m_contribution.m_type = EQQuestContributionSystemType::Explicit;
        m_contribution.m_maximum = static_cast<uint16>(FMath::Min(node->m_maximumContribution, 0xFFFF));
    }
    else if (node->AmountCompletionRequired > 0)
    {
        m_contribution.m_type = EQQuestContributionSystemType::Completion;
        m_contribution.m_maximum = static_cast<uint16>(FMath::Min(node->AmountCompletionRequired, 0xFFFF));
    }
}

FQS_QuestItem::FQS_QuestItem(FName questId, UQQuestStateComponent* component) : FQS_QuestItem(nullptr, component)
{
    m_questId = questId;
    QGetQuestIdHash(m_questId);
}

// The delegates registered by this item capture a raw "this", so they have to be removed before
// the memory goes; a later broadcast would otherwise call into a dead item.
FQS_QuestItem::~FQS_QuestItem()
{
    BindKillEvent(false);
    if (m_groupMembersHandle.IsValid()) FQQuestGroup::RemoveMemberEventListener(m_groupMembersHandle);
    if (m_groupPlayerHandle.IsValid()) FQQuestGroup::RemoveMemberEventListener(m_groupPlayerHandle);
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : m_conditions)
    {
        // Conditions are held by shared pointers and can outlive the item, so each is told that it
        // is going.
        if (condition) condition->OnQuestItemRemoved(this);
    }
}

// Connects the item to its group on the server and settles a contribution type the constructor
// left open. Conditions must already be attached, since their presence decides the type. Running
// it again adds no second listener, because the handles are tested first.
void FQS_QuestItem::SetUp()
{
    AQPlayerController* owner = GetOwner();
    const FName groupId = m_scope == EQQuestItemScope::QQIS_Group ? GetGroupId() : NAME_None;
    // groups are the server's
    if (!groupId.IsNone() && owner && owner->HasAuthority())
    {
        // a group that has a state of the quest keeps it; a new one takes the item's
        FQQuestGroup::InitializeGroupInternal(groupId, FQQuestGroup::MakeState(*this));
        // This listener hears of every member that joins or leaves, since each such change can
        // alter the group's numbers; the one below hears only of the item's own player.
        if (!m_groupMembersHandle.IsValid())
        {
            m_groupMembersHandle = FQQuestGroup::GetGroupMembersEvent(groupId).AddLambda(
                [this](FName id, AQPlayerController* player, uint8 change) { OnGroupMembersChanged(id, player, change); });
        }
        if (!m_groupPlayerHandle.IsValid())
        {
            m_groupPlayerHandle = FQQuestGroup::GetMemberEvent(groupId, owner).AddLambda(
                [this](FName id, AQPlayerController* player, uint8 change) { OnGroupPlayerChanged(id, player, change); });
        }
    }
    if (m_contribution.m_type == EQQuestContributionSystemType::None)
    {
        const UQQuestNodeItem* node = GetAssetNode();
        // Conditions win over kill tracking when a quest has both; with neither, the type stays
        // None.
        if (HasConditions())
            m_contribution.m_type = EQQuestContributionSystemType::AutoCompletion;
        else if (node && node->m_shouldTrackKillContribution)
            m_contribution.m_type = EQQuestContributionSystemType::Kill;
    }
}

// Works out the contribution again after a membership change. For an auto-completing quest this is
// the full condition update, so a member's joining or leaving can complete it.
void FQS_QuestItem::OnGroupMembersChanged(FName groupId, AQPlayerController* player, uint8 change)
{
    if (!ensureMsgf(GetGroupId() == groupId, "Internal Error. Event called on delegate with mismatching group id.")) return;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    if (m_contribution.m_type == EQQuestContributionSystemType::AutoCompletion)
        UpdateAutoCompletionState(changes, QQuestItemRules::AllConditionTypes, EQQuestChangeEventType::Default);
    else
        m_contribution.UpdateByType(*this, changes);
    changes.CommitChanges();
}

void FQS_QuestItem::OnGroupPlayerChanged(FName groupId, AQPlayerController* player, uint8 change)
{
    if (!ensureMsgf(GetGroupId() == groupId, "Internal Error. Event called on delegate with mismatching group id.")) return;
    AQPlayerController* owner = GetOwner();
    if (!owner) return;
    if (!ensureMsgf(player == owner, "Internal Error. Event called on delegate with mismatching quest ownership.")) return;
    // a leaving member's share is kept for it, and given back when it joins again
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    if (change == FQQuestGroup::MemberRemoved)
    {
        // The share has to be stored before the quest is turned off, since a deactivation can set
        // the contribution to zero and there would be nothing left to keep.
        m_contribution.StoreDepartedContribution(*this);
        SetActive(false, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    }
    else if (change == FQQuestGroup::MemberAdded)
    {
        // Joining gives the share back but does not activate the quest here.
        m_contribution.RestoreDepartedContribution(*this, changes);
    }
    changes.CommitChanges();
}

// The owner is let go last: unbinding the kill event and storing the share both still need it.
// Afterwards GetOwner returns null, so the paths that depend on a player stop at their null tests.
void FQS_QuestItem::OnPlayerDestroyed(AQPlayerController* player)
{
    if (!player || player != GetOwner()) return;
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : m_conditions)
    {
        if (condition) condition->OnPlayerRemoved(player);
    }
    BindKillEvent(false);
    m_contribution.StoreDepartedContribution(*this);
    m_owner.Reset();
}

// Binds only when asked to, with an owner and a kill contribution; every other combination
// unbinds. A valid handle means already bound, so repeated calls do not make one kill count twice.
void FQS_QuestItem::BindKillEvent(bool bind)
{
    AQPlayerController* owner = GetOwner();
    if (!bind || !owner || !m_contribution.IsKill())
    {
        // With the owner gone there is no delegate left to remove from, so only the handle is
        // cleared.
        if (m_killHandle.IsValid() && owner) owner->OnKill.Remove(m_killHandle);
        m_killHandle.Reset();
        return;
    }
    if (m_killHandle.IsValid()) return;
    m_killHandle = owner->OnKill.AddLambda([this](APawn*, const UDamageType*, const UObject*, float) { m_contribution.OnKill(*this); });
}

// ---------------------------------------------------------------------------------------------
// flags

AQPlayerController* FQS_QuestItem::GetOwner() const
{
    // Null for a component without a player controller and after OnPlayerDestroyed, so callers
    // have to test the result.
    return m_owner.Get();
}

UQQuestStateComponent* FQS_QuestItem::GetComponent() const
{
    return m_component.Get();
}

UQQuestNodeItem* FQS_QuestItem::GetAssetNode() const
{
    return m_assetNode.Get();
}

void FQS_QuestItem::SetFlag(uint8 flag, bool set)
{
    m_flags = set ? (m_flags | flag) : (m_flags & ~flag);
}

void FQS_QuestItem::SetPinnedFlag(bool pinned)
{
    SetFlag(PinnedFlag, pinned);
}

// False only while the quest is both active and completed; a completed quest that is no longer
// active can still take contributions.
bool FQS_QuestItem::CanContribute() const
{
    return !(IsActive() && IsCompleted());
}

void FQS_QuestItem::SetContributionToZero(FQQuestStateChangesTracker& r_changes, bool recordWhenUnchanged)
{
    const int32 applied = m_contribution.SetContribution(*this, r_changes, 0);
    // With recordWhenUnchanged the progress bit is noted even if the contribution was zero
    // already; taking back a completion asks for that, a deactivation does not.
    if (applied != 0 || recordWhenUnchanged) r_changes.SetStateChanged(this, FQQuestStateChanges::CompletionProgressBit);
}


// ---------------------------------------------------------------------------------------------
// state operations

void FQS_QuestItem::SetActive(bool active, FQS_QuestItem* other, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType,
                              FQS_QuestItem* origin, bool chain)
{
    // Two cases follow: a real change of the flag with its cascade, and a repeated activation of
    // an active quest, which only tries to put it in process.
    if (active != IsActive())
    {
        SetFlag(ActivatedFlag, active);
        // Zero while the quest is inactive, so the time belongs to the current activation only.
        m_activationTime = active ? QQuestItemRules::UtcTicks() : 0;
        r_changes.SetStateChanged(this, FQQuestStateChanges::ActiveBit);
        // A replicated value is mirrored without consequences; the in-process flag, for one,
        // arrives through the player's own record.
        if (eventType == EQQuestChangeEventType::Replication) return;

        if (active)
        {
            // The conditions are marked before Update runs, so that a new activation does not rest
            // on results from an earlier one.
            MarkConditionsDirty(QQuestItemRules::DirtyAll);
            for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : m_conditions)
            {
                if (condition) condition->Update(*this, QQuestItemRules::AllConditionTypes);
            }
            // the rewards load while the quest runs, ready at its completion
            const AQPlayerController* owner = GetOwner();
            if (!m_rewardPackageId.IsNone() && owner && owner->HasAuthority()) RequestNewRewardItem();
        }
        if (chain)
        {
            FQScopedQuestInstigation raised(FQQuestChangeInstigation::Raised(FQQuestChangeInstigation::Get()));
            // The parent is told unless the call came from it or the cascade began there;
            // otherwise the two would call each other back.
            if (m_parent && m_parent != other && m_parent != origin) m_parent->OnSubQuestChanged(this, r_changes, eventType);
            if (!origin) origin = this;
            // Only a call that names no source goes down to the sub-quests. One from the parent
            // stops here, and one from SetInProcess passes the item itself as the source, as
            // SetInProcess visits the sub-quests on its own.
            if (!other)
            {
                for (FQS_QuestItem* sub : m_subQuests)
                {
                    // a sub-quest with prerequisites waits for them
                    if (active && !sub->m_linkedQuests.IsEmpty()) continue;
                    // With sub-quests A and B, where B is linked to A, activating the parent
                    // activates A only. B starts when A completes, through the dependents in
                    // SetCompleted. A deactivation reaches both.
                    sub->SetActive(active, this, r_changes, eventType, origin, true);
                }
            }
        }
        // a rejoining player's share comes back with the quest
        if (active) m_contribution.RestoreDepartedContribution(*this, r_changes);
        // Turning a quest off gives up its progress. A group quest whose owner is not in the group
        // at this moment is left out, so its numbers are not zeroed here.
        if (!active && m_contribution.m_type != EQQuestContributionSystemType::None &&
            (m_scope != EQQuestItemScope::QQIS_Group || IsRelevantForGroup()))
        {
            FQQuestContributionState::RemoveQuest(m_questId);
            m_contribution.ClearRestored();
            MarkConditionsDirty(QQuestItemRules::DirtyContributionReset);
            SetContributionToZero(r_changes, false);
        }
        // Reads the flag again instead of using the argument, since the cascade above may have
        // changed it. When SetInProcess made this call, its flag is already set and this returns
        // at once.
        SetInProcess(IsActive(), this, r_changes, eventType, origin, chain);
        if (!active) ClearActiveTimer(r_changes, TimerOwnOnly);
        return;
    }
    if (active && eventType != EQQuestChangeEventType::Replication && eventType != EQQuestChangeEventType::Shared)
    {
        // the player pursues one visible quest at a time, unless this one belongs to it
        const UQQuestStateComponent* component = GetComponent();
        // If another quest is in process, activating this active one again changes nothing. A
        // sub-quest goes ahead when its parent is in process, and so does an item without a
        // component.
        if ((!m_parent || !m_parent->IsInProcess()) && component && component->IsAnyQuestInProcess()) return;
        SetInProcess(true, this, r_changes, eventType, origin, chain);
    }
}

bool FQS_QuestItem::SetCompleted(bool completed, FQS_QuestItem* other, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType,
                                 FQS_QuestItem* origin, bool chain)
{
    // The result says whether the request was accepted, not whether the quest is now completed:
    // true also covers no change and a counted step short of the maximum. False comes only from
    // unmet linked quests or conditions.
    if (completed == IsCompleted()) return true;
    // Replicated and loaded values were decided earlier, so they are neither tested against the
    // conditions nor counted as a step.
    if (eventType != EQQuestChangeEventType::Replication && eventType != EQQuestChangeEventType::Load)
    {
        if (completed && eventType != EQQuestChangeEventType::Shared && (!IsAllLinkedQuestsCompleted() || !IsAutoCompletionFulfilled())) return false;
        if (m_contribution.m_type == EQQuestContributionSystemType::Completion && eventType != EQQuestChangeEventType::Shared)
        {
            if (!completed)
            {
                SetContributionToZero(r_changes, true);
            }
            else
            {
                // every player's completion is one step; the quest completes with the last
                m_contribution.ChangeContribution(*this, r_changes, 1);
                r_changes.SetStateChanged(this, FQQuestStateChanges::CompletionProgressBit);
                // With a maximum of 3, a step that brings m_combined to 2 returns true with the
                // flag still unset; the step that brings it to 3 goes on and completes the quest.
                if (m_contribution.m_combined < m_contribution.m_maximum) return true;
            }
        }
    }
    // The flag is set before the cascade: the parent counts this quest in its new state, and a
    // call that comes back here ends at the equality test at the top.
    SetFlag(CompletedFlag, completed);
    r_changes.SetStateChanged(this, FQQuestStateChanges::CompletedBit);
    if (eventType == EQQuestChangeEventType::Replication) return true;

    // A completed quest is no longer pursued, but it stays active.
    if (completed && IsInProcess()) SetInProcess(false, this, r_changes, eventType, origin, chain);
    if (chain)
    {
        FQScopedQuestInstigation raised(FQQuestChangeInstigation::Raised(FQQuestChangeInstigation::Get()));
        if (m_parent && m_parent != other && m_parent != origin) m_parent->OnSubQuestChanged(this, r_changes, eventType);
        if (!origin) origin = this;
        for (FQS_QuestItem* sub : m_subQuests)
        {
            // Unlike activation, this reaches sub-quests whoever made the call. Each sub-quest
            // applies its own tests, so one with unmet conditions stays as it is.
            if (sub != other) sub->SetCompleted(completed, this, r_changes, eventType, origin, true);
        }
        // An inactive quest that is completed does not start its dependents, while taking back a
        // completion reaches them in either case.
        if (IsActive() || !completed)
        {
            TArray<FQS_QuestItem*> dependents;
            CollectDependents(dependents);
            if (!completed)
            {
                // The dependents get a tracker of their own, committed here and not with the
                // caller's. Each starts a fresh cascade: if B needs A and C needs B, taking back A
                // takes back a completed B, and B in turn a completed C.
                FQQuestStateChangesTracker dependentChanges(EQQuestChangeEventType::Default);
                for (FQS_QuestItem* dependent : dependents) dependent->SetCompleted(false, nullptr, dependentChanges, EQQuestChangeEventType::Default, nullptr, true);
                dependentChanges.CommitChanges();
            }
            for (FQS_QuestItem* dependent : dependents)
            {
                // A quest linked to both A and B starts only with the later of the two. After a
                // completion is taken back this test fails for the dependents, because this quest
                // is among their links.
                if (dependent->IsAllLinkedQuestsCompleted()) dependent->SetInProcess(true, this, r_changes, eventType, origin, true);
            }
        }
    }
    // A load must not count or pay again: the saved count is restored separately, and the reward
    // belonged to the original completion. Replicated changes have returned further up.
    if (completed && eventType != EQQuestChangeEventType::Load)
    {
        ++m_amountCompleted;
        const AQPlayerController* owner = GetOwner();
        // rewards are the server's; a component without player (the developer's tools) has nobody to pay
        if (!m_rewardPackageId.IsNone() && (!owner || owner->HasAuthority()))
        {
            GrantRewards(r_changes, true, -1.0f);
            if (m_contribution.m_type != EQQuestContributionSystemType::None && owner) GrantDepartedRewards(m_questId, owner, true);
        }
    }
    return true;
}

void FQS_QuestItem::SetInProcess(bool inProcess, FQS_QuestItem* other, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType,
                                 FQS_QuestItem* origin, bool chain)
{
    // A BacklogOnly quest does not change its in-process flag here. The equality test also ends
    // the mutual calls between SetActive and SetInProcess.
    if (inProcess == IsInProcess() || GetQuestType() == EQQuestType::BacklogOnly) return;
    SetFlag(InProcessFlag, inProcess);
    r_changes.SetStateChanged(this, FQQuestStateChanges::InProcessBit);
    if (eventType == EQQuestChangeEventType::Replication) return;

    // Being in process implies being active. The in-process flag is set first, so the SetInProcess
    // call at the end of SetActive finds nothing to do.
    if (inProcess && !IsActive()) SetActive(true, this, r_changes, eventType, origin, chain);
    // Kills are heard only while the quest is in process. This stands before the chain test so
    // that a change without a cascade binds or unbinds too.
    BindKillEvent(IsInProcess());
    if (!chain) return;
    {
        FQScopedQuestInstigation raised(FQQuestChangeInstigation::Raised(FQQuestChangeInstigation::Get()));
        if (m_parent && m_parent != other && m_parent != origin) m_parent->OnSubQuestChanged(this, r_changes, eventType);
        if (!origin) origin = this;
        for (FQS_QuestItem* sub : m_subQuests)
        {
            // Starting leaves out sub-quests with prerequisites; stopping reaches them all except
            // the one the call came from.
            if (sub == other || (inProcess && !sub->m_linkedQuests.IsEmpty())) continue;
            sub->SetInProcess(inProcess, this, r_changes, eventType, origin, true);
        }
    }
    // Conditions may have been met before the quest was pursued, so it can complete at once.
    // HasConditions is essential: an empty list counts as fulfilled, and a quest without
    // conditions would complete as soon as it started.
    if (IsInProcess() && HasConditions() && CanBeAutoCompleted()) SetCompleted(true, this, r_changes, eventType, origin, chain);
}

// Derives a parent's flags from its sub-quests: completed when all are, active or in process when
// at least one is. With A completed and active, and B active and in process, the parent is active
// and in process but not completed.
void FQS_QuestItem::OnSubQuestChanged(FQS_QuestItem* subQuest, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType)
{
    // Items that have a parent themselves do not derive anything, so the effect ends at the top
    // item.
    if (m_parent || m_subQuests.IsEmpty()) return;
    bool allCompleted = true;
    bool anyActive = false;
    bool anyInProcess = false;
    for (const FQS_QuestItem* sub : m_subQuests)
    {
        allCompleted &= sub->IsCompleted();
        anyActive |= sub->IsActive();
        anyInProcess |= sub->IsInProcess();
    }
    // The changes run without a chain, or they would be pushed down onto the sub-quests they came
    // from.
    if (allCompleted != IsCompleted()) SetCompleted(allCompleted, subQuest, r_changes, eventType, nullptr, false);
    if (anyActive != IsActive()) SetActive(anyActive, subQuest, r_changes, eventType, nullptr, false);
    // This comes last because the two calls above can change the in-process flag as a side effect:
    // completing clears it, and SetActive makes it follow the active flag.
    if (anyInProcess != IsInProcess()) SetInProcess(anyInProcess, subQuest, r_changes, eventType, nullptr, false);
}

void FQS_QuestItem::SetTier(EQRewardTier tier, FQQuestStateChangesTracker& r_changes)
{
    // a pending reward request takes the tier too
    UQQuestStateComponent* component = GetComponent();
    // Done before the equality test, so a pending request receives the tier even when the item has
    // it already. An id of -1 means no request is pending.
    if (FQRewardPackageData* request = component && m_rewardRequestId != -1 ? component->m_rewardPackageLoader.FindEntry(static_cast<int16>(m_rewardRequestId)) : nullptr)
        request->m_tier = tier;
    if (tier == m_tier) return;
    m_tier = tier;
    r_changes.SetStateChanged(this, FQQuestStateChanges::TierBit);
}

// Returns the quest to inactive, uncompleted and without a tier, while the count of completions
// survives because the record is made from the item itself. Sub-quests are reset first, one level
// deep.
void FQS_QuestItem::Reset(FQQuestStateChangesTracker& r_changes, bool resetSubQuests)
{
    if (resetSubQuests)
    {
        for (FQS_QuestItem* sub : m_subQuests) sub->Reset(r_changes, false);
    }
    // The numbers are cleared before the record is made, so that it carries zero and
    // ApplyQuestState does not bring the old progress back.
    m_contribution.m_own = 0;
    m_contribution.m_combined = 0;
    FQS_QuestState record = MakeQuestState();
    record.m_active = false;
    record.m_completed = false;
    record.m_isInstigatedByLoad = false;
    record.m_tier = EQRewardTier::None;
    ApplyQuestState(record, r_changes, EQQuestChangeEventType::Default);
}

// For a single change from outside, with the full cascade. Code that already holds a tracker
// should use the overload that takes it, so that its changes are committed together.
void FQS_QuestItem::SetActive(bool active)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    SetActive(active, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    changes.CommitChanges();
}

bool FQS_QuestItem::SetCompleted(bool completed)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    const bool result = SetCompleted(completed, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    changes.CommitChanges();
    return result;
}

void FQS_QuestItem::SetInProcess(bool inProcess)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    SetInProcess(inProcess, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    changes.CommitChanges();
}

void FQS_QuestItem::SetTier(EQRewardTier tier)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    SetTier(tier, changes);
    changes.CommitChanges();
}

void FQS_QuestItem::Reset(bool resetSubQuests)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    Reset(changes, resetSubQuests);
    changes.CommitChanges();
}

// ---------------------------------------------------------------------------------------------
// conditions

void FQS_QuestItem::MarkConditionsDirty(uint8 reason)
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : m_conditions)
    {
        if (condition) condition->MarkDirty(reason);
    }
}

// Evaluates the conditions of the given types and completes the quest once they and the linked
// quests allow it. Inactive quests, and group quests whose owner is not in the group, are left
// alone.
void FQS_QuestItem::UpdateAutoCompletionState(FQQuestStateChangesTracker& r_changes, uint8 typeMask, EQQuestChangeEventType eventType)
{
    if (!IsActive()) return;
    if (m_scope == EQQuestItemScope::QQIS_Group && !IsRelevantForGroup()) return;
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : m_conditions)
    {
        if (condition) condition->Update(*this, typeMask);
    }
    const EQQuestChangeInstigationType instigation = eventType == EQQuestChangeEventType::Replication ? EQQuestChangeInstigationType::Replication
                                                     : eventType == EQQuestChangeEventType::Load      ? EQQuestChangeInstigationType::Load
                                                                                                      : EQQuestChangeInstigationType::Scripted;
    FQScopedQuestInstigation scoped(instigation);
    // The contribution is brought up to date before the tests below, so it is current even when
    // the quest does not complete.
    if (m_contribution.m_type == EQQuestContributionSystemType::AutoCompletion) m_contribution.UpdateAutoCompletionContribution(*this, r_changes);
    if (!HasConditions() || IsCompleted() || !IsAllLinkedQuestsCompleted() || !IsAutoCompletionFulfilled())
    {
        // No completion follows, but condition progress may have moved, so the view is still
        // refreshed.
        RefreshQuestView();
        return;
    }
    SetCompleted(true, nullptr, r_changes, eventType, nullptr, true);
}

// True for an empty list, and null entries are passed over; callers that need a real condition
// test HasConditions as well.
bool FQS_QuestItem::IsAutoCompletionFulfilled() const
{
    for (const TSharedPtr<FQQuestAutoCompletionCondition>& condition : m_conditions)
    {
        if (condition && !condition->IsFulfilled()) return false;
    }
    return true;
}

bool FQS_QuestItem::IsAllLinkedQuestsCompleted() const
{
    for (const FQS_QuestItem* linked : m_linkedQuests)
    {
        // A null link counts as not completed and blocks the quest, unlike a null condition. An
        // empty list of links is fulfilled.
        if (!linked || !linked->IsCompleted()) return false;
    }
    return true;
}

bool FQS_QuestItem::CanBeAutoCompleted() const
{
    return !IsCompleted() && IsAllLinkedQuestsCompleted() && IsAutoCompletionFulfilled();
}

// ---------------------------------------------------------------------------------------------
// records

void FQS_QuestItem::RestoreFromPersistentData(const FQQuestPersistentData& saved, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType)
{
    // Restore types matter only for a load; with any other event type the saved state is applied
    // in full.
    bool restoreState = true;
    EQQuestChangeInstigationType instigation = EQQuestChangeInstigationType::Scripted;
    if (eventType == EQQuestChangeEventType::Replication) instigation = EQQuestChangeInstigationType::Replication;
    if (eventType == EQQuestChangeEventType::Load)
    {
        instigation = EQQuestChangeInstigationType::Load;
        const UQQuestNodeItem* node = GetAssetNode();
        // Without a node there is no rule to go by, so a load restores nothing, not even the
        // count.
        EQQuestPersistenceRestoreType restore = node ? node->m_restoreType : EQQuestPersistenceRestoreType::None;
        // By default a player's own quest comes back whole, while a shared one restores only its
        // count, since its state is not one player's alone.
        if (restore == EQQuestPersistenceRestoreType::Default)
            restore = m_scope == EQQuestItemScope::QQIS_Player ? EQQuestPersistenceRestoreType::FullState : EQQuestPersistenceRestoreType::StatisticsOnly;
        if (restore == EQQuestPersistenceRestoreType::None) return;
        if (restore == EQQuestPersistenceRestoreType::FullState && m_scope != EQQuestItemScope::QQIS_Player)
        {
            UE_LOG(LogQQuest, Warning,
                   "Invalid quest restore settings. Shared quests are not allowed to have restore types being set to full state. Will be ignored. Quest=%s",
                   *m_questId.ToString());
            restore = EQQuestPersistenceRestoreType::StatisticsOnly;
        }
        restoreState = restore == EQQuestPersistenceRestoreType::FullState;
    }
    FQScopedQuestInstigation scoped(instigation);
    if (restoreState)
    {
        SetActive(saved.m_active, nullptr, r_changes, eventType, nullptr, true);
        SetCompleted(saved.m_completed, nullptr, r_changes, eventType, nullptr, true);
        // In process has to be last: activating can put the quest in process and completing takes
        // it out. A quest saved as active but not in process would otherwise come back as pursued.
        SetInProcess(saved.m_inProcess, nullptr, r_changes, eventType, nullptr, true);
    }
    // The count is restored with full state and with statistics only.
    if (saved.m_amountCompleted != m_amountCompleted)
    {
        r_changes.SetStateChanged(this, FQQuestStateChanges::CompletionProgressBit);
        m_amountCompleted = saved.m_amountCompleted;
    }
}

namespace QQuestItemRules
{
// Only replication tells a load apart, so a client can distinguish a change that came from loading
// on the server from one made in play.
EQQuestChangeInstigationType InstigationOfRecord(EQQuestChangeEventType eventType, bool instigatedByLoad)
{
    switch (eventType)
    {
    case EQQuestChangeEventType::Replication: return instigatedByLoad ? EQQuestChangeInstigationType::ReplicationLoad : EQQuestChangeInstigationType::Replication;
    case EQQuestChangeEventType::Load: return EQQuestChangeInstigationType::Load;
    default: return EQQuestChangeInstigationType::Scripted;
    }
}
}  // namespace QQuestItemRules

// Applies the part of the state that sharing players have in common; what belongs to the single
// player comes through ApplyPlayerState.
void FQS_QuestItem::ApplyQuestState(const FQS_QuestState& record, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType)
{
    FQScopedQuestInstigation scoped(QQuestItemRules::InstigationOfRecord(eventType, record.m_isInstigatedByLoad));
    // The numbers are taken over before the flags, so the operations below work with the record's
    // progress and maximum.
    if (record.m_contributionState.m_progressCombined != m_contribution.m_combined || record.m_contributionState.m_progressMax != m_contribution.m_maximum)
    {
        m_contribution.m_combined = record.m_contributionState.m_progressCombined;
        m_contribution.m_maximum = record.m_contributionState.m_progressMax;
        r_changes.SetStateChanged(this, FQQuestStateChanges::CompletionProgressBit);
    }
    SetActive(record.m_active, nullptr, r_changes, eventType, nullptr, true);
    SetCompleted(record.m_completed, nullptr, r_changes, eventType, nullptr, true);
    SetTier(record.m_tier, r_changes);
    // Written last because SetCompleted may have counted the completion itself. With a count of 2
    // and a completed record saying 3, SetCompleted makes it 3 and this leaves 3; written earlier,
    // the result would be 4.
    m_amountCompleted = record.m_amountCompleted;
}

// Applies the owner's share, whether the owner is the best performer, and the in-process flag.
void FQS_QuestItem::ApplyPlayerState(const FQQuestStatePlayer& record, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType)
{
    FQScopedQuestInstigation scoped(QQuestItemRules::InstigationOfRecord(eventType, record.m_isInstigatedByLoad));
    if (record.m_contributionState.m_progress != m_contribution.m_own ||
        record.m_contributionState.m_isOwnerBestPerformer != m_contribution.IsOwnerBestPerformer())
    {
        m_contribution.m_own = record.m_contributionState.m_progress;
        m_contribution.SetOwnerBestPerformer(record.m_contributionState.m_isOwnerBestPerformer);
        r_changes.SetStateChanged(this, FQQuestStateChanges::CompletionProgressBit);
    }
    SetInProcess(record.m_inProcess, nullptr, r_changes, eventType, nullptr, true);
}

void FQS_QuestItem::ApplyGroupState(const FQQuestGroupState& record, FQQuestStateChangesTracker& r_changes)
{
    if (m_contribution.m_type == EQQuestContributionSystemType::Completion && record.m_completionProgress != m_contribution.m_own)
    {
        // a group's progress never exceeds the maximum; one that does is held at it
        const uint16 progress = FMath::Min(record.m_completionProgress, m_contribution.m_maximum);
        // Replaces the old own share inside the combined number: with 5 combined, 2 own and a
        // record of 4 under a maximum of 10, the result is 5 - 2 + 4 = 7. This must precede the
        // change of m_own. The floor at 0 keeps a negative result from wrapping in the 16-bit
        // field.
        m_contribution.m_combined = static_cast<uint16>(FMath::Max(0, m_contribution.m_combined - m_contribution.m_own + progress));
        m_contribution.m_own = progress;
        r_changes.SetStateChanged(this, FQQuestStateChanges::CompletionProgressBit);
    }
    SetActive(record.m_active, nullptr, r_changes, EQQuestChangeEventType::Default, nullptr, true);
    SetCompleted(record.m_completed, nullptr, r_changes, EQQuestChangeEventType::Default, nullptr, true);
    SetTier(record.m_tier, r_changes);
    // the group's shared timer, while it runs
    if (record.m_timerEndtime > QQuestTimerClock::NowTicks())
    {
        ClearActiveTimer(r_changes, TimerOwnOnly);
        StartTimer(record.m_timerEndtime, r_changes, TimerOwnOnly);
    }
}

FQS_QuestState FQS_QuestItem::MakeQuestState() const
{
    FQS_QuestState record;
    record.m_questIdHash = GetQuestIdHash();
    record.m_amountCompleted = m_amountCompleted;
    record.m_active = IsActive();
    record.m_completed = IsCompleted();
    // Set only while a load is being applied; the receiver's InstigationOfRecord turns it into
    // ReplicationLoad.
    record.m_isInstigatedByLoad = FQQuestChangeInstigation::Get() == EQQuestChangeInstigationType::Load;
    record.m_tier = m_tier;
    record.m_contributionState.m_progressMax = m_contribution.m_maximum;
    record.m_contributionState.m_progressCombined = m_contribution.m_combined;
    return record;
}

FQQuestStatePlayer FQS_QuestItem::MakePlayerState() const
{
    FQQuestStatePlayer record;
    record.m_questIdHash = GetQuestIdHash();
    record.m_inProcess = IsInProcess();
    record.m_isInstigatedByLoad = FQQuestChangeInstigation::Get() == EQQuestChangeInstigationType::Load;
    record.m_contributionState.m_progress = m_contribution.m_own;
    record.m_contributionState.m_isOwnerBestPerformer = m_contribution.IsOwnerBestPerformer();
    return record;
}

// ---------------------------------------------------------------------------------------------
// sharing and facts

FName FQS_QuestItem::GetGroupId() const
{
    // Only a group quest is reported for lacking a node, since the other scopes have no need of a
    // group. Callers treat the unset id as no group.
    const UQQuestNodeItem* node = GetAssetNode();
    if (!node)
    {
        if (m_scope == EQQuestItemScope::QQIS_Group)
            ensureMsgf(false, "FQS_QuestItem::GetGroupId: Quest asset node is invalid for quest %s", *m_questId.ToString());
        return NAME_None;
    }
    return node->m_groupName;
}

uint32 FQS_QuestItem::GetQuestIdHash() const
{
    return QGetQuestIdHash(m_questId);
}

// Whether the quest is shared between the two players, with the item's owner standing in for a
// null "other". A missing player on either side gives false.
bool FQS_QuestItem::IsSharedWith(const AQPlayerController* player, const AQPlayerController* other) const
{
    if (!player) return false;
    if (!other) other = GetOwner();
    if (!other) return false;
    switch (m_scope)
    {
    case EQQuestItemScope::QQIS_Player: return player == other;
    case EQQuestItemScope::QQIS_Team: return player->GetTeamIndex() == other->GetTeamIndex();
    case EQQuestItemScope::QQIS_All: return true;
    case EQQuestItemScope::QQIS_Group:
    {
        const FName groupId = GetGroupId();
        // Group sharing is decided by the membership of "player" alone.
        return !groupId.IsNone() && FQQuestGroup::IsPlayerInGroup(groupId, player);
    }
    }
    return false;
}

// Quests of the other scopes are relevant even without a player; a group quest needs a group id
// and a player, by default the owner, who is a member now.
bool FQS_QuestItem::IsRelevantForGroup(const AQPlayerController* player) const
{
    if (m_scope != EQQuestItemScope::QQIS_Group) return true;
    if (!player) player = GetOwner();
    const FName groupId = GetGroupId();
    return !groupId.IsNone() && player && FQQuestGroup::IsPlayerInGroup(groupId, player);
}

// Returns the first match in the order of the world's player controllers, and null when the owner
// or its world is gone.
AQPlayerController* FQS_QuestItem::FindOtherSharingPlayer() const
{
    AQPlayerController* owner = GetOwner();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world) return nullptr;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (player && player != owner && IsSharedWith(player, owner)) return player;
    }
    return nullptr;
}

FName FQS_QuestItem::GetBubbleName() const
{
    const UQQuestNodeItem* node = GetAssetNode();
    const UQQuestDefinition* definition = node ? node->GetQuestDefinition() : nullptr;
    // A fixed name stands in when there is no node, no definition or no name set, so callers do
    // not receive the unset name.
    if (!definition || definition->m_bubbleName.IsNone()) return FName("Unknown Bubble");
    return definition->m_bubbleName;
}

uint8 FQS_QuestItem::GetDifficultyLevel() const
{
    const UQQuestNodeItem* node = GetAssetNode();
    // A missing node or an unset level counts as one star, so the result is not None.
    if (!node || node->m_difficultyLevel == EQQuestItemDifficultyLevel::None) return static_cast<uint8>(EQQuestItemDifficultyLevel::Star1);
    return static_cast<uint8>(node->m_difficultyLevel);
}

EQQuestType FQS_QuestItem::GetQuestType() const
{
    const UQQuestNodeItem* node = GetAssetNode();
    return node ? node->m_type : EQQuestType::Default;
}

// Links point only from a dependent to its prerequisites, so the reverse direction is found by
// going through every item of the component. Items are appended, and without a component the array
// stays as it was.
void FQS_QuestItem::CollectDependents(TArray<FQS_QuestItem*>& r_dependents) const
{
    const UQQuestStateComponent* component = GetComponent();
    if (!component) return;
    component->ForEachQuestItem([this, &r_dependents](FQS_QuestItem& item) {
        if (item.m_linkedQuests.Contains(this)) r_dependents.Add(&item);
    });
}
