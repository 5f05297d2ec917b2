#include "Loot/QLootManager.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(UQLootManager, "/Script/RKGame", CLASS_None)

UQLootManager* UQLootManager::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_lootManager : nullptr;
}

// The per-position loot definitions come with the loot positions; there is nothing to forget yet.
void UQLootManager::Logout(AController* controller) {}
