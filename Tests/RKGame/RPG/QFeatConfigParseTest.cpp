// Placeholders of feat texts filled from a feat configuration set: values, defaults, the failure
// text and what still gets filled after it, unclosed and empty groups, letter case, the always-zero
// set; values a client's profile could carry that would add grammar, another group or a number that
// is not finite are refused. And the generation of a set from a configuration table.
#include "RKGame/TestSupport/WeaponItemTestSupport.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "DataTable/QDataTable.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatConfigSet.h"
#include "RPG/QFeatEffect.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{
FQS_FeatConfigSet Set(std::initializer_list<std::pair<const char*, const char*>> values)
{
    FQS_FeatConfigSet set;
    for (const auto& [name, value] : values) set.SetConfigValue(FString(name), FString(value));
    return set;
}

// One call of ParseConfigs. The text is rewritten in place, so expected is compared for failing
// cases as well: a false result does not mean that the text was left as it was.
struct FParseCase
{
    const char* name;
    FQS_FeatConfigSet set;
    const char* text;
    const char* expected;
    bool result;
    const char* message;  // a LogQFeat warning or error it logs, or null for none
};

TEST(QFeatConfigParseTest, PlaceholdersTakeTheSetsValueElseTheDefaultElseTheFailureText)
{
    // A filled group loses its dollar signs, name and default together: with Dmg at 12.50,
    // "+$Dmg=5$%" becomes "+12.50%". A value lands in text that is later read as feat grammar,
    // which is why brackets, semicolons, bars and colons in it matter: "5);RM(health -1000" would
    // turn one RM effect into two. A refused value gives the failure text and the search goes on
    // behind it, while an unclosed or empty group stops the search and leaves the rest as written.
    const FParseCase cases[] = {
        {"no placeholder", Set({{"Dmg", "5"}}), "AM(Damage +5%)", "AM(Damage +5%)", true, nullptr},
        {"a default without an entry", Set({}), "AM(Damage +$Dmg=5$%)", "AM(Damage +5%)", true, nullptr},
        {"the entry before the default", Set({{"Dmg", "12.50"}}), "AM(Damage +$Dmg=5$%)", "AM(Damage +12.50%)", true, nullptr},
        {"neither: the failure text, and later groups are still filled", Set({{"Dur", "3"}}), "AM(Damage +$Dmg$%):d($Dur$)",
         "AM(Damage +CONFIG_PARSE_FAIL%):d(3)", false, "No feat config specified for 'Dmg', and no default either in feat"},
        {"an unclosed group ends the search, the rest untouched", Set({{"Dur", "3"}}), "RM(health +$Dur$);AM(Damage +$Dmg%)",
         "RM(health +3);AM(Damage +$Dmg%)", false, "- no ending $"},
        {"an empty group", Set({{"Dur", "3"}}), "RM(health +$$) $Dur$", "RM(health +$$) $Dur$", false, "- No feat config name!"},
        {"a group in two letter cases is one group", Set({{"dmg", "7"}}), "AM(Damage +$Dmg$%);AM(Speed +$DMG$%)", "AM(Damage +7%);AM(Speed +7%)", true,
         nullptr},
        {"a value that is a group itself no longer loops", Set({{"Self", "$Self$"}}), "RM(health +$Self$)", "RM(health +CONFIG_PARSE_FAIL)", false,
         "refused the value of 'Self'"},
        {"a value that would add an effect", Set({{"Amount", "5);RM(health -1000"}}), "RM(health +$Amount$)", "RM(health +CONFIG_PARSE_FAIL)", false,
         "refused the value of 'Amount'"},
        {"a value that would add a trigger condition", Set({{"Min", "1)|CC(Health>=0"}}), "Hit(CC(Health>=$Min$))", "Hit(CC(Health>=CONFIG_PARSE_FAIL))",
         false, "refused the value of 'Min'"},
        {"a value that would add a modifier part", Set({{"Dur", "5:stacks(99)"}}), "AM(Damage +1%):d($Dur$)", "AM(Damage +1%):d(CONFIG_PARSE_FAIL)", false,
         "refused the value of 'Dur'"},
        {"not a number", Set({{"Amount", "nan"}}), "RM(health +$Amount$)", "RM(health +CONFIG_PARSE_FAIL)", false, "refused the value of 'Amount'"},
        {"an infinity", Set({{"Amount", "-INF"}}), "RM(health +$Amount$)", "RM(health +CONFIG_PARSE_FAIL)", false, "refused the value of 'Amount'"},
        {"a number beyond floating point", Set({{"Amount", "1e999"}}), "RM(health +$Amount$)", "RM(health +CONFIG_PARSE_FAIL)", false,
         "refused the value of 'Amount'"},
        {"words and negative numbers are values", Set({{"Trait", "Shield"}, {"Amount", "-3.5"}}), "ATS($Trait$ float=$Amount$)", "ATS(Shield float=-3.5)",
         true, nullptr},
    };
    for (const FParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FLogCapture log;
        // A fresh copy for each case, since ParseConfigs writes its result into this string.
        FString text(c.text);
        EXPECT_EQ(FQS_FeatConfigSet::ParseConfigs(c.set, text, FName("Keen")), c.result);
        EXPECT_EQ(text.GetStd(), std::string(c.expected));
        const TArray<FString> messages = log.Texts("LogQFeat", ELogVerbosity::Warning);
        if (c.message)
        {
            // The next two checks index the first message, so the count has to be asserted. A
            // failure here leaves the whole test, and the cases after this one do not run.
            ASSERT_EQ(messages.Num(), 1);
            EXPECT_TRUE(messages[0].Contains(FString(c.message))) << *messages[0];
            EXPECT_TRUE(messages[0].StartsWith("FQS_FeatConfigSet::ParseConfigs: 'Keen':")) << *messages[0];
        }
        else
        {
            // The streamed text is evaluated only when the expectation fails, so indexing the
            // first message is fine for an empty array.
            EXPECT_TRUE(messages.IsEmpty()) << *messages[0];
        }
    }
}

