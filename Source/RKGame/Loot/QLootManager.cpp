#include "Loot/QLootManager.h"

#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "Inventory/QItemRandomizer.h"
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

// ---------------------------------------------------------------------------------------------
// table evaluation
// ---------------------------------------------------------------------------------------------
bool UQLootManager::EvaluateLootDatatableAsync(const TAssetPtr<UQDataTable>& table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback)
{
    if (UQDataTable* loaded = table.Get())
    {
        m_referencedLootTables.AddUnique(loaded);
        params.m_worldContextObject = this;
        EvaluateLootDatatable(loaded, std::move(params), std::move(callback));
        return true;
    }
    if (table.IsNull())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::EvaluateLootDatatableAsync requested with no datatable specified");
        return false;
    }
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    const FStringAssetReference reference = table.ToStringReference();
    const bool requested =
        streamer && streamer->RequestAsyncLoad(
                        reference,
                        FQContentStreamerDelegate::CreateWeakLambda(this,
                                                                    [this, table, params, callback, reference](bool, const TArray<FStringAssetReference>&,
                                                                                                               const TArray<UObject*>&) {
                                                                        if (table.Get())
                                                                        {
                                                                            EvaluateLootDatatableAsync(table, params, callback);
                                                                            return;
                                                                        }
                                                                        UE_LOG(LogQLoot, Error, "UQLootManager::OnLootDatatableLoaded: Unable to load datatable %s",
                                                                               *reference.ToString());
                                                                    }),
                        "UQLootManager::EvaluateLootDatatableAsync");
    if (!requested) UE_LOG(LogQLoot, Error, "UQLootManager::OnLootDatatableLoaded: Unable to load datatable %s", *reference.ToString());
    return requested;
}

void UQLootManager::EvaluateLootDatatable(UQDataTable* table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback)
{
    FQLootDefinition definition;
    if (UQItemRandomizer::IsRandomizerTable(table))
        UQItemRandomizer::GetRandomizedItemData(table, params, definition, 0);
    else
        UE_LOG(LogQLoot, Error, "UQLootManager::EvaluateLootDatatable: unknown loot datatable: %s", *table->GetName());
    if (!definition.CheckIntegrity())
        UE_LOG(LogQLoot, Warning, "UQLootManager::EvaluateLootDatatable: the definition of %s names a class that is gone", *table->GetName());
    m_pendingAsyncDefinitions.Add(QPendingDefinitionResponse{std::move(callback), definition});
    // the answer comes at the next tick, never inside the caller's own call
    UWorld* world = GetWorld();
    if (!world)
    {
        FlushResponses();
        return;
    }
    if (!world->GetTimerManager().IsTimerActive(m_flushTimer))
        m_flushTimer = world->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this]() { FlushResponses(); }));
}

void UQLootManager::FlushResponses()
{
    // a callback may ask for more: those wait for the next flush
    TArray<QPendingDefinitionResponse> responses = std::move(m_pendingAsyncDefinitions);
    m_pendingAsyncDefinitions.Reset();
    for (QPendingDefinitionResponse& response : responses)
        if (response.m_callback.IsBound()) response.m_callback.Execute(response.m_definition);
}

void UQLootManager::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (UObject*& table : m_referencedLootTables) collector.AddReferencedObject(table, this);
}
