/*
 * Tests lookups and value choices of several row types: reward packages, melee weapons, weapon
 * power thresholds, characters and collectibles. Some tests fill a row by hand and check which
 * value a getter picks; others load a table or set up an engine and world, because the lookup
 * finds its table through them. Besides the result, they pin down how loud a failed lookup is,
 * since one type warns, another stays silent and a third raises an ensure.
 */
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTables/QCollectiblesDataTableRow.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "RKGame/DataTables/RowFixtures.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"
#include "Weapons/QMeleeWeaponDataTableRow.h"
#include "Weapons/QWeaponPowerThresholdsDataTableRow.h"

#include <gtest/gtest.h>

TEST(FQRewardPackageRowTest, CategoriesAndRaritiesReadFromTheirNames)
{
    struct FCase
    {
        const char* category;
        EQRewardItemCategory expected;
        bool bError;
    };
    // "None" is a legitimate way to say Unknown and logs nothing, while a misspelling also gives
    // Unknown but with an error. Case is ignored and the name may carry its
    // "EQRewardItemCategory::" prefix. The _MAX entry is refused like a typo.
    const FCase categories[] = {
        {"None", EQRewardItemCategory::Unknown, false},   {"Blade", EQRewardItemCategory::Blade, false},
        {"melee", EQRewardItemCategory::Melee, false},    {"EQRewardItemCategory::Mods", EQRewardItemCategory::Mods, false},
        {"Bladez", EQRewardItemCategory::Unknown, true},  {"EQRewardItemCategory_MAX", EQRewardItemCategory::Unknown, true},
    };
    for (const FCase& c : categories)
    {
        FLogCapture capture;
        FQRewardPackageDataTableRow row;
        row.m_itemCategory = FName(c.category);
        EXPECT_EQ(row.GetItemCategory(), c.expected) << c.category;
        EXPECT_EQ(capture.Count(FString::Printf("FQRewardPackageDataTableRow::GetItemCategory. Unable to recognize item category: %s.", c.category),
                                "LogQAchievements", ELogVerbosity::Error),
                  c.bError ? 1 : 0)
            << c.category;
    }
    // Rarity names use the enumerator's spelling, with case ignored. An unrecognised one such as
    // "Rare-ish" falls back to QLR_None, so the result alone cannot tell it from a plain "None".
    const TPair<const char*, EQLootRarity> rarities[] = {{"QLR_Rare", QLR_Rare}, {"None", QLR_None}, {"qlr_legendary", QLR_Legendary}, {"Rare-ish", QLR_None}};
    for (const auto& [name, expected] : rarities) EXPECT_EQ(FQRewardPackageDataTableRow::GetRarityEnum(FName(name)), expected) << name;

    FLogCapture capture;
    UQDataTable* table = LoadRowFixture("DT_Rewards.tablesrc");
    const FQRewardPackageDataTableRow* blades = table->FindRowOverride<FQRewardPackageDataTableRow>("Blades", "");
    ASSERT_NE(blades, nullptr);
    EXPECT_EQ(blades->m_xp, 250);
    EXPECT_EQ(blades->GetItemCategory(), EQRewardItemCategory::Blade);
    EXPECT_EQ(FQRewardPackageDataTableRow::GetRarityEnum(blades->m_itemRarityMax), QLR_Legendary);
    EXPECT_EQ(table->FindRowOverride<FQRewardPackageDataTableRow>("Anything", "")->GetItemCategory(), EQRewardItemCategory::Unknown);
    const FQRewardPackageDataTableRow* typo = table->FindRowOverride<FQRewardPackageDataTableRow>("Typo", "");
    EXPECT_EQ(typo->GetItemCategory(), EQRewardItemCategory::Unknown);
    EXPECT_EQ(FQRewardPackageDataTableRow::GetRarityEnum(typo->m_itemRarity), QLR_None);
    // Covers the load and all the readings after it, since the capture was opened first. A further
    // lookup or reading added above may change this number.
    EXPECT_EQ(capture.Count("Unable to recognize", "LogQAchievements", ELogVerbosity::Error), 2);
}

