// Loot pool evaluation against small table fixtures (Tests/RKGame/Loot/Fixtures, loaded as content
// tables): one table of draws whose outcome is certain, the weighted draw's shares and its exact rows
// against a model of our own, the rarity fallback, nesting and its depth limit, pickup classes made
// into loot definitions, weights that are no numbers, and a director placed where content should not
// put one. A director without a player stands in where a row's needs must be read.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"
#include "CoreTypes/QLootRarity.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickupStatic.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "QEngine/DataTable/QDataTableTestFixture.h"
#include "RKGameModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace
{
// The tests write fixture tables as content packages, load them by path, and run the pool
// evaluator or the definition maker on them, then compare the chosen row, the definition and the
// logged lines. Small native item and pickup classes give the pickup tables real classes to name.
// The evaluation parameters are both input and output, since an evaluation can change the rarity
// they ask for, so Draw works on a copy while tests of such changes call the evaluator themselves.
// Random numbers come from one shared source, which the fixture resets before and after each test.
// The evaluation log's text rules are tested last, without any table.
class UQTestLootBandageItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestLootBandageItem, UQInventoryItem)

public:
    explicit UQTestLootBandageItem(const FObjectInitializer& init) : Super(init) { m_itemName = FName("TestBandage"); }
};

// A pickup whose record stores no count: it hands out one.
class AQTestLootBandagePickup : public AQPickupStatic
{
    DECLARE_CLASS(AQTestLootBandagePickup, AQPickupStatic)

public:
    explicit AQTestLootBandagePickup(const FObjectInitializer& init) : Super(init)
    {
        // Both pickups hand out the same item class, so the definitions made from them differ only
        // in actor and count.
        m_inventoryItemRepData.m_itemBlueprintAsset = UQTestLootBandageItem::StaticClass();
        m_inventoryItemRepData.m_itemCount = 0;
    }
};

// The counterpart with a stored count: its 3 must reach the loot definition unchanged, where the
// other pickup's 0 becomes 1.
class AQTestLootShellsPickup : public AQPickupStatic
{
    DECLARE_CLASS(AQTestLootShellsPickup, AQPickupStatic)

public:
    explicit AQTestLootShellsPickup(const FObjectInitializer& init) : Super(init)
    {
        m_inventoryItemRepData.m_itemBlueprintAsset = UQTestLootBandageItem::StaticClass();
        m_inventoryItemRepData.m_itemCount = 3;
    }
};
}  // namespace

// These stand outside the unnamed namespace, whose classes can still be named here because they
// are in the same translation unit.
IMPLEMENT_CLASS(UQTestLootBandageItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestLootBandagePickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestLootShellsPickup, "/Script/RKGameTests", CLASS_None)

