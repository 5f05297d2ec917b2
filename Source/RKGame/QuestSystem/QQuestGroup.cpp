#include "QuestSystem/QQuestGroup.h"

#include "Core/Containers/Map.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestIdHash.h"

IMPLEMENT_STRUCT(FQQuestGroupState, "/Script/RKGame")

void FQQuestGroupState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questIdHash", &FQQuestGroupState::m_questIdHash);
    c.Property("m_active", &FQQuestGroupState::m_active);
    c.Property("m_completed", &FQQuestGroupState::m_completed);
    c.Property("m_isMainQuest", &FQQuestGroupState::m_isMainQuest);
    c.Property("m_tier", &FQQuestGroupState::m_tier);
    c.Property("m_completionProgress", &FQQuestGroupState::m_completionProgress);
    c.Property("m_timerEndtime", &FQQuestGroupState::m_timerEndtime);
}

namespace
{
// shared pointers: a group stays where it is while others are added
TMap<FName, TSharedPtr<FQQuestGroup>>& Registry()
{
    static TMap<FName, TSharedPtr<FQQuestGroup>> groups;
    return groups;
}

FQQuestGroupState StateOfItem(const FQS_QuestItem& item)
{
    FQQuestGroupState state;
    state.m_questIdHash = QGetQuestIdHash(item.GetQuestId());
    state.m_active = item.IsActive();
    state.m_completed = item.IsCompleted();
    state.m_tier = item.GetTier();
    state.m_completionProgress = item.m_contribution.m_type == EQQuestContributionSystemType::Completion ? item.m_contribution.m_own : 0;
    return state;
}

// the group quest through its first member's item, or on the state while nobody is a member
template <typename FSetItem, typename FSetState>
bool SetGroupQuest(FName groupId, FName questId, const char* what, FSetItem setItem, FSetState setState)
{
    FQQuestGroup* group = FQQuestGroup::FindGroup(groupId, false);
    FQQuestGroupState* state = group ? group->FindGroupQuest(questId) : nullptr;
    if (!state)
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::%s. Setting group state for quest failed. Group quest not found. Group=%s, Quest=%s.", what,
               *groupId.ToString(), *questId.ToString());
        return false;
    }
    if (AQPlayerController* member = FQQuestGroup::GetFirstMember(groupId))
    {
        FQS_QuestItem* item = member->m_questStateComponent ? member->m_questStateComponent->GetQuestItem(questId) : nullptr;
        if (!ensureMsgf(item, "Internal Error. Player is member of quest group, but does not contain the quest. Group: %s, Quest: %s",
                        *groupId.ToString(), *questId.ToString()))
            return true;
        FQQuestStateChangesTracker changes;
        setItem(*item, changes);
        changes.CommitChanges();
        FQQuestGroup::SetGroupStates(groupId, StateOfItem(*item));
        return true;
    }
    setState(*state);
    return true;
}
// shared: a list stays where it is while a listener adds another group's; never freed, so items that
// go at the end of the process still find them
struct FQQuestGroupEventLists
{
    TMap<FName, TSharedPtr<FQOnQuestGroupMembersChanged>> m_groups;
    TMap<FName, TMap<const AQPlayerController*, TSharedPtr<FQOnQuestGroupMembersChanged>>> m_members;
};
FQQuestGroupEventLists& EventLists()
{
    static FQQuestGroupEventLists* lists = new FQQuestGroupEventLists();
    return *lists;
}

TSharedPtr<FQOnQuestGroupMembersChanged>& FindOrAddList(TSharedPtr<FQOnQuestGroupMembersChanged>& r_list)
{
    if (!r_list) r_list = MakeShared<FQOnQuestGroupMembersChanged>();
    return r_list;
}

// the player's list, then the group's; each held while it runs, as its listeners may add lists
void BroadcastMemberChange(FName groupId, AQPlayerController* player, uint8 change)
{
    FQQuestGroupEventLists& lists = EventLists();
    TSharedPtr<FQOnQuestGroupMembersChanged> member;
    if (auto* members = lists.m_members.Find(groupId))
    {
        if (TSharedPtr<FQOnQuestGroupMembersChanged>* found = members->Find(player)) member = *found;
    }
    if (member) member->Broadcast(groupId, player, change);
    TSharedPtr<FQOnQuestGroupMembersChanged> group;
    if (TSharedPtr<FQOnQuestGroupMembersChanged>* found = lists.m_groups.Find(groupId)) group = *found;
    if (group) group->Broadcast(groupId, player, change);
}

