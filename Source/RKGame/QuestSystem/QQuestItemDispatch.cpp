// FQS_QuestItem's change dispatch: committed changes are announced once, in a fixed order (the quest
// group, native listeners, script actors, the quest's node graph, the music, the replication records),
// or held back until the owner is ready.
#include "Engine/World.h"
#include "Music/QMusicCue.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QInterface_QuestItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestItem.h"
#include "SaveGame/QPlayerCharacterSaveData.h"

namespace QQuestItemDispatch
{
// Load must be both the instigation and the event type, or neither. A Replication event needs one
// of the two replication instigations, though these may also come with other event types.
bool IsPairingValid(EQQuestChangeInstigationType instigation, EQQuestChangeEventType eventType)
{
    const bool replicated = instigation == EQQuestChangeInstigationType::Replication || instigation == EQQuestChangeInstigationType::ReplicationLoad;
    if (eventType == EQQuestChangeEventType::Replication && !replicated) return false;
    return (instigation == EQQuestChangeInstigationType::Load) == (eventType == EQQuestChangeEventType::Load);
}
}  // namespace QQuestItemDispatch

bool FQS_QuestItem::IsOwnerReady() const
{
    const AQPlayerController* owner = GetOwner();
    const UWorld* world = owner ? owner->GetWorld() : nullptr;
    return world && world->HasBegunPlay() && owner->IsActorInitialized();
}

// Announces the changes at once if the owner is ready, otherwise keeps them under their event type
// until a later commit finds the owner ready.
void FQS_QuestItem::OnStateChangesCommitted(const FQQuestStateChanges& changes, EQQuestChangeEventType eventType)
{
    if (IsOwnerReady())
    {
        // Changes held from earlier go out first, so that listeners hear of them before the new
        // ones.
        if (HasPendingChanges()) FlushPendingChanges();
        OnQuestStateChanged(changes, eventType);
        return;
    }
    // Changes of the same event type are merged into one announcement: the bits add up, the latest
    // instigation replaces the earlier one, and the type keeps its place in the order from its
    // first arrival.
    if (FQQuestStateChanges* held = m_pendingChanges.Find(static_cast<int32>(eventType)))
    {
        held->AddBits(changes.GetBits());
        held->m_instigationType = changes.m_instigationType;
        return;
    }
    m_pendingChanges.Add(static_cast<int32>(eventType), changes);
    m_pendingOrder.Add(eventType);
}

void FQS_QuestItem::FlushPendingChanges()
{
    // Works on copies and empties the members before announcing anything. A commit made during an
    // announcement would otherwise find the same changes still pending and flush them again.
    const TArray<EQQuestChangeEventType> order = m_pendingOrder;
    const TMap<int32, FQQuestStateChanges> held = m_pendingChanges;
    m_pendingOrder.Reset();
    m_pendingChanges.Reset();
    for (EQQuestChangeEventType eventType : order)
    {
        if (const FQQuestStateChanges* changes = held.Find(static_cast<int32>(eventType))) OnQuestStateChanged(*changes, eventType);
    }
}

void FQS_QuestItem::OnQuestStateChanged(const FQQuestStateChanges& changes, EQQuestChangeEventType eventType)
{
    // A wrong pairing is only reported; the change is still announced.
    ensureMsgf(QQuestItemDispatch::IsPairingValid(changes.m_instigationType, eventType),
               "Internal Error. Unexpected combination of quest state change instigation type and change event type.");
    AQPlayerController* owner = GetOwner();
    if (!owner) return;

    // the group keeps its member's state of the quest
    const FName groupId = m_scope == EQQuestItemScope::QQIS_Group ? GetGroupId() : NAME_None;
    // Only group quests whose owner belongs to the group update it. This comes before the
    // broadcasts, so a listener that looks at the group finds the new state.
    if (!groupId.IsNone() && FQQuestGroup::IsPlayerInGroup(groupId, owner))
    {
        FQQuestGroup::SetGroupStates(groupId, FQQuestGroup::MakeState(*this));
    }

    // Goes from the widest audience to the narrowest: listeners to any quest, then those on the
    // owner's state component, then those on this item.
    OnAnyQuestChanged.Broadcast(owner, this, changes);
    if (owner->m_questStateComponent) owner->m_questStateComponent->OnQuestChanged.Broadcast(m_questId, changes);
    OnItemChanged.Broadcast(this, changes);
    RefreshQuestView();

    DispatchToScriptActors(changes);

    // A change bit tells that a state changed but not in which direction, so it is combined with
    // the present state. Deactivating a quest sets the active bit too, but IsActive is then false
    // and nothing counts as activated.
    const bool activatedNow = changes.m_isActiveChanged && IsActive();
    const bool completedNow = changes.m_isCompletedChanged && IsCompleted();
    const bool inProcessNow = changes.m_isInProcessChanged && IsInProcess();
    UE_LOG(LogQQuest, Verbose, "Quest Change [%s]: %s. Activated: %i, Completed: %i, InProcessed: %i, TimerChanged: %i. Cause: %i", *m_questId.ToString(),
           *owner->GetName(), activatedNow ? 1 : 0, completedNow ? 1 : 0, inProcessNow ? 1 : 0, changes.m_isTimerChanged ? 1 : 0,
           static_cast<int32>(changes.m_instigationType));

    // Loading a quest must not set off its node events again, so the triggers, the feedback and
    // the condition check are skipped. Music, replication and the profile still follow.
    if (eventType != EQQuestChangeEventType::Load)
    {
        if (UQQuestNodeItem* node = GetAssetNode())
        {
            if (activatedNow) node->TriggerOnActivation(owner);
            if (completedNow) node->TriggerOnCompletion(owner);
            if (changes.m_isCompletionProgressChanged) node->TriggerOnCompletionStep(owner);
            if (inProcessNow) node->TriggerOnInProcess(owner);
            node->TriggerFeedback(owner, this, changes, activatedNow, completedNow, inProcessNow);
        }
        // The conditions may already be met when the quest starts, for example because the items
        // are held, so they are checked right after activation unless the same change also
        // completed the quest.
        if (activatedNow && !completedNow)
        {
            FQQuestStateChangesTracker conditionChanges(eventType);
            UpdateAutoCompletionState(conditionChanges, 7, eventType);
            // the contribution updates of Explicit and Completion contributions come with the contribution system
            conditionChanges.CommitChanges();
        }
    }

    PlayQuestMusic(activatedNow, completedNow);

    if (owner->m_questStateComponent) owner->m_questStateComponent->PrepareReplication(*this, changes);
    // Comes last and stores the present state, so whatever the node events and the condition check
    // above changed is included.
    WriteToProfile(*owner);
}