TEST(FQWeaponRowsTest, ThresholdsByTierAndMeleeRowsByName)
{
    FQWeaponPowerThresholdsDataTableRow thresholds;
    thresholds.m_tier1Points = 10;
    thresholds.m_tier2Points = 20;
    thresholds.m_tier3Points = 30;
    thresholds.m_tier4Points = 40;
    thresholds.m_tier5Points = 50;
    // The tier argument counts from 0 while the fields count from 1: tier 0 reads m_tier1Points
    // and gives 10, tier 4 reads m_tier5Points and gives 50. Anything outside 0 to 4 gives 0.
    const TPair<int32, int32> tiers[] = {{0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 50}, {5, 0}, {-1, 0}};
    for (const auto& [tier, points] : tiers) EXPECT_EQ(thresholds.GetThreshold(tier), points) << tier;

    UQDataTable* melee = LoadRowFixture("DT_Melee.tablesrc");
    const FQMeleeWeaponDataTableRow* machete = FQMeleeWeaponDataTableRow::GetByName("Machete", melee);
    ASSERT_NE(machete, nullptr);
    EXPECT_FLOAT_EQ(machete->m_limbDamageModifier, 1.5f);
    EXPECT_TRUE(machete->m_stopOnFirstHit);
    EXPECT_FLOAT_EQ(machete->m_weaponLength, 80.0f);
    // Opened after the successful lookup, so the exact list of LogQWeapon warnings belongs to the
    // missing name alone. That one miss is reported twice, by the row type and by the table
    // itself.
    FLogCapture capture;
    EXPECT_EQ(FQMeleeWeaponDataTableRow::GetByName("Spoon", melee), nullptr);
    EXPECT_EQ(capture.Texts("LogQWeapon", ELogVerbosity::Warning), TArray<FString>{"FQMeleeWeaponDataTableRow::GetByName() no data row found for name: Spoon"});
    EXPECT_TRUE(capture.Contains("Row 'Spoon' not found", "LogDataTable", ELogVerbosity::Warning));
}