namespace
{
// Returns the whole file as text. A file that cannot be opened gives an empty string and no
// failure, so callers have to notice missing content themselves.
std::string ReadLootFixture(const std::string& fileName)
{
    // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison with the
    // model's output relies on.
    std::ifstream in((FPaths::RootDir() + "Tests/RKGame/Loot/Fixtures/" + fileName.c_str()).GetStd(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FQLootPoolTest : public FQDataTableTestFixture
{
protected:
    void SetUp() override
    {
        FQDataTableTestFixture::SetUp();
        // Makes a test's draws independent of how many random numbers earlier tests used.
        FMath::ResetRandForTests();
        // the nested tables must be found by path, so every fixture goes in first
        for (const char* name : {"LP_OneRow", "LP_Weights", "LP_Theme", "LP_Rarity", "LP_Levels", "LP_Previous", "LP_Self", "LP_Pickup",
                                 "LP_PickupThree", "LP_Outer", "LP_Infinite", "LP_Model"})
        {
            // Pool builds the same path from the same short name, so a new fixture table must be
            // added to this list before a test can load it.
            const std::string package = std::string("/Game/Loot/") + name;
            WriteStub(package);
            WriteSource(package, ReadLootFixture(std::string(name) + ".tablesrc"));
        }
    }
    void TearDown() override
    {
        // The model test seeds the shared random source itself, and that seed must not carry over
        // into other tests.
        FMath::ResetRandForTests();
        FQDataTableTestFixture::TearDown();
    }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A null table is therefore returned, and callers that need it must assert it themselves.
    UQDataTable* Pool(const char* name)
    {
        UQDataTable* table = Load(std::string("/Game/Loot/") + name);
        EXPECT_NE(table, nullptr) << name;
        return table;
    }

    // One draw from a fresh evaluation; the chosen row's name ("" for none).
    static FString Draw(UQDataTable* table, QLootEvaluationParams params)
    {
        // The parameters arrive by value, so a rarity changed by one draw does not reach the next.
        // The director and the evaluation log are held by pointer and stay shared between copies.
        FQLootPoolResult result;
        int32 depth = 0;
        UQLootPool::EvaluateLootPool(table, params, result, depth);
        // An empty name would print as "None", so it is turned into an empty string that cannot be
        // mistaken for a row.
        return result.m_rowName.IsNone() ? FString() : result.m_rowName.ToString();
    }

    // The defaults describe a plain request: Common rarity, level 1 and no theme. Each test then
    // names only what it varies.
    static QLootEvaluationParams Params(int32 rarity = QLR_Common, int32 level = 1, const char* theme = nullptr)
    {
        QLootEvaluationParams params;
        params.SetLootRarity(rarity);
        params.m_playerLevel = level;
        if (theme) params.m_lootTheme = FName(theme);
        return params;
    }
};

TEST_F(FQLootPoolTest, DrawsWhoseOutcomeTheRowsDecide)
{
    struct FCase
    {
        const char* what;
        const char* pool;
        QLootEvaluationParams params;
        const char* row;  // "" : nothing is chosen
    };
    // The two earlier results share the key "Weapon" and differ in their text and row name, so the
    // ammo row chosen must follow from what was drawn before.
    QLootEvaluationParams previousPistol = Params();
    previousPistol.SetPreviousResult(FName("Weapon"), FQLootPoolResult{FString("II_Pistol"), nullptr, FName("Pistol")});
    QLootEvaluationParams previousRifle = Params();
    previousRifle.SetPreviousResult(FName("Weapon"), FQLootPoolResult{FString("II_Rifle"), nullptr, FName("Rifle")});
    // The level cases fix the windows as including their start and excluding their end: 10 and 20
    // choose Low, while 30 chooses nothing. In the same way 60 chooses High and 70 nothing.
    const FCase cases[] = {
        {"one row", "LP_OneRow", Params(), "Only"},
        {"inside the theme", "LP_Theme", Params(QLR_Common, 1, "DummyTheme"), "Row2"},
        {"outside the theme", "LP_Theme", Params(QLR_Common, 1, "OtherTheme"), "Row1"},
        {"common column", "LP_Rarity", Params(QLR_Common), "Row1"},
        {"legendary column", "LP_Rarity", Params(QLR_Legendary), "Row2"},
        {"level in the low window", "LP_Levels", Params(QLR_Common, 20), "Low"},
        {"level at the low window's start", "LP_Levels", Params(QLR_Common, 10), "Low"},
        {"level at the low window's end", "LP_Levels", Params(QLR_Common, 30), ""},
        {"level in the high window", "LP_Levels", Params(QLR_Common, 60), "High"},
        {"level at the high window's end", "LP_Levels", Params(QLR_Common, 70), ""},
        {"an earlier pistol", "LP_Previous", previousPistol, "PistolAmmo"},
        {"an earlier rifle", "LP_Previous", previousRifle, "OtherAmmo"},
    };
    for (const FCase& c : cases)
    {
        UQDataTable* pool = Pool(c.pool);
        ASSERT_NE(pool, nullptr) << c.what;
        // Repeating the draw exposes a row that wins only by luck: with two equally likely rows,
        // 20 matching draws would happen about once in a million.
        for (int32 draw = 0; draw < 20; ++draw) EXPECT_EQ(Draw(pool, c.params), FString(c.row)) << c.what;
    }
    // the one row's text is the result
    FQLootPoolResult result;
    int32 depth = 0;
    QLootEvaluationParams params = Params();
    UQLootPool::EvaluateLootPool(Pool("LP_OneRow"), params, result, depth);
    // The result keeps the row's text apart from its name: the row called Only gives "Result1",
    // and no object since it names no asset.
    EXPECT_EQ(result.m_value, FString("Result1"));
    EXPECT_EQ(result.m_object, nullptr);
}

TEST_F(FQLootPoolTest, WeightsShareTheDraws)
{
    UQDataTable* pool = Pool("LP_Weights");
    ASSERT_NE(pool, nullptr);
    int32 ones = 0;
    int32 twos = 0;
    for (int32 draw = 0; draw < 15000; ++draw)
    {
        const FString row = Draw(pool, Params());
        // A comparison adds 1 when true and 0 when false.
        ones += row == FString("One");
        twos += row == FString("Two");
    }
    // Shows that no draw came back empty, so the two counts below are shares of the full 15000.
    EXPECT_EQ(ones + twos, 15000);
    // A weight ratio of 1 to 2 gives 5000 and 10000 expected draws. The standard deviation is
    // about 58, so a margin of 200 is roughly three and a half of them.
    EXPECT_NEAR(ones, 5000, 200);
    EXPECT_NEAR(twos, 10000, 200);
}

TEST_F(FQLootPoolTest, TheDrawChoosesTheRowsOfTheModel)
{
    UQDataTable* pool = Pool("LP_Model");
    ASSERT_NE(pool, nullptr);
    std::istringstream expected(ReadLootFixture("loot_draw_model.txt"));
    int32 seeds = 0;
    // Each line holds a seed followed by the rows expected from it, in drawing order.
    for (std::string line; std::getline(expected, line);)
    {
        std::istringstream fields(line);
        // Read in 64 bits and narrowed afterwards, so a seed written as an unsigned 32-bit number
        // is accepted too: 4294967295 becomes -1.
        int64 seed = 0;
        fields >> seed;
        // Seeded once per line, not per draw. An evaluation that used one random number more or
        // less would shift the draws after it, so the order of random calls is tested as well as
        // the weights.
        FMath::RandInit(static_cast<int32>(seed));
        int32 draws = 0;
        for (std::string row; fields >> row; ++draws) EXPECT_EQ(Draw(pool, Params()), FString(row.c_str())) << "seed " << seed << " draw " << draws;
        // A line cut short would otherwise pass with fewer comparisons.
        EXPECT_EQ(draws, 12) << line;
        ++seeds;
    }
    // A missing expected file reads as empty text and skips the loop entirely; this count makes
    // that a failure.
    EXPECT_EQ(seeds, 3);
}

TEST_F(FQLootPoolTest, TheModelStillGivesItsKeptRows)
{
    // the fixture is the model's output: a change to either shows here
    const std::string script = (FPaths::RootDir() + "Tests/RKGame/Loot/Fixtures/loot_draw_model.py").GetStd();
    // The quotes keep a path with spaces in one piece. Error output is joined to normal output, so
    // a Python error appears in the failure message, and a mere warning also breaks the comparison
    // below.
    FILE* pipe = popen(("python3 '" + script + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    // Closing waits for the script and gives its exit status. It comes after reading to the end,
    // so the script is not cut off while still writing.
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, ReadLootFixture("loot_draw_model.txt"));
}

TEST_F(FQLootPoolTest, ARarityWithoutWeightsFallsBackToCommon)
{
    UQDataTable* pool = Pool("LP_Rarity");
    ASSERT_NE(pool, nullptr);
    FLogCapture capture;
    QLootEvaluationParams params = Params(QLR_Rare);
    FQLootPoolResult result;
    int32 depth = 0;
    // Called directly and not through Draw, because the change to the parameters is part of what
    // is checked and Draw would lose it with its copy.
    UQLootPool::EvaluateLootPool(pool, params, result, depth);
    EXPECT_EQ(result.m_rowName, FName("Row1"));
    EXPECT_EQ(capture.Count("UQLootPool::EvaluateLootPool_Worker: No weights for loot rarity 2 in datatable LP_Rarity (will use QLR_Common weights).",
                            "LogQLootPool", ELogVerbosity::Error),
              1);
    // the record asks for Common from now on
    EXPECT_EQ(params.GetLootRarity(), QLR_Common);
}

TEST_F(FQLootPoolTest, APoolNamingItselfStopsPastTheDepthLimit)
{
    UQDataTable* pool = Pool("LP_Self");
    ASSERT_NE(pool, nullptr);
    const FQItemPoolTableRow* row = pool->FindRowOverride<FQItemPoolTableRow>(FName("Again"), FString());
    ASSERT_NE(row, nullptr);
    // Confirms that the row really leads back to the same table object; without that loop the
    // depth limit would never be reached.
    ASSERT_EQ(row->m_item, pool);
    FLogCapture capture;
    QLootEvaluationParams params = Params();
    // The evaluator writes a heading into this log for each evaluation, which lets the test count
    // them without a hook in the evaluator.
    params.m_evaluationLog = MakeShared<FQLootEvaluationLog>();
    FQLootPoolResult result;
    int32 depth = 0;
    UQLootPool::EvaluateLootPool(pool, params, result, depth);
    EXPECT_FALSE(result.IsPresent());
    EXPECT_TRUE(result.m_rowName.IsNone());
    EXPECT_EQ(capture.Count("UQLootPool::EvaluateLootPool_Worker: Reached max recursion depth for None. Aborting", "LogQLootPool", ELogVerbosity::Error), 1);
    // depths 0 to 20 drew, the 22nd evaluation stopped
    int32 evaluations = 0;
    // Each search starts one character past the last hit, so a heading is counted once. The
    // searched text must match the evaluator's spelling exactly.
    for (int32 at = params.m_evaluationLog->m_verbose.Find("LOOT POOL EVAULATION"); at != INDEX_NONE;
         at = params.m_evaluationLog->m_verbose.Find("LOOT POOL EVAULATION", ESearchCase::CaseSensitive, ESearchDir::FromStart, at + 1))
        ++evaluations;
    // With a limit of 20, depths 0 to 20 make 21 evaluations. The one at depth 21 still writes its
    // heading before it stops, which makes 22, or the limit plus 2.
    EXPECT_EQ(evaluations, UQLootPool::MaxRecursionDepth + 2);
}

TEST_F(FQLootPoolTest, APickupClassBecomesTheLootActorWithItsItemAndCount)
{
    struct FCase
    {
        const char* pool;
        UClass* actor;
        uint16 count;
    };
    const FCase cases[] = {
        {"LP_Pickup", AQTestLootBandagePickup::StaticClass(), 1},  // a stored 0 counts 1
        {"LP_PickupThree", AQTestLootShellsPickup::StaticClass(), 3},
        {"LP_Outer", AQTestLootBandagePickup::StaticClass(), 1},  // through a nested pool
    };
    for (const FCase& c : cases)
    {
        UQDataTable* pool = Pool(c.pool);
        ASSERT_NE(pool, nullptr) << c.pool;
        QLootEvaluationParams params = Params();
        params.m_evaluationLog = MakeShared<FQLootEvaluationLog>();
        FQLootDefinition definition;
        // Starts from a count that no case expects, so a definition left untouched cannot pass.
        definition.m_lootItemSetup.m_itemCount = 7;
        UQLootPool::CreateLootDefinition(pool, params, definition, 0);
        EXPECT_EQ(definition.m_lootActor.Get(), c.actor) << c.pool;
        EXPECT_EQ(definition.m_lootItemSetup.m_itemBlueprintAsset.Get(), UQTestLootBandageItem::StaticClass()) << c.pool;
        EXPECT_EQ(definition.m_lootItemSetup.m_itemCount, c.count) << c.pool;
        // The definition must carry the very log object given in the parameters, not a copy of its
        // text.
        EXPECT_EQ(definition.m_evaluationLog, params.m_evaluationLog) << c.pool;
        EXPECT_TRUE(params.m_evaluationLog->m_summary.StartsWith("CREATE LOOT DEFINITION: source pool /Game/Loot/")) << c.pool;
    }
}

TEST_F(FQLootPoolTest, ATextResultNamesNoActorClass)
{
    FLogCapture capture;
    QLootEvaluationParams params = Params();
    FQLootDefinition definition;
    // The pool's only row yields text and no object, so there is no class to use. The actor stays
    // null and one error is logged.
    UQLootPool::CreateLootDefinition(Pool("LP_OneRow"), params, definition, 0);
    EXPECT_EQ(definition.m_lootActor.Get(), nullptr);
    EXPECT_EQ(capture.Count("UQLootPool::CreateLootDefinition: Unable to load actor class from asset None", "LogQLootPool", ELogVerbosity::Error), 1);
}

TEST_F(FQLootPoolTest, AWeightThatIsNoFiniteNumberCountsAsNone)
{
    // a director with no player: the Theme need applies, whose modifier "1e999" reads as infinity
    UQLootDirectorComponent* director = NewObject<UQLootDirectorComponent>(GetTransientPackage());
    UQDataTable* pool = Pool("LP_Infinite");
    ASSERT_NE(pool, nullptr);
    const FQItemPoolTableRow* endless = pool->FindRowOverride<FQItemPoolTableRow>(FName("Endless"), FString());
    ASSERT_NE(endless, nullptr);
    ASSERT_EQ(endless->GetNeeds().Num(), 1);
    // Checks the fixture itself: if the table reader turned the text into a finite number, the
    // draws below would prove nothing about infinity.
    ASSERT_TRUE(std::isinf(endless->GetNeeds()[0].m_modifier));
    FLogCapture capture;
    for (int32 draw = 0; draw < 50; ++draw)
    {
        // The theme makes the need on Endless apply, so its weight becomes infinite and counts as
        // 0, which leaves Ordinary as the only row to draw. Added to a total, an infinite weight
        // would leave no usable shares.
        QLootEvaluationParams params = Params(QLR_Common, 1, "DummyTheme");
        params.m_lootDirector = director;
        EXPECT_EQ(Draw(pool, params), FString("Ordinary"));
    }
    // One warning for each of the 50 draws: the bad weight is reported every time, not just once
    // per table.
    EXPECT_EQ(capture.Count("the needs of row Endless give a weight that is no finite number: counted as 0", "LogQLootPool", ELogVerbosity::Warning), 50);

    // a weight column that is no number (set by hand: the table reader keeps such text out)
    FQItemPoolTableRow* ordinary = pool->FindRowOverride<FQItemPoolTableRow>(FName("Ordinary"), FString());
    ASSERT_NE(ordinary, nullptr);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        ordinary->m_spawnWeight = bad;
        // With another theme the need on Endless does not apply and the row keeps its own finite
        // weight. It must win now that Ordinary counts as 0.
        QLootEvaluationParams params = Params(QLR_Common, 1, "OtherTheme");
        params.m_lootDirector = director;
        EXPECT_EQ(Draw(pool, params), FString("Endless")) << bad;
    }
    // One warning per bad value. The wording differs from the warning about needs, so the 50 lines
    // already in this capture are not counted here.
    EXPECT_EQ(capture.Count("row Ordinary has a weight that is no finite number: counted as 0", "LogQLootPool", ELogVerbosity::Warning), 2);
}

TEST_F(FQLootPoolTest, WithoutADirectorNeedsAreIgnoredAndATinyWeightCounts)
{
    UQDataTable* pool = Pool("LP_Weights");
    ASSERT_NE(pool, nullptr);
    pool->FindRowOverride<FQItemPoolTableRow>(FName("One"), FString())->m_spawnWeight = 0.00001f;
    // With Two at zero, One is the only row that can be chosen, however small its weight is.
    pool->FindRowOverride<FQItemPoolTableRow>(FName("Two"), FString())->m_spawnWeight = 0.0f;
    EXPECT_EQ(Draw(pool, Params()), FString("One"));
    // with a director the same weight is below the least that counts
    QLootEvaluationParams params = Params();
    params.m_lootDirector = NewObject<UQLootDirectorComponent>(GetTransientPackage());
    EXPECT_EQ(Draw(pool, params), FString());
}

TEST_F(FQLootPoolTest, ADirectorOffAPlayerPawnGivesLevelZeroWithAnError)
{
    // content placed the director on something that is no player pawn: no stop, level 0
    UQLootDirectorComponent* director = NewObject<UQLootDirectorComponent>(GetTransientPackage());
    FLogCapture capture;
    // Level 0 lies below the low window, which starts at 10, so no row of the pool fits and the
    // result stays empty.
    QLootEvaluationParams params = Params(QLR_Common, 0);
    // This director was created in the transient package, so no pawn owns it and there is no
    // player to read a level from.
    params.m_lootDirector = director;
    FQLootPoolResult result;
    int32 depth = 0;
    UQLootPool::EvaluateLootPool(Pool("LP_Levels"), params, result, depth);
    EXPECT_EQ(params.m_playerLevel, 0);
    EXPECT_FALSE(result.IsPresent());
    EXPECT_EQ(capture.Count("UQLootDirectorComponent::GetPlayerLevel: ", "LogQLootDirector", ELogVerbosity::Error), 1);
}

TEST_F(FQLootPoolTest, DemoWordsNameTheDemoTypes)
{
    // Case does not matter, but the whole word must match: "MILESTONEDEMO" is type 3, while
    // "Milestone" is no type.
    const TPair<const char*, int32> words[] = {{"NoDemo", 0}, {"eventdemo", 1}, {"TechnicalAlpha", 2}, {"MILESTONEDEMO", 3}, {"Milestone", INDEX_NONE},
                                               {"None", INDEX_NONE}};
    for (const auto& [word, type] : words) EXPECT_EQ(UQLootPool::GetDemoTypeOfWord(FName(word)), type) << word;
    // An unknown rarity word gives 5, one past legendary, where an unknown demo word gives
    // INDEX_NONE. Spaces are not trimmed, so " rare" counts as unknown.
    const TPair<const char*, int32> rarities[] = {{"common", 0}, {"UnCommon", 1}, {"rare", 2}, {"Unique", 3}, {"legendary", 4}, {" rare", 5}, {"", 5}, {"epic", 5}};
    for (const auto& [word, rarity] : rarities) EXPECT_EQ(QGetRarityFromString(FString(word)), rarity) << word;
}

// A line goes into the text of its own verbosity and into the more detailed ones: Display and
// Error reach all three texts, Log reaches two, Verbose one. The exception is an empty summary,
// which takes the first line whatever its verbosity.
TEST(FQLootEvaluationLogTest, LinesGoToTheTextsOfTheirVerbosity)
{
    FQLootEvaluationLog log;
    log.AddLine(ELogVerbosity::Verbose, "first", 0);
    EXPECT_EQ(log.m_summary, FString("first"));  // the summary was still empty
    EXPECT_EQ(log.m_log, FString());
    EXPECT_EQ(log.m_verbose, FString("first"));
    log.AddLine(ELogVerbosity::Verbose, "second", 0);
    EXPECT_EQ(log.m_summary, FString("first"));
    EXPECT_EQ(log.m_verbose, FString("first\nsecond"));
    // The last argument is the indent, three spaces per level, so level 1 gives "   log" and level
    // 2 below gives six spaces. A line break is put only between lines, so a text that was empty
    // begins without one.
    log.AddLine(ELogVerbosity::Log, "log", 1);
    EXPECT_EQ(log.m_summary, FString("first"));
    EXPECT_EQ(log.m_log, FString("   log"));
    EXPECT_EQ(log.m_verbose, FString("first\nsecond\n   log"));
    log.AddLine(ELogVerbosity::Display, "display", 2);
    log.AddLine(ELogVerbosity::Error, "error", 0);
    EXPECT_EQ(log.m_summary, FString("first\n      display\nerror"));
    EXPECT_EQ(log.m_log, FString("   log\n      display\nerror"));
    EXPECT_EQ(log.m_verbose, FString("first\nsecond\n   log\n      display\nerror"));

    // a log line opens an empty summary too
    FQLootEvaluationLog fresh;
    fresh.AddLine(ELogVerbosity::Log, "opening", 0);
    // The summary is no longer empty, so this Log line goes to the log text and not to the
    // summary.
    fresh.AddLine(ELogVerbosity::Log, "next", 0);
    EXPECT_EQ(fresh.m_summary, FString("opening"));
    EXPECT_EQ(fresh.m_log, FString("opening\nnext"));
}
}  // namespace
