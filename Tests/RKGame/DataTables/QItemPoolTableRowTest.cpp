/*
 * Tests how an item pool row turns its need and exclusion columns into typed lists, and how it
 * picks a spawn weight. ParseRow does the conversion: it splits each column at semicolons, keeps
 * the tokens it understands and returns false if any was refused. The row remembers that it was
 * parsed, so a later call does nothing unless forced. The last test loads a table whose rows
 * arrive already parsed, and checks that their good tokens survived next to the bad ones.
 */
#include "Core/Logging/LogCapture.h"
#include "DataTables/QItemPoolTableRow.h"
#include "RKGame/DataTables/RowFixtures.h"

#include <gtest/gtest.h>

namespace
{
// The defaults are what a bare token such as "LowHealth" parses to: no value and a modifier of 1.
// They also serve tokens that give a value but no modifier.
FQItemNeed Need(EQItemNeedType type, const char* value = "", float modifier = 1.0f)
{
    FQItemNeed need;
    need.m_needType = type;
    need.m_value = FName(value);
    need.m_modifier = modifier;
    return need;
}

// The text argument is the token as it stands in the column, which the parser keeps in
// m_condition. The property is set only for PreviousItem conditions; for the other kinds it stays
// an empty name.
FQItemExclusion Exclusion(EQItemExclusionType type, EQItemExclusionOperator op, const char* value, const char* text, const char* property = "")
{
    FQItemExclusion exclusion;
    exclusion.m_exclusionType = type;
    exclusion.m_operator = op;
    exclusion.m_value = FName(value);
    exclusion.m_previousItemName = FName(property);
    exclusion.m_condition = text;
    return exclusion;
}

// The row comes back unparsed; its lists mean nothing until ParseRow has run.
FQItemPoolTableRow RowWith(const char* needs, const char* exclusions)
{
    FQItemPoolTableRow row;
    row.m_needUsed = needs;
    row.m_excludeConditions = exclusions;
    return row;
}
}

TEST(FQItemPoolTableRowTest, NeedTokensParseIntoTypedNeeds)
{
    using enum EQItemNeedType;
    struct FCase
    {
        const char* text;
        bool bResult;
        TArray<FQItemNeed> needs;
        const char* warning;  // of LogQLootPool; null: none
    };
    // A refused token makes the result false but does not end the parsing, so "Hunger; LowHealth"
    // still yields LowHealth. "None" is refused without a warning. With no closing parenthesis,
    // "LowHealth(" is taken as a name in full and is unknown. The empty piece in ";;" is skipped,
    // unlike a token made of blanks. In "Theme(Beach) , 3" the number stands outside the
    // parentheses, so the modifier stays 1.
    const FCase cases[] = {
        {"LowHealth", true, {Need(LowHealth)}, nullptr},
        {"LowAmmo(II_Rifle-Ammo_BP)", true, {Need(LowAmmo, "II_Rifle-Ammo_BP")}, nullptr},
        {"QuestActive(Q_FindTheDoctor,5000)", true, {Need(QuestActive, "Q_FindTheDoctor", 5000.0f)}, nullptr},
        {"Theme(GasStation, 10); PlayerClass(Speeder)", true, {Need(Theme, "GasStation", 10.0f), Need(PlayerClass, "Speeder")}, nullptr},
        {"  luck ;;EQUIPPED( II_Axe ) ", true, {Need(Luck), Need(Equipped, "II_Axe")}, nullptr},
        {"Theme(Beach, lots)", true, {Need(Theme, "Beach", 0.0f)}, nullptr},  // no number reads as 0
        {"Hunger; LowHealth", false, {Need(LowHealth)}, "Tried to parse unsupported need name: Hunger"},
        {"None; LowHealth", false, {Need(LowHealth)}, nullptr},
        {"LowHealth(", false, {}, "Tried to parse unsupported need name: LowHealth("},
        {"LowHealth; ", false, {Need(LowHealth)}, nullptr},  // a blank token is refused silently
        {"", true, {}, nullptr},
        // text after ")" is ignored: the value still comes from inside the parentheses
        {"ItemCarried(II_Pistol_BP) x2", true, {Need(ItemCarried, "II_Pistol_BP")}, "Ignored text after the closing parenthesis of need 'ItemCarried(II_Pistol_BP) x2'"},
        {"Theme(Beach) , 3", true, {Need(Theme, "Beach")}, "Ignored text after the closing parenthesis"},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        // An empty condition column parses successfully, so the result below depends on the needs
        // alone.
        FQItemPoolTableRow row = RowWith(c.text, "");
        EXPECT_EQ(row.ParseRow(false), c.bResult) << c.text;
        // Holds for the failed cases too: the flag says that parsing has run, not that it
        // succeeded.
        EXPECT_TRUE(row.IsParsed());
        EXPECT_EQ(row.GetNeeds(), c.needs) << c.text;
        if (c.warning)
            EXPECT_EQ(capture.Count(c.warning, "LogQLootPool", ELogVerbosity::Warning), 1) << c.text;
        else
            EXPECT_EQ(capture.Count("", "LogQLootPool"), 0) << c.text;
    }
}

