/*
 * Checks how the text columns of a challenges row become numbers, names and enumerators. Most
 * tests put a text straight into a row and compare what its getters return with a table of cases,
 * while a log capture tells whether refused text was reported or dropped in silence. The list
 * readers split their column at commas, but the single-value readers take the parameter as a
 * whole. The last test reads rows from a fixture table, so the same getters also run on columns
 * that came through the table loader.
 */
#include "Core/Logging/LogCapture.h"
#include "DataTables/QChallengesDataTableRow.h"
#include "RKGame/DataTables/RowFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Fills only the three list columns; m_param1 and m_param2 keep their defaults, so tests of the
// parameters set them on a row of their own.
FQChallengesDataTableRow Row(const char* levelAmounts, const char* statBoosts = "", const char* rewards = "")
{
    FQChallengesDataTableRow row;
    row.m_levelAmounts = levelAmounts;
    row.m_statBoosts = statBoosts;
    row.m_rewardsPackageIds = rewards;
    return row;
}
}

TEST(FQChallengesDataTableRowTest, NumberListsKeepTheirNumericPieces)
{
    struct FCase
    {
        const char* text;
        TArray<int32> amounts;
        TArray<float> boosts;
    };
    // Each text goes through both number readers. "2.5" becomes 2 as an integer and 2.5 as a
    // float, and "0.5" becomes 0, so a fraction is cut off and does not disqualify the piece. A
    // sign is accepted, but "1.2.3", "1e5" and "0x10" do not count as numbers and are dropped,
    // which leaves just 4 from that list.
    const FCase cases[] = {
        {" 10 , 20 ,, 30,", {10, 20, 30}, {10.0f, 20.0f, 30.0f}},
        {"5, x, 7", {5, 7}, {5.0f, 7.0f}},
        {"2.5", {2}, {2.5f}},
        {"-3", {-3}, {-3.0f}},
        {"+4, 1.2.3, 1e5, 0x10", {4}, {4.0f}},
        {"0.5, 1.25", {0, 1}, {0.5f, 1.25f}},
        {"letters", {}, {}},
        {"", {}, {}},
        {" , ,", {}, {}},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        const FQChallengesDataTableRow row = Row(c.text, c.text);
        TArray<int32> amounts = {99};  // every reading empties its output first
        TArray<float> boosts = {99.0f};
        row.GetLevelAmounts(amounts);
        row.GetStatBoosts(boosts);
        EXPECT_EQ(amounts, c.amounts) << c.text;
        EXPECT_EQ(boosts, c.boosts) << c.text;
        // Dropped number pieces are silent, unlike unknown enumerators, which each cost a warning.
        EXPECT_EQ(capture.Count("", "LogQChallenges"), 0) << c.text;
    }
}

TEST(FQChallengesDataTableRowTest, NameListsKeepOrderDuplicatesAndBlankPieces)
{
    struct FCase
    {
        const char* text;
        TArray<FName> names;
    };
    // An empty piece and a blank one differ: ",,PackA," yields PackA alone, but the space in
    // "PackA, ,PackB" makes a piece that trims to nothing and stays as an empty name. The second
    // PackA of the first case stays too, so positions and repeats in the column carry through.
    const FCase cases[] = {
        {"PackA, PackB, PackA", {FName("PackA"), FName("PackB"), FName("PackA")}},
        {"PackA, ,PackB", {FName("PackA"), FName(), FName("PackB")}},
        {",,PackA,", {FName("PackA")}},
        {"", {}},
    };
    for (const FCase& c : cases)
    {
        // The stale entry must be gone afterwards, even for the empty text, which shows that the
        // reader clears its output before it adds anything.
        TArray<FName> ids = {FName("Stale")};
        Row("", "", c.text).GetRewardsPackageIds(ids);
        EXPECT_EQ(ids, c.names) << c.text;
        FQChallengesDataTableRow row;
        row.m_param1 = c.text;
        // The three parameter readers must agree with the rewards reader on every case, so a
        // change to how one of them splits its text shows up here.
        TArray<FName> weapons, damageTypes, rpgDamageTypes;
        row.GetParam1AsWeaponNames(weapons);
        row.GetParam1AsDamageTypeNames(damageTypes);
        row.GetParam1AsRPGDamageTypeNames(rpgDamageTypes);
        EXPECT_EQ(weapons, c.names) << c.text;
        EXPECT_EQ(damageTypes, c.names) << c.text;
        EXPECT_EQ(rpgDamageTypes, c.names) << c.text;
    }
    // names ignore case
    TArray<FName> ids;
    Row("", "", "packa").GetRewardsPackageIds(ids);
    EXPECT_EQ(ids, TArray<FName>{FName("PackA")});
}

