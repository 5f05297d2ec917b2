/*
 * Keeps the server's quest groups: a registry by group name, holding each group's member players
 * and one state record per quest. A change to a group's quest goes through the first live member's
 * quest item, whose state is then copied back into the record; with no member left, the records of
 * the quest and its sub quests are written directly. A player who joins has the records applied to
 * his own items. Joins and leaves are broadcast, first to listeners of that player, then to those
 * of the group. Membership and state changes also refresh a debug summary in the game state, which
 * is resent only where it differs.
 */
#include "QuestSystem/QQuestGroup.h"

#include "Core/Containers/Map.h"
#include "Core/Misc/DateTime.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Engine.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestTimerClock.h"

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

namespace QQuestGroupRegistry
{
// shared pointers: a group stays where it is while others are added
TMap<FName, TSharedPtr<FQQuestGroup>>& Registry()
{
    // Made on the first call, so code that runs during static initialisation can reach it whatever
    // the order of the files.
    static TMap<FName, TSharedPtr<FQQuestGroup>> groups;
    return groups;
}

// shared: a list stays where it is while a listener adds another group's; never freed, so items that
// go at the end of the process still find them
struct FEventLists
{
    TMap<FName, TSharedPtr<FQOnQuestGroupMembersChanged>> m_groups;
    // Keyed by group, then by player. The raw player pointer is only compared, never followed, so
    // an entry may outlast its controller.
    TMap<FName, TMap<const AQPlayerController*, TSharedPtr<FQOnQuestGroupMembersChanged>>> m_members;
};
FEventLists& EventLists()
{
    static FEventLists* lists = new FEventLists();
    return *lists;
}

TSharedPtr<FQOnQuestGroupMembersChanged>& FindOrAddList(TSharedPtr<FQOnQuestGroupMembersChanged>& r_list)
{
    if (!r_list) r_list = MakeShared<FQOnQuestGroupMembersChanged>();
    return r_list;
}

// the player's list, then the group's; each held while it runs, as its listeners may add or drop lists
void BroadcastMemberChange(FName groupId, AQPlayerController* player, uint8 change)
{
    FEventLists& lists = EventLists();
    TSharedPtr<FQOnQuestGroupMembersChanged> member;
    if (auto* members = lists.m_members.Find(groupId))
    {
        // Looked up with Find, so a broadcast that nobody listens to leaves no empty list behind.
        if (TSharedPtr<FQOnQuestGroupMembersChanged>* found = members->Find(player)) member = *found;
    }
    if (member) member->Broadcast(groupId, player, change);
    TSharedPtr<FQOnQuestGroupMembersChanged> group;
    // Searched for only after the player's listeners have run, so a group list they add or drop is
    // taken as it stands now.
    if (TSharedPtr<FQOnQuestGroupMembersChanged>* found = lists.m_groups.Find(groupId)) group = *found;
    if (group) group->Broadcast(groupId, player, change);
}

// The world whose game state carries the summary: the context's, else the first world that is no
// client's (groups are the server's; a client's own summary comes from the server).
UWorld* SummaryWorld(const UObject* worldContext)
{
    // A context in a client's world gives null in the end: the searches run only when there is no
    // world, and the last line turns a client's world away.
    UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    if (!world && GEngine)
    {
        for (const FWorldContext* context : GEngine->GetWorldContexts())
        {
            UWorld* candidate = context ? context->World() : nullptr;
            if (candidate && candidate->GetNetMode() != NM_Client)
            {
                world = candidate;
                break;
            }
        }
    }
    if (!world)
    {
        // a server without world contexts of the engine (a test's): its playing world
        for (TObjectIterator<UWorld> it; it; ++it)
        {
            UWorld* candidate = *it;
            if (candidate && !candidate->IsPendingKill() && candidate->HasBegunPlay() && candidate->GetNetMode() != NM_Client &&
                Cast<AQGameReplicationInfo>(candidate->GetGameState()))
            {
                world = candidate;
                break;
            }
        }
    }
    return world && world->GetNetMode() != NM_Client ? world : nullptr;
}

// Bound on first use rather than at start-up: the controller's event is another file's static.
void BindPlayerDestroyed()
{
    // The flag is never reset, so clearing the groups and making new ones does not bind the
    // handler a second time.
    static bool bound = false;
    if (bound) return;
    bound = true;
    AQPlayerController::OnPlayerControllerDestroyed.AddStatic(&FQQuestGroup::RemovePlayerFromAllGroups);
}

// the groups are the server's map's: when it goes, they go (a client world in the same process keeps them)
const bool GQuestGroupHooks = [] {
    FWorldDelegates::OnWorldCleanup.AddLambda([](UWorld* world, bool, bool) {
        if (world && world->GetNetMode() != NM_Client) FQQuestGroup::ClearAllGroups();
    });
    UE::Net::AddResetForTestsHook(&FQQuestGroup::ClearAllGroups);
    return true;
}();

FQQuestGroupState StateOfQuest(FName questId, bool isMainQuest)
{
    // Only the identity and the main quest mark are filled; the other fields keep the struct's
    // defaults until a setter or a member's item writes them.
    FQQuestGroupState state;
    state.m_questIdHash = QGetQuestIdHash(questId);
    state.m_isMainQuest = isMainQuest;
    return state;
}

FQS_QuestItem* MembersItem(FName groupId, FName questId, AQPlayerController* member)
{
    // Null without a state component as well as without the item. The ensure reports both cases,
    // and the setters then skip the write.
    FQS_QuestItem* item = member->m_questStateComponent ? member->m_questStateComponent->GetQuestItem(questId) : nullptr;
    ensureMsgf(item, "Internal Error. Player is member of quest group, but does not contain the quest. Group: %s, Quest: %s", *groupId.ToString(),
               *questId.ToString());
    return item;
}

// The group's state of the quest; a quest of this group in the world's collection gets one.
FQQuestGroupState* FindOrCreateGroupQuest(FName groupId, FName questId, const UObject* worldContext, const char* what, UQQuestNodeItem** r_node)
{
    // The node is handed out even when the state already exists, because the callers need it to
    // reach the sub quests. Without a context or a collection it is null: a known state is still
    // found, but none can be made.
    UQQuestCollection* collection = worldContext ? UQQuestCollection::GetQuestCollection(worldContext) : nullptr;
    UQQuestNodeItem* node = collection ? collection->FindQuestItemNode(questId) : nullptr;
    *r_node = node;
    FQQuestGroup* group = FQQuestGroup::FindGroup(groupId, false);
    FQQuestGroupState* state = group ? group->FindGroupQuest(questId) : nullptr;
    // The node must name this very group. A quest of group A asked for under group B, which has no
    // state of it, ends in the warning and a null result, and B gains no record.
    if (!state && node && !groupId.IsNone() && node->m_groupName == groupId)
        state = FQQuestGroup::InitializeGroupInternal(groupId, StateOfQuest(questId, node->IsMainQuest()));
    if (!state)
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::%s. Setting group state for quest failed. Group quest not found. Group=%s, Quest=%s.", what,
               *groupId.ToString(), *questId.ToString());
    }
    return state;
}