void FQS_QuestItem::WriteToProfile(AQPlayerController& owner) const
{
    // the profile keeps the quest's state as it is now, on the server's copy and on the owning client's
    if (!owner.IsProfileInitialized()) return;
    // A hash of 0 is not used as a key, so such a quest gets no record.
    const uint32 hash = GetQuestIdHash();
    if (hash == 0) return;
    TArray<FQQuestPersistentData>& records = owner.GetCharacterProfileData(true).m_quests;
    // Each hash has one record, which is updated if found and appended if not. The pointer refers
    // into the array, so nothing may be added to it between here and the last assignment.
    FQQuestPersistentData* record = records.FindByPredicate([hash](const FQQuestPersistentData& r) { return r.m_questIdHash == hash; });
    if (!record)
    {
        record = &records.Emplace_GetRef();
        record->m_questIdHash = hash;
    }
    record->m_amountCompleted = m_amountCompleted;
    record->m_active = IsActive();
    record->m_completed = IsCompleted();
    record->m_inProcess = IsInProcess();
}

void FQS_QuestItem::RefreshQuestView()
{
    AQPlayerController* owner = GetOwner();
    if (AQHUD* hud = owner ? owner->GetQHUD() : nullptr) OnRefreshQuestView.Broadcast(hud, this);
}

// Tells the actors of the classes listed on the quest node about changes to the active, completed
// or in-process state. Changes to the timer or the progress alone are not passed on.
void FQS_QuestItem::DispatchToScriptActors(const FQQuestStateChanges& changes) const
{
    if (!changes.m_isActiveChanged && !changes.m_isCompletedChanged && !changes.m_isInProcessChanged) return;
    const UQQuestNodeItem* node = GetAssetNode();
    AQPlayerController* owner = GetOwner();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!node || !world || node->RelevantBlueprints.IsEmpty()) return;
    // Lets the actors tell a state that was loaded, locally or through replication, from one that
    // has just come about in play.
    const bool byLoad = changes.m_instigationType == EQQuestChangeInstigationType::ReplicationLoad || changes.m_instigationType == EQQuestChangeInstigationType::Load;
    TArray<AActor*> actors;
    // Collected once up front, since the same list is searched for each class.
    world->GetAllActors(actors);
    for (const TAssetSubclassOf<AActor>& reference : node->RelevantBlueprints)
    {
        // only classes already in memory: a quest change never loads content
        UClass* cls = reference.Get();
        if (!cls) continue;
        for (AActor* actor : actors)
        {
            // Derived classes match as well, so an actor that fits two of the listed classes is
            // called once for each. An actor without the quest interface is passed over.
            if (!actor || !actor->IsA(cls)) continue;
            if (IQInterface_QuestItem* listener = Cast<IQInterface_QuestItem>(actor))
                listener->OnRelevantQuestChanged(m_questId, owner, IsActive(), IsCompleted(), IsInProcess(), changes.m_isActiveChanged, changes.m_isCompletedChanged,
                                                 changes.m_isInProcessChanged, byLoad);
        }
    }
}

void FQS_QuestItem::PlayQuestMusic(bool activatedNow, bool completedNow) const
{
    if (!activatedNow && !completedNow) return;
    AQPlayerController* owner = GetOwner();
    // Music plays only on the machine that controls the player, and hidden quests stay silent.
    if (!owner || IsHidden() || !owner->IsLocalController()) return;
    const UQQuestCollection* collection = UQQuestCollection::GetQuestCollection(owner);
    // Takes the cue only if its class is already in memory; otherwise the change passes without
    // music.
    UClass* cue = collection ? collection->m_audioSettings.m_musicCueQuestChanges.Get() : nullptr;
    if (!cue) return;
    // One change can both activate and complete a quest, and then both triggers are sent in this
    // order.
    if (activatedNow) owner->CallMusicTrigger(cue, "QuestReceived");
    if (!completedNow) return;
    // A quest without a parent sounds as finished. One whose parent is still open sounds as an
    // update, and one whose parent is already completed adds no trigger for its completion.
    if (!m_parent)
        owner->CallMusicTrigger(cue, "QuestFinished");
    else if (!m_parent->IsCompleted())
        owner->CallMusicTrigger(cue, "QuestUpdated");
}
