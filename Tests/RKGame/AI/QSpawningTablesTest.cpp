/*
 * Loads table fixtures and checks the lookups that the AI spawning code makes in them: the
 * weighted choice of a spawn rule, the capacity per priority, the reading of enumerator names in a
 * spawn group row, and the search for a row by enemy type and attribute. The first three work on a
 * table handed over directly. The last goes through the world settings of a running server, which
 * is why it alone uses the network fixture. Where a lookup is meant to fail, the result is
 * compared and in several cases the log text too, so a capture has to exist before the call it
 * observes.
 */
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/Spawning/QSpawnGroupDataTableRow.h"
#include "AI/Spawning/QSpawningPriorityDataTableUtility.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "CoreGame/QWorldSettings.h"
#include "RKGame/DataTables/RowFixtures.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "SpawnRule/QDetermineSpawnRuleDataTableUtility.h"

#include <gtest/gtest.h>

namespace
{
FString Preferred(const FQSpawnRuleOptions& options) { return options.m_spawnRulePreferred.ToString(); }
FString Fallback(const FQSpawnRuleOptions& options) { return options.m_spawnRuleFallback.ToString(); }
}

TEST(FQSpawnRuleTableTest, ThemeRowsComeFirstThenTheRowsForAnyTheme)
{
    // A fixed seed makes the measured split the same from run to run, so the tolerance at the end
    // is not left to chance.
    FMath::RandInit(11);
    UQDataTable* table = LoadRowFixture("DT_SpawnRules.tablesrc");
    // Draws of BeachA and of BeachB. With weights 1 and 3, about 1000 and 3000 of the 4000 draws
    // are expected, and b / a may lie between 2.6 and 3.4.
    int32 a = 0, b = 0;
    for (int32 i = 0; i < 4000; ++i)
    {
        FQSpawnRuleOptions options;
        ASSERT_TRUE(UQDetermineSpawnRuleDataTableUtility::GetWeightedVisualDefinition(table, EQThemeTag::Beach, QET_Walker, QCA_None, options));
        if (Preferred(options) == "/Game/AI/SR_WalkerBeachA.SR_WalkerBeachA")
        {
            ++a;
            EXPECT_EQ(Fallback(options), FString("/Game/AI/SR_WalkerAny.SR_WalkerAny"));  // its fallback row's definition
        }
        else
        {
            // A third path ends the test here, so the two counters together account for the whole
            // 4000 draws.
            ASSERT_EQ(Preferred(options), FString("/Game/AI/SR_WalkerBeachB.SR_WalkerBeachB"));
            ++b;
            EXPECT_EQ(Fallback(options), Preferred(options));  // "preload" is no fallback row
        }
    }
    // weights 1 and 3
    EXPECT_NEAR(double(b) / a, 3.0, 0.4);

    // any other theme: the rows without a theme; a fallback naming a missing row keeps the row's own
    FQSpawnRuleOptions options;
    ASSERT_TRUE(UQDetermineSpawnRuleDataTableUtility::GetWeightedVisualDefinition(table, EQThemeTag::EmployeePharmacy, QET_Walker, QCA_None, options));
    EXPECT_EQ(Preferred(options), FString("/Game/AI/SR_WalkerAny.SR_WalkerAny"));
    EXPECT_EQ(Fallback(options), Preferred(options));
}

TEST(FQSpawnRuleTableTest, NoFittingRowIsReportedAndPreloadRowsAreListed)
{
    UQDataTable* table = LoadRowFixture("DT_SpawnRules.tablesrc");
    FLogCapture capture;
    FQSpawnRuleOptions options;
    // enemy names compare exactly: "qet_walker" is not QET_Walker
    EXPECT_FALSE(UQDetermineSpawnRuleDataTableUtility::GetWeightedVisualDefinition(table, EQThemeTag::Beach, QET_Walker, QCA_Fat, options));
    EXPECT_EQ(capture.Texts("LogQAISpawn", ELogVerbosity::Warning),
              TArray<FString>{"Can not find valid visual definition rule for enemy configuration. Theme Tag: Beach. Enemy Type: QET_Walker. Character Attribute: QCA_Fat."});
    // Asked after the log comparison, so that whatever a null table logs cannot disturb the single
    // expected warning.
    EXPECT_FALSE(UQDetermineSpawnRuleDataTableUtility::GetWeightedVisualDefinition(nullptr, EQThemeTag::Beach, QET_Walker, QCA_None, options));

    const TArray<FStringAssetReference> preload = UQDetermineSpawnRuleDataTableUtility::GetAllVisualDefinitionAssets(table);
    // Array equality includes the order. BeachB is also drawn in the test above, so being listed
    // for preload does not take a row out of the weighted choice.
    EXPECT_EQ(preload, (TArray<FStringAssetReference>{FStringAssetReference("/Game/AI/SR_WalkerBeachB.SR_WalkerBeachB"),
                                                      FStringAssetReference("/Game/AI/SR_Lower.SR_Lower")}));
}