TEST(FQChallengesDataTableRowTest, EnumeratorListsSkipUnknownPiecesWithAWarning)
{
    struct FCase
    {
        const char* text;
        TArray<QE_WeaponType> types;
        TArray<FString> warnings;
    };
    // A piece must be the full enumerator name, though case and outer blanks do not matter: "
    // qwt_kick " is read, "Pistol" is not. QWT_MAX is refused although it is spelled like an
    // enumerator. Refused pieces do not stop the reading, and their warnings come in list order.
    const FCase cases[] = {
        {"QWT_Pistol, QWT_Shotgun, Rifle", {QWT_Pistol, QWT_Shotgun},
         {"Cannot retrieve WeaponType from challenges data table entry. WeaponType: Rifle."}},
        {" qwt_kick ,QWT_Melee_2HandedHeavy", {QWT_Kick, QWT_Melee_2HandedHeavy}, {}},
        {"QWT_MAX, Pistol", {}, {"Cannot retrieve WeaponType from challenges data table entry. WeaponType: QWT_MAX.",
                                 "Cannot retrieve WeaponType from challenges data table entry. WeaponType: Pistol."}},
        {"", {}, {}},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        FQChallengesDataTableRow row;
        row.m_param1 = c.text;
        TArray<QE_WeaponType> types;
        row.GetParam1AsWeaponTypes(types);
        EXPECT_EQ(types, c.types) << c.text;
        EXPECT_EQ(capture.Texts("LogQChallenges", ELogVerbosity::Warning), c.warnings) << c.text;
    }

    FLogCapture capture;
    FQChallengesDataTableRow row;
    // The middle piece is unknown, so the attributes on both sides of it must survive. The warning
    // quotes the piece without the blank that follows it in the column.
    row.m_param2 = "QCA_Fat, QCA_Armoured ,QCA_Boss";
    TArray<QE_CharacterAttribute> attributes;
    row.GetParam2AsCharacterAttributes(attributes);
    EXPECT_EQ(attributes, (TArray<QE_CharacterAttribute>{QCA_Fat, QCA_Boss}));
    EXPECT_EQ(capture.Texts("LogQChallenges"),
              TArray<FString>{"Cannot retrieve CharacterAttribute from challenges data table entry. CharAttribute: QCA_Armoured."});
}

