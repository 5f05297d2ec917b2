/*
 * Decides which tutorial text appears and when. Requests arrive by direct call, through two static
 * delegates or from the periodic enemy check, and end in TriggerTutorial, which tries the message
 * table and then the hint table under the same name. A text is either shown on the HUD and
 * time-stamped, queued, or dropped. TickComponent then ends the current message when its time is
 * up, drains the queues and runs the enemy check, in that order. The stored timestamps serve both
 * the repeat rules and the expiry of the current message.
 */
#include "Tutorial/QTutorialManagerComponent.h"

#include "AI/Components/QTrackAIComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "PlayerController/QPlayerController.h"
#include "Tutorial/QTutorialEntryDataTableRow.h"

IMPLEMENT_CLASS(UQTutorialManagerComponent, "/Script/RKGame", CLASS_None)
DEFINE_LOG_CATEGORY(LogQTutorialManager);

// Static, so senders need no pointer to a manager; OnRegister points both at the newest instance.
FQTutorialRequestDelegate UQTutorialManagerComponent::s_tutorialRequestDelegate;
FQInteractionUsedDelegate UQTutorialManagerComponent::s_interactionUsedDelegate;

namespace
{
const FName MeleeCombatEntry("MeleeCombat");
const FName StumbledEnemyEntry("StumbledEnemyInRange");
const char* const EnemyTypeNearbyPrefix = "EnemyTypeNearby_";
const char* const NewEnemyTypeNearbyPrefix = "NewEnemyTypeNearby_";
// "QET_Walker" -> "Walker"
constexpr int32 EnemyTypeNamePrefixLength = 4;
// Sizes the per-type counters in CheckNearbyEnemies, so QET_Savage has to remain the highest enemy
// type. A type placed after it would be skipped by the range test there.
constexpr int32 NumEnemyTypes = static_cast<int32>(QET_Savage) + 1;

const FQTutorialEntryDataTableRow* FindEntryRow(UQDataTable* table, FName entryName)
{
    // A table that is not set gives the same null as a missing row, so callers need just one test.
    return table ? table->FindRowOverride<FQTutorialEntryDataTableRow>(entryName, FString(), false) : nullptr;
}

bool IsQueued(const TArray<FQTutorialQueueEntry>& queue, FName entryName)
{
    for (const FQTutorialQueueEntry& entry : queue)
    {
        if (entry.m_entryName == entryName) return true;
    }
    return false;
}
}  // namespace

UQTutorialManagerComponent::UQTutorialManagerComponent(const FObjectInitializer& init) : Super(init)
{
    // Message expiry, the queues and the enemy check all run from the tick; without it a queued
    // text would never appear.
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
    bAutoActivate = true;
}

void UQTutorialManagerComponent::DeclareReflection(FClassBuilder& c)
{
    // Only the settings are reflected. Timestamps, queues and timers are plain members that
    // reflection does not see.
    c.Property("m_messagesDataTable", &UQTutorialManagerComponent::m_messagesDataTable, CPF_Edit);
    c.Property("m_hintsDataTable", &UQTutorialManagerComponent::m_hintsDataTable, CPF_Edit);
    c.Property("m_triggerAIHintsRadius", &UQTutorialManagerComponent::m_triggerAIHintsRadius, CPF_Edit);
    c.Property("m_triggerAIHintsHeightLimit", &UQTutorialManagerComponent::m_triggerAIHintsHeightLimit, CPF_Edit);
}

// The returned names are keys into the tables, so their spelling matters: opening gives the plural
// OpenDoors, closing the singular CloseDoor. Types without a case give None.
FName UQTutorialManagerComponent::GetTutorialNameForInteractionType(QE_InteractionType type)
{
    switch (type)
    {
        case QICT_PickLockDoor: return FName("PickLockDoor");
        case QICT_OpenDoor: return FName("OpenDoors");
        case QICT_CloseDoor: return FName("CloseDoor");
        case QICT_PickUp: return FName("PickUp");
        case QICT_AttackableMelee: return FName("AttackableMelee");
        case QICT_Traverse: return FName("Traverse");
        case QICT_EnterVehicleDriver: return FName("EnterVehicleDriver");
        case QICT_EnterVehicleCoDriver: return FName("EnterVehicleCoDriver");
        case QICT_Salvage: return FName("Salvage");
        default: return NAME_None;
    }
}

// ---------------------------------------------------------------------------------------------
// requests