// The group's state follows its member's item: the item's change dispatch writes it too, but only for
// a group quest and once the owner plays.
void FollowMembersItem(FName groupId, const FQS_QuestItem& item, const UObject* worldContext)
{
    FQQuestGroup::SetGroupStates(groupId, FQQuestGroup::MakeState(item));
    FQQuestGroup::RefreshDebugData(worldContext);
}

// Without members: the value on the quest's state and on its sub quests' (those with prerequisites
// too when withDependent), each made when missing. States move as others are added: found anew.
template <typename FSetState>
void SetOnQuestAndSubQuests(FName groupId, FName questId, const UQQuestNodeItem* node, bool withDependent, FSetState setState)
{
    // The quest's own state is written before a sub quest is added, since adding one may move the
    // array and leave the pointer dangling.
    FQQuestGroup* group = FQQuestGroup::FindGroup(groupId, true);
    if (FQQuestGroupState* state = group->FindGroupQuest(questId)) setState(*state);
    if (!node) return;
    TArray<UQQuestNodeItem*> subQuests;
    node->GetSubQuests(subQuests);
    for (const UQQuestNodeItem* sub : subQuests)
    {
        // Take a quest with sub quests A and B, where B has prerequisites: without withDependent
        // the value reaches the quest and A, with it B as well.
        if (!sub || (!withDependent && sub->HasDependencies())) continue;
        if (FQQuestGroupState* subState = FQQuestGroup::InitializeGroupInternal(groupId, StateOfQuest(sub->Id, false))) setState(*subState);
    }
}
}  // namespace QQuestGroupRegistry