TEST(QFeatConfigParseTest, TheAlwaysZeroSetAnswersZeroForEveryName)
{
    // The stored 12.50 is there to be ignored. As this set has an answer for each name it is asked
    // for, a default in the text is not reached either: "$Dur=5$" becomes 0, not 5.
    FQS_FeatConfigSetAlwaysZero zeros;
    zeros.SetConfigValue("Dmg", "12.50");
    FString value;
    EXPECT_TRUE(zeros.GetConfigValue(FName("Anything"), value));
    EXPECT_EQ(value, FString("0"));
    FString text("AM(Damage +$Dmg$%):d($Dur=5$)");
    EXPECT_TRUE(FQS_FeatConfigSet::ParseConfigs(zeros, text, FName("Keen")));
    EXPECT_EQ(text, FString("AM(Damage +0%):d(0)"));
    FQS_FeatConfigSet plain = Set({{"Dmg", "4"}});
    EXPECT_FALSE(plain.GetConfigValue(FName("Other"), value));
    // The "0" is still the answer of the zero set from above. A failed lookup must not write its
    // output parameter, and the value lambda in the generation test relies on that too.
    EXPECT_EQ(value, FString("0")) << "left alone";
}

TEST(QFeatConfigParseTest, AFeatMadeWithAProfilesValuesGetsNoMoreEffectsThanItsRowWrites)
{
    // what a tampered item record could carry
    const FQS_FeatConfigSet tampered = Set({{"Amount", "5);RM(health -1000);ATS(Kill"}, {"Dur", "nan"}});
    FLogCapture log;
    // The same set fills all three texts. A refused value does not fall back to the default of its
    // group: Dur is "nan", and the enabling duration comes out as 0 instead of the 1 in "$Dur=1$",
    // the effect's duration as 0 instead of 2.
    const std::unique_ptr<UQFeat> feat =
        UQFeat::Create(FName("Keen"), "OnAcquire($Dur=1$)", "Hit(CC(Health>=$Amount=1$))", "RM(health +$Amount$):d($Dur=2$)", &tampered);
    ASSERT_EQ(feat->GetEffects().Num(), 1);
    // The cast is unchecked. It holds because the effects text is a single RM, and the assertion
    // above makes sure that there is an element to take.
    const auto* resource = static_cast<const QFeatEffect_ResourceModify*>(feat->GetEffects()[0]);
    EXPECT_EQ(resource->m_amount, 0.0f) << "the failure text reads as no amount";
    EXPECT_EQ(resource->m_duration, 0.0f);
    ASSERT_EQ(feat->GetTriggers().Num(), 1);
    EXPECT_EQ(feat->GetTriggers()[0].m_conditions.Num(), 0) << "the condition with the failure text is refused";
    EXPECT_EQ(feat->GetEnablingDuration(), 0.0f);
    EXPECT_EQ(feat->GetEnablingType(), QFeatKeywords::OnAcquire);

    // the same row with sound values
    const FQS_FeatConfigSet sound = Set({{"Amount", "5"}, {"Dur", "3"}});
    // Here the entries win over the defaults in each text: Dur gives 3 for both the enabling
    // (default 1) and the effect (default 2), and Amount gives 5 for the effect and for the
    // trigger's condition.
    const std::unique_ptr<UQFeat> fine =
        UQFeat::Create(FName("Keen"), "OnAcquire($Dur=1$)", "Hit(CC(Health>=$Amount=1$))", "RM(health +$Amount$):d($Dur=2$)", &sound);
    ASSERT_EQ(fine->GetEffects().Num(), 1);
    EXPECT_EQ(static_cast<const QFeatEffect_ResourceModify*>(fine->GetEffects()[0])->m_amount, 5.0f);
    EXPECT_EQ(fine->GetEffects()[0]->m_duration, 3.0f);
    EXPECT_EQ(fine->GetTriggers()[0].m_conditions.Num(), 1);
    EXPECT_EQ(fine->GetEnablingDuration(), 3.0f);
}

