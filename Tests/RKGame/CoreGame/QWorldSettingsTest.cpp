/*
 * Checks what an item is broken down into and how the world settings find the tables, curves and
 * classes they need for it. The first fixture fills the resolved pointers directly, so its tests
 * exercise the salvage arithmetic, the chances and the recipe search without loading through soft
 * references. The second writes assets and sets soft references, then calls the init methods by
 * hand to see which pointers get filled. Salvage amounts are an item's resource count times a
 * product of factors, rounded up.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "CoreGame/QContentPreloader.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemDataTable.h"
#include "QEngine/DataTable/QDataTableTestFixture.h"
#include "RKGame/DataTables/RowFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Compares a recipe by the path its reference stores, so the test does not need the recipe's class
// to be loaded.
FString PathOf(const FQCraftingIngredient& ingredient) { return ingredient.m_itemBlueprint.ToStringReference().ToString(); }

// Builds a curve from (time, value) pairs. Keys added this way are joined by straight lines, which
// the cases between two keys rely on.
UCurveFloat* Curve(std::initializer_list<TPair<float, float>> keys)
{
    UCurveFloat* curve = NewObject<UCurveFloat>();
    for (const auto& [time, value] : keys) curve->FloatCurve.AddKey(time, value);
    return curve;
}
}

// Every test gets new settings with a full configuration, so a test can clear or replace one
// pointer without touching the others.
class FQWorldSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Salvage chances are drawn at random; a fixed seed makes the draws repeat from run to
        // run.
        FMath::RandInit(3);
        m_settings = NewObject<AQWorldSettings>();
        m_settings->m_itemsDataTablePtr = LoadRowFixture("DT_Items.tablesrc");
        // All five resources share one class here, so results can be told apart by amount but not
        // by kind. The test of their order puts distinct classes in these slots.
        for (TSubclassOf<UObject>* resource : {&m_settings->m_flammableInventoryBlueprintPtr, &m_settings->m_metalInventoryBlueprintPtr,
                                              &m_settings->m_electronicsInventoryBlueprintPtr, &m_settings->m_chemicalsInventoryBlueprintPtr,
                                              &m_settings->m_medicineInventoryBlueprintPtr})
        {
            *resource = UQInventoryItem::StaticClass();
        }
    }

    // Starts each call with an empty array, so the returned entries come from this call alone. The
    // defaults (level 0, no rarity, no attributes) leave the amount to the item and
    // m_salvageMultiplier.
    TArray<FQCraftingIngredient> Salvage(const char* item, bool& outResult, uint32 level = 0, EQItemRarity rarity = QIR_None, bool resourcesOnly = false,
                                         const UQGameplayAttributeComponent* attributes = nullptr)
    {
        TArray<FQCraftingIngredient> ingredients;
        outResult = m_settings->GetSalvagedItems(FName(item), ingredients, level, rarity, resourcesOnly, attributes);
        return ingredients;
    }

    AQWorldSettings* m_settings = nullptr;
};

TEST_F(FQWorldSettingsTest, SalvagedResourcesScaleByTheMultiplierRoundedUp)
{
    struct FCase
    {
        const char* item;  // Pipe: 3 metal, Crate: 10 metal
        float multiplier;
        int32 quantity;
    };
    // Fractions round up, so even 3 x 0.01 = 0.03 yields one item, and 10 x 1.25 = 12.5 yields 13.
    // The second row guards the opposite edge: 1.1f is stored slightly above 1.1, so its exact
    // product with 10 lies just over 11, and plain rounding up could give 12.
    const FCase cases[] = {
        {"Pipe", 1.0f, 3}, {"Pipe", 1.1f, 4}, {"Pipe", 0.5f, 2}, {"Pipe", 2.0f, 6}, {"Pipe", 0.01f, 1},
        // products that are whole numbers stay whole: no extra item from the multiplier's last bit
        {"Pipe", 4.0f / 3.0f, 4}, {"Crate", 1.1f, 11}, {"Crate", 0.3f, 3}, {"Crate", 0.7f, 7}, {"Crate", 1.0f, 10}, {"Crate", 1.25f, 13},
    };
    for (const FCase& c : cases)
    {
        m_settings->m_salvageMultiplier = c.multiplier;
        bool bResult = false;
        const auto ingredients = Salvage(c.item, bResult);
        EXPECT_TRUE(bResult);
        ASSERT_EQ(ingredients.Num(), 1) << c.item << " " << c.multiplier;
        EXPECT_EQ(ingredients[0].m_itemBlueprint.Get(), UQInventoryItem::StaticClass());
        EXPECT_EQ(ingredients[0].m_itemQuantity, c.quantity) << c.item << " " << c.multiplier;
    }
}

TEST_F(FQWorldSettingsTest, ResourcesComeInTheirOrderThenTheItemsOfTheirChances)
{
    UClass* kinds[5];
    const char* names[5] = {"Flammable", "Metal", "Electronics", "Chemicals", "Medicine"};
    // distinct classes show the order: flammable, metal, electronics, chemicals, medicine
    TSubclassOf<UObject>* slots[] = {&m_settings->m_flammableInventoryBlueprintPtr, &m_settings->m_metalInventoryBlueprintPtr,
                                     &m_settings->m_electronicsInventoryBlueprintPtr, &m_settings->m_chemicalsInventoryBlueprintPtr,
                                     &m_settings->m_medicineInventoryBlueprintPtr};
    for (int32 i = 0; i < 5; ++i)
    {
        // A bare class has no parent. The super struct makes each one a kind of inventory item,
        // and so a valid value for the slots.
        kinds[i] = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName(names[i]));
        kinds[i]->SetSuperStruct(UQInventoryItem::StaticClass());
        *slots[i] = kinds[i];
    }
    bool bResult = false;
    const auto all = Salvage("Toolbox", bResult);
    EXPECT_TRUE(bResult);
    // Five resources and two items from chances. The chance items follow the resources, so indices
    // 0 to 4 can be matched with kinds and amounts.
    ASSERT_EQ(all.Num(), 7);
    const int32 amounts[5] = {1, 2, 1, 1, 4};
    for (int32 i = 0; i < 5; ++i)
    {
        EXPECT_EQ(all[i].m_itemBlueprint.Get(), kinds[i]) << i;
        EXPECT_EQ(all[i].m_itemQuantity, amounts[i]) << i;
    }
    // chance 1.0: always the recipe; "None" gives an empty item; chance 0: never considered
    EXPECT_EQ(PathOf(all[5]), FString("/Game/Items/Recipes/BP_Recipe_Molotov.BP_Recipe_Molotov_C"));
    // A chance item comes as a single piece. The one without a recipe class still takes an entry,
    // so whoever reads the list has to expect a null blueprint.
    EXPECT_EQ(all[5].m_itemQuantity, 1);
    EXPECT_TRUE(all[6].m_itemBlueprint.IsNull());
    EXPECT_EQ(all[6].m_itemQuantity, 1);

    // With resourcesOnly set, the two chance items are left out: 7 entries become 5.
    const auto resources = Salvage("Toolbox", bResult, 0, QIR_None, true);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(resources.Num(), 5);
}

TEST_F(FQWorldSettingsTest, RarityLevelAndAttributesAdjustTheMultiplier)
{
    // Rarity is the time on the first curve and level the time on the second: rare (2) gives 2.0,
    // level 11 gives 1.5.
    m_settings->m_resourceRarityCurvePtr = Curve({{0.0f, 1.0f}, {2.0f, 2.0f}});
    m_settings->m_resourceLevelCurvePtr = Curve({{1.0f, 1.0f}, {11.0f, 1.5f}});
    struct FCase
    {
        uint32 level;
        EQItemRarity rarity;
        int32 quantity;  // of the 3 metal of a pipe
    };
    // The factors multiply before the one rounding up. Level 11 alone: 3 x 1.5 = 4.5, so 5; with
    // rare: 3 x 1.5 x 2 = 9, not the 10 that rounding in between would give. Level 6 lies halfway,
    // 1.25, and uncommon gives 1.5: 3 x 1.875 = 5.625, so 6.
    const FCase cases[] = {{0, QIR_None, 3}, {0, QIR_Rare, 6}, {11, QIR_None, 5}, {11, QIR_Rare, 9}, {6, QIR_Uncommon, 6}};
    for (const FCase& c : cases)
    {
        bool bResult = false;
        const auto ingredients = Salvage("Pipe", bResult, c.level, c.rarity);
        ASSERT_EQ(ingredients.Num(), 1);
        EXPECT_EQ(ingredients[0].m_itemQuantity, c.quantity) << c.level << " " << int(c.rarity);
    }
    // a missing curve only drops its factor, with an error
    m_settings->m_resourceRarityCurvePtr = nullptr;
    m_settings->m_resourceLevelCurvePtr = nullptr;
    FLogCapture capture;
    bool bResult = false;
    // The same level and rarity gave 9 with both curves in place; without them the plain 3
    // remains.
    const auto ingredients = Salvage("Pipe", bResult, 11, QIR_Rare);
    ASSERT_EQ(ingredients.Num(), 1);
    EXPECT_EQ(ingredients[0].m_itemQuantity, 3);
    // The whole list is compared, so each missing curve must be reported once, rarity before
    // level.
    EXPECT_EQ(capture.Texts("LogQInventory", ELogVerbosity::Error),
              (TArray<FString>{"AQWorldSettings::GetSalvagedItems: Failed to load rarity curve", "AQWorldSettings::GetSalvagedItems: Failed to load level curve"}));

    // the player's salvage efficiency: +50 percent
    UQGameplayAttributeComponent* attributes = NewObject<UQGameplayAttributeComponent>();
    // The base value is 0, so the 50 percent cannot be a share of the base, which would leave the
    // amount at 3; it is added to a factor of 1.
    attributes->AddAttribute("SalvageEfficiencyModifier", 0.0f);
    ASSERT_GE(attributes->AddAttributeModifier("AM(SalvageEfficiencyModifier +50%)", FName()), 0);
    const auto efficient = Salvage("Pipe", bResult, 0, QIR_None, false, attributes);
    ASSERT_EQ(efficient.Num(), 1);
    EXPECT_EQ(efficient[0].m_itemQuantity, 5);  // 3 x 1.5 = 4.5, rounded up
    // an efficiency that takes the factor below nothing yields nothing, never a negative amount
    UQGameplayAttributeComponent* clumsy = NewObject<UQGameplayAttributeComponent>();
    clumsy->AddAttribute("SalvageEfficiencyModifier", 0.0f);
    // 1 - 3 = -2 would make -6 metal. The factor stops at zero, and the entry stays in the list
    // with quantity 0, so a caller cannot take a non-empty list to mean that there is something to
    // give.
    ASSERT_GE(clumsy->AddAttributeModifier("AM(SalvageEfficiencyModifier -300%)", FName()), 0);
    const auto none = Salvage("Pipe", bResult, 0, QIR_None, false, clumsy);
    ASSERT_EQ(none.Num(), 1);
    EXPECT_EQ(none[0].m_itemQuantity, 0);
}

// bResult starts true in each block, so the false has to be written by the call. Each block also
// has its own capture, because the exact message lists would otherwise include those of the block
// before.
TEST_F(FQWorldSettingsTest, MissingTablesRowsAndPathsAnswerEmpty)
{
    {
        FLogCapture capture;
        bool bResult = true;
        // The missing recipe makes the whole salvage fail with an empty list, not just the chance
        // item.
        EXPECT_TRUE(Salvage("BrokenRecipe", bResult).IsEmpty());
        EXPECT_FALSE(bResult);
        EXPECT_EQ(capture.Texts("LogQInventory", ELogVerbosity::Error),
                  TArray<FString>{"AQGameReplicationInfo::GetSalvagedItems: Item BrokenRecipe has a recipeSalvageChance but no recipe!"});
    }
    {
        FLogCapture capture;
        bool bResult = true;
        EXPECT_TRUE(Salvage("NoSuchItem", bResult).IsEmpty());
        EXPECT_FALSE(bResult);
        EXPECT_TRUE(capture.Contains("Row 'NoSuchItem' not found", "LogDataTable", ELogVerbosity::Warning));
        EXPECT_FALSE(m_settings->CanBeSalvaged("NoSuchItem"));
    }
    {
        // a resource without its item class in the configuration yields nothing, and says so
        m_settings->m_metalInventoryBlueprintPtr = nullptr;
        FLogCapture capture;
        bool bResult = true;
        EXPECT_TRUE(Salvage("Pipe", bResult).IsEmpty());
        EXPECT_FALSE(bResult);
        EXPECT_EQ(capture.Count("no inventory item class for the resource", "LogQInventory", ELogVerbosity::Error), 1);
    }
    // Taking the table away comes last, since every row lookup above depends on it.
    m_settings->m_itemsDataTablePtr = nullptr;
    FLogCapture capture;
    bool bResult = true;
    EXPECT_TRUE(Salvage("Pipe", bResult).IsEmpty());
    EXPECT_FALSE(bResult);
    EXPECT_FALSE(m_settings->CanBeSalvaged("Pipe"));
    EXPECT_EQ(m_settings->GetItemRowForRecipe("Molotov"), nullptr);
    // One warning for each of the three calls, in call order: a missing table ends a call at once,
    // before it could log anything about the row.
    EXPECT_EQ(capture.Texts("LogQInventory", ELogVerbosity::Warning),
              (TArray<FString>{"AQWorldSettings::GetSalvagedItems: no item data table", "AQWorldSettings::CanBeSalvaged: no item data table",
                               "AQGameReplicationInfo::GetItemRowForRecipe: No item datatable!"}));
}

// This answers whether an item has an amount or a chance at all, not whether a salvage will
// succeed: BrokenRecipe is true here although GetSalvagedItems fails for it. Lint counts through
// its small chance alone.
TEST_F(FQWorldSettingsTest, CanBeSalvagedLooksAtAmountsAndChances)
{
    const TPair<const char*, bool> cases[] = {{"Pipe", true}, {"Toolbox", true}, {"BrokenRecipe", true}, {"Lint", true}, {"Nothing", false}};
    for (const auto& [item, bExpected] : cases) EXPECT_EQ(m_settings->CanBeSalvaged(item), bExpected) << item;
}

// The search looks for the text anywhere in the recipe's path and ignores case, so a short name
// can hit several rows and table order decides. Callers that mean one recipe have to pass enough
// of its name: "BP_Recipe_Molotov" is also the start of the cocktail's.
TEST_F(FQWorldSettingsTest, RecipeRowsAreFoundByAnyPartOfTheirPath)
{
    const UQDataTable* table = m_settings->GetItemsDataTable();
    // Rows are compared by address, so the search has to return the table's own row and not a
    // copy.
    const FQItemDataTable* toolbox = table->FindRow<FQItemDataTable>("Toolbox", "");
    const FQItemDataTable* old = table->FindRow<FQItemDataTable>("MolotovOld", "");
    struct FCase
    {
        const char* name;
        const FQItemDataTable* row;
    };
    const FCase cases[] = {
        {"BP_Recipe_Molotov", toolbox},  // the first in table order of the two that hold it
        {"bp_recipe_molotovcocktail", old},
        {"lotov", toolbox},
        {"BP_Tape", nullptr},  // misc items are no recipes
    };
    for (const FCase& c : cases) EXPECT_EQ(m_settings->GetItemRowForRecipe(c.name), c.row) << c.name;
    // Opened after the loop, so the list holds just what the last lookup logs.
    FLogCapture capture;
    EXPECT_EQ(m_settings->GetItemRowForRecipe(""), nullptr);
    EXPECT_EQ(capture.Texts("LogQInventory"), TArray<FString>{"AQGameReplicationInfo::GetItemRowForRecipe: No recipe name specified!"});
}

TEST_F(FQWorldSettingsTest, ChancesAreDrawnAgainstTheirValue)
{
    // 1 percent over many salvages: some, but few
    int32 lint = 0;
    // 2000 draws at 1 percent give about 20 hits with a spread of about 4.4, so neither zero nor
    // 60 is in reach of ordinary luck.
    for (int32 i = 0; i < 2000; ++i)
    {
        bool bResult = false;
        const auto ingredients = Salvage("Lint", bResult);
        EXPECT_TRUE(bResult);  // a chance counts even when the draw misses
        // A hit adds one entry and a miss none, so the list length counts the hits.
        lint += ingredients.Num();
    }
    EXPECT_GT(lint, 0);
    EXPECT_LT(lint, 60);
}

// A suite of its own, because googletest wants one fixture class per suite and these tests need
// the base that writes and loads assets.
class FQWorldSettingsLoadTest : public FQDataTableTestFixture
{
};

TEST_F(FQWorldSettingsLoadTest, SoftReferencesLoadIntoTheirPointersWhenOfTheRightKind)
{
    WriteAndLoad("/Game/WS/DT_Items", "RowStruct=QItemDataTable\n[Pipe]\nm_metal=3\n");
    WriteAsset("/Game/WS/C_Rarity", R"({"type":"CurveFloat","keys":[[0,1],[4,3]]})");
    // NewObject has already run PostInitProperties while the references were unset, so it is
    // called again below, once they are filled in.
    AQWorldSettings* settings = NewObject<AQWorldSettings>();
    settings->m_itemsDataTable = FStringAssetReference("/Game/WS/DT_Items.DT_Items");
    settings->m_resourceRarityCurve = FStringAssetReference("/Game/WS/C_Rarity.C_Rarity");
    settings->m_metalInventoryBlueprint = FStringAssetReference("/Script/RKGame.QInventoryItem");
    settings->m_weaponPowerPointsDataTable = FStringAssetReference("/Game/WS/C_Rarity.C_Rarity");  // not a table
    settings->m_resourceLevelCurve = FStringAssetReference("/Game/WS/DT_Items.DT_Items");          // not a curve
    settings->PostInitProperties();
    ASSERT_NE(settings->GetItemsDataTable(), nullptr);
    EXPECT_NE(settings->m_resourceRarityCurvePtr, nullptr);
    EXPECT_EQ(settings->m_metalInventoryBlueprintPtr.Get(), UQInventoryItem::StaticClass());
    // A reference to an asset of the wrong kind ends as null instead of a wrongly typed pointer,
    // and does not stop the others from loading.
    EXPECT_EQ(settings->GetWeaponPowerPointsDataTable(), nullptr);
    EXPECT_EQ(settings->m_resourceLevelCurvePtr, nullptr);
    EXPECT_EQ(settings->m_healthInventoryBlueprintPtr.Get(), nullptr);  // not set: left alone
    TArray<FQCraftingIngredient> ingredients;
    EXPECT_TRUE(settings->GetSalvagedItems("Pipe", ingredients, 0, QIR_Legendary, false, nullptr));
    ASSERT_EQ(ingredients.Num(), 1);
    EXPECT_EQ(ingredients[0].m_itemQuantity, 9);  // 3 x the curve's 3 at legendary (4)
}

TEST_F(FQWorldSettingsLoadTest, APreloadTableInMemoryStartsTheLevelsPreloader)
{
    // without a table: no preloader, no message
    {
        FLogCapture capture;
        AQWorldSettings* settings = NewObject<AQWorldSettings>();
        // No world spawns this actor, so the test makes the call that would normally come during
        // spawning.
        settings->PostInitializeComponents();
        EXPECT_EQ(settings->GetContentPreloader(), nullptr);
        EXPECT_EQ(capture.Count("", "LogQContentPreloader"), 0);
    }
    // a table not in memory is not loaded for this
    {
        // The table is written but not loaded, so the soft pointer has a path and no object.
        // Starting the level must not force a load, hence no preloader.
        WriteStub("/Game/WS/DT_Preload");
        WriteSource("/Game/WS/DT_Preload", "RowStruct=QPreloadedAssetDataTableRow\n[A]\nm_notOnDedServer=True\n");
        AQWorldSettings* settings = NewObject<AQWorldSettings>();
        settings->m_preloadAssetsDataTable = TAssetPtr<UQDataTable>(FStringAssetReference("/Game/WS/DT_Preload.DT_Preload"));
        settings->PostInitializeComponents();
        EXPECT_EQ(settings->GetContentPreloader(), nullptr);
    }
    // once it is, the preloader starts on it
    ASSERT_NE(Load("/Game/WS/DT_Preload"), nullptr);
    // New settings again, so the preloader can only come from this start. The path is the same as
    // before; only the table's being in memory differs.
    AQWorldSettings* settings = NewObject<AQWorldSettings>();
    settings->m_preloadAssetsDataTable = TAssetPtr<UQDataTable>(FStringAssetReference("/Game/WS/DT_Preload.DT_Preload"));
    settings->PostInitializeComponents();
    ASSERT_NE(settings->GetContentPreloader(), nullptr);
    // The preloader lives inside the settings that made it, so it belongs to that level and not to
    // the game as a whole.
    EXPECT_EQ(settings->GetContentPreloader()->GetOuter(), settings);
    // The one row names no asset, so the preloader exists with nothing to load: its presence
    // depends on the table, not on the rows.
    EXPECT_TRUE(settings->GetContentPreloader()->GetAssetsToLoad().IsEmpty());
}