TEST(FQItemPoolTableRowTest, ExcludeConditionTokensParseIntoKindOperatorAndValue)
{
    using enum EQItemExclusionType;
    constexpr EQItemExclusionOperator Equal = EQItemExclusionOperator::Equal;
    constexpr EQItemExclusionOperator NotEqual = EQItemExclusionOperator::NotEqual;
    constexpr EQItemExclusionOperator Call = EQItemExclusionOperator::Call;
    struct FCase
    {
        const char* text;
        bool bResult;
        TArray<FQItemExclusion> exclusions;
        const char* warning;
    };
    // "!=" must be looked for before "=", which it contains; otherwise "PlayerClass!=Speeder"
    // would split into "PlayerClass!" and "Speeder". A left side that is no known kind becomes a
    // PreviousItem condition with that text as its property. "None" is accepted on the right but
    // counts as empty on the left. "=Broken" has nothing before its operator and is reported as an
    // unknown operator, whereas the blanks in "  =Beach" get past that check and fail as an empty
    // property name.
    const FCase cases[] = {
        {"PlayerClass=Speeder", true, {Exclusion(PlayerClass, Equal, "Speeder", "PlayerClass=Speeder")}, nullptr},
        {"PlayerClass!=Speeder", true, {Exclusion(PlayerClass, NotEqual, "Speeder", "PlayerClass!=Speeder")}, nullptr},
        {"LevelName=Map_Harbor", true, {Exclusion(LevelName, Equal, "Map_Harbor", "LevelName=Map_Harbor")}, nullptr},
        {"Theme=Pharmacy", true, {Exclusion(Theme, Equal, "Pharmacy", "Theme=Pharmacy")}, nullptr},
        {"demo != Milestone", true, {Exclusion(Demo, NotEqual, "Milestone", "demo != Milestone")}, nullptr},
        {"ItemCarried(Pistol)", true, {Exclusion(ItemCarried, Call, "Pistol", "ItemCarried(Pistol)")}, nullptr},
        {"Key=Value", true, {Exclusion(PreviousItem, Equal, "Value", "Key=Value", "Key")}, nullptr},
        {"Key=None", true, {Exclusion(PreviousItem, Equal, "None", "Key=None", "Key")}, nullptr},
        // the "!=" search comes first
        {"A=B!=C", true, {Exclusion(PreviousItem, NotEqual, "C", "A=B!=C", "A=B")}, nullptr},
        // tokens keep their blanks in m_condition; a blank after the ")" still closes the call
        {"Theme=Beach; ItemCarried(Pistol) ", true,
         {Exclusion(Theme, Equal, "Beach", "Theme=Beach"), Exclusion(ItemCarried, Call, "Pistol", " ItemCarried(Pistol) ")}, nullptr},
        {"=Broken", false, {}, "Unknown operator while parsing exclude conditions for '=Broken'"},
        {"JustAWord", false, {}, "Unknown operator while parsing exclude conditions for 'JustAWord'"},
        {"Theme=   ", false, {}, "Empty value while parsing exclude conditions"},
        {"  =Beach", false, {}, "Empty property name while parsing exclude conditions"},
        {"None=Beach", false, {}, "Empty property name while parsing exclude conditions"},
        {"", true, {}, nullptr},
        {"EMPTY", true, {}, nullptr},
        // "Empty" in a list adds no entry of its own
        {"Theme=Beach;Empty; LevelName=X", true,
         {Exclusion(Theme, Equal, "Beach", "Theme=Beach"), Exclusion(LevelName, Equal, "X", " LevelName=X")}, nullptr},
        {"=Broken; Theme=Pharmacy", false, {Exclusion(Theme, Equal, "Pharmacy", " Theme=Pharmacy")}, "Unknown operator"},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        // The needs column is left empty, so a false result can only come from the conditions.
        FQItemPoolTableRow row = RowWith("", c.text);
        EXPECT_EQ(row.ParseRow(false), c.bResult) << c.text;
        EXPECT_EQ(row.GetExclusions(), c.exclusions) << c.text;
        if (c.warning)
            EXPECT_EQ(capture.Count(c.warning, "LogQLootPool", ELogVerbosity::Warning), 1) << c.text;
        else
            EXPECT_EQ(capture.Count("", "LogQLootPool"), 0) << c.text;
    }
}