bool UQTutorialManagerComponent::IsOnServer() const
{
    // Standalone play is not counted as a server here, so a single-player game shows tutorials.
    const ENetMode mode = GetNetMode();
    return mode == NM_ListenServer || mode == NM_DedicatedServer;
}

float UQTutorialManagerComponent::GetWorldTime() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

AQHUD* UQTutorialManagerComponent::GetTutorialHUD() const
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    // Either of the two switches is enough.
    if (!controller || !(controller->m_tutorialManagerEnabled || controller->m_tutorialManagerEnabledNotPersistent)) return nullptr;
    return controller->GetQHUD();
}

void UQTutorialManagerComponent::TriggerTutorialIfClient(FName entryName, bool bForce, float durationOverride)
{
    if (IsOnServer()) return;
    TriggerTutorial(entryName, bForce, durationOverride);
}

void UQTutorialManagerComponent::TriggerTutorial(FName entryName, bool bForce, float durationOverride)
{
    AQHUD* hud = GetTutorialHUD();
    if (!hud || !GetWorld() || entryName.IsNone()) return;
    // The message goes first because TryHint looks at m_currentMessageName: if this call has just
    // shown the message, the hint of the same name is queued behind it.
    TryMessage(entryName, bForce, durationOverride, *hud);
    TryHint(entryName, bForce, durationOverride, *hud);
}

bool UQTutorialManagerComponent::IsHeldBack(const FQTutorialEntryDataTableRow& row, float lastShown) const
{
    // World time starts at 0, so an entry first shown then has a timestamp of 0: any timestamp from 0
    // on means shown, while never shown (lowest float) and reset (-1) do not.
    const bool bShown = lastShown >= 0.0f;
    if (!bShown) return false;
    if (row.m_showOnce) return true;
    // The bound is inclusive. With an interval of 30 and a last showing at 100, the entry is held
    // back up to and including 130 and free after that.
    return row.m_displayInterval > 0.0f && GetWorldTime() - lastShown <= row.m_displayInterval;
}

void UQTutorialManagerComponent::TryMessage(FName entryName, bool bForce, float durationOverride, AQHUD& hud)
{
    const FQTutorialEntryDataTableRow* row = FindEntryRow(m_messagesDataTable, entryName);
    if (!row)
    {
        UE_LOG(LogQTutorialManager, Log, "Couldn't find tutorial message with name: %s. Will try to find hint with this name.", *entryName.ToString());
        return;
    }
    // Settled at request time and stored in the queue entry, whereas the text is looked up again
    // when the entry is finally shown.
    const float duration = durationOverride > 0.0f ? durationOverride : row->m_duration;
    // Forcing skips the repeat rules and the queue. Messages already waiting stay queued and
    // follow once the forced one ends.
    if (bForce)
    {
        ClearCurrentMessage();
        DisplayMessage(entryName, *row, duration, hud);
        return;
    }
    if (IsHeldBack(*row, m_persistentData.GetMessageTimestamp(entryName)) || IsQueued(m_queuedMessages, entryName)) return;
    // A request for the message that is already current is neither shown again nor queued.
    if (m_currentMessageName.IsNone()) DisplayMessage(entryName, *row, duration, hud);
    else if (m_currentMessageName != entryName) m_queuedMessages.Add(FQTutorialQueueEntry{entryName, duration});
}

void UQTutorialManagerComponent::TryHint(FName entryName, bool bForce, float durationOverride, AQHUD& hud)
{
    const FQTutorialEntryDataTableRow* row = FindEntryRow(m_hintsDataTable, entryName);
    if (!row)
    {
        UE_LOG(LogQTutorialManager, Log, "Couldn't find tutorial hint with name: %s. ", *entryName.ToString());
        return;
    }
    // Forcing skips only these two tests. A forced hint still has to pass the ordering test below
    // and may end up in the queue.
    if (!bForce && (IsHeldBack(*row, m_persistentData.GetHintTimestamp(entryName)) || IsQueued(m_queuedHints, entryName))) return;
    const float duration = durationOverride > 0.0f ? durationOverride : row->m_duration;
    // one hint per frame, and never over the message of the same name
    if (m_currentMessageName == entryName || !m_queuedHints.IsEmpty() || m_lastHintTick == m_tickCount) m_queuedHints.Add(FQTutorialQueueEntry{entryName, duration});
    else DisplayHint(entryName, *row, duration, hud);
}

