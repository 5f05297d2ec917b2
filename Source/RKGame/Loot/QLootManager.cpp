#include "Loot/QLootManager.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootRequestInfo.h"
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

const FQDynamicLootPositionItem* UQLootManager::FindLoot(const FQLootRequestInfo& lootID) const
{
    return lootID.m_level ? nullptr : FindDynamicLoot(lootID.m_positionID);
}

namespace
{
// the game state's dynamic loot on the server; null elsewhere
FDynamicLootRepArray* ServerDynamicLoot(const UQLootManager& manager, const char* call)
{
    const UWorld* world = manager.GetWorld();
    if (!world || world->IsNetMode(NM_Client))
    {
        UE_LOG(LogQLoot, Warning, "UQLootManager::%s: not called on server!", call);
        return nullptr;
    }
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    return gameState ? &gameState->m_dynamicLoot : nullptr;
}
}

bool UQLootManager::ClearLoot(const FQLootRequestInfo& lootID)
{
    FDynamicLootRepArray* loot = ServerDynamicLoot(*this, "ClearLoot");
    if (!loot || lootID.m_level) return false;
    for (int32 index = 0; index < loot->m_items.Num(); ++index)
    {
        if (loot->m_items[index].m_dynamicLootID != lootID.m_positionID) continue;
        loot->m_items.RemoveAt(index);
        loot->MarkArrayDirty();
        return true;
    }
    return false;
}

bool UQLootManager::PhysicaliseLoot(const FQLootRequestInfo& lootID, bool physicalise, const FVector& initialVelocity,
                                    const FVector& initialAngularVelocity)
{
    FDynamicLootRepArray* loot = ServerDynamicLoot(*this, "PhysicaliseLoot");
    if (!loot || lootID.m_level) return false;
    for (FQDynamicLootPositionItem& item : loot->m_items)
    {
        if (item.m_dynamicLootID != lootID.m_positionID) continue;
        item.m_positionData.m_simulatePhysics = physicalise;
        item.m_positionData.m_initialVelocity = physicalise ? initialVelocity : FVector::ZeroVector;
        item.m_positionData.m_initialAngularVelocity = physicalise ? initialAngularVelocity : FVector::ZeroVector;
        loot->MarkItemDirty(item);
        return true;
    }
    return false;
}
