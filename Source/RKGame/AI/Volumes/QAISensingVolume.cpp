/*
 * Keeps the list of players in the volume's box and passes changes in it on to the listening
 * target lists. UpdateOverlaps takes one snapshot of the pawns in the box, reports the newcomers
 * and then those who left. AddListener replays the present occupants to a list that joins late, so
 * that it need not wait for a change. Players and listeners are held by weak pointers, so the
 * loops check an entry before using it.
 */
#include "AI/Volumes/QAISensingVolume.h"

#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAISensingVolumeManager.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"

IMPLEMENT_CLASS(AQAISensingVolume, "/Script/RKGame", CLASS_None)

AQAISensingVolume::AQAISensingVolume(const FObjectInitializer& init) : Super(init)
{
    bNotForClientOrServer = false;
}

void AQAISensingVolume::PostInitializeComponents()
{
    UQAISensingVolumeManager::RegisterVolume(this);
    Super::PostInitializeComponents();
}

void AQAISensingVolume::Destroyed()
{
    UQAISensingVolumeManager::UnregisterVolume(this);
    Super::Destroyed();
}

void AQAISensingVolume::Serialize(FArchive& ar)
{
    // Cleared before the base class runs so that a save writes false, and again afterwards because
    // a load may bring back a stored true.
    bNotForClientOrServer = false;
    Super::Serialize(ar);
    bNotForClientOrServer = false;
}

// Listeners are told even if the player is already in the list; AddUnique merely keeps a repeated
// call from storing the player twice. UpdateOverlaps avoids the repeat by checking the list first.
void AQAISensingVolume::NotifyPlayerEntered(AActor* player)
{
    checkf(player, "player");
    FQSensingVolumeEvent event;
    event.m_eventType = QSVE_Entered;
    NotifyListeners(player, event);
    m_playersInside.AddUnique(TWeakObjectPtr<AActor>(player));
}

void AQAISensingVolume::NotifyPlayerLeft(AActor* player)
{
    checkf(player, "player");
    FQSensingVolumeEvent event;
    event.m_eventType = QSVE_Left;
    NotifyListeners(player, event);
    m_playersInside.Remove(TWeakObjectPtr<AActor>(player));
}

void AQAISensingVolume::NotifyListeners(AActor* actor, const FQSensingVolumeEvent& event)
{
    if (!actor) return;
    // a copy: creating a record may end in a listener's own bookkeeping
    const TArray<TWeakObjectPtr<UQAITargetListComponent>> listeners = m_listeners;
    for (const TWeakObjectPtr<UQAITargetListComponent>& entry : listeners)
    {
        UQAITargetListComponent* targetList = entry.Get();
        // A listener that is gone is passed over but keeps its entry in m_listeners.
        if (!targetList) continue;
        // forced: a full list still hears of a player in the volume
        if (FQAITarget* target = targetList->GetAndCreateTarget(actor, true)) SetOverlapState(target, event);
    }
}

void AQAISensingVolume::SetOverlapState(FQAITarget* target, const FQSensingVolumeEvent& event)
{
    checkf(target, "target");
    // Set for leaving as well as entering, so a target known to be outside differs from one no
    // volume has reported on. Entered gives inside = true; any other event type gives false.
    target->m_hasSensingVolumeState = true;
    target->m_isInsideSensingVolume = event.m_eventType == QSVE_Entered;
    target->m_isAggroDirty = true;
}

void AQAISensingVolume::AddListener(UQAITargetListComponent* targetList)
{
    if (!targetList) return;
    m_listeners.Add(TWeakObjectPtr<UQAITargetListComponent>(targetList));
    FQSensingVolumeEvent event;
    event.m_eventType = QSVE_Entered;
    for (const TWeakObjectPtr<AActor>& entry : m_playersInside)
    {
        AActor* player = entry.Get();
        if (!player) continue;
        if (FQAITarget* target = targetList->GetAndCreateTarget(player, true)) SetOverlapState(target, event);
    }
}

// Removes every matching entry, so a list that was added twice is out after one call.
void AQAISensingVolume::RemoveListener(const UQAITargetListComponent* targetList)
{
    m_listeners.RemoveAll([targetList](const TWeakObjectPtr<UQAITargetListComponent>& entry) { return entry.Get() == targetList; });
}

void AQAISensingVolume::UpdateOverlaps()
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Leaving here keeps the occupants as they are. Going on with an empty result would report
    // every player as having left.
    if (!gameState) return;
    TArray<AQPawn*> found;
    gameState->GetPawnsInBox(found, GetWorldBounds());
    NotifyNewOverlaps(found);
    NotifyEndedOverlaps(found);
}

// With A inside and A and B found, B alone is reported here; A is already listed. Pawns that are
// not player pawns are dropped by the cast.
void AQAISensingVolume::NotifyNewOverlaps(const TArray<AQPawn*>& found)
{
    for (AQPawn* pawn : found)
    {
        AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
        if (!player || player->IsPendingKill()) continue;
        if (m_playersInside.Contains(TWeakObjectPtr<AActor>(player))) continue;
        NotifyPlayerEntered(player);
    }
}

void AQAISensingVolume::NotifyEndedOverlaps(const TArray<AQPawn*>& found)
{
    // a player that is gone leaves without a word
    m_playersInside.RemoveAll([](const TWeakObjectPtr<AActor>& entry) { return entry.Get() == nullptr; });
    // a copy: leaving takes the player out of the list
    const TArray<TWeakObjectPtr<AActor>> inside = m_playersInside;
    for (const TWeakObjectPtr<AActor>& entry : inside)
    {
        AActor* player = entry.Get();
        if (!player) continue;
        // The casts bring the occupant to the element type of found. An occupant that is not a
        // player pawn becomes null and counts as having left, unless found itself holds a null.
        if (!found.Contains(static_cast<AQPawn*>(Cast<AQPawnPlayer>(player)))) NotifyPlayerLeft(player);
    }
}
