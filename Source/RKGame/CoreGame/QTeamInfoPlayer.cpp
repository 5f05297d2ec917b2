/*
 * Recounts a player team on a repeating 0.2 second timer by comparing each player state's team
 * index with its own, which overwrites the count that AddPlayer and RemovePlayer keep.
 */
#include "CoreGame/QTeamInfoPlayer.h"

#include "CoreGame/QGameReplicationInfo_Coop.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(AQTeamInfoPlayer, "/Script/RKGame", CLASS_None)

void AQTeamInfoPlayer::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    UWorld* world = GetWorld();
    if (!world) return;
    // the timer lives as long as this actor: the weak binding drops it with the actor
    FTimerHandle handle;
    world->GetTimerManager().SetTimer(handle, FTimerDelegate::CreateWeakLambda(this, [this]() { UpdateTeamSize(); }), TeamSizeUpdatePeriod, true);
}

void AQTeamInfoPlayer::UpdateTeamSize()
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo_Coop* gameState = world ? Cast<AQGameReplicationInfo_Coop>(world->GetGameState()) : nullptr;
    if (!gameState) return;
    m_size = 0;
    for (APlayerState* entry : gameState->PlayerArray)
    {
        // A null entry or one of another class stops at the check, so the co-op game state must
        // hold only AQPlayerReplicationInfo states.
        AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(entry);
        check(playerState);
        if (playerState->GetTeamIndex() == m_teamIndex) ++m_size;
    }
}
