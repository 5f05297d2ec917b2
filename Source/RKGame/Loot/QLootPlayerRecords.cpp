/*
 * Keys a player by the net id of his player state when that is valid, and otherwise by his
 * controller alone.
 */
#include "Loot/QLootPlayerRecords.h"

#include "GameFramework/PlayerState.h"
#include "PlayerController/QPlayerController.h"

FQLootPlayerKey FQLootPlayerKey::Of(const AQPlayerController& player)
{
    FQLootPlayerKey key;
    const APlayerState* state = player.PlayerState;
    if (state && state->UniqueId.IsValid()) key.m_id = state->UniqueId;
    else key.m_controller = const_cast<AQPlayerController*>(&player);
    return key;
}
