// AQLootContainer: a placed container (a cupboard, a crate) with several loot slots, one per loot
// transform. For each player it evaluates its loot spawner table once and spreads the definitions
// over its slots at random; every slot is a placed loot position of its level. The loot manager asks
// it on the server; a reset of its surroundings drops every player's loot. A player's loot is kept by
// his unique net id: one who takes from the shelf, leaves and rejoins finds what he left, not a new roll.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/Actor.h"
#include "Loot/QInterface_ManagedLoot.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootPlayerRecords.h"

#include <functional>

class AQLootContainer;
class UQDataTable;
class UStaticMeshComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnLootContainerEmptied, AQLootContainer*, container, AQPlayerController*, byPlayer);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnLootContainerAvailable, AQLootContainer*, container);

class AQLootContainer : public AActor, public IQInterface_ManagedLoot
{
    DECLARE_CLASS(AQLootContainer, AActor)

public:
    // Gets the player's definitions, or null when there are none.
    using FDefinitionsCallback = std::function<void(const TArray<FQLootDefinition>*)>;

    explicit AQLootContainer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Binds PerformReset to the reset-gameplay component; counts the level's slots of this container
    // when nothing set their number.
    void PostInitializeComponents() override;

    // The world transforms of the component's sockets that exist, in the order named.
    void CreateLootTransforms(UStaticMeshComponent* forComponent, const TArray<FString>& socketNames);
    // Switches every slot's loot for all players and raises OnLootAvailable; the same value does nothing.
    void SetLootAvailability(bool isAvailable);
    // Forgets every player's loot (waiting requests are dropped unanswered) and resets the slots.
    void PerformReset();

    // ---- script events ----
    virtual bool ShouldCreateLoot() { return false; }
    // The loot spawner table's path; empty: no loot.
    virtual FStringAssetReference GetLootSpawner() { return FStringAssetReference(); }
    virtual USceneComponent* GetLootAttachComponentEvent() const { return nullptr; }
    // Raised after each spawner evaluation with the number of slots that got loot.
    virtual void OnLootEvaluatedForPlayer(AQPlayerController* forPlayer, int32 numLootsGenerated) {}

    // ---- managed loot ----
    void CollectLootPositions(TArray<FQManagedLootPosition>& r_positions) override;
    void GenerateLootDefinition(AQPlayerController* player, int32 localIndex, const FQLootDefinitionCreatedDelegate& callback) override;
    USceneComponent* GetLootAttachComponent() const override { return GetLootAttachComponentEvent(); }
    void OnLootDefinitionCleared(int32 localIndex, AQPlayerController* player) override;
    bool ShouldResetLootOnPickup() const override { return false; }

    // The player's definitions through the callback: at once when known, after the spawner's run
    // otherwise (requests during the run are answered in order).
    void RequestPlayerDefinitions(AQPlayerController* player, FDefinitionsCallback callback);
    int32 GetMaxLootDefinitions() const { return m_maxLootDefinitions; }
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // A spawner's run that has not answered after this long (its table never loaded) is given up:
    // its requests get no definitions and the next one starts a new run (s).
    float m_spawnerRunTimeout = 30.0f;

    EQLootRarity m_lootRarity = QLR_Common;
    FQOnLootContainerEmptied OnLootContainerEmptied;
    FQOnLootContainerAvailable OnLootAvailable;
    TArray<FTransform> m_lootTransforms;  // world space
    bool m_isLootAvailable = true;

    struct FPlayerLoot
    {
        TArray<FQLootDefinition> m_definitions;  // one per slot once generated
        TArray<FDefinitionsCallback> m_pendingCallbacks;
        bool m_generated = false;
        float m_startTime = 0.0f;  // world seconds the spawner's run began
        TWeakObjectPtr<AQPlayerController> m_controller;  // the player's current controller
    };
    static constexpr int32 MaxPlayerRecords = QMaxLootPlayerRecords;
    const FPlayerLoot* FindPlayerLoot(const AQPlayerController* player) const { return m_playerLoot.Find(player); }
    // How many players' records the shelf holds (those of players who left included).
    int32 GetNumPlayerRecords() const { return m_playerLoot.Num(); }

private:
    // The spawner's run for the record of that key is in: spread over the slots, waiting requests
    // answered; reported for the record's current controller, else for the controller that asked.
    void OnLootSpawnerEvaluated(const TArray<FQLootDefinition>& definitions, const FQLootPlayerKey& key, AQPlayerController* asked);
    static void OnPlayerDefinitionsGenerated(const AQLootContainer* container, const TArray<FQLootDefinition>* definitions, int32 localIndex,
                                             const FQLootDefinitionCreatedDelegate& callback);

    TQLootPlayerRecords<FPlayerLoot> m_playerLoot;
    int32 m_maxLootDefinitions = -1;  // slots; -1 until known
    TAssetPtr<UQDataTable> m_lootSpawnerDataTable;  // the last GetLootSpawner answer
};