// GetByName takes no table here, so the test walks through the stages at which the lookup can
// stop: no current world, a world whose settings have no table, and a table without the row. All
// of them return null, but only the second leaves a LogQWeapon warning.
TEST(FQWeaponRowsTest, WeaponPowerRowsComeFromTheCurrentWorldsSettings)
{
    FScopedGameEngine engine(false);
    // no world yet: null, silently
    {
        FLogCapture capture;
        EXPECT_EQ(FQWeaponPowerThresholdsDataTableRow::GetByName("Rifle"), nullptr);
        EXPECT_EQ(capture.Count("", "LogQWeapon"), 0);
    }
    FWorldContext& context = engine.Engine()->CreateNewWorldContext(EWorldType::Game);
    // The settings class is passed in because the power table and the collectibles are members of
    // AQWorldSettings, and the casts further down need settings of that type.
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/PowerTest", AQWorldSettings::StaticClass());
    context.SetCurrentWorld(world);
    {
        FLogCapture capture;
        EXPECT_EQ(FQWeaponPowerThresholdsDataTableRow::GetByName("Rifle"), nullptr);
        EXPECT_EQ(capture.Texts("LogQWeapon", ELogVerbosity::Warning), TArray<FString>{"FQWeaponPowerThresholdsDataTableRow::GetByName: no datatable"});
    }
    UQDataTable* table = NewObject<UQDataTable>();
    // Only the third tier is given, which GetThreshold reaches with tier 2. Finding 300 there
    // shows both that the row came from this table and that the index is shifted by one.
    ASSERT_TRUE(table->ReadFromText("RowStruct=QWeaponPowerThresholdsDataTableRow\n[Rifle]\nm_tier3Points=300\n", "power.tablesrc"));
    Cast<AQWorldSettings>(world->GetWorldSettings())->m_weaponPowerPointsDataTablePtr = table;
    const FQWeaponPowerThresholdsDataTableRow* rifle = FQWeaponPowerThresholdsDataTableRow::GetByName("Rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->GetThreshold(2), 300);
    // A fresh capture, so nothing logged by the earlier stages can enter the count.
    FLogCapture capture;
    EXPECT_EQ(FQWeaponPowerThresholdsDataTableRow::GetByName("Pistol"), nullptr);
    EXPECT_EQ(capture.Count("", "LogDataTable"), 0);  // asked without the missing-row warning
    // the collectibles of the world's settings
    UQDataTable* collectibles = NewObject<UQDataTable>();
    Cast<AQWorldSettings>(world->GetWorldSettings())->m_levelCollectibles = collectibles;
    EXPECT_EQ(AQWorldSettings::GetLevelCollectiblesDataTable(world->GetWorldSettings()), collectibles);
    // Null settings are an accepted argument and give a null table, so a caller may pass on the
    // result of a failed settings lookup.
    EXPECT_EQ(AQWorldSettings::GetLevelCollectiblesDataTable(nullptr), nullptr);
    // Comes after the last use of the world's settings and before the engine object, declared
    // first in the test, goes out of scope.
    engine.Engine()->DestroyWorldContext(world);
}

TEST(FQCharacterRowTest, PerceptionFollowsTheSpecialAction)
{
    FQS_CharacterDataTableRow row;
    // The four sets of hearing, range and angle share no value, so a result that mixed fields from
    // two sets could not pass.
    row.m_hearingRangeMultiplier = 1.0f;
    row.m_visionRange = 1000.0f;
    row.m_visionAngle = 90.0f;
    row.m_specialActionCorpseRangeMultiplier = 0.5f;
    row.m_specialActionCorpseVisionRange = 300.0f;
    row.m_specialActionCorpseVisionAngle = 45.0f;
    row.m_specialActionFromCarHearingRangeMultiplier = 0.25f;
    row.m_specialActionFromCarVisionRange = 200.0f;
    row.m_specialActionFromCarVisionAngle = 30.0f;
    row.m_specialActionFeastingRangeMultiplier = 0.1f;
    row.m_specialActionFeastingVisionRange = 100.0f;
    row.m_specialActionFeastingVisionAngle = 20.0f;
    using FPerception = FQS_CharacterDataTableRow::FPerception;
    struct FCase
    {
        QE_AISpecialAction action;
        EQCorpseSpawnVariation variation;
        FPerception expected;
    };
    // The spawn variation matters only for a corpse: with QCSV_FromCar a corpse gets 0.25, 200 and
    // 30 instead of 0.5, 300 and 45. Feasting keeps its own set whatever the variation, and an
    // action without a set, such as QAISA_Roar, falls back to the base values.
    const FCase cases[] = {
        {QAISA_NoAction, QCSV_None, {1.0f, 1000.0f, 90.0f}},  {QAISA_Corpse, QCSV_None, {0.5f, 300.0f, 45.0f}},
        {QAISA_Corpse, QCSV_FromCar, {0.25f, 200.0f, 30.0f}},    {QAISA_Feasting, QCSV_FromCar, {0.1f, 100.0f, 20.0f}},
        {QAISA_Roar, QCSV_FromCar, {1.0f, 1000.0f, 90.0f}},
    };
    for (const FCase& c : cases) EXPECT_EQ(row.GetValuesByType(c.action, c.variation), c.expected) << int(c.action) << " " << int(c.variation);
}

TEST(FQCharacterRowTest, LookupsWithoutTheGameSingletonAnswerNeutrally)
{
    FScopedGameEngine engine(false);
    // Earlier tests in the same process may already have raised ensures, so the count is compared
    // with this starting value and not with zero.
    const int32 ensures = FDebug::GetEnsureFailureCount();
    EXPECT_EQ(FQS_CharacterDataTableRow::GetRowByIndex(0), nullptr);
    EXPECT_EQ(FQS_CharacterDataTableRow::GetRowByName("Walker_Default"), nullptr);
    EXPECT_EQ(FQS_CharacterDataTableRow::GetRowIndexByName("Walker_Default"), -1);
    EXPECT_EQ(FQS_CharacterDataTableRow::GetRowNameByIndex(0), NAME_None);
    // The four lookups add four ensures between them. They still return values a caller can test
    // for: null, -1 or NAME_None.
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensures + 4);
}

TEST(FQCollectiblesRowTest, LookupsOfNothingAnswerNull)
{
    UQDataTable* table = NewObject<UQDataTable>();
    // The row sets no columns; its name is enough for the lookups.
    ASSERT_TRUE(table->ReadFromText("RowStruct=QCollectiblesDataTableRow\n[Tape_01]\n", "collectibles.tablesrc"));
    FLogCapture capture;
    EXPECT_NE(FQCollectiblesDataTableRow::GetByName(table, "Tape_01"), nullptr);
    EXPECT_EQ(FQCollectiblesDataTableRow::GetByName(table, "Tape_02"), nullptr);
    EXPECT_EQ(FQCollectiblesDataTableRow::GetByName(table, NAME_None), nullptr);
    EXPECT_EQ(FQCollectiblesDataTableRow::GetByName(nullptr, "Tape_01"), nullptr);
    // A miss is an ordinary answer for collectibles: an absent name, NAME_None and a null table
    // all return null without a data table log entry.
    EXPECT_EQ(capture.Count("", "LogDataTable"), 0);
}