TEST(FQChallengesDataTableRowTest, SingleValuesReadTheWholeTrimmedParameter)
{
    struct FCase
    {
        const char* param1;
        QE_EnemyType enemy;
        const char* enemyWarning;  // null: none
        int32 intValue;            // starting from 77
    };
    // The list in the last case is not split, so it matches no enumerator even though both of its
    // parts would. For the integer, " 12 " is trimmed to 12 and "-4.9" is cut towards zero to -4;
    // text that is no number leaves the 77 in place.
    const FCase cases[] = {
        {" QET_Runner ", QET_Runner, nullptr, 77},
        {"", QET_Invalid, nullptr, 77},
        {"Runner", QET_Invalid, "Cannot retrieve EnemyType from challenges data table entry. EnemyType: Runner.", 77},
        {" 12 ", QET_Invalid, "EnemyType:  12 .", 12},  // the warning names the column as stored
        {"-4.9", QET_Invalid, "EnemyType: -4.9.", -4},
        {"QET_Walker, QET_Runner", QET_Invalid, "EnemyType: QET_Walker, QET_Runner.", 77},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        FQChallengesDataTableRow row;
        row.m_param1 = c.param1;
        // Starts from a valid enumerator, so QET_Invalid in the result proves that a failed
        // reading overwrites the output. GetParam1AsInt works the other way and leaves its output
        // untouched on failure.
        QE_EnemyType enemy = QET_Savage;
        row.GetParam1AsEnemyType(enemy);
        EXPECT_EQ(enemy, c.enemy) << c.param1;
        // Counted before GetParam1AsInt runs, so the figure covers the enemy reading alone. An
        // empty parameter gives QET_Invalid without a warning.
        if (c.enemyWarning)
            EXPECT_EQ(capture.Count(c.enemyWarning, "LogQChallenges", ELogVerbosity::Warning), 1) << c.param1;
        else
            EXPECT_EQ(capture.Count("", "LogQChallenges"), 0) << c.param1;
        int32 value = 77;
        row.GetParam1AsInt(value);
        EXPECT_EQ(value, c.intValue) << c.param1;
    }
}

TEST(FQChallengesDataTableRowTest, AFixtureTableLoadsItsColumns)
{
    FLogCapture capture;
    UQDataTable* table = LoadRowFixture("DT_Challenges.tablesrc");
    const FQChallengesDataTableRow* runners = table->FindRowOverride<FQChallengesDataTableRow>("KillRunners", "");
    ASSERT_NE(runners, nullptr);
    EXPECT_EQ(runners->m_type.ToLower(), FString("enemy"));
    EXPECT_EQ(runners->m_name.ToString(), FString("Outrun"));
    EXPECT_EQ(runners->m_group, 2);
    TArray<int32> amounts;
    runners->GetLevelAmounts(amounts);
    EXPECT_EQ(amounts, (TArray<int32>{10, 20, 30}));
    TArray<FName> rewards;
    runners->GetRewardsPackageIds(rewards);
    EXPECT_EQ(rewards, (TArray<FName>{FName("PackA"), FName("PackB"), FName("PackA")}));
    TArray<float> boosts;
    runners->GetStatBoosts(boosts);
    EXPECT_EQ(boosts, (TArray<float>{0.5f, 1.25f}));
    QE_EnemyType enemy = QET_Invalid;
    runners->GetParam1AsEnemyType(enemy);
    EXPECT_EQ(enemy, QET_Runner);
    TArray<QE_CharacterAttribute> attributes;
    runners->GetParam2AsCharacterAttributes(attributes);
    EXPECT_EQ(attributes, (TArray<QE_CharacterAttribute>{QCA_Fat, QCA_Boss}));

    const FQChallengesDataTableRow* sidearms = table->FindRowOverride<FQChallengesDataTableRow>("Sidearms", "");
    ASSERT_NE(sidearms, nullptr);
    // the challenges system compares the type lower-cased: "Weapon Type" is the weapon-type reading
    EXPECT_EQ(sidearms->m_type.ToLower(), FString("weapon type"));
    // Reuses the array that still holds 10, 20, 30 from the first row; getting exactly 5 and 7
    // depends on the reader emptying it.
    sidearms->GetLevelAmounts(amounts);
    EXPECT_EQ(amounts, (TArray<int32>{5, 7}));
    TArray<QE_WeaponType> types;
    sidearms->GetParam1AsWeaponTypes(types);
    EXPECT_EQ(types, (TArray<QE_WeaponType>{QWT_Pistol, QWT_Shotgun}));
    // The capture has been open since before the load, so a count of 1 means the refused piece was
    // reported once over loading and reading together.
    EXPECT_EQ(capture.Count("WeaponType: Rifle.", "LogQChallenges"), 1);

    const FQChallengesDataTableRow* group = table->FindRowOverride<FQChallengesDataTableRow>("Group", "");
    ASSERT_NE(group, nullptr);
    int32 groupNumber = 0;
    group->GetParam1AsInt(groupNumber);
    EXPECT_EQ(groupNumber, 12);
}
