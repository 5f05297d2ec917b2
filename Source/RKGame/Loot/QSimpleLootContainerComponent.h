// UQSimpleLootContainerComponent: makes an actor a loot container whose content comes from one loot
// table (loot pool, item randomizer or loot spawner rows). The table is evaluated through the loot
// manager and the definitions kept; looting hands each definition to the looter's inventory, or, when
// the inventory cannot hold it, leaves it as a pickup above the container for that player alone.
//
// Two roads. The machine's own player (standalone, a listen server's host) is served as content
// expects: the player loot manager starts the evaluation when he comes near, for the first local
// player. A remote player is served on the server alone: his looting starts an evaluation for him with
// his own loot director, his definitions are kept apart from everybody else's, his items go into his
// inventory and his pickups become dynamic loot for him only. His record is kept by his unique net id,
// so a player who leaves and rejoins finds what he had (no second roll). A network client never
// evaluates: what a player gets is decided on the server.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Loot/QLootDefinition.h"

class AQInventory;
class AQPlayerController;
class UQDataTable;
class UQSimpleLootContainerComponent;

enum class EQLootEvaluationState : int32
{
    None = 0,  // not started
    Evaluating = 1,
    EvaluationSuceeded = 2,
    EvaluationFailed = 3,
};
DECLARE_ENUM(EQLootEvaluationState)

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnSimpleLootContainerChanged, UQSimpleLootContainerComponent*);

class UQSimpleLootContainerComponent : public UActorComponent
{
    DECLARE_CLASS(UQSimpleLootContainerComponent, UActorComponent)

public:
    explicit UQSimpleLootContainerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Gives the loot to the inventory, evaluating first when needed (the loot follows when it is done).
    void BeginLootingProcess(AQInventory* toInventory);
    // Back to the state before any evaluation, every player's included.
    void ResetContainer();
    // The table reference, resolved on its next use.
    void SetLootDatatable(TAssetPtr<UQDataTable> fromDataTable);

    // Starts an evaluation for the machine's own player (the player loot manager's pass).
    void BeginEvaluationProcess();
    // The evaluation itself; also the completion of the table's load.
    void EvaluateLoot();
    void OnLootDefinitionCreated(const FQLootDefinition& definition);
    void OnLootSpawnerEvaluated(const TArray<FQLootDefinition>& definitions);
    void OnLootEvaluationFinished();
    void GiveLoot();
    void SpawnDynamicPickup(const FQLootDefinition& definition);
    // "<state> : <n> definitions", for the debug drawing.
    FString GetStateString() const;

    // The state and definitions of a remote player's own evaluation (None and none before his first).
    EQLootEvaluationState GetPlayerEvaluationState(const AQPlayerController* player) const;
    const TArray<FQLootDefinition>* GetPlayerDefinitions(const AQPlayerController* player) const;

    void OnRegister() override;
    void OnUnregister() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    static FQOnSimpleLootContainerChanged OnSimpleLootContainerRegistered;
    static FQOnSimpleLootContainerChanged OnSimpleLootContainerUnregistered;

    // Where a pickup of an item the inventory cannot hold appears: this far above the owner, thrown up.
    static constexpr float PickupHeight = 64.0f;
    static constexpr float PickupLaunchSpeed = 512.0f;
    // Records of players who left stay for their rejoin until ResetContainer; past this many records the
    // oldest of the gone players' are dropped, so a long-running server's container does not grow.
    static constexpr int32 MaxPlayerRecords = 64;

    TAssetPtr<UQDataTable> m_lootDatatable;
    EQLootRarity m_lootRarity = QLR_Common;
    TArray<UObject*> m_loadedAssets;  // content fills it; emptied here
    TWeakObjectPtr<AQInventory> m_targetInventory;
    TArray<FQLootDefinition> m_lootDefinitions;
    EQLootEvaluationState m_evaluationState = EQLootEvaluationState::None;
    bool m_lootAvailable = true;  // set by the player loot manager from the availability it receives

    // How many players' records the container holds (those of players who left included).
    int32 GetNumPlayerRecords() const { return m_playerLoot.Num(); }

private:
    // Whose record: the player's unique net id; a player without one by his controller.
    struct FPlayerKey
    {
        FUniqueNetIdRepl m_id;
        TWeakObjectPtr<AQPlayerController> m_controller;  // set only without an id
        bool operator==(const FPlayerKey& other) const { return m_id == other.m_id && m_controller == other.m_controller; }
        friend uint32 GetTypeHash(const FPlayerKey& key) { return HashCombine(GetTypeHash(key.m_id), GetTypeHash(key.m_controller)); }
    };
    // A remote player's evaluation and loot on the server.
    struct FPlayerLoot
    {
        TArray<FQLootDefinition> m_definitions;
        EQLootEvaluationState m_state = EQLootEvaluationState::None;
        TWeakObjectPtr<AQInventory> m_targetInventory;
        TWeakObjectPtr<AQPlayerController> m_controller;  // the player's current controller (a rejoin's replaces it)
    };
    static FPlayerKey KeyOf(const AQPlayerController& player);
    const FPlayerLoot* FindPlayerLoot(const AQPlayerController* player) const;
    // The player's record, made when he has none (dropping gone players' records past MaxPlayerRecords).
    FPlayerLoot& FindOrAddPlayerLoot(AQPlayerController& player, FPlayerKey& outKey);
    // True when the inventory's player is served by his own record (a remote player on the server).
    bool IsServedPerPlayer(const AQPlayerController* player) const;
    void BeginLootingForPlayer(AQPlayerController& player, AQInventory& inventory);
    void EvaluateLootForPlayer(const FPlayerKey& key);
    void OnPlayerEvaluationFinished(const FPlayerKey& key, const TArray<FQLootDefinition>& definitions, bool replace);
    void FailPlayerEvaluation(FPlayerLoot& record);
    // Hands the definitions to the inventory; what it cannot hold becomes the player's pickup.
    void GiveLootTo(AQInventory& inventory, const TArray<FQLootDefinition>& definitions, AQPlayerController* player);
    void SetOwnerInteractionEnabled(bool enabled) const;
    void TellOwnerItNeedsResetting() const;
    // The owner's root location, (0, 0, 0) without one.
    FVector GetOwnerLocation() const;

    TMap<FPlayerKey, FPlayerLoot> m_playerLoot;
};
