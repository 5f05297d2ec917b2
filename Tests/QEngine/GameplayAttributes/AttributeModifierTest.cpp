// Attribute modifiers from AM(...) text: kinds, values and conditions of what parses, the refusal of
// malformed text (an error line, an empty modifier), and the text form.
#include "TestUtilities/NetTestFixture.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayAttributes/QGameplayAttributeModifier.h"
#include "GameplayContext/QGameplayContextInformation.h"

namespace
{
using EKind = EQGameplayAttributeModifierType;

// Each row is parsed, compared field by field, then written out and parsed again, so the parser
// and ToString must agree on one grammar. The rows also fix how lenient the parser is: closing
// parentheses may be missing at the end, AM and CC match in either case, and white space may stand
// around the name, the sign and the number.
TEST(QGameplayAttributeModifierTest, ParsesKindsValuesAndConditions)
{
    struct FCase
    {
        const char* text;
        const char* attribute;
        EKind kind;
        float value;
        TArray<FString> conditions;
        // The normalised body without the AM(...) around it, which is why the second parse below
        // has to add the wrapper itself.
        const char* toString;
    };
    // The sign and the percent signs choose the kind: + or - alone is Absolute, one %
    // PrimaryPercentage, two SecondaryPercentage, and * is Scale. The value stays as written and
    // is not turned into a fraction, so "-10%" gives -10.0 and not -0.1. Numbers inside conditions
    // are normalised too: "HealthPercentage<=50" comes back as "HealthPercentage<=50.0".
    const FCase cases[] = {
        {"AM(Damage +10", "Damage", EKind::Absolute, 10.0f, {}, "Damage +10.0"},
        {"AM(Damage -10%)", "Damage", EKind::PrimaryPercentage, -10.0f, {}, "Damage -10.0%"},
        {"AM(Damage + 10%% | CC(PawnConditions&Attacker&IsZombie", "Damage", EKind::SecondaryPercentage, 10.0f,
         {"PawnConditions&Attacker&IsZombie"}, "Damage +10.0%% | CC(PawnConditions&Attacker&IsZombie)"},
        {"AM(Damage -10% | CC(EnemyType==Human) CC(HealthPercentage<=50)", "Damage", EKind::PrimaryPercentage, -10.0f,
         {"EnemyType==Human", "HealthPercentage<=50.0"}, "Damage -10.0% | CC(EnemyType==Human) CC(HealthPercentage<=50.0)"},
        {"AM(Damage -10% | CC(EnemyType==Human) CC(HealthPercentage<=50))", "Damage", EKind::PrimaryPercentage, -10.0f,
         {"EnemyType==Human", "HealthPercentage<=50.0"}, "Damage -10.0% | CC(EnemyType==Human) CC(HealthPercentage<=50.0)"},
        {"AM(PawnDamageBonus+13270)", "PawnDamageBonus", EKind::Absolute, 13270.0f, {}, "PawnDamageBonus +13270.0"},
        {"  am ( WeaponDamageBonus\t-2.5 )  ", "WeaponDamageBonus", EKind::Absolute, -2.5f, {}, "WeaponDamageBonus -2.5"},
        {"Am(PawnRecoilModifier *1.5)", "PawnRecoilModifier", EKind::Scale, 1.5f, {}, "PawnRecoilModifier *1.5"},
        {"AM(TestAttribute_A +0.5%%)", "TestAttribute_A", EKind::SecondaryPercentage, 0.5f, {}, "TestAttribute_A +0.5%%"},
        {"AM(Damage +10|cc(Health>5)Cc(Distance<100))", "Damage", EKind::Absolute, 10.0f, {"Health>5.0", "Distance<100.0"},
         "Damage +10.0 | CC(Health>5.0) CC(Distance<100.0)"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        QGameplayAttributeModifier modifier;
        // A failed ASSERT leaves the whole test function, so the rows after a text that does not
        // parse are not run.
        ASSERT_TRUE(QGameplayAttributeModifier::GenerateFromConstructionString(modifier, c.text));
        EXPECT_EQ(modifier.m_attributeName, FName(c.attribute));
        EXPECT_EQ(modifier.m_type, c.kind);
        EXPECT_FLOAT_EQ(modifier.m_value, c.value);
        TArray<FString> conditions;
        for (const QGameplayContextCondition& condition : modifier.m_conditions) conditions.Add(condition.ToString());
        EXPECT_EQ(conditions, c.conditions);
        // The construction string keeps the input untouched, with its tabs, outer spaces and
        // missing parentheses, while ToString gives the normalised form.
        EXPECT_EQ(modifier.m_constructionString, FString(c.text));
        EXPECT_EQ(modifier.ToString(), FString(c.toString));
        EXPECT_TRUE(modifier.m_isActive);
        EXPECT_EQ(modifier.m_stackCount, 1);

        QGameplayAttributeModifier again;
        // The third row shows the repair: its text lacks both closing parentheses, ToString closes
        // the CC, and the wrapper added here closes the AM.
        ASSERT_TRUE(QGameplayAttributeModifier::GenerateFromConstructionString(again, "AM(" + modifier.ToString() + ")"));
        // The text forms are compared and not the construction strings, as those differ for the
        // two modifiers.
        EXPECT_EQ(again.ToString(), modifier.ToString());
    }
}

// A refusal has four visible effects, checked for each row: the call returns false, the modifier
// is not valid, it holds no conditions, and one error line is logged.
TEST(QGameplayAttributeModifierTest, RefusesMalformedTextWithAnError)
{
    // Leniency ends at missing closing parentheses: "AM(Damage +10" parses, but one parenthesis
    // too many, as in "AM(Damage +10))", is refused. Only one bar may separate the value from the
    // conditions, so a second CC follows the first directly.
    const char* cases[] = {
        "",
        "AM()",
        "AM(Damage)",                          // no value
        "AM(Damage 10)",                       // no sign
        "AM(+10)",                             // no attribute
        "AM(Damage +)",
        "AM(Damage +10%%%)",                   // three percent signs
        "AM(Damage *2%)",                      // a scale has no percent
        "AM(Damage +1e999)",
        "AM(Damage +99999999999999999999999)",  // beyond the magnitude a number may have
        "AM(Damage +nan)",
        "AM(Damage +inf)",
        "AM(Damage +10 apples)",
        "AM(Damage +10.0.1)",
        "AM(Da-mage +10)",
        "AM((Damage +10)",                     // unbalanced
        "AM(Damage +10))",
        "Damage +10)",
        "AM(Damage +10 |)",                    // a bar without conditions
        "AM(Damage +10 | Health>5)",           // conditions inside AM need their CC
        "AM(Damage +10 | CC(Health>5) junk)",
        "AM(Damage +10 | CC(Health>5)) trailing",
        "AM(Damage +10 | CC(Health))",         // an invalid condition refuses the whole modifier
        "AM(Damage +10 | CC((Health>5))",
        "AM(Damage +10 | CC(Health>5) | CC(Health<9))",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        FLogCapture log;
        QGameplayAttributeModifier modifier;
        // The modifier is given a type before the call, so the checks below cannot pass merely
        // because the object was fresh.
        modifier.m_type = EKind::Absolute;
        EXPECT_FALSE(QGameplayAttributeModifier::GenerateFromConstructionString(modifier, text));
        EXPECT_FALSE(modifier.IsValid());
        EXPECT_TRUE(modifier.m_conditions.IsEmpty());
        // Exactly one line must carry this prefix and category, also where the fault lies in a
        // nested condition such as CC(Health). Lines the condition parser logs under its own name
        // are not part of this count.
        EXPECT_EQ(log.Count("QGameplayAttributeModifier::GenerateFromConstructionString:", "LogQGameplayAttribute", ELogVerbosity::Error), 1);
    }
}

// Health>5 is a strict comparison, so the two contexts sit on either side of the limit: 6 meets it
// and 5 does not.
TEST(QGameplayAttributeModifierTest, AppliesOnlyWhileActiveAndItsConditionsHold)
{
    QGameplayAttributeModifier modifier;
    ASSERT_TRUE(QGameplayAttributeModifier::GenerateFromConstructionString(modifier, "AM(Damage +10 | CC(Health>5))"));
    QGameplayContextInformation healthy;
    healthy.AddNumberValue(6.0f, FName("Health"));
    QGameplayContextInformation weak;
    weak.AddNumberValue(5.0f, FName("Health"));
    EXPECT_TRUE(modifier.AppliesInContext(&healthy));
    EXPECT_FALSE(modifier.AppliesInContext(&weak));
    // Without a context there is no value that could meet the condition, so a conditioned modifier
    // does not apply.
    EXPECT_FALSE(modifier.AppliesInContext(nullptr));
    // The same context met the condition a moment ago, so the false that follows comes from the
    // flag alone.
    modifier.m_isActive = false;
    EXPECT_FALSE(modifier.AppliesInContext(&healthy));

    QGameplayAttributeModifier unconditioned;
    ASSERT_TRUE(QGameplayAttributeModifier::GenerateFromConstructionString(unconditioned, "AM(Damage +10)"));
    // With no conditions there is nothing to look up, so even a null context is enough.
    EXPECT_TRUE(unconditioned.AppliesInContext(nullptr));
}
}