// ---------------------------------------------------------------------------------------------
// member events

FQOnQuestGroupMembersChanged& FQQuestGroup::GetGroupMembersEvent(FName groupId)
{
    // Bind to the returned list straight away: RemoveMemberEventListener frees lists without
    // listeners, and this one is among them while it is still unbound.
    return *QQuestGroupRegistry::FindOrAddList(QQuestGroupRegistry::EventLists().m_groups.FindOrAdd(groupId));
}

FQOnQuestGroupMembersChanged& FQQuestGroup::GetMemberEvent(FName groupId, const AQPlayerController* player)
{
    return *QQuestGroupRegistry::FindOrAddList(QQuestGroupRegistry::EventLists().m_members.FindOrAdd(groupId).FindOrAdd(player));
}

// The handle does not tell which list it belongs to, so it is tried on all of them. Lists left
// without listeners are dropped, and then groups left without player lists, which keeps the maps
// from growing as players come and go.
void FQQuestGroup::RemoveMemberEventListener(FDelegateHandle handle)
{
    QQuestGroupRegistry::FEventLists& lists = QQuestGroupRegistry::EventLists();
    for (auto it = lists.m_groups.CreateIterator(); it; ++it)
    {
        TSharedPtr<FQOnQuestGroupMembersChanged>& list = it->Value;
        if (list) list->Remove(handle);
        if (!list || !list->IsBound()) it.RemoveCurrent();
    }
    for (auto group = lists.m_members.CreateIterator(); group; ++group)
    {
        for (auto it = group->Value.CreateIterator(); it; ++it)
        {
            TSharedPtr<FQOnQuestGroupMembersChanged>& list = it->Value;
            if (list) list->Remove(handle);
            if (!list || !list->IsBound()) it.RemoveCurrent();
        }
        if (group->Value.IsEmpty()) group.RemoveCurrent();
    }
}

int32 FQQuestGroup::GetNumMemberEventLists()
{
    const QQuestGroupRegistry::FEventLists& lists = QQuestGroupRegistry::EventLists();
    // One for each group list and one for each player list: a group list and the lists of two of
    // its players make 3.
    int32 count = lists.m_groups.Num();
    for (const auto& group : lists.m_members) count += group.Value.Num();
    return count;
}

// ---------------------------------------------------------------------------------------------
// registry and members

FQQuestGroup* FQQuestGroup::FindGroup(FName groupId, bool create)
{
    // The none name never becomes a group. With create set, this is the one case that returns
    // null.
    if (groupId.IsNone()) return nullptr;
    if (TSharedPtr<FQQuestGroup>* found = QQuestGroupRegistry::Registry().Find(groupId)) return found->Get();
    if (!create) return nullptr;
    // Bound before the first group is added, so a controller destroyed later is taken out of its
    // groups from the start.
    QQuestGroupRegistry::BindPlayerDestroyed();
    // the debug screen names a group by its hash: the server must know the way back
    QGetQuestIdHash(groupId);
    return QQuestGroupRegistry::Registry().Add(groupId, MakeShared<FQQuestGroup>()).Get();
}

bool FQQuestGroup::DoesGroupExist(FName groupId)
{
    return QQuestGroupRegistry::Registry().Find(groupId) != nullptr;
}