// the groups are the server's map's: when it goes, they go (a client world in the same process keeps them)
const bool GQuestGroupHooks = [] {
    FWorldDelegates::OnWorldCleanup.AddLambda([](UWorld* world, bool, bool) {
        if (world && world->GetNetMode() != NM_Client) FQQuestGroup::ClearAllGroups();
    });
    UE::Net::AddResetForTestsHook(&FQQuestGroup::ClearAllGroups);
    return true;
}();
}  // namespace

FQOnQuestGroupMembersChanged& FQQuestGroup::GetGroupMembersEvent(FName groupId)
{
    return *FindOrAddList(EventLists().m_groups.FindOrAdd(groupId));
}

FQOnQuestGroupMembersChanged& FQQuestGroup::GetMemberEvent(FName groupId, const AQPlayerController* player)
{
    return *FindOrAddList(EventLists().m_members.FindOrAdd(groupId).FindOrAdd(player));
}

void FQQuestGroup::RemoveMemberEventListener(FDelegateHandle handle)
{
    FQQuestGroupEventLists& lists = EventLists();
    for (TPair<FName, TSharedPtr<FQOnQuestGroupMembersChanged>>& entry : lists.m_groups)
    {
        if (entry.Value) entry.Value->Remove(handle);
    }
    for (auto& group : lists.m_members)
    {
        for (TPair<const AQPlayerController*, TSharedPtr<FQOnQuestGroupMembersChanged>>& entry : group.Value)
        {
            if (entry.Value) entry.Value->Remove(handle);
        }
    }
}

FQQuestGroup* FQQuestGroup::FindGroup(FName groupId, bool create)
{
    if (groupId.IsNone()) return nullptr;
    if (TSharedPtr<FQQuestGroup>* found = Registry().Find(groupId)) return found->Get();
    if (!create) return nullptr;
    // the debug screen names a group by its hash: the server must know the way back
    QGetQuestIdHash(groupId);
    return Registry().Add(groupId, MakeShared<FQQuestGroup>()).Get();
}

bool FQQuestGroup::DoesGroupExist(FName groupId)
{
    return Registry().Find(groupId) != nullptr;
}

bool FQQuestGroup::AddPlayerToGroup(FName groupId, AQPlayerController* player)
{
    if (groupId.IsNone() || !player) return false;
    ensureMsgf(player->HasAuthority(), "Called on client. Quest Groups are only handled server side.");
    FQQuestGroup* group = FindGroup(groupId, true);
    const bool added = !IsPlayerInGroup(groupId, player);
    if (added) group->m_members.Add(player);
    if (UQQuestStateComponent* quests = player->m_questStateComponent)
    {
        FQQuestStateChangesTracker changes;
        for (const FQQuestGroupState& state : group->m_states)
        {
            if (FQS_QuestItem* item = quests->GetQuestItemByHash(state.m_questIdHash))
            {
                item->ApplyGroupState(state, changes);
            }
        }
        changes.CommitChanges();
    }
    if (added) BroadcastMemberChange(groupId, player, MemberAdded);
    return added;
}

bool FQQuestGroup::RemovePlayerFromGroup(FName groupId, AQPlayerController* player)
{
    FQQuestGroup* group = player ? FindGroup(groupId, false) : nullptr;
    if (!group) return false;
    const int32 index = group->m_members.IndexOfByPredicate([player](const TWeakObjectPtr<AQPlayerController>& member) { return member.Get() == player; });
    if (index == INDEX_NONE) return false;
    group->m_members.RemoveAt(index);
    BroadcastMemberChange(groupId, player, MemberRemoved);
    return true;
}

void FQQuestGroup::RemovePlayerFromAllGroups(AQPlayerController* player)
{
    TArray<FName> groupIds;
    Registry().GetKeys(groupIds);
    for (const FName groupId : groupIds) RemovePlayerFromGroup(groupId, player);
}

bool FQQuestGroup::IsPlayerInGroup(FName groupId, const AQPlayerController* player)
{
    const FQQuestGroup* group = player ? FindGroup(groupId, false) : nullptr;
    if (!group) return false;
    return group->m_members.ContainsByPredicate([player](const TWeakObjectPtr<AQPlayerController>& member) { return member.Get() == player; });
}

