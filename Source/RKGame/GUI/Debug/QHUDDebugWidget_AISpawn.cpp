/*
 * Forwards the debug switch through a weakly held controller and returns a copy of the text lines
 * stored on it.
 */
#include "GUI/Debug/QHUDDebugWidget_AISpawn.h"

#include "PlayerController/QPlayerController.h"

void QHUDDebugWidget_AISpawn::SetSpawnDirectorDebuggingEnabled(bool enabled)
{
    AQPlayerController* owner = m_owner.Get();
    if (!owner) return;
    // Holds the last requested state, not a server confirmation; without an owner it stays
    // unchanged.
    m_enabled = enabled;
    owner->ServerSetSpawnDirectorDebuggingEnabled(enabled);
}

TArray<FString> QHUDDebugWidget_AISpawn::GetLines() const
{
    const AQPlayerController* owner = m_owner.Get();
    return owner ? owner->m_spawnDirectorDebugData : TArray<FString>();
}