// Brings the player's quest items to the group's states on joining. For a player who is a member
// already the states are applied again, but no event is sent and the result is false. Group quests
// that the player has no item for are passed over.
bool FQQuestGroup::AddPlayerToGroup(FName groupId, AQPlayerController* player)
{
    if (groupId.IsNone() || !player) return false;
    if (!player->HasAuthority())
    {
        // a client's registry would be one nobody else sees
        UE_LOG(LogQQuest, Warning, "FQQuestGroup::AddPlayerToGroup. Called on client. Quest Groups are only handled server side. Group=%s",
               *groupId.ToString());
        return false;
    }
    FQQuestGroup* group = FindGroup(groupId, true);
    const bool added = !IsPlayerInGroup(groupId, player);
    if (added) group->m_members.Add(player);
    if (UQQuestStateComponent* quests = player->m_questStateComponent)
    {
        // a copy: applying a state runs the dispatch, which writes the group's states
        const TArray<FQQuestGroupState> states = group->m_states;
        // One tracker gathers the changes from all the states and commits them once. The event
        // comes after the commit, so listeners find the player's items already brought up to the
        // group's states.
        FQQuestStateChangesTracker changes;
        for (const FQQuestGroupState& state : states)
        {
            if (FQS_QuestItem* item = quests->GetQuestItemByHash(state.m_questIdHash)) item->ApplyGroupState(state, changes);
        }
        changes.CommitChanges();
    }
    if (added) QQuestGroupRegistry::BroadcastMemberChange(groupId, player, MemberAdded);
    RefreshDebugData(player);
    return added;
}

bool FQQuestGroup::RemovePlayerFromGroup(FName groupId, AQPlayerController* player)
{
    FQQuestGroup* group = player ? FindGroup(groupId, false) : nullptr;
    if (!group) return false;
    const int32 index = group->m_members.IndexOfByPredicate([player](const TWeakObjectPtr<AQPlayerController>& member) { return member.Get() == player; });
    if (index == INDEX_NONE) return false;
    // The member goes before the broadcast, so a listener that asks IsPlayerInGroup gets false.
    group->m_members.RemoveAt(index);
    QQuestGroupRegistry::BroadcastMemberChange(groupId, player, MemberRemoved);
    RefreshDebugData(player);
    return true;
}

void FQQuestGroup::RemovePlayerFromAllGroups(AQPlayerController* player)
{
    if (!player) return;
    // The events wait until the walk over the registry is done, because a listener may make a
    // group, and adding to a map while it is iterated would upset the walk. The player is out of
    // all groups before the first event.
    TArray<FName> left;
    for (const TPair<FName, TSharedPtr<FQQuestGroup>>& entry : QQuestGroupRegistry::Registry())
    {
        const int32 removed =
            entry.Value->m_members.RemoveAll([player](const TWeakObjectPtr<AQPlayerController>& member) { return member.Get() == player; });
        if (removed > 0) left.Add(entry.Key);
    }
    for (const FName groupId : left) QQuestGroupRegistry::BroadcastMemberChange(groupId, player, MemberRemoved);
    if (!left.IsEmpty()) RefreshDebugData(player);
}

