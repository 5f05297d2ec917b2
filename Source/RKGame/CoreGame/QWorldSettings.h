// AQWorldSettings: the game's world settings, one per map, where a level names its data: the item table
// and the salvage inputs, the weapon power table, the achievements, challenges and rewards tables, the
// AI spawning and explosion tables, collectibles, the quest collection, the default theme, the
// spawn-visibility switches and the level's preload table. The soft references below come from the
// configuration ("Game") and the map and are loaded when the object is initialised; the pointers
// ending in "Ptr" hold what they loaded.
//
// It also computes what salvaging an item yields and finds the item row of a crafting recipe.
#pragma once

#include "CoreTypes/QThemeTag.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "GameFramework/QAkWorldSettings.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QItemRarity.h"
#include "Statistics/Achievements/QAchievementData.h"
#include "Statistics/Challenges/QChallengeData.h"
#include "Statistics/Rewards/QRewardsSystemData.h"

class UCurveFloat;
class UMaterialInterface;
class UQActorPoolSetup;
class UQContentPreloader;
class UQDataTable;
class UQGameplayAttributeComponent;
class UQQuestCollection;
struct FQItemDataTable;

class AQWorldSettings : public AQAkWorldSettings
{
    DECLARE_CLASS(AQWorldSettings, AQAkWorldSettings)

public:
    explicit AQWorldSettings(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Loads the soft references that are set (also on the class default object).
    void PostInitProperties() override;
    // Starts the level's content preloader when its preload table is in memory.
    void PostInitializeComponents() override;

    // ---- salvage and crafting --------------------------------------------------------------
    // Whether salvaging the item can yield anything: a resource amount of 1 or more or a chance above 0.
    bool CanBeSalvaged(FName itemName) const;
    // Appends what salvaging the item yields: the resources (amounts scaled by the salvage multiplier,
    // the attribute "SalvageEfficiencyModifier" of attributes when given, and the rarity and level
    // curves; rounded up), then, unless resourcesOnly, each item whose chance the draw meets. True when
    // anything can come of it.
    bool GetSalvagedItems(FName itemName, TArray<FQCraftingIngredient>& outIngredients, uint32 itemLevel, EQItemRarity itemRarity,
                          bool resourcesOnly, const UQGameplayAttributeComponent* attributes) const;
    // The first row (in table order) whose recipe path holds the name, in any letter case; null for an
    // empty name, without a table or without such a row.
    const FQItemDataTable* GetItemRowForRecipe(const FString& recipeName) const;
    UQDataTable* GetItemsDataTable() const { return m_itemsDataTablePtr; }

    // ---- tables other areas read -----------------------------------------------------------
    UQDataTable* GetWeaponPowerPointsDataTable() const { return m_weaponPowerPointsDataTablePtr; }
    UQDataTable* GetAISpawningDataTable() const { return m_aiSpawningDataTablePtr; }
    // The collectibles table of the context's world when its settings are ours; null otherwise.
    static UQDataTable* GetLevelCollectiblesDataTable(const UObject* worldContextObject);
    UQContentPreloader* GetContentPreloader() const { return m_contentPreloader; }

    // ---- loaded forms of the soft references (transient) -----------------------------------
    UQDataTable* m_weaponPowerPointsDataTablePtr = nullptr;
    UQDataTable* m_itemsDataTablePtr = nullptr;  // rows FQItemDataTable
    TSubclassOf<UObject> m_healthInventoryBlueprintPtr;  // resource item classes: UQInventoryItem kinds
    TSubclassOf<UObject> m_moneyInventoryBlueprintPtr;
    TSubclassOf<UObject> m_metalInventoryBlueprintPtr;
    TSubclassOf<UObject> m_chemicalsInventoryBlueprintPtr;
    TSubclassOf<UObject> m_electronicsInventoryBlueprintPtr;
    TSubclassOf<UObject> m_flammableInventoryBlueprintPtr;
    TSubclassOf<UObject> m_medicineInventoryBlueprintPtr;
    UCurveFloat* m_resourceRarityCurvePtr = nullptr;
    UCurveFloat* m_resourceLevelCurvePtr = nullptr;
    UMaterialInterface* m_movieRenderMaterialPtr = nullptr;

    // ---- edited with the map ---------------------------------------------------------------
    UQDataTable* m_levelCollectibles = nullptr;
    UQQuestCollection* m_levelQuestCollection = nullptr;
    // Pool setups (UQActorPoolSetup classes), loaded asynchronously by the actor pool manager and
    // merged in this order.
    TArray<TAssetSubclassOf<UQActorPoolSetup>> m_actorPoolSetup;
    UQDataTable* m_aiSpawningDataTablePtr = nullptr;
    UQDataTable* m_explosionsDataTablePtr = nullptr;
    float m_salvageMultiplier = 1.0f;  // config
    bool m_enableSpawnInvisiblyForSpawnPosition = false;
    bool m_enableSpawnInvisiblyForSpawnPositionScripted = false;
    bool m_enableSpawnInvisiblyForSpawnNest = false;
    EQThemeTag m_themeTagDefault = EQThemeTag::None;
    FQAchievementData m_achievementSystemData;
    FQChallengeData m_challengeSystemData;
    FQRewardsSystemData m_rewardsSystemData;
    UQDataTable* m_emberpactDataTable = nullptr;

    // ---- soft references (config and map) --------------------------------------------------
    FStringAssetReference m_weaponPowerPointsDataTable;
    FStringAssetReference m_itemsDataTable;
    FStringAssetReference m_healthInventoryBlueprint;
    FStringAssetReference m_moneyInventoryBlueprint;
    FStringAssetReference m_metalInventoryBlueprint;
    FStringAssetReference m_chemicalsInventoryBlueprint;
    FStringAssetReference m_electronicsInventoryBlueprint;
    FStringAssetReference m_flammableInventoryBlueprint;
    FStringAssetReference m_medicineInventoryBlueprint;
    FStringAssetReference m_resourceRarityCurve;  // salvage multiplier by item rarity
    FStringAssetReference m_resourceLevelCurve;   // salvage multiplier by item level
    FStringAssetReference m_movieRenderMaterial;
    TAssetPtr<UQDataTable> m_preloadAssetsDataTable;  // the level's preload table

private:
    const FQItemDataTable* FindItemRow(FName itemName) const;

    UQContentPreloader* m_contentPreloader = nullptr;  // transient: the level's preloader
};
