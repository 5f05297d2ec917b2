// Feat texts as the server reads them from feat rows: the enabling rule, the trigger list with its
// conditions, the effect entries with their durations, stacks and tick bits, the keyword table in any
// letter case, the tokenizer's refusals, the parenthesis check of a row and which table decides.
#include "Core/Logging/LogCapture.h"
#include "DataTable/QDataTable.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatEffect.h"
#include "RPG/QFeatsDataTableRow.h"

#include <gtest/gtest.h>

namespace
{
// The count covers conditions that were kept. In "Hit(CC(Health)|CC(EnemyType==Human))" the first
// is refused, which leaves 1.
struct FTriggerExpectation
{
    FName type;
    int32 conditions;
};

struct FEffectExpectation
{
    FName type;
    float duration;
    // Follows the entry's place in the text, counted from zero: place 0 gets 1 << 1, place 1 gets
    // 1 << 2. Bit 0 is not given to an effect in these cases.
    uint32 tickBit;
    int32 maxStacks;  // AM only; -1 for the other codes
};

// One row holds the three texts of a feat and everything expected from them. A row is filled by
// position, so a new field must be added to every row in the same place.
struct FFeatTextCase
{
    const char* name;
    const char* enabling;
    const char* triggers;
    const char* effects;
    FName enablingType;
    float enablingDuration;
    TArray<FTriggerExpectation> triggerList;
    TArray<FEffectExpectation> effectList;
    // A false result does not mean that nothing was read. "Jump();Kill()" returns false for its
    // triggers and still leaves Kill in the list.
    bool enablingResult;
    bool triggersResult;
    bool effectsResult;
    // exact texts of the LogQFeat errors and warnings, in order
    TArray<const char*> messages;
};

TEST(QFeatStringsTest, FeatTextsParseIntoEnablingTriggersAndEffectsWithTheirMessages)
{
    using namespace QFeatKeywords;
    // Skipped effect entries still use up their number. In "AM(Damage +5%);Foo(x);RM(health +5)"
    // the AM gets bit 1, Foo takes the place of bit 2 and RM gets bit 3. An AM without a stacks
    // modifier has 1 stack, and an effect without d(...) has duration 0. Trigger names appear in
    // lower case in the messages because the tokenizer lowers them before they are looked up.
    const FFeatTextCase cases[] = {
        {"enabled on acquisition", "OnAcquire()", "Hit()", "", OnAcquire, 0.0f, {{Hit, 0}}, {}, true, true, true, {}},
        {"with a duration", "OnAcquire(12.5)", "Hit()", "", OnAcquire, 12.5f, {{Hit, 0}}, {}, true, true, true, {}},
        {"a duration that is no number",
         "OnAcquire(abc)", "Hit()", "", OnAcquire, 0.0f, {{Hit, 0}}, {}, false, true, true,
         {"UQFeat::GenerateEnablingFromString() : param for enabling type is non-numeric, expected duration Feat (abc)"}},
        {"an empty enabling text still leaves triggers and effects",
         "", "Kill()", "RM(health +5)", NAME_None, 0.0f, {{Kill, 0}}, {{RM, 0.0f, 1u << 1, -1}}, false, true, true,
         {"UQFeat ParseParamString() : could not resolve param string ", "UQFeat::GenerateEnablingFromString() : could not resolve enabling type for feat Feat ()"}},
        {"keywords in lower case", "onacquire()", "hit()", "", OnAcquire, 0.0f, {{Hit, 0}}, {}, true, true, true, {}},
        {"keywords in upper case", "OnAcquire()", "HIT()", "", OnAcquire, 0.0f, {{Hit, 0}}, {}, true, true, true, {}},
        {"a leading space is dropped", "OnAcquire()", " Hit()", "", OnAcquire, 0.0f, {{Hit, 0}}, {}, true, true, true, {}},
        {"a space before the parenthesis is not",
         "OnAcquire()", "Hit ()", "", OnAcquire, 0.0f, {}, {}, true, false, true,
         {"UQFeat::GenerateTriggersFromString() : could not resolve trigger type for feat Feat (hit )"}},
        {"conditions joined by the bar", "OnAcquire()", "Hit(CC(Health>=10.0)|CC(EnemyType==Human))", "", OnAcquire, 0.0f, {{Hit, 2}}, {}, true, true,
         true, {}},
        {"a condition the condition parser refuses is dropped", "OnAcquire()", "Hit(CC(Health)|CC(EnemyType==Human))", "", OnAcquire, 0.0f, {{Hit, 1}},
         {}, true, true, true, {}},
        {"empty pieces are dropped", "OnAcquire()", "Kill();;Assist()", "", OnAcquire, 0.0f, {{Kill, 0}, {Assist, 0}}, {}, true, true, true, {}},
        {"OnEnable alone", "ByRemote()", "OnEnable()", "", ByRemote, 0.0f, {{OnEnable, 0}}, {}, true, true, true, {}},
        {"OnEnable among other triggers keeps both and warns",
         "ByRemote()", "OnEnable();Hit()", "", ByRemote, 0.0f, {{OnEnable, 0}, {Hit, 0}}, {}, true, false, true,
         {"UQFeat::GenerateTriggersFromString() : has trigger type OnEnable, but more than one triggers Feat (OnEnable();Hit())"}},
        {"an unknown trigger is skipped",
         "OnAcquire()", "Jump();Kill()", "", OnAcquire, 0.0f, {{Kill, 0}}, {}, true, false, true,
         {"UQFeat::GenerateTriggersFromString() : could not resolve trigger type for feat Feat (jump)"}},
        {"duration and stacks", "OnAcquire()", "Hit()", "ATS(Name):d(5):stacks(3)", OnAcquire, 0.0f, {{Hit, 0}}, {{ATS, 5.0f, 1u << 1, -1}}, true,
         true, true, {}},
        {"stacks and duration the other way round", "OnAcquire()", "Hit()", "AM(Damage +5%):stacks(3):d(5)", OnAcquire, 0.0f, {{Hit, 0}},
         {{AM, 5.0f, 1u << 1, 3}}, true, true, true, {}},
        {"other modifiers are ignored, a later one wins", "OnAcquire()", "Hit()", "AM(Damage +5%):x(1):d(2):d(4)", OnAcquire, 0.0f, {{Hit, 0}},
         {{AM, 4.0f, 1u << 1, 1}}, true, true, true, {}},
        {"a modifier without parentheses",
         "OnAcquire()", "Hit()", "AM(Damage +5%):d5", OnAcquire, 0.0f, {{Hit, 0}}, {{AM, 0.0f, 1u << 1, 1}}, true, true, true,
         {"UQFeat ParseParamString() : could not resolve param string d5"}},
        {"an unknown code keeps the numbering: RM gets bit 3",
         "OnAcquire()", "Hit()", "AM(Damage +5%);Foo(x);RM(health +5)", OnAcquire, 0.0f, {{Hit, 0}},
         {{AM, 0.0f, 1u << 1, 1}, {RM, 0.0f, 1u << 3, -1}}, true, true, false,
         {"UQFeat::GenerateEffectsFromString() : Feat Feat: could not resolve effect type for featEffect 1: Foo(x)"}},
        {"a trigger type written as an effect creates nothing and says nothing", "OnAcquire()", "Hit()", "Hit(x)", OnAcquire, 0.0f, {{Hit, 0}}, {},
         true, true, false, {}},
        {"an entry of colons alone is skipped like an unknown one",
         "OnAcquire()", "Hit()", "::;RM(health +5)", OnAcquire, 0.0f, {{Hit, 0}}, {{RM, 0.0f, 1u << 2, -1}}, true, true, false,
         {"UQFeat::GenerateEffectsFromString() : Feat Feat: could not resolve effect type for featEffect 0: ::"}},
        {"every code", "OnAcquire()", "Hit()", "AM(Damage +5%);RM(rage +1);EFS(A);EFT(B);EFR(C);ATS(T);ATT(U)", OnAcquire, 0.0f, {{Hit, 0}},
         {{AM, 0.0f, 1u << 1, 1}, {RM, 0.0f, 1u << 2, -1}, {EFS, 0.0f, 1u << 3, -1}, {EFT, 0.0f, 1u << 4, -1}, {EFR, 0.0f, 1u << 5, -1},
          {ATS, 0.0f, 1u << 6, -1}, {ATT, 0.0f, 1u << 7, -1}},
         true, true, true, {}},
    };
    for (const FFeatTextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so messages from an earlier row cannot count towards this one.
        FLogCapture log;
        // The expected messages contain this name, as in "for feat Feat (jump)", so it has to stay
        // the same as in the table.
        UQFeat feat(FName("Feat"));
        // The three parts are parsed in this order, and the expected messages of a row are listed
        // in the order the calls write them.
        EXPECT_EQ(feat.GenerateEnablingFromString(FString(c.enabling)), c.enablingResult);
        EXPECT_EQ(feat.GenerateTriggersFromString(FString(c.triggers)), c.triggersResult);
        EXPECT_EQ(feat.GenerateEffectsFromString(FString(c.effects), nullptr), c.effectsResult);
        EXPECT_EQ(feat.GetEnablingType(), c.enablingType);
        EXPECT_FLOAT_EQ(feat.GetEnablingDuration(), c.enablingDuration);
        // Stops the test before the loop could index past the end of a shorter list. An ASSERT
        // leaves the whole function, so the rows after a failing one are not run.
        ASSERT_EQ(feat.GetTriggers().Num(), c.triggerList.Num());
        for (int32 i = 0; i < c.triggerList.Num(); ++i)
        {
            EXPECT_EQ(feat.GetTriggers()[i].m_triggerType, c.triggerList[i].type) << i;
            EXPECT_EQ(feat.GetTriggers()[i].m_conditions.Num(), c.triggerList[i].conditions) << i;
        }
        ASSERT_EQ(feat.GetEffects().Num(), c.effectList.Num());
        for (int32 i = 0; i < c.effectList.Num(); ++i)
        {
            const QFeatEffect* effect = feat.GetEffects()[i];
            EXPECT_EQ(effect->m_type, c.effectList[i].type) << i;
            EXPECT_FLOAT_EQ(effect->m_duration, c.effectList[i].duration) << i;
            EXPECT_EQ(effect->m_tickBit, c.effectList[i].tickBit) << i;
            // Only attribute modifiers have a stack limit to compare. For other effects the cast
            // gives null and the -1 in the row is never looked at, also for the ATS entry written
            // with stacks(3).
            if (const auto* modifier = dynamic_cast<const QFeatEffect_AttributeModifier*>(effect))
            {
                EXPECT_EQ(modifier->m_maxStacks, c.effectList[i].maxStacks) << i;
            }
        }
        const TArray<FString> messages = log.Texts("LogQFeat", ELogVerbosity::Warning);
        // On a mismatch the first captured message is printed, which usually names the unexpected
        // error; the empty check keeps that from reading an empty array.
        ASSERT_EQ(messages.Num(), c.messages.Num()) << (messages.IsEmpty() ? "" : *messages[0]);
        // Compares the beginning only, so a message may carry more text after the expected part.
        for (int32 i = 0; i < messages.Num(); ++i) EXPECT_TRUE(messages[i].StartsWith(FString(c.messages[i]))) << *messages[i];
    }
}

TEST(QFeatStringsTest, KeywordsResolveInTheTablesLetterCaseAndTheTokenizerSplitsAtTheOuterParentheses)
{
    // Compared as a plain string because FName equality ignores letter case and would not show
    // that the table's own spelling comes back.
    EXPECT_EQ(ResolveFeatKeyword("onplayercommunicate").ToString().GetStd(), std::string("OnPlayerCommunicate"));
    EXPECT_EQ(ResolveFeatKeyword("att"), QFeatKeywords::ATT);
    // The word must match as a whole: "attack" begins with the keyword "att" and still resolves to
    // nothing.
    EXPECT_TRUE(ResolveFeatKeyword("attack").IsNone());
    EXPECT_TRUE(ResolveFeatKeyword("").IsNone());

    FString params;
    // The leading spaces go, the word before the first parenthesis comes back in lower case, and
    // the text inside the outer pair keeps its case and its inner parentheses. What follows the
    // closing one, here " tail", is ignored.
    EXPECT_EQ(ParseParamString("  AM(Damage +5% | CC(Health>=1)) tail", params), FString("am"));
    EXPECT_EQ(params, FString("Damage +5% | CC(Health>=1)"));
    // Filled beforehand to tell two outcomes apart: a text with an opening parenthesis but none
    // closing after it empties the parameters, while a text with no parenthesis at all leaves them
    // as they were.
    params = "kept";
    EXPECT_EQ(ParseParamString("Hit)x(", params), FString("hit)x")) << "a ')' before the '(' leaves no parameters";
    EXPECT_TRUE(params.IsEmpty());
    FLogCapture log;
    params = "kept";
    // An empty result is the sign of failure here, and it comes with an error in the log. The
    // previous text had an opening parenthesis and therefore still returned its word.
    EXPECT_TRUE(ParseParamString("Hit", params).IsEmpty());
    EXPECT_EQ(params, FString("kept"));
    EXPECT_EQ(log.Count("UQFeat ParseParamString() : could not resolve param string Hit", "LogQFeat", ELogVerbosity::Error), 1);
}

TEST(QFeatStringsTest, AFeatRowIsTakenFromTheFirstTableThatHasItAndOnlyWhenItsParenthesesNest)
{
    struct FCheck
    {
        const char* text;
        const char* error;  // null: passes
    };
    // A bar may stand inside one open parenthesis but not inside two: "Hit(CC(a)|CC(b))" closes
    // each CC before the next bar or the end, while in "Hit(a|b(c|d))" the second bar comes while
    // b( is still open.
    const FCheck checks[] = {
        {"Hit(CC(a)|CC(b));Kill()", nullptr},
        {"AM(Damage +5% | CC(Health>=1)):d(5);RM(rage +1)", nullptr},
        {"Hit(CC(a)", "missing outer closing parenthesis"},
        {"Hit())", "unrelated closing parenthesis"},
        {"Hit(a|b(c|d))", "missing closing parenthesis before |"},
        {"Hit(a|b", "delimiter/parenthesis mismatch"},
    };
    for (const FCheck& c : checks)
    {
        SCOPED_TRACE(c.text);
        FString error;
        // The function returns true when it found an error, the reverse of what its name may
        // suggest, so a passing text gives false.
        EXPECT_EQ(FQS_FeatsDataTableRow::CheckFeatStringParentheses(FString(c.text), error), c.error != nullptr);
        if (c.error)
        {
            EXPECT_EQ(error, FString(c.error));
        }
    }

    UQDataTable* first = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("FirstFeats"));
    UQDataTable* second = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("SecondFeats"));
    // These raw pointers do not protect the tables from garbage collection, so both are rooted
    // while in use and taken off the root at the end.
    first->AddToRoot();
    second->AddToRoot();
    // The row struct has to be known before AddRow, since the table stores and reads its rows by
    // that type.
    first->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
    second->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
    FQS_FeatsDataTableRow malformed;
    malformed.m_enabling = "OnAcquire()";
    malformed.m_triggers = "Hit()";
    // The closing parenthesis is left out on purpose; everything else equals the sound row below,
    // so this text alone decides the result.
    malformed.m_effects = "AM(Damage +5%";
    first->AddRow(FName("Keen"), malformed);
    FQS_FeatsDataTableRow sound;
    sound.m_enabling = "OnAcquire()";
    sound.m_triggers = "Hit()";
    sound.m_effects = "AM(Damage +5%)";
    // The same name in the second table with a valid text, there to show that the lookup does not
    // fall back to it.
    second->AddRow(FName("Keen"), sound);
    second->AddRow(FName("Only"), sound);

    FLogCapture log;
    // The null entry is skipped. Keen is then found in the first table, fails the parenthesis
    // check, and the search ends with null instead of going on to the valid row in the second.
    EXPECT_EQ(FQS_FeatsDataTableRow::GetByName(FName("Keen"), {nullptr, first, second}), nullptr);
    // The message names table, row and column, which is enough to find the bad cell when several
    // tables share feat names.
    EXPECT_EQ(log.Count("FQS_FeatsDataTableRow::GetByName() error in feat FirstFeats:Keen in imported string m_effects: missing outer closing parenthesis",
                        "LogQFeat", ELogVerbosity::Error),
              1);
    // A table that lacks the name is no error: the first has no row called Only, so the second
    // supplies it.
    const FQS_FeatsDataTableRow* row = FQS_FeatsDataTableRow::GetByName(FName("Only"), {first, second});
    ASSERT_NE(row, nullptr);
    // the row a feat is made from
    const std::unique_ptr<UQFeat> feat = UQFeat::Create(FName("Only"), row->m_enabling, row->m_triggers, row->m_effects, nullptr);
    EXPECT_EQ(feat->GetEnablingType(), QFeatKeywords::OnAcquire);
    ASSERT_EQ(feat->GetEffects().Num(), 1);
    // The effect keeps its text as written in the row, with the code still in capitals, although
    // the tokenizer lowers the word it looks up.
    EXPECT_EQ(feat->GetEffects()[0]->m_specText, FString("AM(Damage +5%)"));
    first->RemoveFromRoot();
    second->RemoveFromRoot();
}
}  // namespace