void UQTutorialManagerComponent::DisplayMessage(FName entryName, const FQTutorialEntryDataTableRow& row, float duration, AQHUD& hud)
{
    hud.ShowGenericMessage(FText::GetEmpty(), row.m_msgText, duration, 0);
    // The timestamp, name and duration belong together: the tick works out the end of the message
    // from all three.
    m_persistentData.SetMessageTimestamp(entryName, GetWorldTime());
    m_currentMessageName = entryName;
    m_currentMessageDuration = duration;
}

void UQTutorialManagerComponent::DisplayHint(FName entryName, const FQTutorialEntryDataTableRow& row, float duration, AQHUD& hud)
{
    hud.ShowToasterMessage(duration, FText::FromString("Hint"), row.m_msgText, FText::GetEmpty(), 0, 0, NAME_None);
    m_persistentData.SetHintTimestamp(entryName, GetWorldTime());
    // A second hint requested before the next tick finds the same tick number and is queued. The
    // initial value of all ones lets a hint through even before the first tick.
    m_lastHintTick = m_tickCount;
}

void UQTutorialManagerComponent::ClearCurrentMessage()
{
    m_currentMessageName = NAME_None;
    m_currentMessageDuration = -1.0f;
}

void UQTutorialManagerComponent::CloseMessage(FName entryName)
{
    if (!entryName.IsNone() && entryName == m_currentMessageName) ClearCurrentMessage();
}

void UQTutorialManagerComponent::ResetEntry(FName entryName)
{
    if (entryName.IsNone()) return;
    // Cleared before the timestamp is overwritten, since the tick measures the current message's
    // age from it: at time 50 a stamp of -1 would read as an age of 51 seconds.
    if (entryName == m_currentMessageName) ClearCurrentMessage();
    // Creates the entry in both arrays if it was not there, even when the name has a row in just
    // one table. Copies already queued are not removed.
    m_persistentData.SetMessageTimestamp(entryName, -1.0f);
    m_persistentData.SetHintTimestamp(entryName, -1.0f);
}

// ---------------------------------------------------------------------------------------------
// tick

void UQTutorialManagerComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!GetWorld() || IsOnServer()) return;
    // Counted up before the queues are drained, so a hint shown from the queue carries this tick's
    // number and holds back later requests in the same frame.
    ++m_tickCount;

    // A message shown at 10 with a duration of 5 ends on the first tick after 15. Ending it before
    // DrainQueues lets the next message follow in the same tick.
    if (!m_currentMessageName.IsNone() && GetWorldTime() - m_persistentData.GetMessageTimestamp(m_currentMessageName) > m_currentMessageDuration)
    {
        ClearCurrentMessage();
    }
    DrainQueues();

    m_nearbyEnemyCheckTimer += deltaTime;
    // A long frame leads to one check, not several, and the remainder is kept: a timer of 1.25
    // with an interval of 0.5 drops to 0.25 and the check runs once.
    if (m_nearbyEnemyCheckTimer < m_nearbyEnemyCheckInterval) return;
    while (m_nearbyEnemyCheckTimer >= m_nearbyEnemyCheckInterval) m_nearbyEnemyCheckTimer -= m_nearbyEnemyCheckInterval;
    CheckNearbyEnemies();
}

void UQTutorialManagerComponent::DrainQueues()
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    AQHUD* hud = controller ? controller->GetQHUD() : nullptr;
    // Without a HUD nothing is taken out, so the queues simply wait.
    if (!hud) return;

    if (m_currentMessageName.IsNone() && !m_queuedMessages.IsEmpty())
    {
        // Copied, because RemoveAt would leave a reference pointing at a removed element.
        const FQTutorialQueueEntry entry = m_queuedMessages[0];
        m_queuedMessages.RemoveAt(0);
        // the table may have been re-read from its source since the entry was queued
        if (const FQTutorialEntryDataTableRow* row = FindEntryRow(m_messagesDataTable, entry.m_entryName))
        {
            DisplayMessage(entry.m_entryName, *row, entry.m_duration, *hud);
        }
        else
        {
            UE_LOG(LogQTutorialManager, Warning, "UQTutorialManagerComponent: queued tutorial message %s has no row any more; dropped",
                   *entry.m_entryName.ToString());
        }
    }
    // Runs after the message step so that it sees a message shown just now. Only the front hint is
    // considered: while its own message is current, the hints behind it wait too.
    if (!m_queuedHints.IsEmpty() && m_queuedHints[0].m_entryName != m_currentMessageName)
    {
        const FQTutorialQueueEntry entry = m_queuedHints[0];
        m_queuedHints.RemoveAt(0);
        if (const FQTutorialEntryDataTableRow* row = FindEntryRow(m_hintsDataTable, entry.m_entryName))
        {
            DisplayHint(entry.m_entryName, *row, entry.m_duration, *hud);
        }
        else
        {
            UE_LOG(LogQTutorialManager, Warning, "UQTutorialManagerComponent: queued tutorial hint %s has no row any more; dropped",
                   *entry.m_entryName.ToString());
        }
    }
}

