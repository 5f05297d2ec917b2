/*
 * Turns the configured asset references of a map into loaded tables, classes and curves, and
 * answers salvage and recipe questions from them. PostInitProperties fills the loaded pointers,
 * and the later queries read only those, so a reference that was unset or of the wrong kind shows
 * up there as a null pointer. PostInitializeComponents may then start a content preloader owned by
 * the settings. The salvage and recipe methods are const and look rows up in the item table;
 * GetSalvagedItems also draws random numbers, so equal calls can give different results.
 */
#include "CoreGame/QWorldSettings.h"

#include "Actor/QActorPoolSetup.h"
#include "CoreGame/QContentPreloader.h"
#include "DataTable/QDataTable.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QItemDataTable.h"
#include "Materials/MaterialInterface.h"
#include "QuestSystem/QQuestCollection.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQWorldSettings, "/Script/RKGame", CLASS_Config)

namespace
{
// Loads synchronously and casts, so an unset path, a failed load and an asset of another type all
// come back as null.
template <typename T>
T* LoadAs(const FStringAssetReference& reference)
{
    if (!reference.IsValid()) return nullptr;
    return Cast<T>(reference.TryLoad());
}
}

AQWorldSettings::AQWorldSettings(const FObjectInitializer& init) : Super(init) {}

