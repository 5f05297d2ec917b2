/*
 * Keeps named truth values, per player in one process-wide map and per quest item in the item's
 * own m_questStates, and passes writes across the player's connection when asked to. A write first
 * sorts out 255 as a reset, then normalizes, stores, and only then replicates through the player's
 * quest state component. Global values travel both ways, quest values only from the server to a
 * remote owner. The first global write also binds the cleanup that drops a destroyed controller's
 * values.
 */
#include "QuestSystem/QQuestStateValues.h"

#include "CoreUObject/WeakObjectPtr.h"
#include "Net/NetTestHooks.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"

namespace QQuestStateValueStore
{
// by weak reference: a new controller at a gone one's address starts without its values
using FStore = TMap<TWeakObjectPtr<AQPlayerController>, TMap<FName, uint8>>;
FStore& Store()
{
    // Built on first use, so static initializers and hooks can reach it in whatever order they
    // run.
    static FStore store;
    return store;
}

// A leaving player's values go with him (the store would otherwise grow with every join). Bound on
// first use: the controller's event is another file's static.
void BindStateValuesToPlayerDestroyed()
{
    // Keeps later writes from adding the lambda again. The tests' reset empties the store but
    // leaves this binding in place.
    static bool bound = false;
    if (bound) return;
    bound = true;
    AQPlayerController::OnPlayerControllerDestroyed.AddLambda([](AQPlayerController* player) { FQQuestStateValues::ClearGlobalStates(player); });
}

const bool GStateValueReset = (UE::Net::AddResetForTestsHook([] { FQQuestStateValues::ClearGlobalStates(nullptr); }), true);

// False for a listen server's own player: his values are already in this process and need no call.
bool IsRemoteClientsPlayer(const AQPlayerController& player)
{
    return player.HasAuthority() && player.GetRemoteRole() == ROLE_AutonomousProxy;
}

// Tells the other side of the player's connection: the owning client from the server, the server
// from the owning client.
void ReplicateGlobal(AQPlayerController& player, FName stateId, uint8 value)
{
    UQQuestStateComponent* component = player.m_questStateComponent;
    if (!component) return;
    const int8 state = value == FQQuestStateValues::NoValue ? FQQuestStateValues::NoState : static_cast<int8>(value);
    if (!player.HasAuthority())
        component->ServerSetStateGlobal(stateId, state);
    else if (IsRemoteClientsPlayer(player))
        component->ClientSetStateGlobal(stateId, state);
}

void ReplicateQuest(const FQS_QuestItem& item, FName stateId, uint8 value)
{
    AQPlayerController* owner = item.GetOwner();
    UQQuestStateComponent* component = owner ? owner->m_questStateComponent : nullptr;
    // A client's write to its quest item stays local: without authority IsRemoteClientsPlayer is
    // false and no call goes out.
    if (!component || !IsRemoteClientsPlayer(*owner)) return;
    component->ClientSetStateQuest(item.GetQuestIdHash(), stateId, value == FQQuestStateValues::NoValue ? FQQuestStateValues::NoState : static_cast<int8>(value));
}
}  // namespace QQuestStateValueStore


bool FQQuestStateValues::GetGlobalState(const AQPlayerController* player, FName stateId, uint8& r_value)
{
    check(player);
    const TMap<FName, uint8>* values = QQuestStateValueStore::Store().Find(TWeakObjectPtr<AQPlayerController>(const_cast<AQPlayerController*>(player)));
    const uint8* value = values ? values->Find(stateId) : nullptr;
    // r_value keeps what the caller put in it, so a default may be set beforehand.
    if (!value) return false;
    r_value = *value;
    return true;
}

void FQQuestStateValues::SetGlobalState(AQPlayerController* player, FName stateId, uint8 value, bool replicate)
{
    check(player);
    // Must come before Normalize, which would turn 255 into 1 and store a reset as true.
    if (value == NoValue) return ResetGlobalState(player, stateId, replicate);
    QQuestStateValueStore::BindStateValuesToPlayerDestroyed();
    QQuestStateValueStore::Store().FindOrAdd(TWeakObjectPtr<AQPlayerController>(player)).Add(stateId, Normalize(value));
    if (replicate) QQuestStateValueStore::ReplicateGlobal(*player, stateId, Normalize(value));
}

void FQQuestStateValues::ResetGlobalState(AQPlayerController* player, FName stateId, bool replicate)
{
    check(player);
    // The player's map stays even when its last value goes, so GetNumPlayersWithGlobalStates
    // counts him until ClearGlobalStates.
    if (TMap<FName, uint8>* values = QQuestStateValueStore::Store().Find(TWeakObjectPtr<AQPlayerController>(player))) values->Remove(stateId);
    // also for an id that had no value: the other side may hold one
    if (replicate) QQuestStateValueStore::ReplicateGlobal(*player, stateId, NoValue);
}

void FQQuestStateValues::ClearGlobalStates(const AQPlayerController* player)
{
    if (!player)
    {
        QQuestStateValueStore::Store().Empty();
        return;
    }
    QQuestStateValueStore::Store().Remove(TWeakObjectPtr<AQPlayerController>(const_cast<AQPlayerController*>(player)));
}

int32 FQQuestStateValues::GetNumPlayersWithGlobalStates()
{
    return QQuestStateValueStore::Store().Num();
}

void FQQuestStateValues::ApplyCallState(TMap<FName, uint8>& r_values, FName stateId, int8 state)
{
    if (stateId.IsNone()) return;
    // Tested before the cast: -1 as uint8 is 255, which Normalize would turn into 1. A state of 5
    // or -2 is stored as 1.
    if (state == NoState)
        r_values.Remove(stateId);
    else
        r_values.Add(stateId, Normalize(static_cast<uint8>(state)));
}

// ---------------------------------------------------------------------------------------------
// the quest item's values

void FQS_QuestItem::SetQuestState(FName stateId, uint8 value, bool replicate)
{
    if (value == FQQuestStateValues::NoValue) return ResetQuestState(stateId, replicate);
    m_questStates.Add(stateId, FQQuestStateValues::Normalize(value));
    if (replicate) QQuestStateValueStore::ReplicateQuest(*this, stateId, FQQuestStateValues::Normalize(value));
}

void FQS_QuestItem::ResetQuestState(FName stateId, bool replicate)
{
    m_questStates.Remove(stateId);
    if (replicate) QQuestStateValueStore::ReplicateQuest(*this, stateId, FQQuestStateValues::NoValue);
}

const uint8* FQS_QuestItem::FindQuestState(FName stateId) const
{
    // Points into the map, so it must not be kept across a SetQuestState or ResetQuestState.
    return m_questStates.Find(stateId);
}