void FQQuestGroup::RemoveAllPlayersFromGroup(FName groupId)
{
    FQQuestGroup* group = FindGroup(groupId, false);
    if (!group) return;
    // The players are copied out because the member list is emptied before anyone is told. Entries
    // whose controller is gone get no event.
    TArray<AQPlayerController*> former;
    for (const TWeakObjectPtr<AQPlayerController>& member : group->m_members)
    {
        if (AQPlayerController* player = member.Get()) former.Add(player);
    }
    group->m_members.Empty();
    QQuestGroupRegistry::FEventLists& lists = QQuestGroupRegistry::EventLists();
    // The players' own lists all run before the group's list does. With members A and B the order
    // is A's list, B's list, then the group's list for A and for B.
    for (AQPlayerController* player : former)
    {
        TSharedPtr<FQOnQuestGroupMembersChanged> list;
        if (auto* members = lists.m_members.Find(groupId))
        {
            if (TSharedPtr<FQOnQuestGroupMembersChanged>* found = members->Find(player)) list = *found;
        }
        if (list) list->Broadcast(groupId, player, MemberRemoved);
    }
    TSharedPtr<FQOnQuestGroupMembersChanged> groupList;
    if (TSharedPtr<FQOnQuestGroupMembersChanged>* found = lists.m_groups.Find(groupId)) groupList = *found;
    for (AQPlayerController* player : former)
    {
        if (groupList) groupList->Broadcast(groupId, player, MemberRemoved);
    }
    // The first former member serves only to find the world; without one the world is searched
    // for.
    RefreshDebugData(former.IsEmpty() ? nullptr : former[0]);
}

// The members and states go with the group, and no member event is sent. An unknown group returns
// early, as the summary cannot have changed.
void FQQuestGroup::RemoveGroup(FName groupId)
{
    if (QQuestGroupRegistry::Registry().Remove(groupId) == 0) return;
    RefreshDebugData(nullptr);
}

bool FQQuestGroup::IsPlayerInGroup(FName groupId, const AQPlayerController* player)
{
    const FQQuestGroup* group = player ? FindGroup(groupId, false) : nullptr;
    if (!group) return false;
    return group->m_members.ContainsByPredicate([player](const TWeakObjectPtr<AQPlayerController>& member) { return member.Get() == player; });
}

// Drops vanished controllers from the front until a live one leads, so the setters below treat a
// group whose members are all gone as an empty one.
AQPlayerController* FQQuestGroup::GetFirstMember(FName groupId)
{
    FQQuestGroup* group = FindGroup(groupId, false);
    if (!group) return nullptr;
    while (!group->m_members.IsEmpty() && !group->m_members[0].IsValid()) group->m_members.RemoveAt(0);
    return group->m_members.IsEmpty() ? nullptr : group->m_members[0].Get();
}

uint32 FQQuestGroup::GetGroupMembers(FName groupId, TArray<AQPlayerController*>* r_members)
{
    FQQuestGroup* group = FindGroup(groupId, false);
    if (!group) return 0;
    if (!r_members) return static_cast<uint32>(group->m_members.Num());
    r_members->Empty();
    // The index moves on only past a live member, since RemoveAt pulls the next entry into the
    // current place. For live, gone, live: the second is removed at index 1, the third is then
    // read at index 1 too, and 2 is returned.
    for (int32 i = 0; i < group->m_members.Num();)
    {
        if (AQPlayerController* player = group->m_members[i].Get())
        {
            r_members->Add(player);
            ++i;
        }
        else
        {
            group->m_members.RemoveAt(i);
        }
    }
    return static_cast<uint32>(group->m_members.Num());
}

bool FQQuestGroup::GetGroupQuestIds(FName groupId, TArray<FName>& r_questIds, bool onlyActive)
{
    const FQQuestGroup* group = FindGroup(groupId, false);
    if (!group) return false;
    // Ids are added to whatever the caller's array already holds; it is not emptied here.
    for (const FQQuestGroupState& state : group->m_states)
    {
        if (onlyActive && !state.m_active) continue;
        FName questId;
        QFindQuestIdOfHash(state.m_questIdHash, questId);
        r_questIds.Add(questId);
    }
    return true;
}

uint16 FQQuestGroup::GetMaxAmountCompleted(FName groupId, const AQPlayerController* player)
{
    const FQQuestGroup* group = player ? FindGroup(groupId, false) : nullptr;
    if (!group) return 0;
    // The result is the highest count among the group's quests, not their sum: counts of 2, 5 and
    // 0 give 5. Whether the player is a member of the group is not asked.
    uint16 most = 0;
    for (const FQQuestGroupState& state : group->m_states)
    {
        FName questId;
        if (!QFindQuestIdOfHash(state.m_questIdHash, questId)) continue;
        if (const FQS_QuestItem* item = UQQuestStateComponent::GetQuestItem(player, questId)) most = FMath::Max(most, item->m_amountCompleted);
    }
    return most;
}

