// Feat configuration values of a rarity: configuration tables (fixed values, ranges, texts), the
// expected-name filter, values kept while they fit, the blend of the neighbouring rarity tables
// (including extrapolation), the fallback of zeros, and that a failed generation never leaves half a
// set behind.
#include "RKGame/TestSupport/WeaponItemTestSupport.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QWeaponRarityConfigs.h"
#include "Inventory/QItemDataTable.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatConfigsDataTableRow.h"
#include "RPG/QFeatsDataTableRow.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace
{
// Converts a readable name into the hash a set stores in its place, so the tests can look up
// entries and build expected-name sets from plain text. It calls the game's own hash function,
// which ignores case, so the spelling a test uses does not have to match the table's.
uint32 Hash(const char* name)
{
    return FQS_FeatConfigSet::HashConfigName(FString(name));
}

class QWeaponRarityConfigsTest : public ::testing::Test
{
protected:
    // gtest runs this even after a failed ASSERT has left the test body early, so objects a test
    // rooted are released in that case too. A rooted object left behind would stay alive for the
    // rest of the test run.
    void TearDown() override
    {
        for (UObject* object : m_rooted) object->RemoveFromRoot();
    }

    // A pointer to the static helper, which lets the case tables below write Config(level, table)
    // in the short form.
    static constexpr auto Config = &FFeatConfigTables::Config;
    static FString Value(const FQS_FeatConfigSet& set, const char* name)
    {
        const int32 index = FQFeatConfigGeneration::FindConfigIndex(set, Hash(name));
        return index == INDEX_NONE ? FString("<none>") : set.m_configs[index].m_configValue;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    FLogCapture m_log;
    FFeatConfigTables m_configTables;
    // Objects a test has added to the root set itself. Whoever calls AddToRoot must also add the
    // object here, because TearDown releases just what this array holds.
    TArray<UObject*> m_rooted;
};

TEST_F(QWeaponRarityConfigsTest, GenerateConfigsReadsFixedValuesRangesAndTexts)
{
    // A fixed seed makes the drawn numbers repeat from run to run. The checks still ask for ranges
    // only, so they do not depend on the exact sequence.
    FMath::RandInit(7);
    UQDataTable* table = m_configTables.Table({{"Fixed", "7"}, {"Word", "fire"}, {"Range", "10:20"}, {"Reversed", "20:10"}, {"Empty", ""}, {"Three", "1:2:3"}});
    FQS_FeatConfigSet set;
    // A null filter means that no row is left out for its name. The call succeeds although two of
    // the six rows are unusable: a bad row is skipped and logged, and the rest of the set is still
    // generated.
    ASSERT_TRUE(FQFeatConfigGeneration::GenerateConfigs(table, set, nullptr));
    EXPECT_EQ(Value(set, "fixed"), "7.00") << "names hash without regard to case";
    EXPECT_EQ(Value(set, "Word"), "fire");
    const float range = FCString::Atof(*Value(set, "Range"));
    EXPECT_GE(range, 10.0f);
    EXPECT_LE(range, 20.0f);
    // The bounds may be written in either order: "20:10" draws from the same 10 to 20 as "10:20".
    const float reversed = FCString::Atof(*Value(set, "Reversed"));
    EXPECT_GE(reversed, 10.0f);
    EXPECT_LE(reversed, 20.0f);
    EXPECT_EQ(Value(set, "Empty"), "<none>");
    EXPECT_EQ(Value(set, "Three"), "<none>");
    // One error for the empty text and one for "1:2:3", which has three parts and so is neither a
    // single value nor a range.
    EXPECT_EQ(m_log.Count("Feat Config with no value - table: ", "LogQFeat", ELogVerbosity::Error), 2);
    EXPECT_EQ(Hash("abc"), Hash("ABC"));
}

TEST_F(QWeaponRarityConfigsTest, ConfigurationNamesHashAsTheGamesSavedRecordsHaveThem)
{
    // profiles and records keep hashes, never names: the game's own case-insensitive checksum
    EXPECT_EQ(Hash("abc"), 0xC05C9C7Bu);
    // Compared with the literal, not with the other spelling, so a changed algorithm fails here
    // even if it still treats both spellings alike.
    EXPECT_EQ(Hash("ABC"), 0xC05C9C7Bu);
    EXPECT_EQ(Hash(""), 0u);
    FQS_FeatConfigSet set;
    set.SetConfigValue("Damage", "5");
    EXPECT_EQ(set.FindConfigIndex(FString("DAMAGE")), 0);
    EXPECT_EQ(set.m_configs[0].m_configNameHash, Hash("damage"));
}

TEST_F(QWeaponRarityConfigsTest, GenerateConfigsKeepsFittingValuesAndDropsUnexpectedOnes)
{
    // Damage and Chance are both expected, Other is in the table but not expected, and Stale, set
    // below, is in neither. The filter is thus tested in both directions: against rows of the
    // table and against entries already held.
    UQDataTable* table = m_configTables.Table({{"Damage", "10:20"}, {"Chance", "0.1:0.2"}, {"Other", "5"}});
    FQS_FeatConfigSet set;
    set.SetConfigValue("Damage", "12.5");   // fits: stays, re-printed
    set.SetConfigValue("Chance", "0.9");    // does not fit: drawn anew
    set.SetConfigValue("Stale", "3");       // no longer expected
    const TSet<uint32> expected{Hash("Damage"), Hash("Chance")};
    ASSERT_TRUE(FQFeatConfigGeneration::GenerateConfigs(table, set, &expected));
    EXPECT_EQ(Value(set, "Damage"), "12.50");
    const float chance = FCString::Atof(*Value(set, "Chance"));
    EXPECT_GE(chance, 0.1f);
    EXPECT_LE(chance, 0.2f);
    EXPECT_EQ(Value(set, "Stale"), "<none>");
    EXPECT_EQ(Value(set, "Other"), "<none>") << "rows outside the expected names are ignored";

    // no table, or a table of other rows: refused, the set as it was
    const FQS_FeatConfigSet before = set;
    // A table whose rows have another struct. It has to be refused by its row type, because
    // reading its rows as feat configuration rows would misinterpret their memory.
    UQDataTable* items = NewObject<UQDataTable>(GetTransientPackage());
    items->SetRowStruct(FQItemDataTable::StaticStruct());
    EXPECT_FALSE(FQFeatConfigGeneration::GenerateConfigs(nullptr, set, &expected));
    EXPECT_FALSE(FQFeatConfigGeneration::GenerateConfigs(items, set, &expected));
    EXPECT_EQ(set.m_configs.Num(), before.m_configs.Num());
    EXPECT_EQ(Value(set, "Damage"), "12.50");
    // Two calls were refused but this text is logged once: the missing table and the table of the
    // wrong row type do not share a message.
    EXPECT_EQ(m_log.Count("FQS_FeatConfigSet::GenerateConfigs: no datatable specified", "LogQFeat", ELogVerbosity::Error), 1);
}

TEST_F(QWeaponRarityConfigsTest, TheRarityPicksItsTableOrMixesTheNeighbours)
{
    // The tables hold fixed values, not ranges, so each blend has one exact result. CommonOnly and
    // LegendaryOnly each exist on one side only, for the check after the loop.
    UQDataTable* common = m_configTables.Table({{"Damage", "10"}, {"CommonOnly", "1"}});
    UQDataTable* uncommon = m_configTables.Table({{"Damage", "15"}});
    UQDataTable* rare = m_configTables.Table({{"Damage", "20"}});
    UQDataTable* legendary = m_configTables.Table({{"Damage", "30"}, {"LegendaryOnly", "4"}});
    const TSet<uint32> expected{Hash("Damage"), Hash("CommonOnly"), Hash("LegendaryOnly")};
    // The weight is the rarity level divided by the distance between the two neighbouring levels,
    // without first subtracting the lower level. The unique case shows the difference: between
    // rare (20) and legendary (30) the weight is 1.5, giving 20 + 1.5 * 10 = 35.00, where a
    // subtracted lower level would give 0.5 and 25.00. Beyond the last config the same formula
    // extrapolates: common 10, rare 20 and weight 2.0 give 30.00.
    const struct
    {
        const char* Name;
        TArray<FQItemRarityConfig> Configs;
        int32 Rarity;
        // Compared as text, so the two decimals are part of what is checked.
        const char* Damage;
        // Zero when a single table supplied the values, otherwise the weight of the upper table.
        // It may exceed 1.
        float Alpha;
    } cases[] = {
        {"exact table", {Config(QIR_Common, common), Config(QIR_Rare, rare)}, QIR_Rare, "20.00", 0.0f},
        {"none is common", {Config(QIR_Common, common), Config(QIR_Rare, rare)}, QIR_None, "10.00", 0.0f},
        {"between: R / span", {Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Rare, "20.00", 0.5f},
        {"above all: extrapolated", {Config(QIR_Common, common), Config(QIR_Rare, rare)}, QIR_Legendary, "30.00", 2.0f},
        {"last pair, R not R - from", {Config(QIR_Common, common), Config(QIR_Rare, rare), Config(QIR_Legendary, legendary)}, QIR_Unique, "35.00", 1.5f},
        {"one lower config is used as it is", {Config(QIR_Uncommon, uncommon)}, QIR_Legendary, "15.00", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FQS_FeatConfigSet set;
        EXPECT_TRUE(FQWeaponRarityConfigs::GenerateRarityConfigs(c.Configs, c.Rarity, set, expected, nullptr));
        EXPECT_EQ(Value(set, "Damage"), c.Damage);
        EXPECT_FLOAT_EQ(set.m_dataTableLerpAlpha, c.Alpha);
    }
    // a name only one side of a blend has keeps that side's value
    FQS_FeatConfigSet mixed;
    // The weight here is 0.5, yet the one-sided values stay 1.00 and 4.00. A missing side does not
    // count as zero, which would have halved them.
    FQWeaponRarityConfigs::GenerateRarityConfigs({Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Rare, mixed, expected, nullptr);
    EXPECT_EQ(Value(mixed, "CommonOnly"), "1.00");
    EXPECT_EQ(Value(mixed, "LegendaryOnly"), "4.00");
}

TEST_F(QWeaponRarityConfigsTest, ASetNamesTheTableItCameFromOrBothTablesOfItsBlend)
{
    UQDataTable* common = m_configTables.Table({{"Damage", "10"}});
    UQDataTable* uncommon = m_configTables.Table({{"Damage", "15"}});
    UQDataTable* legendary = m_configTables.Table({{"Damage", "30"}});
    const TSet<uint32> expected{Hash("Damage")};
    const struct
    {
        const char* Name;
        TArray<FQItemRarityConfig> Configs;
        int32 Rarity;
        UQDataTable* First;
        // Null where one table was enough. It is then compared as an empty asset reference.
        UQDataTable* Second;
        float Alpha;
    } cases[] = {
        {"its own table", {Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Legendary, legendary, nullptr, 0.0f},
        {"the one lower table", {Config(QIR_Uncommon, uncommon)}, QIR_Rare, uncommon, nullptr, 0.0f},
        {"a blend: the lower table first", {Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Rare, common, legendary, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FQS_FeatConfigSet set;
        EXPECT_TRUE(FQWeaponRarityConfigs::GenerateRarityConfigs(c.Configs, c.Rarity, set, expected, nullptr));
        EXPECT_EQ(set.m_generatingDataTable, FStringAssetReference(c.First));
        EXPECT_EQ(set.m_generatingDataTable2, FStringAssetReference(c.Second));
        EXPECT_FLOAT_EQ(set.m_dataTableLerpAlpha, c.Alpha);
    }

    // the table is named once the set is drawn from it; without a table the set stays as it was
    FQS_FeatConfigSet drawn;
    ASSERT_TRUE(FQFeatConfigGeneration::GenerateConfigs(common, drawn, nullptr));
    EXPECT_EQ(drawn.m_generatingDataTable.ToString(), common->GetPathName());
    // The refused call must leave the drawn values in place as well as the name, since the
    // mismatch check below still reads Damage from this set.
    EXPECT_FALSE(FQFeatConfigGeneration::GenerateConfigs(nullptr, drawn, nullptr));
    EXPECT_EQ(drawn.m_generatingDataTable.ToString(), common->GetPathName());
    // a mismatch in a blend names the table it came from
    FQS_FeatConfigSet text;
    // Filled by hand, so that the set claims the uncommon table as its source while holding a text
    // no table gave it. Blending "sharp" with the drawn number is a mismatch, and the error must
    // carry the path of the uncommon table.
    text.m_generatingDataTable = FStringAssetReference(uncommon);
    text.m_configs.Add({Hash("Damage"), FString("sharp")});
    FQFeatConfigGeneration::LerpConfig(text, drawn, 0.5f, Hash("Damage"));
    EXPECT_TRUE(m_log.Contains(FString::Printf("LerpConfig: Error lerping config %s:", *uncommon->GetPathName()), "LogQFeat", ELogVerbosity::Error));
    // a fresh set names nothing again
    FQFeatConfigGeneration::Reset(drawn);
    EXPECT_TRUE(drawn.m_generatingDataTable.IsNull());
    EXPECT_TRUE(drawn.m_generatingDataTable2.IsNull());
}

TEST_F(QWeaponRarityConfigsTest, HeldValuesSurviveEveryGenerationButTheFallback)
{
    UQDataTable* common = m_configTables.Table({{"Damage", "10:20"}});
    UQDataTable* legendary = m_configTables.Table({{"Damage", "30:40"}});
    const TSet<uint32> expected{Hash("Damage")};
    FQS_FeatConfigSet set;
    // One set passes through the three generations below, and each starts from what the one before
    // left, so their order matters.
    set.SetConfigValue("Damage", "11");
    // exact: in the range, kept
    FQWeaponRarityConfigs::GenerateRarityConfigs({Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Common, set, expected, nullptr);
    EXPECT_EQ(Value(set, "Damage"), "11.00");
    // a blend only adds what is missing
    FQWeaponRarityConfigs::GenerateRarityConfigs({Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Rare, set, expected, nullptr);
    // A fresh blend at weight 0.5 would lie between 20 and 30, the midpoints of the two ranges'
    // ends. Seeing 11.00 proves that the held value was neither redrawn nor mixed.
    EXPECT_EQ(Value(set, "Damage"), "11.00");
    // out of the legendary range: drawn anew
    FQWeaponRarityConfigs::GenerateRarityConfigs({Config(QIR_Common, common), Config(QIR_Legendary, legendary)}, QIR_Legendary, set, expected, nullptr);
    // 11 lies outside 30:40, and an exact table does check held values against its range, unlike
    // the blend before it.
    EXPECT_GE(FCString::Atof(*Value(set, "Damage")), 30.0f);
}

TEST_F(QWeaponRarityConfigsTest, WhatCanNotBeGeneratedBecomesAWholeSetOfZeros)
{
    UQDataTable* uncommon = m_configTables.Table({{"Damage", "15"}, {"Chance", "0.5"}});
    UQDataTable* items = NewObject<UQDataTable>(GetTransientPackage());
    items->SetRowStruct(FQItemDataTable::StaticStruct());
    const TSet<uint32> expected{Hash("Damage"), Hash("Chance")};
    // Each case leaves generation without a usable source. A rare config above a common request
    // does not help, because a replacement is looked for only among lower levels. Two configs of
    // one level have a distance of zero, so no blend weight can be computed from them.
    const struct
    {
        const char* Name;
        TArray<FQItemRarityConfig> Configs;
        // A plain integer, so that levels outside the enum such as 200 and -3 can be passed in.
        int32 Rarity;
    } cases[] = {
        {"below every config", {Config(QIR_Uncommon, uncommon)}, QIR_Common},
        {"exact config without table, nothing lower", {Config(QIR_Common, nullptr), Config(QIR_Rare, uncommon)}, QIR_Common},
        // half a blend would leave the from values unmixed
        {"a neighbour of other rows", {Config(QIR_Common, uncommon), Config(QIR_Legendary, items)}, QIR_Rare},
        {"two configs of one level", {Config(QIR_Common, uncommon), Config(QIR_Common, uncommon)}, QIR_Rare},
        {"a rarity from a damaged record", {Config(QIR_Common, uncommon)}, 200},
        {"below zero", {Config(QIR_Common, uncommon)}, -3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, because the check below expects exactly one error from this case
        // alone.
        m_log.Clear();
        FQS_FeatConfigSet set;
        // The set starts with leftovers: a value that would fit the table, a name nobody expects
        // and a weight. All three must be gone afterwards, or a failed generation would leave a
        // mixture of old and new.
        set.SetConfigValue("Damage", "15");
        set.SetConfigValue("Stale", "1");
        set.m_dataTableLerpAlpha = 0.7f;
        EXPECT_FALSE(FQWeaponRarityConfigs::GenerateRarityConfigs(c.Configs, c.Rarity, set, expected, nullptr));
        // One entry for each expected name and nothing else, so Stale has been removed and the
        // absent Chance added.
        ASSERT_EQ(set.m_configs.Num(), 2);
        // The fallback writes the bare text "0", not the "0.00" that a generated number would
        // show.
        EXPECT_EQ(Value(set, "Damage"), "0");
        EXPECT_EQ(Value(set, "Chance"), "0");
        EXPECT_EQ(set.m_dataTableLerpAlpha, 0.0f);
        EXPECT_EQ(m_log.Count("UQInventoryItem_Weapon::GenerateRarityConfigs: None: Failure generating configs for rarity level", "LogQInventory", ELogVerbosity::Error),
                  1);
    }
    // no rarity and no configs: the empty set
    FQS_FeatConfigSet set;
    set.SetConfigValue("Damage", "15");
    // This counts as success, not as the fallback: the held Damage is dropped, and no zero is
    // written although the name is expected.
    EXPECT_TRUE(FQWeaponRarityConfigs::GenerateRarityConfigs({}, QIR_None, set, expected, nullptr));
    EXPECT_TRUE(set.m_configs.IsEmpty());
}

TEST_F(QWeaponRarityConfigsTest, LerpConfigBlendsNumbersAndKeepsTexts)
{
    FQS_FeatConfigSet from;
    FQS_FeatConfigSet to;
    from.SetConfigValue("Damage", "10");
    to.SetConfigValue("Damage", "30");
    from.SetConfigValue("Element", "fire");
    to.SetConfigValue("Element", "5");
    to.SetConfigValue("ToOnly", "x");
    // 10 + 0.25 * (30 - 10) = 15.00. The weight counts from the first set towards the second, so
    // swapping the two would give 25.00.
    EXPECT_EQ(FQFeatConfigGeneration::LerpConfig(from, to, 0.25f, Hash("Damage")), "15.00");
    EXPECT_EQ(FQFeatConfigGeneration::LerpConfig(from, to, 0.0f, Hash("Damage")), "10.00");
    // Only one side is numeric, so nothing can be blended: the first set's text is returned and
    // one error is logged.
    EXPECT_EQ(FQFeatConfigGeneration::LerpConfig(from, to, 0.5f, Hash("Element")), "fire");
    EXPECT_EQ(m_log.Count("numeric mismatches!", "LogQFeat", ELogVerbosity::Error), 1);
    // A value found in one set only is returned unchanged, even a text, whatever the weight. A
    // name in neither set gives an empty text and an error.
    EXPECT_EQ(FQFeatConfigGeneration::LerpConfig(from, to, 0.5f, Hash("ToOnly")), "x");
    EXPECT_EQ(FQFeatConfigGeneration::LerpConfig(from, to, 0.5f, Hash("Nowhere")), "");
    EXPECT_EQ(m_log.Count("FQS_FeatConfigSet::LerpConfig: no such config in either set", "LogQFeat", ELogVerbosity::Error), 1);
}

TEST_F(QWeaponRarityConfigsTest, ExpectedNamesComeFromFeatTextsAndTheFeatsTheyName)
{
    UQDataTable* feats = NewObject<UQDataTable>(GetTransientPackage());
    // Rooted to protect the table from garbage collection while the test holds raw pointers to it
    // and its rows.
    feats->AddToRoot();
    m_rooted.Add(feats);
    feats->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
    FQS_FeatsDataTableRow a;
    a.m_triggers = "Hit(CC(Health>=$MinHealth$))";
    a.m_effects = "AM(Damage +$Dmg$%);EFS(FeatB)";
    feats->AddRow(FName("FeatA"), a);
    FQS_FeatsDataTableRow b;
    b.m_effects = "AM(Speed $Spd=1$);EFS(FeatA)";  // names A again: read once
    feats->AddRow(FName("FeatB"), b);
    FQS_FeatsDataTableRow c;
    c.m_effects = "AM(Armor $Arm$)";  // named by nobody
    feats->AddRow(FName("FeatC"), c);

    // A null entry in the table list is skipped, and the search goes on with the next table.
    const FQS_FeatsDataTableRow* row = FQS_FeatsDataTableRow::GetByName(FName("FeatA"), {nullptr, feats});
    ASSERT_NE(row, nullptr);
    TSet<uint32> hashes;
    // FeatA supplies MinHealth and Dmg, and its EFS entry leads to FeatB, which supplies Spd=1 and
    // points back to FeatA. Rows already read are not read again, or this circle would not end.
    // Arm stays out because nothing leads to FeatC, which makes three names.
    FQFeatConfigGeneration::ExtractConfigNames(*row, hashes, {feats});
    EXPECT_EQ(hashes.Num(), 3);
    EXPECT_TRUE(hashes.Contains(Hash("MinHealth")));
    EXPECT_TRUE(hashes.Contains(Hash("dmg")));
    EXPECT_TRUE(hashes.Contains(Hash("Spd=1"))) << "the whole group, default included";
    EXPECT_EQ(FQS_FeatsDataTableRow::GetByName(FName("NoSuchFeatRow"), {feats}), nullptr);
    // A missing row is only a warning, while a row whose text is broken, as in the next test, is
    // an error.
    EXPECT_EQ(m_log.Count("FQS_FeatsDataTableRow::GetByName() no data row found for name: NoSuchFeatRow", "LogQFeat", ELogVerbosity::Warning), 1);

    // the brace groups of card lines; an unclosed group is reported and ends the scan
    TSet<uint32> braces;
    FQFeatConfigGeneration::ExtractConfigHashes("+{Damage} damage, {Chance}% and {broken", braces);
    // The names found before the unclosed group are kept. The logged text starts right after the
    // last closed group, not at the open brace.
    EXPECT_EQ(braces.Num(), 2);
    EXPECT_TRUE(braces.Contains(Hash("Chance")));
    EXPECT_EQ(m_log.Count("FQS_FeatConfigSet::ExtractConfigHashes: badly formatted text (no matching }): % and {broken", "LogQWeapon", ELogVerbosity::Warning), 1);
}

TEST_F(QWeaponRarityConfigsTest, AFeatRowWhoseTriggerOrEffectTextDoesNotNestIsRefused)
{
    // "Hit(CC(a)" and "Hit(a|b" both lack one closing parenthesis but are reported differently:
    // the second has a | inside the open group.
    const struct
    {
        const char* Text;
        const char* Error;  // null: passes
    } checks[] = {
        {"Hit(CC(a)|CC(b));Kill()", nullptr},
        {"", nullptr},
        {"Hit(CC(a)", "missing outer closing parenthesis"},
        {"Hit())", "unrelated closing parenthesis"},
        {"Hit(a|b(c|d))", "missing closing parenthesis before |"},
        {"Hit(a|b", "delimiter/parenthesis mismatch"},
    };
    for (const auto& c : checks)
    {
        SCOPED_TRACE(c.Text);
        FString error("stale");
        // The result is true when the text is broken, not when it passes, hence the comparison
        // with a non-null error text.
        EXPECT_EQ(FQS_FeatsDataTableRow::CheckFeatStringParentheses(FString(c.Text), error), c.Error != nullptr);
        if (c.Error)
        {
            EXPECT_EQ(error, FString(c.Error));
        }
    }

    // Given a name because the errors below print the table and the row as BrokenFeats:BadTrigger.
    UQDataTable* broken = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("BrokenFeats"));
    broken->AddToRoot();
    m_rooted.Add(broken);
    broken->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
    FQS_FeatsDataTableRow badTrigger;
    badTrigger.m_triggers = "Hit(CC(a)";
    broken->AddRow(FName("BadTrigger"), badTrigger);
    FQS_FeatsDataTableRow badEffect;
    badEffect.m_effects = "AM(Damage +5%))";
    badEffect.m_enabling = "CC((";  // not checked
    broken->AddRow(FName("BadEffect"), badEffect);
    FQS_FeatsDataTableRow fine;
    fine.m_triggers = "Hit()";
    UQDataTable* sound = NewObject<UQDataTable>(GetTransientPackage());
    sound->AddToRoot();
    m_rooted.Add(sound);
    sound->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
    // The same row name with a sound text, so that only the order of the tables decides what a
    // lookup returns.
    sound->AddRow(FName("BadTrigger"), fine);

    // the first table with the row decides: a later sound row is not looked for
    EXPECT_EQ(FQS_FeatsDataTableRow::GetByName(FName("BadTrigger"), {broken, sound}), nullptr);
    EXPECT_EQ(m_log.Count("FQS_FeatsDataTableRow::GetByName() error in feat BrokenFeats:BadTrigger in imported string m_triggers: missing outer closing parenthesis",
                          "LogQFeat", ELogVerbosity::Error),
              1);
    // The trigger text of this row is empty, which passes the check, so the error names m_effects.
    EXPECT_EQ(FQS_FeatsDataTableRow::GetByName(FName("BadEffect"), {broken}), nullptr);
    EXPECT_EQ(m_log.Count("FQS_FeatsDataTableRow::GetByName() error in feat BrokenFeats:BadEffect in imported string m_effects: unrelated closing parenthesis",
                          "LogQFeat", ELogVerbosity::Error),
              1);
    // With the sound table first the same name is found, and the broken row behind it does no
    // harm.
    EXPECT_NE(FQS_FeatsDataTableRow::GetByName(FName("BadTrigger"), {sound, broken}), nullptr);
}
}  // namespace
