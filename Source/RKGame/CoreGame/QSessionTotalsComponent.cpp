#include "CoreGame/QSessionTotalsComponent.h"

#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQSessionTotalsComponent, "/Script/RKGame", CLASS_None)

UQSessionTotalsComponent* UQSessionTotalsComponent::Find(const UObject* worldContext)
{
    UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    return gameMode ? gameMode->FindComponentByClass<UQSessionTotalsComponent>() : nullptr;
}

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

void UQSessionTotalsComponent::CountDamageToPlayer(const UObject* worldContext, float healthLost)
{
    if (!FMath::IsFinite(healthLost) || healthLost <= 0.0f) return;
    if (UQSessionTotalsComponent* totals = Find(worldContext)) totals->m_damageToPlayers += healthLost;
}

FString UQSessionTotalsComponent::Describe() const
{
    return FString::Printf("players %d, AI spawned %d, AI killed %d, damage to players %lld", m_players, m_aiSpawned, m_aiKilled,
                           static_cast<long long>(m_damageToPlayers + 0.5));
}

void UQSessionTotalsComponent::EndPlay(EEndPlayReason::Type reason)
{
    if (!m_logged)
    {
        m_logged = true;
        UE_LOG(LogQTeamGame, Display, "Session totals: %s", *Describe());
    }
    Super::EndPlay(reason);
}