// The references carry CPF_Config and are read from the "Game" configuration, while the pointers
// loaded from them are transient and never saved. A new reference therefore needs both entries
// here and a load in PostInitProperties.
void AQWorldSettings::DeclareReflection(FClassBuilder& c)
{
    c.Config("Game");
    c.Property("m_weaponPowerPointsDataTablePtr", &AQWorldSettings::m_weaponPowerPointsDataTablePtr, CPF_Transient);
    c.Property("m_itemsDataTablePtr", &AQWorldSettings::m_itemsDataTablePtr, CPF_Transient);
    c.Property("m_healthInventoryBlueprintPtr", &AQWorldSettings::m_healthInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_moneyInventoryBlueprintPtr", &AQWorldSettings::m_moneyInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_metalInventoryBlueprintPtr", &AQWorldSettings::m_metalInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_chemicalsInventoryBlueprintPtr", &AQWorldSettings::m_chemicalsInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_electronicsInventoryBlueprintPtr", &AQWorldSettings::m_electronicsInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_flammableInventoryBlueprintPtr", &AQWorldSettings::m_flammableInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_medicineInventoryBlueprintPtr", &AQWorldSettings::m_medicineInventoryBlueprintPtr, CPF_Transient);
    c.Property("m_resourceRarityCurvePtr", &AQWorldSettings::m_resourceRarityCurvePtr, CPF_Transient);
    c.Property("m_resourceLevelCurvePtr", &AQWorldSettings::m_resourceLevelCurvePtr, CPF_Transient);
    c.Property("m_movieRenderMaterialPtr", &AQWorldSettings::m_movieRenderMaterialPtr, CPF_Transient);
    c.Property("m_levelCollectibles", &AQWorldSettings::m_levelCollectibles, CPF_Edit);
    c.Property("m_levelQuestCollection", &AQWorldSettings::m_levelQuestCollection, CPF_Edit);
    c.Property("m_actorPoolSetup", &AQWorldSettings::m_actorPoolSetup, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_aiSpawningDataTablePtr", &AQWorldSettings::m_aiSpawningDataTablePtr, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_explosionsDataTablePtr", &AQWorldSettings::m_explosionsDataTablePtr, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_salvageMultiplier", &AQWorldSettings::m_salvageMultiplier, CPF_Config);
    c.Property("m_enableSpawnInvisiblyForSpawnPosition", &AQWorldSettings::m_enableSpawnInvisiblyForSpawnPosition, CPF_Edit);
    c.Property("m_enableSpawnInvisiblyForSpawnPositionScripted", &AQWorldSettings::m_enableSpawnInvisiblyForSpawnPositionScripted, CPF_Edit);
    c.Property("m_enableSpawnInvisiblyForSpawnNest", &AQWorldSettings::m_enableSpawnInvisiblyForSpawnNest, CPF_Edit);
    c.Property("m_themeTagDefault", &AQWorldSettings::m_themeTagDefault, CPF_Edit);
    c.Property("m_achievementSystemData", &AQWorldSettings::m_achievementSystemData, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_challengeSystemData", &AQWorldSettings::m_challengeSystemData, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_rewardsSystemData", &AQWorldSettings::m_rewardsSystemData, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_emberpactDataTable", &AQWorldSettings::m_emberpactDataTable, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_weaponPowerPointsDataTable", &AQWorldSettings::m_weaponPowerPointsDataTable, CPF_Config | CPF_Edit);
    c.Property("m_itemsDataTable", &AQWorldSettings::m_itemsDataTable, CPF_Config | CPF_Edit);
    c.Property("m_healthInventoryBlueprint", &AQWorldSettings::m_healthInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_moneyInventoryBlueprint", &AQWorldSettings::m_moneyInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_metalInventoryBlueprint", &AQWorldSettings::m_metalInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_chemicalsInventoryBlueprint", &AQWorldSettings::m_chemicalsInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_electronicsInventoryBlueprint", &AQWorldSettings::m_electronicsInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_flammableInventoryBlueprint", &AQWorldSettings::m_flammableInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_medicineInventoryBlueprint", &AQWorldSettings::m_medicineInventoryBlueprint, CPF_Config | CPF_Edit);
    c.Property("m_resourceRarityCurve", &AQWorldSettings::m_resourceRarityCurve, CPF_Config | CPF_Edit);
    c.Property("m_resourceLevelCurve", &AQWorldSettings::m_resourceLevelCurve, CPF_Config | CPF_Edit);
    c.Property("m_movieRenderMaterial", &AQWorldSettings::m_movieRenderMaterial, CPF_Config | CPF_Edit);
    c.Property("m_preloadAssetsDataTable", &AQWorldSettings::m_preloadAssetsDataTable, CPF_Edit);
    // Registering the pointer as a property also keeps the preloader referenced for the garbage
    // collector.
    c.Property("m_contentPreloader", &AQWorldSettings::m_contentPreloader, CPF_Transient);
}

void AQWorldSettings::PostInitProperties()
{
    Super::PostInitProperties();
    // a reference that is not set leaves its pointer as it is; one of the wrong kind gives none
    if (m_weaponPowerPointsDataTable.IsValid()) m_weaponPowerPointsDataTablePtr = LoadAs<UQDataTable>(m_weaponPowerPointsDataTable);
    if (m_itemsDataTable.IsValid()) m_itemsDataTablePtr = LoadAs<UQDataTable>(m_itemsDataTable);
    // Pairs each reference with the pointer it fills, so a further resource class needs just one
    // more row here.
    const TPair<const FStringAssetReference*, TSubclassOf<UObject>*> resources[] = {
        {&m_healthInventoryBlueprint, &m_healthInventoryBlueprintPtr},
        {&m_moneyInventoryBlueprint, &m_moneyInventoryBlueprintPtr},
        {&m_metalInventoryBlueprint, &m_metalInventoryBlueprintPtr},
        {&m_chemicalsInventoryBlueprint, &m_chemicalsInventoryBlueprintPtr},
        {&m_electronicsInventoryBlueprint, &m_electronicsInventoryBlueprintPtr},
        {&m_flammableInventoryBlueprint, &m_flammableInventoryBlueprintPtr},
        {&m_medicineInventoryBlueprint, &m_medicineInventoryBlueprintPtr},
    };
    // Any class is accepted at this point, because the target is a TSubclassOf<UObject>. Whether
    // it is an inventory item class is tested in GetSalvagedItems, when it is used.
    for (const auto& [reference, loaded] : resources)
    {
        if (reference->IsValid()) *loaded = LoadAs<UClass>(*reference);
    }
    if (m_resourceRarityCurve.IsValid()) m_resourceRarityCurvePtr = LoadAs<UCurveFloat>(m_resourceRarityCurve);
    if (m_resourceLevelCurve.IsValid()) m_resourceLevelCurvePtr = LoadAs<UCurveFloat>(m_resourceLevelCurve);
    if (m_movieRenderMaterial.IsValid()) m_movieRenderMaterialPtr = LoadAs<UMaterialInterface>(m_movieRenderMaterial);
}

void AQWorldSettings::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // only a table already in memory is preloaded from; it is not loaded for this
    if (!m_preloadAssetsDataTable.ToStringReference().ResolveObject()) return;
    // The object was resolved just above, so this call fetches it from memory and does not block
    // on a disk load.
    UQDataTable* table = m_preloadAssetsDataTable.LoadSynchronous();
    if (!table)
    {
        UE_LOG(LogQContentPreloader, Error, "AQWorldSettings::PostInitProperties: Unable to load preloadAssetsDT %s", *m_preloadAssetsDataTable.ToString());
        return;
    }
    // The settings actor is the outer, which ties the preloader to this map's settings.
    m_contentPreloader = NewObject<UQContentPreloader>(this);
    check(m_contentPreloader);
    m_contentPreloader->StartPreloading(table);
}