TEST(FQItemPoolTableRowTest, ParsingRunsOnceUnlessForced)
{
    FQItemPoolTableRow row = RowWith("Hunger; LowHealth", "Theme=Beach");
    EXPECT_FALSE(row.IsParsed());
    // False because of the unknown need "Hunger"; LowHealth and the Theme condition are stored all
    // the same.
    EXPECT_FALSE(row.ParseRow(false));
    // a parsed row is left alone, even after a failed parse and edited columns
    row.m_needUsed = "Luck";
    row.m_excludeConditions = "";
    // The answer is true although the first parse failed and the lists are unchanged. Failure is
    // reported only by the call that does the parsing, so a caller that needs it must keep that
    // first result or force a new parse.
    EXPECT_TRUE(row.ParseRow(false));
    ASSERT_EQ(row.GetNeeds().Num(), 1);
    EXPECT_EQ(row.GetNeeds()[0].m_needType, EQItemNeedType::LowHealth);
    EXPECT_EQ(row.GetExclusions().Num(), 1);
    // forced, both lists are rebuilt; an emptied condition column leaves no stale condition
    EXPECT_TRUE(row.ParseRow(true));
    // Still one need and not two: a forced parse replaces the old LowHealth entry instead of
    // adding Luck behind it.
    ASSERT_EQ(row.GetNeeds().Num(), 1);
    EXPECT_EQ(row.GetNeeds()[0].m_needType, EQItemNeedType::Luck);
    EXPECT_TRUE(row.GetExclusions().IsEmpty());
    // a copy carries the lists
    const FQItemPoolTableRow copy = row;
    // The parsed flag is copied along with the lists, so an unforced ParseRow on the copy would
    // leave them as they are.
    EXPECT_TRUE(copy.IsParsed());
    EXPECT_EQ(copy.GetNeeds(), row.GetNeeds());
}

TEST(FQItemPoolTableRowTest, WeightFollowsTheRequestedRarity)
{
    FQItemPoolTableRow row;
    row.m_spawnWeight = 1.5f;
    row.m_weightUncommon = 2.0f;
    row.m_weightRare = 3.0f;
    row.m_weightUnique = 4.0f;
    row.m_weightLegendary = 5.0f;
    // Common has no column of its own and uses m_spawnWeight, which is also the fallback for
    // QLR_None; both give 1.5.
    const TPair<EQLootRarity, float> cases[] = {{QLR_Common, 1.5f}, {QLR_Uncommon, 2.0f}, {QLR_Rare, 3.0f},
                                                {QLR_Unique, 4.0f}, {QLR_Legendary, 5.0f}, {QLR_None, 1.5f}};
    for (const auto& [rarity, weight] : cases) EXPECT_FLOAT_EQ(row.GetSpawnWeight(rarity), weight) << int(rarity);
}

