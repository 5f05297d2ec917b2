// FQQuestGroup: a quest group on the server, the players who share its group quests and one state per
// group quest. Groups live in a process-wide registry by group id, in the order they came, and go
// with the server's map. Joining and leaving tell the member events; a group quest is set active,
// completed or its tier through the first member's quest item, or on the state itself while the
// group has no member (starting the quest's shared timer there). Every change refreshes the game
// state's summary of the groups (m_questDebugData) that the clients' debug screen shows.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Statistics/Rewards/QRewardTier.h"

class AQPlayerController;

// A group's members changed (group id, player, change: MemberAdded or MemberRemoved).
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnQuestGroupMembersChanged, FName, AQPlayerController*, uint8);

// What the quest debug screen does to a group quest; MAX and above are no action.
enum class EQQuestDebugGroupAction : uint8
{
    Activate = 0,
    Deactivate = 1,
    Complete = 2,
    Uncomplete = 3,
    MAX = 4,
};

// The state of one group quest.
struct FQS_QuestItem;
class UObject;

struct FQQuestGroupState
{
    DECLARE_STRUCT(FQQuestGroupState)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_questIdHash = 0;  // QGetQuestIdHash; 0: no quest
    bool m_active = false;
    bool m_completed = false;
    bool m_isMainQuest = false;
    EQRewardTier m_tier = EQRewardTier::None;
    uint16 m_completionProgress = 0;
    int64 m_timerEndtime = 0;  // UTC ticks; 0: no shared timer
};

class FQQuestGroup
{
public:
    // False for the unset id or a null player. Adds the player unless it is a member already, then
    // gives its quest items the group's states (also for a member); true when newly added. Server
    // only: on a client it is refused with a warning (false).
    static bool AddPlayerToGroup(FName groupId, AQPlayerController* player);
    // True when the player was a member. The group stays, also when empty.
    static bool RemovePlayerFromGroup(FName groupId, AQPlayerController* player);
    // The player leaves every group it is in (a new character keeps none of the old one's groups).
    // Also run for every player controller that is destroyed.
    static void RemovePlayerFromAllGroups(AQPlayerController* player);
    // Every member leaves (each told as leaving); the group and its states stay.
    static void RemoveAllPlayersFromGroup(FName groupId);
    // The group leaves the registry with its states.
    static void RemoveGroup(FName groupId);
    static bool IsPlayerInGroup(FName groupId, const AQPlayerController* player);
    static bool DoesGroupExist(FName groupId);
    // Null for the unset id; with create, an unknown id gets a new empty group, whose id is then
    // found from its hash (QFindQuestIdOfHash).
    static FQQuestGroup* FindGroup(FName groupId, bool create);
    // The first member still there (the gone ones before it are dropped), or null.
    static AQPlayerController* GetFirstMember(FName groupId);
    // The member count; 0 for an unknown group (the output untouched). With an output: emptied, then
    // every member still there, in joining order, the gone ones dropped from the group on the way.
    static uint32 GetGroupMembers(FName groupId, TArray<AQPlayerController*>* r_members);
    // [out] r_questIds: appended, the group's quests in order (onlyActive: the active ones); an
    // unresolved hash appends none. False for an unknown group.
    static bool GetGroupQuestIds(FName groupId, TArray<FName>& r_questIds, bool onlyActive);
    // The most times the player completed any of the group's quests; 0 for no group or player.
    static uint16 GetMaxAmountCompleted(FName groupId, const AQPlayerController* player);
    // The group's state of the quest (the group made when new), the given one when it had none;
    // null, with a warning, for the unset id or hash 0.
    static FQQuestGroupState* InitializeGroupInternal(FName groupId, const FQQuestGroupState& state);
    // The state of a member's quest item: its flags, tier and completion progress.
    static FQQuestGroupState MakeState(const FQS_QuestItem& item);
    // Stores a quest's state in its group (creating both when new); the unset id and hash 0 are ignored.
    static void SetGroupStates(FName groupId, const FQQuestGroupState& state);
    // A group quest active or inactive, completed or not: through the first member's quest item (the
    // group's state follows it), or on the state itself while the group has no member. False, with a
    // warning, when the group has no state for the quest.
    static bool SetQuestGroupActive(FName groupId, FName questId, bool active, const UObject* worldContext);
    static bool SetQuestGroupComplete(FName groupId, FName questId, bool completed, const UObject* worldContext);
    // The group quest's tier, the same way; without members also on every sub quest of the quest's node
    // in the world's collection (each gets a state when it has none).
    static bool SetQuestGroupTier(FName groupId, FName questId, EQRewardTier tier, const UObject* worldContext);
    // Every map starts without groups.
    static void ClearAllGroups();
    // The summary of every group in the game state of the context's world (the server's current
    // world for null); an item is sent again only when its quests' flags or its members changed.
    static void RefreshDebugData(const UObject* worldContext);

    // The member events: the group's list hears of every member that joins or leaves, a (group,
    // player) list only of that player. Kept beside the registry, so they outlive the groups; their
    // listeners (the group quests' items) remove themselves.
    static constexpr uint8 MemberAdded = 0;
    static constexpr uint8 MemberRemoved = 1;
    static FQOnQuestGroupMembersChanged& GetGroupMembersEvent(FName groupId);
    static FQOnQuestGroupMembersChanged& GetMemberEvent(FName groupId, const AQPlayerController* player);
    // Removes the listener from every group's and every member's list; a list left without
    // listeners is dropped, so the lists do not grow with every map's groups.
    static void RemoveMemberEventListener(FDelegateHandle handle);
    static int32 GetNumMemberEventLists();

    // The state of the quest; the unset id never matches.
    FQQuestGroupState* FindGroupQuest(FName questId);
    // The state of the quest of the hash, or null.
    FQQuestGroupState* FindGroupQuestByHash(uint32 questIdHash);
    // The group's state for the quest, a copy of the given one when it had none (main quests first);
    // null, with a warning, for hash 0.
    FQQuestGroupState* InitializeGroupQuest(const FQQuestGroupState& state);

    TArray<TWeakObjectPtr<AQPlayerController>> m_members;  // in joining order, each once
    TArray<FQQuestGroupState> m_states;
};