// Precondition: the item table is loaded. There is no null test here, so callers test
// m_itemsDataTablePtr first, as both salvage methods do.
const FQItemDataTable* AQWorldSettings::FindItemRow(FName itemName) const
{
    return m_itemsDataTablePtr->FindRowOverride<FQItemDataTable>(itemName, FString(), true);
}

// Applies the same thresholds as GetSalvagedItems but leaves out the multiplier, the resource
// classes and the item paths. A change to what salvage can yield has to be made in both methods.
bool AQWorldSettings::CanBeSalvaged(FName itemName) const
{
    if (!m_itemsDataTablePtr)
    {
        UE_LOG(LogQInventory, Warning, "AQWorldSettings::CanBeSalvaged: no item data table");
        return false;
    }
    const FQItemDataTable* row = FindItemRow(itemName);
    if (!row) return false;
    return row->m_metal >= 1 || row->m_flammable >= 1 || row->m_electronics >= 1 || row->m_chemicals >= 1 || row->m_medicine >= 1 ||
           row->m_recipeSalvageChance > 0.0f || row->m_miscItem1Chance > 0.0f || row->m_miscItem2Chance > 0.0f;
}

// Builds one multiplier from the configured value, the attribute and the two curves, then turns
// each resource amount of the row into an ingredient and finally draws for the recipe and the two
// extra items. outIngredients is appended to and not cleared, so the caller's earlier entries
// stay. An item without a row, or a missing table, returns false and leaves the array alone.
bool AQWorldSettings::GetSalvagedItems(FName itemName, TArray<FQCraftingIngredient>& outIngredients, uint32 itemLevel, EQItemRarity itemRarity,
                                       bool resourcesOnly, const UQGameplayAttributeComponent* attributes) const
{
    if (!m_itemsDataTablePtr)
    {
        UE_LOG(LogQInventory, Warning, "AQWorldSettings::GetSalvagedItems: no item data table");
        return false;
    }
    const FQItemDataTable* row = FindItemRow(itemName);
    if (!row) return false;

    float multiplier = m_salvageMultiplier;
    if (attributes) attributes->AdjustValueByAttributeQuery("SalvageEfficiencyModifier", nullptr, multiplier);
    // QIR_None skips the rarity factor. With a rarity but no curve, an error is logged and the
    // factor counts as 1, so salvage still goes on. The enum's numeric value is the curve's input.
    if (itemRarity != QIR_None)
    {
        if (m_resourceRarityCurvePtr)
            multiplier *= m_resourceRarityCurvePtr->GetFloatValue(static_cast<float>(itemRarity));
        else
            UE_LOG(LogQInventory, Error, "AQWorldSettings::GetSalvagedItems: Failed to load rarity curve");
    }
    // Level 0 means no level scaling; a missing curve is treated as for rarity.
    if (itemLevel != 0)
    {
        if (m_resourceLevelCurvePtr)
            multiplier *= m_resourceLevelCurvePtr->GetFloatValue(static_cast<float>(itemLevel));
        else
            UE_LOG(LogQInventory, Error, "AQWorldSettings::GetSalvagedItems: Failed to load level curve");
    }
    // attributes and curves are content: a factor below nothing, or no number, yields nothing
    if (!FMath::IsFinite(multiplier) || multiplier < 0.0f) multiplier = 0.0f;

    bool bResult = false;
    struct FResource
    {
        int32 Amount;
        const TSubclassOf<UObject>& Class;
        const FStringAssetReference& Reference;
    };
    // The order of the rows is the order in which resources are appended. The entries hold
    // references to members of this object, so the array must not outlive the call.
    const FResource resources[] = {
        {row->m_flammable, m_flammableInventoryBlueprintPtr, m_flammableInventoryBlueprint},
        {row->m_metal, m_metalInventoryBlueprintPtr, m_metalInventoryBlueprint},
        {row->m_electronics, m_electronicsInventoryBlueprintPtr, m_electronicsInventoryBlueprint},
        {row->m_chemicals, m_chemicalsInventoryBlueprintPtr, m_chemicalsInventoryBlueprint},
        {row->m_medicine, m_medicineInventoryBlueprintPtr, m_medicineInventoryBlueprint},
    };
    for (const FResource& resource : resources)
    {
        if (resource.Amount <= 0) continue;
        // This test also covers references that failed to load, since they leave a null class
        // behind.
        UClass* itemClass = resource.Class.Get();
        // a resource class missing from the configuration is content's mistake: it yields nothing
        if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass()))
        {
            UE_LOG(LogQInventory, Error, "AQWorldSettings::GetSalvagedItems: no inventory item class for the resource '%s' of item %s",
                   *resource.Reference.ToString(), *itemName.ToString());
            continue;
        }
        // in float, as amount and multiplier are stored: 3 x (4/3) is 4, not a bit above it
        const float quantity = FMath::CeilToFloat(static_cast<float>(resource.Amount) * multiplier);
        // Rounding up means a small yield is not lost: 3 x 0.5 is 1.5 and gives 2. The limit is
        // 2^31, the first float beyond int32; MAX_int32 itself has no exact float form, and
        // casting a larger value would be undefined. The negated comparison sends a NaN to 0 as
        // well.
        const int32 clamped = !(quantity > 0.0f) ? 0 : (quantity >= 2147483648.0f ? MAX_int32 : static_cast<int32>(quantity));
        // A multiplier of 0 still appends the resource, with a count of 0, and the result is still
        // true. The return value tells that the item has a usable resource, not that the count is
        // positive.
        outIngredients.Add(FQCraftingIngredient(itemClass, clamped));
        bResult = true;
    }
    // Leaves before the draws, so a call for resources only uses up no random numbers.
    if (resourcesOnly) return bResult;

    struct FChance
    {
        const FString& Path;
        float Chance;
        const char* MissingFormat;
    };
    // Chances are independent: each row gets its own draw, so one salvage can give all three items
    // or none.
    const FChance chances[] = {
        {row->m_recipeBlueprint, row->m_recipeSalvageChance, "AQGameReplicationInfo::GetSalvagedItems: Item %s has a recipeSalvageChance but no recipe!"},
        {row->m_miscItem1, row->m_miscItem1Chance, "AQGameReplicationInfo::GetSalvagedItems: Item %s has a miscItem1Chance but no item!"},
        {row->m_miscItem2, row->m_miscItem2Chance, "AQGameReplicationInfo::GetSalvagedItems: Item %s has a miscItem2Chance but no item!"},
    };
    for (const FChance& chance : chances)
    {
        if (chance.Chance <= 0.0f) continue;
        // A chance without a path logs an error and does not make the result true.
        if (chance.Path.IsEmpty())
        {
            UE_LOG(LogQInventory, Error, chance.MissingFormat, *itemName.ToString());
            continue;
        }
        // The draw lies between 0 and 1, both included. With a chance of 0.25, a draw of 0.25 hits
        // and 0.26 misses; a chance of 1 hits every time.
        const float draw = static_cast<float>(FMath::Rand()) / static_cast<float>(FMath::RandMax);
        if (draw <= chance.Chance) outIngredients.Add(FQCraftingIngredient(chance.Path, 1));
        // Set after a missed draw too, so true can come back with nothing appended.
        bResult = true;
    }
    return bResult;
}

