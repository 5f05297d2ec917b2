/*
 * Keeps running totals for a session on the game mode's component and logs them as one line of
 * text. The static counters take any world object, reach the component through Find and do nothing
 * where there is none, so callers need no check of their own. BeginPlay may start a timer for
 * interim lines; EndPlay stops it and writes the final one.
 */
#include "CoreGame/QSessionTotalsComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQSessionTotalsComponent, "/Script/RKGame", CLASS_None)

UQSessionTotalsComponent* UQSessionTotalsComponent::Find(const UObject* worldContext)
{
    // Every step tolerates null. Clients have no game mode, so counting takes effect only where
    // the server's game mode lives.
    UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    return gameMode ? gameMode->FindComponentByClass<UQSessionTotalsComponent>() : nullptr;
}

// Joins with the ids A, A and twice an empty id make three players: one for A and two without an
// id.
void UQSessionTotalsComponent::CountPlayer(const UObject* worldContext, const FString& uniqueId)
{
    UQSessionTotalsComponent* totals = Find(worldContext);
    if (!totals) return;
    // a player counts once however often he joins; one without an id counts each time
    if (!uniqueId.IsEmpty())
    {
        if (totals->m_playersSeen.Contains(uniqueId)) return;
        totals->m_playersSeen.Add(uniqueId);
    }
    ++totals->m_players;
}

void UQSessionTotalsComponent::CountAISpawned(const UObject* worldContext)
{
    if (UQSessionTotalsComponent* totals = Find(worldContext)) ++totals->m_aiSpawned;
}

void UQSessionTotalsComponent::CountAIKilled(const UObject* worldContext)
{
    if (UQSessionTotalsComponent* totals = Find(worldContext)) ++totals->m_aiKilled;
}

void UQSessionTotalsComponent::CountLootDropped(const UObject* worldContext)
{
    if (UQSessionTotalsComponent* totals = Find(worldContext)) ++totals->m_lootDropped;
}

void UQSessionTotalsComponent::CountDamageToPlayer(const UObject* worldContext, float healthLost)
{
    // A single NaN or infinity would spoil the running sum for good, and a negative value would
    // lower it.
    if (!FMath::IsFinite(healthLost) || healthLost <= 0.0f) return;
    if (UQSessionTotalsComponent* totals = Find(worldContext)) totals->m_damageToPlayers += healthLost;
}

void UQSessionTotalsComponent::CountAIShotsFired(const UObject* worldContext, int32 shots)
{
    if (shots <= 0) return;
    if (UQSessionTotalsComponent* totals = Find(worldContext)) totals->m_aiShotsFired += shots;
}

// Splits damage by the attacker's enemy type: human types count as fighters, all others as
// walkers. It leaves m_damageToPlayers alone, which only CountDamageToPlayer raises.
void UQSessionTotalsComponent::CountDamageByAI(const UObject* worldContext, const AQPawnAI* attacker, float healthLost)
{
    if (!attacker || !FMath::IsFinite(healthLost) || healthLost <= 0.0f) return;
    UQSessionTotalsComponent* totals = Find(worldContext);
    if (!totals) return;
    if (AQPawnAI::IsHumanEnemyType(attacker->GetEnemyType()))
        totals->m_damageByFighters += healthLost;
    else
        totals->m_damageByWalkers += healthLost;
}

FString UQSessionTotalsComponent::Describe() const
{
    // Adding 0.5 before truncating rounds to the nearest whole number, 12.4 to 12 and 12.5 to 13.
    // That works only for values of zero or more, which the counters' guards ensure.
    const auto whole = [](double value) { return static_cast<long long>(value + 0.5); };
    return FString::Printf("players %d, AI spawned %d, AI killed %d, damage to players %lld, AI shots fired %d, damage by walkers %lld, "
                           "damage by fighters %lld, loot dropped %d",
                           m_players, m_aiSpawned, m_aiKilled, whole(m_damageToPlayers), m_aiShotsFired, whole(m_damageByWalkers),
                           whole(m_damageByFighters), m_lootDropped);
}

void UQSessionTotalsComponent::BeginPlay()
{
    Super::BeginPlay();
    float interval = 0.0f;
    // An interval of 60 logs every 60 seconds and 0 turns the interim lines off; a negative or
    // absent value keeps the member's own setting.
    if (FParse::Value(FCommandLine::Get(), "-SessionTotalsInterval=", interval) && interval >= 0.0f) m_progressInterval = interval;
    UWorld* world = GetWorld();
    if (world && m_progressInterval > 0.0f)
        world->GetTimerManager().SetTimer(m_progressTimer, this, &UQSessionTotalsComponent::LogProgress, m_progressInterval, true);
}

void UQSessionTotalsComponent::LogProgress()
{
    const UWorld* world = GetWorld();
    UE_LOG(LogQTeamGame, Log, "Session totals so far at %.0f s: %s", world ? world->GetTimeSeconds() : 0.0, *Describe());
}

void UQSessionTotalsComponent::EndPlay(EEndPlayReason::Type reason)
{
    // Stopped first so that no interim line can follow the final totals.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_progressTimer);
    // The flag keeps the final line to one per component, even if EndPlay runs again.
    if (!m_logged)
    {
        m_logged = true;
        UE_LOG(LogQTeamGame, Display, "Session totals: %s", *Describe());
    }
    Super::EndPlay(reason);
}
