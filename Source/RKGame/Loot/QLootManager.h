// UQLootManager: the game-wide loot bookkeeping (loot positions and the per-player loot at each). It
// lives on the game state; the game mode tells it when a player leaves.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationParams.h"

class AController;
class UQDataTable;
struct FQDynamicLootPosition;
struct FQLootRequestInfo;

DECLARE_DELEGATE_OneParam(FQLootDefinitionCreatedDelegate, const FQLootDefinition&);

class UQLootManager : public UActorComponent
{
    DECLARE_CLASS(UQLootManager, UActorComponent)

public:
    using Super::Super;

    // The loot manager of the world's game state; null without one.
    static UQLootManager* GetInstance(const UObject* worldContextObject);
    // Forgets the per-player loot of a leaving player.
    void Logout(AController* controller);

    // Server: one dynamic loot entry of the definition at the position, published in the game state's
    // dynamic loot; its loot id, or -1 (all bits set) when nothing was added (not on the server, no
    // game state).
    int32 AddDynamicLoot(const FQDynamicLootPosition& position, const FQLootDefinition& definition);
    // The entry of a loot id, or null.
    const struct FQDynamicLootPositionItem* FindDynamicLoot(int32 lootID) const;

    // Server: the loot of the position goes for every player. So far the positions are dynamic loot
    // (no level); a position it does not hold changes nothing. True when it cleared one.
    bool ClearLoot(const FQLootRequestInfo& lootID);
    // Server: the position's loot falls freely (physicalise) with the initial velocities, or stays put;
    // the change reaches the players with the position. True when it held the position.
    bool PhysicaliseLoot(const FQLootRequestInfo& lootID, bool physicalise, const FVector& initialVelocity, const FVector& initialAngularVelocity);
    // The dynamic loot entry a request names (no level), or null.
    const struct FQDynamicLootPositionItem* FindLoot(const FQLootRequestInfo& lootID) const;

    // Evaluates the table (loaded first when needed) with the parameters; the callback gets the
    // definition on the game thread at the next tick. An item-randomizer table fills the definition's
    // item; other tables leave it default, with an error. A table that names nothing or does not load
    // drops the request (the callback is never called); false when it was dropped at once.
    bool EvaluateLootDatatableAsync(const TAssetPtr<UQDataTable>& table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback);
    // Calls the callbacks of the finished evaluations, in the order they finished.
    void FlushResponses();

    void AddReferencedObjects(FReferenceCollector& collector) override;

private:
    // The evaluation itself (a loaded table).
    void EvaluateLootDatatable(UQDataTable* table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback);

    struct QPendingDefinitionResponse
    {
        FQLootDefinitionCreatedDelegate m_callback;
        FQLootDefinition m_definition;
    };

    int32 m_nextDynamicLootID = 0;
    TArray<QPendingDefinitionResponse> m_pendingAsyncDefinitions;
    TArray<UObject*> m_referencedLootTables;  // every evaluated table stays loaded
    FTimerHandle m_flushTimer;
};