// Scans the table row by row and matches on a substring of the recipe path. A short name can
// therefore hit a longer one: "Rifle" matches a path holding "SniperRifle" if that row comes
// first. The cost grows with the table, as there is no index by recipe.
const FQItemDataTable* AQWorldSettings::GetItemRowForRecipe(const FString& recipeName) const
{
    if (recipeName.IsEmpty())
    {
        UE_LOG(LogQInventory, Warning, "AQGameReplicationInfo::GetItemRowForRecipe: No recipe name specified!");
        return nullptr;
    }
    if (!m_itemsDataTablePtr)
    {
        UE_LOG(LogQInventory, Warning, "AQGameReplicationInfo::GetItemRowForRecipe: No item datatable!");
        return nullptr;
    }
    for (const FName& rowName : m_itemsDataTablePtr->GetRowNames())
    {
        const FQItemDataTable* row = m_itemsDataTablePtr->FindRowOverride<FQItemDataTable>(rowName, FString(), true);
        // The names come from the table itself, so each must resolve to a row; a null here means a
        // broken table and not a failed search.
        check(row);
        if (row->m_recipeBlueprint.Contains(recipeName, ESearchCase::IgnoreCase)) return row;
    }
    return nullptr;
}

// Works from any object that can lead to a world. Each step may fail without an assertion: no
// context, no engine yet, no world, or a map whose settings are of another class. Null is also the
// answer when the map names no collectibles table, so callers cannot tell these cases apart.
UQDataTable* AQWorldSettings::GetLevelCollectiblesDataTable(const UObject* worldContextObject)
{
    if (!worldContextObject || !GEngine) return nullptr;
    UWorld* world = GEngine->GetWorldFromContextObject(worldContextObject, false);
    AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    return settings ? settings->m_levelCollectibles : nullptr;
}