// ---------------------------------------------------------------------------------------------
// states

FQQuestGroupState FQQuestGroup::MakeState(const FQS_QuestItem& item)
{
    FQQuestGroupState state;
    state.m_questIdHash = item.GetQuestIdHash();
    state.m_active = item.IsActive();
    state.m_completed = item.IsCompleted();
    state.m_tier = item.GetTier();
    // Only the Completion type carries progress into the group: an own share of 3 gives 3 for it,
    // but 0 for Kill or another type.
    state.m_completionProgress = item.m_contribution.m_type == EQQuestContributionSystemType::Completion ? item.m_contribution.m_own : 0;
    const UQQuestNodeItem* node = item.GetAssetNode();
    // Without an asset node the item's place in the tree decides: an item with no parent counts as
    // a main quest.
    state.m_isMainQuest = node ? node->IsMainQuest() : item.m_parent == nullptr;
    return state;
}

FQQuestGroupState* FQQuestGroup::FindGroupQuest(FName questId)
{
    return questId.IsNone() ? nullptr : FindGroupQuestByHash(QGetQuestIdHash(questId));
}

FQQuestGroupState* FQQuestGroup::FindGroupQuestByHash(uint32 questIdHash)
{
    return m_states.FindByPredicate([questIdHash](const FQQuestGroupState& state) { return state.m_questIdHash == questIdHash; });
}

// Adds a state only for a quest the group does not know yet. A known one is returned as it stands
// and the passed values are dropped; SetGroupStates is the call that overwrites.
FQQuestGroupState* FQQuestGroup::InitializeGroupQuest(const FQQuestGroupState& state)
{
    if (state.m_questIdHash == 0)
    {
        UE_LOG(LogQQuest, Warning, "FQQuestGroup::InitializeGroupQuest. Initializing failed. Invalid state.");
        return nullptr;
    }
    if (FQQuestGroupState* known = FindGroupQuestByHash(state.m_questIdHash)) return known;
    // Main quests go to the front: [A, B] with main quest M becomes [M, A, B], and a later main
    // quest lands ahead of M. Either way of adding can move the stored states, so pointers taken
    // earlier no longer hold.
    if (state.m_isMainQuest)
        m_states.Insert(state, 0);
    else
        m_states.Add(state);
    RefreshDebugData(nullptr);
    // the refresh only reads: the new state is where it was put
    return FindGroupQuestByHash(state.m_questIdHash);
}

FQQuestGroupState* FQQuestGroup::InitializeGroupInternal(FName groupId, const FQQuestGroupState& state)
{
    if (groupId.IsNone())
    {
        UE_LOG(LogQQuest, Warning, "FQQuestGroup::InitializeGroupInternal. Initializing failed. Group Id missing.");
        return nullptr;
    }
    return FindGroup(groupId, true)->InitializeGroupQuest(state);
}

// A known record is replaced in place with the given state, so it keeps its position in the list;
// an unknown quest gets a new record. A none group or a zero hash is ignored.
void FQQuestGroup::SetGroupStates(FName groupId, const FQQuestGroupState& state)
{
    if (groupId.IsNone() || state.m_questIdHash == 0) return;
    FQQuestGroup* group = FindGroup(groupId, true);
    if (!ensureMsgf(group, "FQS_QuestItem::SetGroupStates. Internal Error. Setting group state failed for group id %s.", *groupId.ToString())) return;
    if (FQQuestGroupState* known = group->FindGroupQuestByHash(state.m_questIdHash))
    {
        *known = state;
        RefreshDebugData(nullptr);
        return;
    }
    group->InitializeGroupQuest(state);
}

