/*
 * Decides when the owning player controller reports to telemetry and collects the data through
 * QAnalytics. The snapshot timer first ticks every second until the player is ready, then
 * OnSnapshotTimer re-arms the same handle as a 30-second single shot. Deaths are reported from the
 * locally controlled side and skill unlocks from the side where the controller is remote, so the
 * two events have opposite ownership checks.
 */
#include "Analytics/QAnalyticsComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "AnalyticsGDS.h"
#include "Analytics/QAnalytics.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/QStatistics.h"
#include "Vehicle/QVehicle.h"

IMPLEMENT_CLASS(UQAnalyticsComponent, "/Script/RKGame", CLASS_None)

UQAnalyticsComponent::UQAnalyticsComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
}

void UQAnalyticsComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_analyticsPlayerSpawnTime", &UQAnalyticsComponent::m_analyticsPlayerSpawnTime, CPF_Transient);
}

void UQAnalyticsComponent::StartSnapshotTimer()
{
    UWorld* world = GetWorld();
    if (!world) return;
    FTimerManager& timers = world->GetTimerManager();
    // A running timer is left alone, so a repeated start does not push the next snapshot back. A
    // paused one does not count as running and is set anew.
    if (timers.TimerExists(m_snapshotTimerHandle) && !timers.IsTimerPaused(m_snapshotTimerHandle)) return;
    timers.SetTimer(m_snapshotTimerHandle, this, &UQAnalyticsComponent::OnSnapshotTimer, FirstSnapshotInterval, true, FirstSnapshotInterval);
}

void UQAnalyticsComponent::StopSnapshotTimer()
{
    UWorld* world = GetWorld();
    if (!world || !world->GetTimerManager().TimerExists(m_snapshotTimerHandle)) return;
    world->GetTimerManager().ClearTimer(m_snapshotTimerHandle);
}

void UQAnalyticsComponent::OnSnapshotTimer()
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller || !controller->Player) return;
    UWorld* world = GetWorld();
    if (!controller->IsLocalController())
    {
        // A remote controller will not become ready by waiting, so the timer is removed instead of
        // ticking on.
        if (world) world->GetTimerManager().ClearTimer(m_snapshotTimerHandle);
        return;
    }
    AQPawnPlayer* pawn = controller->GetQPawnPlayer();
    // While the one-second loop is active, returning here or below just waits for the next tick,
    // until the world, pawn, quest state, items and HUD are all ready.
    if (!world || !world->HasBegunPlay() || !pawn || !UQStatistics::GetInstance()->m_clientQuestStateReplicated) return;
    TArray<UQInventoryItem*> items;
    if (const AQInventory* inventory = pawn->GetInventory()) inventory->GetItems(items);
    const AQHUD* hud = controller->GetQHUD();
    if (items.IsEmpty() || !hud || !hud->IsLoadingCompleted()) return;

    FQAnalyticsPlayerInfo info;
    if (QAnalytics::FillPlayerInfo(pawn, info)) FAnalyticsGDS::Get().RecordPlayerSnapshot(QAnalytics::GetPlayerUniqueId64(pawn), info);
    // Setting the same handle replaces the one-second loop. The new timer does not loop; the next
    // shot is armed when this line is reached again.
    world->GetTimerManager().SetTimer(m_snapshotTimerHandle, this, &UQAnalyticsComponent::OnSnapshotTimer, SnapshotInterval, false);
}

void UQAnalyticsComponent::SendPlayerDiedEvent(float damage, APawn* killerPawn, const UDamageType* damageType)
{
    AQPlayerController* playerController = Cast<AQPlayerController>(GetOwner());
    checkf(playerController && playerController->IsLocalPlayerController(), "playerController->IsLocalPlayerController()");
    UWorld* world = GetWorld();
    if (!world || !world->HasBegunPlay()) return;

    const uint64 playerId = QAnalytics::GetLocalPlayerUniqueId64();
    FQAnalyticsDamageInfo damageInfo;
    // The CRC is 0 without a damage type, and also for a native one, because Crc32FromObject names
    // Blueprint classes only.
    damageInfo.m_damageTypeCrc = damageType ? QAnalytics::Crc32FromObject(damageType) : 0;
    damageInfo.m_damage = damage;
    const USceneComponent* killerRoot = killerPawn ? killerPawn->GetRootComponent() : nullptr;
    const FVector killerLocation = killerRoot ? killerRoot->GetComponentLocation() : FVector::ZeroVector;

    uint32 killerCrc = 0;
    uint64 killerId = 0;
    FQAnalyticsPlayerInfo killerInfo;
    const AQPawnPlayer* killerPlayer = Cast<AQPawnPlayer>(killerPawn);
    // A killer is described by the first branch that fits. A player pawn without a player state
    // fits none of them, and a null killer neither, so their CRC and id stay 0 and the record
    // stays fresh.
    if (const AQPlayerReplicationInfo* killerState = killerPlayer ? killerPlayer->GetQPRI() : nullptr)
    {
        killerCrc = QAnalytics::Crc32FromLowerCaseString(killerState->GetSelectedClassName().ToString());
        killerId = QAnalytics::GetPlayerUniqueId64(killerPlayer);
        QAnalytics::FillPlayerInfo(killerPlayer, killerInfo);  // a refused fill leaves it fresh
    }
    else if (const AQVehicle* vehicle = Cast<AQVehicle>(killerPawn))
    {
        // The driver's id and record come with the vehicles area's seats; a vehicle has no driver yet.
        killerCrc = QAnalytics::Crc32FromObject(vehicle);
    }
    else if (Cast<AQPawnAI>(killerPawn))
    {
        // TODO(AI): the CRC of the AI's character-data row name, once the AI controller keeps it.
        killerCrc = 0;
    }
    // Both values are world time in seconds: spawned at 120 and died at 185.5 gives 65.5. If the
    // spawn time was not set, it is 0 and the result is the age of the world.
    const float timeAlive = world->GetTimeSeconds() - m_analyticsPlayerSpawnTime;
    FAnalyticsGDS::Get().RecordPlayerDied(playerId, damageInfo, timeAlive, killerLocation, killerCrc, killerId, killerInfo);
}

void UQAnalyticsComponent::SendSkillUnlockedEvent(const FString& skillName)
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    AQPawnPlayer* pawn = controller ? controller->GetQPawnPlayer() : nullptr;
    // Returns for a local controller, so a player hosting the game does not report their own
    // unlocks.
    if (!controller || controller->IsLocalController() || !pawn) return;
    FQAnalyticsPlayerInfo info;
    if (QAnalytics::FillPlayerInfo(pawn, info))
    {
        FAnalyticsGDS::Get().RecordSkillUnlocked(QAnalytics::GetPlayerUniqueId64(pawn), info, QAnalytics::Crc32FromLowerCaseString(skillName));
    }
}