void UQTutorialManagerComponent::CheckNearbyEnemies()
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller || !controller->m_trackingAIComponent) return;
    TArray<TWeakObjectPtr<AQPawnAI>> tracked;
    controller->m_trackingAIComponent->GetZombiesInRange(m_triggerAIHintsRadius, tracked, m_triggerAIHintsHeightLimit);
    TArray<AQPawnAI*> pawns;
    for (const TWeakObjectPtr<AQPawnAI>& entry : tracked)
    {
        // Pawns destroyed since they were tracked resolve to null and are dropped here, so the
        // loops below need no null test.
        if (AQPawnAI* pawn = entry.Get()) pawns.Add(pawn);
    }
    if (pawns.IsEmpty()) return;

    // The order of the requests matters: none is forced, so the first message allowed takes the
    // free slot and the later ones queue behind it.
    TriggerTutorialIfClient(MeleeCombatEntry, false, 0.0f);

    int32 counts[NumEnemyTypes] = {};
    bool bAnyDown = false;
    for (const AQPawnAI* pawn : pawns)
    {
        const int32 type = static_cast<int32>(pawn->GetEnemyType());
        // The range test guards the array index. A pawn with a type outside it still counts for
        // the melee and stumbled entries.
        if (type >= 0 && type < NumEnemyTypes) ++counts[type];
        bAnyDown = bAnyDown || pawn->IsDown();
    }
    if (bAnyDown) TriggerTutorialIfClient(StumbledEnemyEntry, false, 0.0f);

    static UEnum* const enemyTypeEnum = TEnumRegistration<QE_EnemyType>::Get();
    if (!enemyTypeEnum)
    {
        UE_LOG(LogQTutorialManager, Log, "Couldn't resolve AI Type enum as object");
        return;
    }
    for (int32 type = 0; type < NumEnemyTypes; ++type)
    {
        if (counts[type] <= 0) continue;
        const FString name = enemyTypeEnum->GetNameStringByValue(type);
        // QET_Walker loses its first four characters and requests EnemyTypeNearby_Walker and
        // NewEnemyTypeNearby_Walker. Several walkers still make one request per name, as only a
        // count above zero matters.
        const FString typeText = name.Len() > EnemyTypeNamePrefixLength ? name.Mid(EnemyTypeNamePrefixLength) : FString();
        TriggerTutorialIfClient(FName(*(FString(EnemyTypeNearbyPrefix) + typeText)), false, 0.0f);
        TriggerTutorialIfClient(FName(*(FString(NewEnemyTypeNearbyPrefix) + typeText)), false, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// registration and the request delegates

void UQTutorialManagerComponent::OnRegister()
{
    Super::OnRegister();
    m_nearbyEnemyCheckTimer = m_nearbyEnemyCheckInterval;  // the first check runs on the first tick
    s_tutorialRequestDelegate.Unbind();
    s_tutorialRequestDelegate.BindUObject(this, &UQTutorialManagerComponent::OnTutorialRequested);
    s_interactionUsedDelegate.Unbind();
    s_interactionUsedDelegate.BindUObject(this, &UQTutorialManagerComponent::OnInteractionUsed);
}

void UQTutorialManagerComponent::OnUnregister()
{
    Super::OnUnregister();
    if (s_tutorialRequestDelegate.IsBound()) s_tutorialRequestDelegate.Unbind();
    if (s_interactionUsedDelegate.IsBound()) s_interactionUsedDelegate.Unbind();
}

void UQTutorialManagerComponent::OnTutorialRequested(FName entryName)
{
    if (!entryName.IsNone()) TriggerTutorialIfClient(entryName, false, 0.0f);
}

void UQTutorialManagerComponent::OnInteractionUsed(QE_InteractionType type, FName customEntryName)
{
    // A custom name is taken as it is, while a type's own name gets a suffix: QICT_PickUp requests
    // PickUpUsed, a different entry from the PickUp one.
    const FName entryName = !customEntryName.IsNone() ? customEntryName : FName(*(GetTutorialNameForInteractionType(type).ToString() + "Used"));
    if (!IsOnServer()) TriggerTutorial(entryName, false, 0.0f);
}