// With a live member the item does the work and its result is copied back to the group; only a
// group without members has its records written directly. False means that the group had no state
// of the quest and none could be made.
bool FQQuestGroup::SetQuestGroupActive(FName groupId, FName questId, bool active, const UObject* worldContext)
{
    UQQuestNodeItem* node = nullptr;
    if (!QQuestGroupRegistry::FindOrCreateGroupQuest(groupId, questId, worldContext, "SetGroupQuestsActive", &node)) return false;
    if (AQPlayerController* member = GetFirstMember(groupId))
    {
        if (FQS_QuestItem* item = QQuestGroupRegistry::MembersItem(groupId, questId, member))
        {
            item->SetActive(active);
            QQuestGroupRegistry::FollowMembersItem(groupId, *item, worldContext);
        }
        return true;
    }
    // nobody plays it now: the group's record alone moves, with its shared timer
    int64 timerEnd = 0;
    float seconds = 0.0f;
    int64 ticks = 0;
    // The end time is a point on the timer clock, not a duration: a shared timer of 60 seconds
    // ends 60 seconds' worth of ticks from now. It stays 0 when deactivating, when the quest has
    // no shared timer and when the conversion fails.
    if (active && node && node->FindQuestTimer(EQQuestNodeTimerType::Shared, seconds) &&
        QQuestTimerClock::SecondsToTicks(seconds, ticks, questId, "FQQuestGroup::SetQuestGroupActive"))
        timerEnd = QQuestTimerClock::NowTicks() + ticks;
    FQQuestGroup* group = FindGroup(groupId, true);
    if (FQQuestGroupState* state = group->FindGroupQuest(questId))
    {
        state->m_timerEndtime = timerEnd;
        state->m_active = active;
    }
    // The false leaves out sub quests with prerequisites, so their records keep their own active
    // mark.
    QQuestGroupRegistry::SetOnQuestAndSubQuests(groupId, questId, node, false, [active](FQQuestGroupState& state) { state.m_active = active; });
    RefreshDebugData(worldContext);
    return true;
}

bool FQQuestGroup::SetQuestGroupComplete(FName groupId, FName questId, bool completed, const UObject* worldContext)
{
    UQQuestNodeItem* node = nullptr;
    if (!QQuestGroupRegistry::FindOrCreateGroupQuest(groupId, questId, worldContext, "SetGroupQuestsCompleted", &node)) return false;
    if (AQPlayerController* member = GetFirstMember(groupId))
    {
        if (FQS_QuestItem* item = QQuestGroupRegistry::MembersItem(groupId, questId, member))
        {
            item->SetCompleted(completed);
            QQuestGroupRegistry::FollowMembersItem(groupId, *item, worldContext);
        }
        return true;
    }
    QQuestGroupRegistry::SetOnQuestAndSubQuests(groupId, questId, node, false, [completed](FQQuestGroupState& state) { state.m_completed = completed; });
    // the group's completion rewards for its departed contributors come with the quest completion rewards
    RefreshDebugData(worldContext);
    return true;
}

bool FQQuestGroup::SetQuestGroupTier(FName groupId, FName questId, EQRewardTier tier, const UObject* worldContext)
{
    UQQuestNodeItem* node = nullptr;
    if (!QQuestGroupRegistry::FindOrCreateGroupQuest(groupId, questId, worldContext, "SetQuestGroupTier", &node)) return false;
    // The same split as for the active and completed marks: a member's item first, the bare
    // records only when nobody is left.
    if (AQPlayerController* member = GetFirstMember(groupId))
    {
        if (FQS_QuestItem* item = QQuestGroupRegistry::MembersItem(groupId, questId, member))
        {
            item->SetTier(tier);
            QQuestGroupRegistry::FollowMembersItem(groupId, *item, worldContext);
        }
        return true;
    }
    // Unlike the active and completed marks, the tier also reaches sub quests with prerequisites.
    QQuestGroupRegistry::SetOnQuestAndSubQuests(groupId, questId, node, true, [tier](FQQuestGroupState& state) { state.m_tier = tier; });
    RefreshDebugData(worldContext);
    return true;
}