AQPlayerController* FQQuestGroup::GetFirstMember(FName groupId)
{
    FQQuestGroup* group = FindGroup(groupId, false);
    if (!group) return nullptr;
    while (!group->m_members.IsEmpty() && !group->m_members[0].IsValid()) group->m_members.RemoveAt(0);
    return group->m_members.IsEmpty() ? nullptr : group->m_members[0].Get();
}

FQQuestGroupState* FQQuestGroup::FindGroupQuest(FName questId)
{
    return questId.IsNone() ? nullptr : FindGroupQuestByHash(QGetQuestIdHash(questId));
}

FQQuestGroupState* FQQuestGroup::FindGroupQuestByHash(uint32 questIdHash)
{
    return m_states.FindByPredicate([questIdHash](const FQQuestGroupState& state) { return state.m_questIdHash == questIdHash; });
}

FQQuestGroupState* FQQuestGroup::InitializeGroupQuest(const FQQuestGroupState& state)
{
    if (state.m_questIdHash == 0)
    {
        UE_LOG(LogQQuest, Warning, "FQQuestGroup::InitializeGroupQuest. Initializing failed. Invalid state.");
        return nullptr;
    }
    if (FQQuestGroupState* known = FindGroupQuestByHash(state.m_questIdHash)) return known;
    if (state.m_isMainQuest)
    {
        m_states.Insert(state, 0);
        return &m_states[0];
    }
    m_states.Add(state);
    return &m_states.Last();
}

void FQQuestGroup::SetGroupStates(FName groupId, const FQQuestGroupState& state)
{
    if (groupId.IsNone() || state.m_questIdHash == 0) return;
    FQQuestGroup* group = FindGroup(groupId, true);
    if (FQQuestGroupState* known = group->FindGroupQuestByHash(state.m_questIdHash))
    {
        *known = state;
        return;
    }
    group->InitializeGroupQuest(state);
}

bool FQQuestGroup::SetQuestGroupActive(FName groupId, FName questId, bool active, const UObject* worldContext)
{
    return SetGroupQuest(
        groupId, questId, "SetGroupQuestsActive", [active](FQS_QuestItem& item, FQQuestStateChangesTracker& changes) {
            item.SetActive(active, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        },
        [active](FQQuestGroupState& state) {
            if (!active) state.m_timerEndtime = 0;
            state.m_active = active;
        });
}

bool FQQuestGroup::SetQuestGroupComplete(FName groupId, FName questId, bool completed, const UObject* worldContext)
{
    return SetGroupQuest(
        groupId, questId, "SetGroupQuestsCompleted",
        [completed](FQS_QuestItem& item, FQQuestStateChangesTracker& changes) {
            item.SetCompleted(completed, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        },
        [completed](FQQuestGroupState& state) { state.m_completed = completed; });
}

bool FQQuestGroup::SetQuestGroupTier(FName groupId, FName questId, EQRewardTier tier, const UObject* worldContext)
{
    return SetGroupQuest(
        groupId, questId, "SetQuestGroupTier", [tier](FQS_QuestItem& item, FQQuestStateChangesTracker& changes) { item.SetTier(tier, changes); },
        [groupId, questId, tier, worldContext](FQQuestGroupState& state) {
            state.m_tier = tier;
            UQQuestCollection* collection = worldContext ? UQQuestCollection::GetQuestCollection(worldContext) : nullptr;
            const UQQuestNodeItem* node = collection ? collection->FindQuestItemNode(questId) : nullptr;
            if (!node) return;
            TArray<UQQuestNodeItem*> subQuests;
            node->GetSubQuests(subQuests);
            FQQuestGroup* group = FindGroup(groupId, true);
            for (const UQQuestNodeItem* sub : subQuests)
            {
                FQQuestGroupState initial;
                initial.m_questIdHash = QGetQuestIdHash(sub->Id);
                // the states may move as sub quests are added: each is found anew
                if (FQQuestGroupState* subState = group->InitializeGroupQuest(initial)) subState->m_tier = tier;
            }
        });
}

void FQQuestGroup::ClearAllGroups()
{
    Registry().Empty();
}