TEST(FQSpawningPriorityTableTest, EveryPriorityHasACapacity)
{
    UQDataTable* table = LoadRowFixture("DT_SpawnPriority.tablesrc");
    const TMap<EQSpawningPriority, int32> capacities = UQSpawningPriorityDataTableUtility::BuildPriorityMap(table);
    ASSERT_EQ(capacities.Num(), 5);
    const TPair<EQSpawningPriority, int32> expected[] = {{EQSpawningPriority::Generic, 40}, {EQSpawningPriority::Horde, 25},
                                                         {EQSpawningPriority::Test0, 0},    {EQSpawningPriority::Test1, 3},
                                                         {EQSpawningPriority::Test2, 0}};
    // FindRef gives 0 for a missing key as well, so for Test0 and Test2 the value alone would not
    // show a gap; the count of 5 asserted above does that.
    for (const auto& [priority, capacity] : expected) EXPECT_EQ(capacities.FindRef(priority), capacity) << int(priority);
    EXPECT_EQ(UQSpawningPriorityDataTableUtility::GetPriorityCapacity(nullptr, EQSpawningPriority::Generic), 0);
}

TEST(FQSpawnGroupTableTest, EnumeratorNamesTurnIntoValues)
{
    UQDataTable* table = LoadRowFixture("DT_SpawnGroups.tablesrc");
    const FQSpawnGroupDataTableRow* good = table->FindRowOverride<FQSpawnGroupDataTableRow>("Harbor_1", "");
    ASSERT_NE(good, nullptr);
    // Created once the row is found, so that it sees just what the two getters log.
    FLogCapture capture;
    EXPECT_EQ(good->GetEnemyType(), QET_Runner);
    EXPECT_EQ(good->GetCharacterAttribute(), QCA_Sharp);
    EXPECT_FLOAT_EQ(good->m_count, 3.0f);
    EXPECT_EQ(capture.Count("", "LogQAISpawn"), 0);

    const FQSpawnGroupDataTableRow* bad = table->FindRowOverride<FQSpawnGroupDataTableRow>("Harbor_2", "");
    ASSERT_NE(bad, nullptr);
    // The two getters fail to different values: an unknown type becomes QET_Invalid, an unknown
    // attribute QCA_None. "Runner" without its QET_ prefix is already unknown.
    EXPECT_EQ(bad->GetEnemyType(), QET_Invalid);
    EXPECT_EQ(bad->GetCharacterAttribute(), QCA_None);
    EXPECT_EQ(capture.Texts("LogQAISpawn", ELogVerbosity::Warning),
              (TArray<FString>{"Cannot retrieve EnemyType from data table entry. Group: Harbor, EnemyType: Runner. CharAttribute: QCA_Bulky.",
                               "Cannot retrieve CharacterAttribute from data table entry. Group: Harbor, EnemyType: Runner. CharAttribute: QCA_Bulky."}));
}

class FQSpawningTableTest : public FGameFrameworkNetTest
{
};

TEST_F(FQSpawningTableTest, RowsAreFoundByTypeAndAttributeInTheWorldSettingsTable)
{
    StartServer(0);
    AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    // GetRow is given an object of the server's world, not a table; the table comes from that
    // world's settings.
    AGameMode* owner = ServerWorld()->GetAuthGameMode();
    ASSERT_NE(owner, nullptr);
    {
        // This has to run before the table is assigned below. The block also ends the capture, so
        // the later lookups are not recorded.
        FLogCapture capture;
        EXPECT_EQ(FQS_SpawningDataTableRow::GetRow(owner, QET_Walker, QCA_Fat), nullptr);
        EXPECT_EQ(capture.Texts("LogQAISpawningDatatableRow", ELogVerbosity::Error),
                  TArray<FString>{"FQS_SpawningDataTableRow::GetRow No datatable set, spawn info will be null. Please assign proper datatable in world settings."});
    }
    settings->m_aiSpawningDataTablePtr = LoadRowFixture("DT_Spawning.tablesrc");
    struct FCase
    {
        QE_EnemyType type;
        QE_CharacterAttribute attribute;
        const char* characterData;  // null: no row
    };
    // Walker with QCA_Weak gets the same row as Walker with QCA_None, so an attribute without a
    // row of its own falls back within its enemy type. Runner gets null: no row is borrowed from
    // another type.
    const FCase cases[] = {
        {QET_Walker, QCA_Fat, "Walker_Fat"},
        {QET_Walker, QCA_Weak, "Walker_Default"},
        {QET_Walker, QCA_None, "Walker_Default"},
        {QET_Runner, QCA_Fat, nullptr},
    };
    for (const FCase& c : cases)
    {
        const FQS_SpawningDataTableRow* row = FQS_SpawningDataTableRow::GetRow(owner, c.type, c.attribute);
        if (c.characterData)
        {
            ASSERT_NE(row, nullptr) << c.characterData;
            EXPECT_EQ(row->m_characterDataName, FName(c.characterData));
        }
        else
        {
            EXPECT_EQ(row, nullptr);
        }
    }
    EXPECT_EQ(FQS_SpawningDataTableRow::GetRow(nullptr, QET_Walker, QCA_Fat), nullptr);
}