void FQQuestGroup::ClearAllGroups()
{
    // Only the groups go, without a member event. The event lists stay, so their listeners still
    // hear of groups made later under the same names.
    QQuestGroupRegistry::Registry().Empty();
}

// ---------------------------------------------------------------------------------------------
// the debug summary

namespace QQuestGroupRegistry
{
bool SummaryDiffers(const FQQuestDebugDataGroup& sent, const FQQuestDebugDataGroup& now)
{
    // The counts are compared first, since the loop reads both lists by the same index. Quests are
    // compared place by place, so a changed order is a difference too.
    if (sent.m_group != now.m_group || sent.m_quests.Num() != now.m_quests.Num() || sent.m_members != now.m_members) return true;
    for (int32 i = 0; i < now.m_quests.Num(); ++i)
    {
        const FQQuestDebugDataGroupQuest& a = sent.m_quests[i];
        const FQQuestDebugDataGroupQuest& b = now.m_quests[i];
        // the tier alone is not worth a resend
        if (a.m_questIdHash != b.m_questIdHash || a.m_active != b.m_active || a.m_complete != b.m_complete) return true;
    }
    return false;
}
}  // namespace QQuestGroupRegistry

// Builds each group's entry anew from the registry and compares it with the one in the summary, so
// callers need not say what they changed. Without a suitable world or the game's own game state it
// does nothing.
void FQQuestGroup::RefreshDebugData(const UObject* worldContext)
{
    UWorld* world = QQuestGroupRegistry::SummaryWorld(worldContext);
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return;
    FQQuestDebugDataGroupArray& summary = gameState->m_questDebugData;
    bool changed = false;
    TSet<uint32> groupHashes;
    for (const TPair<FName, TSharedPtr<FQQuestGroup>>& entry : QQuestGroupRegistry::Registry())
    {
        FQQuestDebugDataGroup now;
        now.m_group = QGetQuestIdHash(entry.Key);
        groupHashes.Add(now.m_group);
        for (const TWeakObjectPtr<AQPlayerController>& member : entry.Value->m_members)
        {
            // Controllers that are gone are passed over but stay in the group's list; this
            // function leaves the groups themselves unchanged.
            if (const AQPlayerController* player = member.Get()) now.m_members.Add(player->GetQPRI());
        }
        for (const FQQuestGroupState& state : entry.Value->m_states)
        {
            FQQuestDebugDataGroupQuest quest;
            quest.m_questIdHash = state.m_questIdHash;
            quest.m_active = state.m_active;
            quest.m_complete = state.m_completed;
            quest.m_tier = state.m_tier;
            now.m_quests.Add(quest);
        }
        FQQuestDebugDataGroup* sent = summary.m_items.FindByPredicate([&now](const FQQuestDebugDataGroup& item) { return item.m_group == now.m_group; });
        if (!sent)
        {
            summary.MarkItemDirty(summary.m_items.Add_GetRef(now));
            changed = true;
        }
        else if (QQuestGroupRegistry::SummaryDiffers(*sent, now))
        {
            // Only the two lists are copied. Assigning the whole item would also touch the
            // replication ids in its base, by which the fast array matches it on the clients.
            sent->m_quests = now.m_quests;
            sent->m_members = now.m_members;
            summary.MarkItemDirty(*sent);
            changed = true;
        }
    }
    // Runs backwards, because RemoveAt shifts the entries behind the removed one. A removed item
    // cannot be marked itself, so the array is marked dirty instead, which is what gets the
    // removal sent.
    for (int32 i = summary.m_items.Num() - 1; i >= 0; --i)
    {
        if (groupHashes.Contains(summary.m_items[i].m_group)) continue;
        summary.m_items.RemoveAt(i);
        summary.MarkArrayDirty();
        changed = true;
    }
    if (changed) gameState->ForceNetUpdate();
    // Runs on each refresh that finds a game state, even when the summary stayed the same; only
    // the forced net update depends on a change.
    AQGameReplicationInfo::OnQuestDebugDataChanged.Broadcast(gameState);
}