TEST(QFeatConfigParseTest, GenerateConfigsFillsASetFromItsTable)
{
    FFeatConfigTables tables;
    // A row holds either one value, a number or a word, or a range written as two numbers with a
    // colon. "20:10" has its limits the wrong way round on purpose.
    UQDataTable* table = tables.Table({{"Fixed", "7"}, {"Word", "fire"}, {"Reversed", "20:10"}, {"Kept", "10:20"}, {"Outside", "10:20"}});
    const auto value = [](const FQS_FeatConfigSet& set, const char* name) {
        FString text("<none>");
        set.GetConfigValue(FName(name), text);
        return text;
    };
    struct FCase
    {
        const char* name;
        const char* before;  // the set's value before, or null
        const char* after;   // the exact value after, or null for a draw in 10 to 20
    };
    // Generation looks at what the set already holds. For a range of 10 to 20 an old 12.5 is
    // inside and stays, only rewritten as 12.50; an old 25 is outside and is drawn again. A fixed
    // row replaces the old value, as "fire" does with "old".
    const FCase cases[] = {
        {"Fixed", nullptr, "7.00"},
        {"Word", "old", "fire"},
        {"Reversed", "15.5", nullptr},  // drawn within 10 to 20, never kept: min <= v <= max cannot hold
        {"Kept", "12.5", "12.50"},
        {"Outside", "25", nullptr},
    };
    // A fixed seed makes the draws the same on each run, so the check that a draw differs from
    // 15.50 cannot fail by chance now and then.
    FMath::RandInit(7);
    FQS_FeatConfigSet set;
    for (const FCase& c : cases)
    {
        // The old values have to be in the set before GenerateConfigs runs, because it decides
        // from them whether to keep or draw.
        if (c.before) set.SetConfigValue(FString(c.name), FString(c.before));
    }
    ASSERT_TRUE(FQFeatConfigGeneration::GenerateConfigs(table, set, nullptr));
    EXPECT_EQ(set.m_generatingDataTable.ToString(), table->GetPathName());
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FString after = value(set, c.name);
        if (c.after)
        {
            EXPECT_EQ(after.GetStd(), std::string(c.after));
            continue;
        }
        const float drawn = FCString::Atof(*after);
        EXPECT_GE(drawn, 10.0f);
        EXPECT_LE(drawn, 20.0f);
        // 15.50 is how the old value of Reversed would read if it had been kept, so this tells a
        // new draw from a kept value that happens to lie within the limits.
        EXPECT_NE(after.GetStd(), std::string("15.50"));
        // Counts the point and the digits behind it: "13.07" has length 5 and its point at index
        // 2, which gives 3.
        EXPECT_EQ(after.Len() - after.Find("."), 3) << "two decimals";
    }

    // with expected names: entries outside them go even without a row, rows outside them are ignored
    FQS_FeatConfigSet filtered = Set({{"Stale", "1"}, {"Kept", "11"}});
    // The filter holds name hashes, not names, so they must come from the set's own
    // HashConfigName. The null passed in the first generation means no filter.
    const TSet<uint32> expected{FQS_FeatConfigSet::HashConfigName("Kept"), FQS_FeatConfigSet::HashConfigName("Word")};
    ASSERT_TRUE(FQFeatConfigGeneration::GenerateConfigs(table, filtered, &expected));
    // Kept and Word remain. Stale is dropped although the table has no row for it, Word is added
    // from its row, and Kept stays at 11 because that is within 10 to 20.
    EXPECT_EQ(filtered.m_configs.Num(), 2);
    EXPECT_EQ(value(filtered, "Stale"), FString("<none>"));
    EXPECT_EQ(value(filtered, "Kept"), FString("11.00"));
    EXPECT_EQ(value(filtered, "Word"), FString("fire"));
    EXPECT_EQ(value(filtered, "Fixed"), FString("<none>"));
}
}  // namespace
