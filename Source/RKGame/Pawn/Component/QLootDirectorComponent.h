// UQLootDirectorComponent: sits on a player pawn and tells the loot pool evaluation what this player
// needs right now, as factors the evaluation multiplies into a row's weight: 1 means no particular
// need, more makes loot of that kind likelier. It keeps no game data: it reads the player through the
// pawn's IQLootDirectorQueryInterface and the loot lying near through the loot manager's
// IQLootQueryInterface, both connected when the component registers and dropped when their owners go.
//
// It is read on the game thread only: the loot manager asks it every question of a pool's rows when
// it dispatches the evaluation, and the worker reads the answers.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQLootDirector, Display, All);

class AActor;
class AQGameReplicationInfo;
class AQPawnPlayer;
class IQLootDirectorQueryInterface;
class IQLootQueryInterface;
class UQInventoryItem;
class UQLootManager;
struct FQLootItemInfo;

class UQLootDirectorComponent : public UActorComponent
{
    DECLARE_CLASS(UQLootDirectorComponent, UActorComponent)

public:
    explicit UQLootDirectorComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- need factors (1 when there is no query interface, except GetEquippedNeed: 0) -----------
    // Low ammunition of the type (an ammunition item's m_itemName), counting what lies within
    // m_maxRangeToSearchForSimilarItems of forLocation (the zero vector: nothing near is counted).
    float GetAmmoNeed(const FVector& forLocation, const FName& ammoTypeName) const;
    // Low or critical health, unless a health pack is carried or lies near forLocation.
    float GetHealthNeed(FVector forLocation) const;
    float GetEquippedNeed(FName inventoryItemName) const;
    // ofRarity: an EQLootRarity.
    float GetItemCarriedNeed(FName inventoryItemName, uint8 ofRarity) const;
    float GetPlayerClassNeed(FName className) const;
    // The owning player pawn's "LootRarityLuckModifier" attribute; 1 when it has none.
    float GetLuckNeed() const;

    // ---- questions of the exclude conditions -------------------------------------------------
    bool HasItem(FName inventoryItemName, uint8 ofRarity) const;
    // False (a warning) for the None name and without a query interface.
    bool IsPlayerClass(FName className) const;

    // ---- the player ----------------------------------------------------------------------------
    // The owning player pawn's level for its controller. 0, with an error, when the owner is no player
    // pawn (content may place a director elsewhere), so an evaluation never stops the server.
    int32 GetPlayerLevel() const;
    // Installs the player's query interface [opt] and takes its health-pack class (a warning when it
    // has none); null only clears the interface.
    void SetQueryInterface(IQLootDirectorQueryInterface* queryInterface);
    IQLootDirectorQueryInterface* GetQueryInterface() const { return m_queryInterface; }
    IQLootQueryInterface* GetLootQueryInterface() const { return m_lootQueryInterface; }

    // ---- what lies near (0 for the zero vector, a radius below 0.0001 or no loot query) --------
    // The item counts of the ammunition items of that type near the location.
    int32 GetAmmoCountInRange(const FVector& location, FName ammoTypeName) const;
    // The number of health-pack entries near the location, whatever their counts.
    int32 GetNumHealthPacksInRange(const FVector& location) const;

    // UActorComponent: connects the player's query interface (a player pawn owner, whose attribute
    // component gets the luck attribute, neutral 1) and the loot manager's, now or once the game state
    // announces itself.
    void OnRegister() override;
    void OnUnregister() override;

    // ---- settings -------------------------------------------------------------------------------
    float m_maxRangeToSearchForSimilarItems = 500.0f;  // units; below 0.0001 nothing near is searched
    float m_lowHealthPct = 0.5f;                        // of maximum health; below it health is low
    float m_criticalHealthPct = 0.1f;                   // below it health is critical
    float m_lowAmmoPct = 0.2f;                          // of the maximum; below it ammunition is low
    float m_lowHealthNeedModifier = 2.0f;
    float m_criticalHealthNeedModifier = 10.0f;
    float m_equippedNeedModifier = 20.0f;
    float m_lowAmmoNeedModifier = 50.0f;
    float m_playerClassNeedModifier = 5.0f;
    float m_blueprintCarriedNeedModifier = 0.0f;

    // The health-pack item class, copied from the query interface (transient).
    TSubclassOf<UQInventoryItem> m_healthInventoryBlueprint;

    static const FName LuckAttribute;  // "LootRarityLuckModifier"

private:
    // Bound to the announcement of a new game state; the announced object is not used.
    void OnGameReplicationInfoCreated(AQGameReplicationInfo* repInfo);
    // Bound to OnDestroyed of the loot manager's owner and of the query interface's pawn.
    void OnLootQueryInterfaceDestroyed(AActor* destroyedActor);
    void OnQueryInterfaceDestroyed(AActor* destroyedActor);
    // Takes the world's loot manager as the loot query when there is one; false otherwise.
    bool ConnectLootManager();
    void StopWaitingForGameState();
    // The loot manager's list near the location for the owning pawn's player.
    void GatherItemsInRange(const FVector& location, TArray<FQLootItemInfo>& r_items) const;

    IQLootDirectorQueryInterface* m_queryInterface = nullptr;  // the owner pawn's; cleared when it goes
    IQLootQueryInterface* m_lootQueryInterface = nullptr;      // the loot manager's; cleared when its owner goes
    TWeakObjectPtr<AActor> m_queryInterfaceOwner;              // whose OnDestroyed clears m_queryInterface
    TWeakObjectPtr<AActor> m_lootQueryInterfaceOwner;          // the game state that carries the manager
    FDelegateHandle m_gameStateCreatedHandle;                  // while waiting for the game state
};
