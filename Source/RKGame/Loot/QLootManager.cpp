#include "Loot/QLootManager.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Loot/DynamicLootRepArray.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQLootManager, "/Script/RKGame", CLASS_None)

UQLootManager* UQLootManager::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_lootManager : nullptr;
}

// The per-position loot definitions come with the loot positions; there is nothing to forget yet.
void UQLootManager::Logout(AController* controller) {}

int32 UQLootManager::AddDynamicLoot(const FQDynamicLootPosition& position, const FQLootDefinition& definition)
{
    const UWorld* world = GetWorld();
    if (!world || world->IsNetMode(NM_Client))
    {
        UE_LOG(LogQInventory, Warning, "UQLootManager::AddDynamicLoot: not called on server!");
        return -1;
    }
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState) return -1;
    FQDynamicLootPositionItem& item = gameState->m_dynamicLoot.m_items[gameState->m_dynamicLoot.m_items.AddDefaulted()];
    item.m_dynamicLootID = m_nextDynamicLootID++;
    item.m_positionData = position;
    item.m_lootDefinition = definition;
    item.m_remainingLifetime = position.m_removalTimeout;
    gameState->m_dynamicLoot.MarkItemDirty(item);
    return item.m_dynamicLootID;
}

const FQDynamicLootPositionItem* UQLootManager::FindDynamicLoot(int32 lootID) const
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return nullptr;
    for (const FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
        if (item.m_dynamicLootID == lootID) return &item;
    return nullptr;
}