TEST(FQItemPoolTableRowTest, RowsOfALoadedTableAreParsedWithTheirGoodTokens)
{
    using enum EQItemNeedType;
    // Must be open before the load, because the refused tokens are reported while the rows are
    // read. The counts of 1 at the end also show that no row was parsed a second time with its
    // warnings repeated.
    FLogCapture capture;
    UQDataTable* table = LoadRowFixture("DT_ItemPool.tablesrc");
    ASSERT_EQ(table->GetRowNames().Num(), 4);

    const FQItemPoolTableRow* pistol = table->FindRowOverride<FQItemPoolTableRow>("Pistol", "");
    ASSERT_NE(pistol, nullptr);
    // ParseRow is not called in this test, and the table hands out const rows, so the parsing must
    // have happened during the load.
    EXPECT_TRUE(pistol->IsParsed());
    EXPECT_EQ(pistol->m_itemRaw, FString("II_Pistol_BP"));
    EXPECT_FLOAT_EQ(pistol->GetSpawnWeight(QLR_Common), 2.5f);
    EXPECT_FLOAT_EQ(pistol->GetSpawnWeight(QLR_Rare), 4.0f);
    EXPECT_FLOAT_EQ(pistol->GetSpawnWeight(QLR_Legendary), 0.0f);
    EXPECT_EQ(pistol->m_minLevel, 3);
    EXPECT_EQ(pistol->m_maxLevel, 12);
    // Needs keep the order of their tokens. The first has no modifier of its own and gets 1, the
    // second carries 10.
    EXPECT_EQ(pistol->GetNeeds(), (TArray<FQItemNeed>{Need(LowAmmo, "II_Rifle-Ammo_BP"), Need(Theme, "GasStation", 10.0f)}));
    // An assertion and not an expectation, because the next lines index into the list and must not
    // run on a shorter one.
    ASSERT_EQ(pistol->GetExclusions().Num(), 2);
    EXPECT_EQ(pistol->GetExclusions()[0].m_operator, EQItemExclusionOperator::NotEqual);
    EXPECT_EQ(pistol->GetExclusions()[1].m_exclusionType, EQItemExclusionType::ItemCarried);

    const FQItemPoolTableRow* medkit = table->FindRowOverride<FQItemPoolTableRow>("Medkit", "");
    ASSERT_NE(medkit, nullptr);
    EXPECT_EQ(medkit->GetNeeds(), (TArray<FQItemNeed>{Need(LowHealth), Need(PlayerClass, "Speeder")}));
    EXPECT_TRUE(medkit->GetExclusions().IsEmpty());
    EXPECT_EQ(medkit->m_maxLevel, 100);  // left out: the default

    const FQItemPoolTableRow* scrap = table->FindRowOverride<FQItemPoolTableRow>("Scrap", "");
    ASSERT_NE(scrap, nullptr);
    EXPECT_TRUE(scrap->GetNeeds().IsEmpty());
    ASSERT_EQ(scrap->GetExclusions().Num(), 2);
    // "Key" is no known condition kind, so it is kept as the property name of a PreviousItem
    // condition.
    EXPECT_EQ(scrap->GetExclusions()[1].m_previousItemName, FName("Key"));

    const FQItemPoolTableRow* bandage = table->FindRowOverride<FQItemPoolTableRow>("Bandage", "");
    ASSERT_NE(bandage, nullptr);
    // Luck is a bare token, so it has no value and a modifier of 1, while the quest need takes its
    // 5000 from the second argument.
    EXPECT_EQ(bandage->GetNeeds(), (TArray<FQItemNeed>{Need(QuestActive, "Q_FindTheDoctor", 5000.0f), Need(Luck)}));
    ASSERT_EQ(bandage->GetExclusions().Num(), 2);
    EXPECT_EQ(bandage->GetExclusions()[1].m_exclusionType, EQItemExclusionType::LevelName);

    // the bad tokens were named while the table loaded
    EXPECT_EQ(capture.Count("Tried to parse unsupported need name: Hunger", "LogQLootPool"), 1);
    EXPECT_EQ(capture.Count("Unknown operator while parsing exclude conditions for '=Broken'", "LogQLootPool"), 1);
    EXPECT_EQ(capture.Count("Ignored text after the closing parenthesis", "LogQLootPool"), 1);
}
