// Conditions from CC(...) text: what parses into what, what is refused (with an error line and an
// empty condition), the text form, and the container's all-of rule.
#include "TestUtilities/NetTestFixture.h"

#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextCondition.h"
#include "GameplayContext/QGameplayContextInformation.h"

namespace
{
using EOp = EQGameplayContextOperation;
using EType = EQGameplayContextValueType;

// One row of the parse table. The type decides how the operand text is compared: as a formatted
// number, as a name, or as the bit names of the table that belongs to the key.
struct FParseCase
{
    const char* text;
    EOp op;
    EType type;
    const char* key;      // as GetKeyString writes it
    const char* operand;  // number, name or bit names
    const char* toString;
};

// Besides the parsed parts, each row checks that ToString gives the normalised text and that this
// text parses back to an equal condition.
TEST(QGameplayContextConditionTest, ParsesNumberNameAndBitFieldConditions)
{
    // The CC wrapper and either outer parenthesis may be missing, but a name that merely begins
    // with CC, such as CCount, must stay whole. With a comparison, all parts joined by & form the
    // key, as in Health&Owner&Unmodified>=10.0. Without one, the last part is the bit to test:
    // PawnConditions&Attacker&IsZombie splits into the key PawnConditions&Attacker and the bit
    // IsZombie. EnemyType==Zombie and HitZones==Head have the same shape, yet the second is a bit
    // field because HitZones has a table of bit names.
    const FParseCase cases[] = {
        {"CC(Health>=10.0)", EOp::GreaterOrEqual, EType::Number, "Health", "10.0", "Health>=10.0"},
        {" cc  (Health\t>=10.0 )  ", EOp::GreaterOrEqual, EType::Number, "Health", "10.0", "Health>=10.0"},
        {"Health>=10.0)", EOp::GreaterOrEqual, EType::Number, "Health", "10.0", "Health>=10.0"},
        {"(Health>=10.0", EOp::GreaterOrEqual, EType::Number, "Health", "10.0", "Health>=10.0"},
        {"Health>=10.0", EOp::GreaterOrEqual, EType::Number, "Health", "10.0", "Health>=10.0"},
        {"CC(Distance<500)", EOp::Smaller, EType::Number, "Distance", "500.0", "Distance<500.0"},
        {"CC(Distance<=-2.5)", EOp::SmallerOrEqual, EType::Number, "Distance", "-2.5", "Distance<=-2.5"},
        {"CC(Distance>+3)", EOp::Greater, EType::Number, "Distance", "3.0", "Distance>3.0"},
        {"CC(Distance!=0)", EOp::NotEqual, EType::Number, "Distance", "0.0", "Distance!=0.0"},
        {"CC(Health &Owner & Unmodified>=10.0)", EOp::GreaterOrEqual, EType::Number, "Health&Owner&Unmodified", "10.0",
         "Health&Owner&Unmodified>=10.0"},
        {"CC(EnemyType==Zombie)", EOp::Equal, EType::Name, "EnemyType", "Zombie", "EnemyType==Zombie"},
        {"CC(WeaponID&Attacker!=Axe)", EOp::NotEqual, EType::Name, "WeaponID&Attacker", "Axe", "WeaponID&Attacker!=Axe"},
        {"CC(HitEffect&KilledEnemy)", EOp::BitwiseAnd, EType::BitField, "HitEffect", "KilledEnemy", "HitEffect&KilledEnemy"},
        {"CC(PawnConditions &Attacker & IsZombie)", EOp::BitwiseAnd, EType::BitField, "PawnConditions&Attacker", "IsZombie",
         "PawnConditions&Attacker&IsZombie"},
        {"CC(PawnConditions&Target&MainHand&IsAI)", EOp::BitwiseAnd, EType::BitField, "PawnConditions&Target&MainHand", "IsAI",
         "PawnConditions&Target&MainHand&IsAI"},
        {"CC(HitZones==Head)", EOp::Equal, EType::BitField, "HitZones", "Head", "HitZones==Head"},
        {"CC(CCount>=1)", EOp::GreaterOrEqual, EType::Number, "CCount", "1.0", "CCount>=1.0"},
    };
    for (const FParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        QGameplayContextCondition condition;
        ASSERT_TRUE(QGameplayContextCondition::GenerateFromConstructionString(condition, c.text));
        EXPECT_EQ(condition.GetOperation(), c.op);
        EXPECT_EQ(condition.GetValueType(), c.type);
        EXPECT_EQ(condition.GetOperand().GetKeyString(), FString(c.key));
        const QGameplayContextValue& operand = condition.GetOperand();
        switch (c.type)
        {
        // Compared as text, since SanitizeFloat keeps at least one decimal: both "+3" and "3"
        // would read "3.0".
        case EType::Number: EXPECT_EQ(FString::SanitizeFloat(operand.GetNumberValue()), FString(c.operand)); break;
        case EType::Name: EXPECT_EQ(operand.GetNameValue(), FName(c.operand)); break;
        case EType::BitField:
            // The bits are turned back into names through the table found by the main specifier
            // alone. Roles such as Attacker do not choose the table. A bit-field row therefore
            // needs a key that has a table, as the result of Get is used without a null check.
            EXPECT_EQ(QGameplayContextBitFieldNames::Get(operand.GetMainSpecifier())->BitsToString(operand.GetBitFieldValue()), FString(c.operand));
            break;
        // A condition that parsed must have a type, so a row that reaches this case is a failure.
        case EType::None: ADD_FAILURE(); break;
        }
        EXPECT_EQ(condition.ToString(), FString(c.toString));
        // the text form reads back as the same condition
        QGameplayContextCondition again;
        ASSERT_TRUE(QGameplayContextCondition::GenerateFromConstructionString(again, "CC(" + condition.ToString() + ")"));
        // Compares the conditions themselves, which also covers parts that the text form might
        // fail to show.
        EXPECT_EQ(again, condition);
    }
}

// The counterpart of the table above: each text is close to one that parses, with a single rule
// broken.
TEST(QGameplayContextConditionTest, RefusesMalformedTextWithAnErrorAndLeavesAnEmptyCondition)
{
    // Some rows fail for less obvious reasons. The number of twenty nines is a plain decimal but
    // too large. "nan" is read as a name, and names have no order, so >= is refused. A key takes
    // at most two specifiers after the value name, so Health&A&B&C is one too many. A table of bit
    // names accepts neither an ordering nor a number as operand.
    const char* cases[] = {
        "",
        "CC()",
        "CC(Health)",                   // no comparison, no bit
        "CC(Health>=)",                 // no operand
        "CC(>=10)",                     // no value name
        "CC(Health=10)",                // single '='
        "CC(Health=>10)",
        "CC(Health>=10>=5)",
        "CC(Health>=1e999)",            // not a plain decimal
        "CC(Health>=99999999999999999999)",  // beyond the magnitude numbers may have
        "CC(Health>=nan)",              // a name operand for ordering
        "CC(Health>=10.0.1)",
        "CC((Health>=10)",              // unbalanced
        "CC(Health>=10))",
        "CC(Health&&Owner>=10)",        // empty specifier
        "CC(Health&A&B&C>=10)",         // three specifiers
        "CC(Health Points>=10)",        // white space inside a name
        "CC(EnemyType>Zombie)",         // names only compare for (in)equality
        "CC(EnemyType==Zom bie)",
        "CC(Health&Owner)",             // bit test on no bit field
        "CC(PawnConditions&NoSuchBit)", // a name missing from the table is no bit
        "CC(PawnConditions>IsZombie)",
        "CC(PawnConditions==5)",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        // Declared inside the loop, so that the count of one error belongs to this row alone.
        FLogCapture log;
        QGameplayContextCondition condition;
        condition.m_operation = EOp::Equal;  // a previous state must not survive a refusal
        EXPECT_FALSE(QGameplayContextCondition::GenerateFromConstructionString(condition, text));
        EXPECT_FALSE(condition.IsValid());
        EXPECT_EQ(log.Count("QGameplayContextCondition::GenerateFromConstructionString:", "LogQGameplayContext", ELogVerbosity::Error), 1);
        // Health is 10 here, which would meet a half-parsed condition such as the one in
        // "CC(Health>=10))". A false result therefore shows that no usable remainder of the
        // refused text was left behind.
        QGameplayContextInformation anything;
        anything.AddNumberValue(10.0f, FName("Health"));
        EXPECT_FALSE(condition.IsSatisfiedBy(&anything)) << "an empty condition is never met";
    }
}

// Two rules meet here: all conditions of the list must hold, but for each condition it is enough
// that one value in the context meets it.
TEST(QGameplayContextConditionTest, ContainerNeedsEveryConditionMetByOneValue)
{
    // ASSERT macros return without a value and so cannot be used in a lambda that returns a
    // condition. A failed parse is recorded with its text, and the test goes on with whatever
    // condition came out.
    auto parse = [](const char* text) {
        QGameplayContextCondition condition;
        EXPECT_TRUE(QGameplayContextCondition::GenerateFromConstructionString(condition, text)) << text;
        return condition;
    };
    const TArray<QGameplayContextCondition> both = {parse("CC(Health>=10)"), parse("CC(PawnConditions&Target&IsAI)")};
    QGameplayContextInformation context;
    context.AddNumberValue(5.0f, FName("Health"));
    context.AddNumberValue(15.0f, FName("Health"));  // the second value meets it
    // Health alone is met by now, through 15 and not 5, but no PawnConditions value exists yet,
    // and a missing value counts as not met.
    EXPECT_FALSE(QGameplayContextConditionContainer::AreConditionsSatisfied(both, &context));
    // 0x1002 holds IsAI (0x1000) and one more bit, so the test must look for its bit and not for
    // equality. The role has to be Target, since it is part of the condition's key.
    context.AddBitFieldValue(0x1002, FName("PawnConditions"), FName("Target"));
    EXPECT_TRUE(QGameplayContextConditionContainer::AreConditionsSatisfied(both, &context));

    // An empty list is met by any context, and by none at all. The null context only matters once
    // there is a condition to check.
    EXPECT_TRUE(QGameplayContextConditionContainer::AreConditionsSatisfied({}, &context));
    EXPECT_TRUE(QGameplayContextConditionContainer::AreConditionsSatisfied({}, nullptr));
    EXPECT_FALSE(QGameplayContextConditionContainer::AreConditionsSatisfied(both, nullptr));
    // A default condition makes the list fail instead of being skipped, so an entry left over from
    // a refused text blocks the whole list.
    EXPECT_FALSE(QGameplayContextConditionContainer::AreConditionsSatisfied({QGameplayContextCondition()}, &context))
        << "a condition of no type is never met";
}
}
