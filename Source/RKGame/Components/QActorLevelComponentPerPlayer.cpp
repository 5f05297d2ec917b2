/*
 * Works out and caches the level an actor shows to each player controller. Registration fills the
 * map for the controllers already in the world, and GetActorLevel fills in later ones when first
 * asked. An existing entry is never recomputed by the generate methods, so a change to the
 * relative level or the bounds shows only after a reset, and a change of one player's level only
 * after RefreshLevelForPlayer.
 */
#include "Components/QActorLevelComponentPerPlayer.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQActorLevelComponentPerPlayer, "/Script/RKGame", CLASS_None)

void UQActorLevelComponentPerPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_relativeLevel", &UQActorLevelComponentPerPlayer::m_relativeLevel, CPF_BlueprintVisible);
    c.Property("m_minimumLevel", &UQActorLevelComponentPerPlayer::m_minimumLevel, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_maximumLevel", &UQActorLevelComponentPerPlayer::m_maximumLevel, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

void UQActorLevelComponentPerPlayer::OnRegister()
{
    Super::OnRegister();
    GenerateLevelsForAllPlayers(false);
}

int32 UQActorLevelComponentPerPlayer::GetActorLevel(AQPlayerController* forPlayer) const
{
    if (!forPlayer) return 1;
    if (const int32* level = m_playerLevels.Find(forPlayer)) return *level;
    // made on demand: the map is a cache of what the rule gives
    const_cast<UQActorLevelComponentPerPlayer*>(this)->GenerateLevelForPlayer(forPlayer);
    const int32* level = m_playerLevels.Find(forPlayer);
    return level ? *level : 1;
}

void UQActorLevelComponentPerPlayer::GenerateLevelForPlayer(AQPlayerController* controller)
{
    if (m_playerLevels.Contains(controller)) return;
    int32 playerLevel = 1;
    if (controller)
    {
        const AQPlayerReplicationInfo* playerState = controller->GetQPRI();
        // No entry is stored while the player state is missing, so the next query tries again
        // instead of keeping a made-up level.
        if (!playerState) return;
        playerLevel = playerState->GetLevel();
    }
    // The order is offset, own bounds, then the game state's cap. Player level 10 with relative
    // level 3 gives 13; a maximum of 12 makes it 12, and a cap of 11 makes it 11.
    int32 level = FMath::Max(playerLevel + m_relativeLevel, 1);
    if (m_minimumLevel > 0 && level < m_minimumLevel) level = m_minimumLevel;
    if (m_maximumLevel > 0 && level > m_maximumLevel) level = m_maximumLevel;
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    const int32 cap = gameState ? gameState->m_maximumAILevel : 0;
    // the engine's clamp order: below 1 gives 1, otherwise the smaller of the level and the cap
    level = level < 1 ? 1 : FMath::Min(level, cap);
    m_playerLevels.Add(controller, level);
}

void UQActorLevelComponentPerPlayer::GenerateLevelsForAllPlayers(bool bReset)
{
    if (bReset) m_playerLevels.Reset();
    UWorld* world = GetWorld();
    if (!world) return;
    for (APlayerController* controller : world->GetPlayerControllers()) GenerateLevelForPlayer(Cast<AQPlayerController>(controller));
}

void UQActorLevelComponentPerPlayer::RefreshLevelForPlayer(AQPlayerController* controller)
{
    // The old entry must go first, since GenerateLevelForPlayer returns early when it finds one.
    m_playerLevels.Remove(controller);
    GenerateLevelForPlayer(controller);
}

void UQActorLevelComponentPerPlayer::RemoveLevelForPlayer(AQPlayerController* controller)
{
    m_playerLevels.Remove(controller);
}

int32 UQActorLevelComponentPerPlayer::FindLevelForPlayer(const AQPlayerController* controller) const
{
    const int32* level = m_playerLevels.Find(controller);
    return level ? *level : INDEX_NONE;
}
