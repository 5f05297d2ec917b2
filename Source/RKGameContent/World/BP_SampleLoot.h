// The sample map's placed loot.
//
// ABP_SampleLootPosition (/Game/Blueprints/World/BP_SampleLootPosition): a loot position whose table
// LP_SampleCrossing gives an axe or crossbow bolts to each player who comes near
// (LootPosition_Crossing).
// ABP_SampleLootShelf (/Game/Blueprints/World/BP_SampleLootShelf): a shelf (SM_SampleLootShelf) with
// three slots at its sockets "slot0" to "slot2", filled per player from the loot spawner table
// LS_SampleYardShelf (LootContainer_YardShelf in the streamed yard).
// ABP_SampleLootCrate (/Game/Blueprints/World/BP_SampleLootCrate): a crate with a simple loot
// container on table LP_SampleCrate; holding X at it loots it on the server for that player
// (LootCrate_Crossing). Each carries a reset-gameplay component: left alone, its loot comes back.
#pragma once

#include "Engine/Actor.h"
#include "Interaction/QInterface_Interact.h"
#include "Loot/QLootContainer.h"
#include "Loot/QLootPosition.h"

class UBoxComponent;
class UQInteractionComponent;
class UQResetGameplayComponent;
class UQSimpleLootContainerComponent;
class UStaticMeshComponent;

class ABP_SampleLootPosition : public AQLootPosition
{
    DECLARE_CLASS(ABP_SampleLootPosition, AQLootPosition)

public:
    explicit ABP_SampleLootPosition(const FObjectInitializer& init);
    bool ShouldCreateLoot() override { return true; }

    static constexpr const char* TablePath = "/Game/Generic/DataTables/Loot/LP_SampleCrossing.LP_SampleCrossing";
    UQResetGameplayComponent* m_reset = nullptr;
};

class ABP_SampleLootShelf : public AQLootContainer
{
    DECLARE_CLASS(ABP_SampleLootShelf, AQLootContainer)

public:
    explicit ABP_SampleLootShelf(const FObjectInitializer& init);
    // The slots are the mesh's sockets.
    void PostInitializeComponents() override;
    bool ShouldCreateLoot() override { return true; }
    FStringAssetReference GetLootSpawner() override { return FStringAssetReference(SpawnerPath); }

    static constexpr const char* SpawnerPath = "/Game/Generic/DataTables/Loot/LS_SampleYardShelf.LS_SampleYardShelf";
    static constexpr const char* MeshPath = "/Game/Meshes/World/SM_SampleLootShelf";
    UStaticMeshComponent* m_mesh = nullptr;
    UQResetGameplayComponent* m_reset = nullptr;
};

class ABP_SampleLootCrate : public AActor, public IQInterface_Interact
{
    DECLARE_CLASS(ABP_SampleLootCrate, AActor)

public:
    explicit ABP_SampleLootCrate(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override;
    void SetIsInteractionEnabled(bool isEnabled) override;
    // The reset of its surroundings empties the crate's records: the next looting evaluates anew.
    void ResetLoot();

    static constexpr const char* TablePath = "/Game/Generic/DataTables/Loot/LP_SampleCrate.LP_SampleCrate";
    static constexpr const char* MeshPath = "/Game/Meshes/World/SM_SampleCrate";
    UStaticMeshComponent* m_mesh = nullptr;
    UBoxComponent* m_interactionBox = nullptr;
    UQInteractionComponent* m_interactionComponent = nullptr;
    UQSimpleLootContainerComponent* m_lootContainer = nullptr;
    UQResetGameplayComponent* m_reset = nullptr;
};
