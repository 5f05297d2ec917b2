/*
 * Checks the attribute system from its text formats up to evaluated values. The first two tests
 * parse modifiers and conditions and compare the results with hand-built expectations; the next
 * two check how conditions and context values compare, including mismatched types and specifiers.
 * The last one drives a single component through adding, stacking, switching and removing
 * modifiers, so each of its steps builds on the state the previous one left. Outcomes are recorded
 * in the test object passed in, while the functions themselves return true.
 */
#include "GameplayAttributes/QGameplaySelfTests.h"

#include "Automation/AutomationTestBase.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Engine/Actor.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"

namespace
{
using EOp = EQGameplayContextOperation;

// The tolerance is a thousandth of b but never below 0.001, so an expected 0 still allows
// rounding: for 60 the margin is 0.06. Pass the expected value as b.
bool NearlyEqual(float a, float b) { return FMath::Abs(a - b) <= 1.e-3f * FMath::Max(1.0f, FMath::Abs(b)); }

// Looks the bit up by name, so the tests do not depend on its position in the table. The table
// must exist, as the result of Get is used directly.
uint32 Bit(const char* table, const char* name) { return QGameplayContextBitFieldNames::Get(FName(table))->GetBit(FName(name)); }

// ---- attribute modifier construction ------------------------------------------------------

bool IsModifier(const FString& text, EQGameplayAttributeModifierType type, float value, int32 conditions)
{
    // The attribute name is fixed, so texts given to this helper must modify Damage. The condition
    // count is compared, but not what the conditions say.
    QGameplayAttributeModifier modifier;
    return QGameplayAttributeModifier::GenerateFromConstructionString(modifier, text) && modifier.m_attributeName == FName("Damage") &&
           modifier.m_type == type && NearlyEqual(modifier.m_value, value) && modifier.m_conditions.Num() == conditions;
}
}

bool RunAttributeModifierConstructionSelfTest(FAutomationTestBase* test)
{
    // The closing parenthesis is left out on purpose, since the grammar makes it optional.
    test->TestTrue("testing simple attribute modifier construction", IsModifier("AM(Damage +10", EQGameplayAttributeModifierType::Absolute, 10.0f, 0));
    test->TestTrue("testing simple attribute modifier construction with negative percentage value",
                   IsModifier("AM(Damage -10%)", EQGameplayAttributeModifierType::PrimaryPercentage, -10.0f, 0));

    {
        QGameplayAttributeModifier modifier;
        // The one ')' at the end closes the second CC; the parenthesis of AM itself stays open.
        const bool parsed = QGameplayAttributeModifier::GenerateFromConstructionString(
            modifier, "AM(Damage -10% | CC(EnemyType==Human) CC(HealthPercentage<=50)");
        // Each condition gets a context of its own holding only the value it asks about. This also
        // proves that the conditions are stored in text order.
        QGameplayContextInformation enemyHuman;
        enemyHuman.AddNameValue(FName("Human"), FName("EnemyType"));
        QGameplayContextInformation halfHealth;
        // 50 lies exactly on the limit of "<=50", so a condition read as "<" would fail here.
        halfHealth.AddNumberValue(50.0f, FName("HealthPercentage"));
        test->TestTrue("testing attribute modifier construction with conditions",
                       parsed && modifier.m_attributeName == FName("Damage") &&
                           modifier.m_type == EQGameplayAttributeModifierType::PrimaryPercentage && NearlyEqual(modifier.m_value, -10.0f) &&
                           modifier.m_conditions.Num() == 2 && modifier.m_conditions[0].IsSatisfiedBy(&enemyHuman) &&
                           modifier.m_conditions[1].IsSatisfiedBy(&halfHealth));
    }
    {
        QGameplayAttributeModifier modifier;
        // Neither the condition nor AM is closed, and a space separates the sign from the number;
        // all of this must still parse.
        const bool parsed = QGameplayAttributeModifier::GenerateFromConstructionString(modifier, "AM(Damage + 10%% | CC(PawnConditions&Attacker&IsZombie");
        QGameplayContextInformation zombieAttacker;
        // IsAI is set in addition to IsZombie, because the condition must hold when other bits are
        // present too.
        zombieAttacker.AddBitFieldValue(Bit("PawnConditions", "IsZombie") | Bit("PawnConditions", "IsAI"), FName("PawnConditions"), FName("Attacker"));
        test->TestTrue("testing combination of main and additional specifier + bitfield",
                       parsed && modifier.m_type == EQGameplayAttributeModifierType::SecondaryPercentage && NearlyEqual(modifier.m_value, 10.0f) &&
                           modifier.m_conditions.Num() == 1 && modifier.m_conditions[0].IsSatisfiedBy(&zombieAttacker));
    }
    return true;
}

// ---- context condition construction -----------------------------------------------------------

namespace
{
// False both when the text is refused and when it parses to something else. The expected condition
// is built without the parser, so a parsing error cannot hide in both sides.
bool ParsesTo(const FString& text, const QGameplayContextCondition& expected)
{
    QGameplayContextCondition condition;
    return QGameplayContextCondition::GenerateFromConstructionString(condition, text) && condition == expected;
}

// The operand carries the specifiers as well as the value, so the comparison in ParsesTo covers
// the whole left side of the condition text.
QGameplayContextCondition MakeCondition(EOp op, const QGameplayContextValue& operand)
{
    QGameplayContextCondition condition;
    condition.m_operation = op;
    condition.m_operand = operand;
    return condition;
}
}

bool RunContextConditionConstructionSelfTest(FAutomationTestBase* test)
{
    // The spellings below must all yield this one condition; only parentheses, white space and the
    // case of CC vary.
    const QGameplayContextCondition health = MakeCondition(EOp::GreaterOrEqual, QGameplayContextValue::MakeNumber(10.0f, FName("Health")));
    test->TestTrue("constructing number condition from full correct construction string", ParsesTo("CC(Health>=10.0)", health));
    // A closing parenthesis without an opening one is accepted for a condition, whereas the AM
    // parser refuses it.
    test->TestTrue("constructing number condition without CC and opening parenthesis", ParsesTo("Health>=10.0)", health));
    test->TestTrue("constructing number condition without CC and closing parenthesis", ParsesTo("(Health>=10.0", health));
    test->TestTrue("constructing number condition without CC and parentheses", ParsesTo("Health>=10.0", health) && ParsesTo("(Health>=10.0)", health));
    // Covers white space before the keyword, between CC and the parenthesis, a tab before the
    // operator, and trailing blanks.
    test->TestTrue("constructing number condition with white spaces", ParsesTo(" cc  (Health\t>=10.0 )  ", health));
    test->TestTrue("constructing number condition with white spaces and mixed case", ParsesTo("Cc(  Health >= 10.0 )", health));
    test->TestTrue("constructing name condition",
                   ParsesTo("CC(EnemyType==Zombie)", MakeCondition(EOp::Equal, QGameplayContextValue::MakeName(FName("Zombie"), FName("EnemyType")))));
    // Without a comparison operator the last name after '&' is a bit of the field named first, and
    // the operand becomes that bit's mask.
    test->TestTrue("constructing bitfield condition",
                   ParsesTo("CC(HitEffect&KilledEnemy)",
                            MakeCondition(EOp::BitwiseAnd, QGameplayContextValue::MakeBitField(Bit("HitEffect", "KilledEnemy"), FName("HitEffect")))));
    // With three names the middle one is the additional specifier, here Attacker, and the last one
    // still names the bit.
    test->TestTrue("constructing bitfield condition with additional specifier",
                   ParsesTo("CC(PawnConditions &Attacker & IsZombie)",
                            MakeCondition(EOp::BitwiseAnd, QGameplayContextValue::MakeBitField(Bit("PawnConditions", "IsZombie"), FName("PawnConditions"),
                                                                                              FName("Attacker")))));
    // With a comparison operator, names joined by '&' are specifiers instead of bits: Owner, then
    // Unmodified, narrow down Health before the number is compared.
    test->TestTrue("constructing number condition with specifiers",
                   ParsesTo("CC(Health&Owner>=10.0)",
                            MakeCondition(EOp::GreaterOrEqual, QGameplayContextValue::MakeNumber(10.0f, FName("Health"), FName("Owner")))) &&
                       ParsesTo("CC(Health &Owner & Unmodified>=10.0)",
                                MakeCondition(EOp::GreaterOrEqual, QGameplayContextValue::MakeNumber(10.0f, FName("Health"), FName("Owner"), FName("Unmodified")))));
    return true;
}

// ---- context conditions -----------------------------------------------------------------------

namespace
{
// Also false when the text does not parse. The TestFalse checks on "CC(Health>=10)" therefore
// stand beside TestTrue ones on the same text, which show that it is accepted.
bool Holds(const char* text, const QGameplayContextValue& value)
{
    QGameplayContextCondition condition;
    return QGameplayContextCondition::GenerateFromConstructionString(condition, text) && condition.IsSatisfiedBy(value);
}

// The same for the overload taking several values, where one fitting value is enough.
bool HoldsForArray(const char* text, const TArray<QGameplayContextValue>& values)
{
    QGameplayContextCondition condition;
    return QGameplayContextCondition::GenerateFromConstructionString(condition, text) && condition.IsSatisfiedBy(values);
}
}

bool RunContextConditionSelfTest(FAutomationTestBase* test)
{
    const FName health("Health"), enemyType("EnemyType"), pawnConditions("PawnConditions"), attacker("Attacker");
    const uint32 zombie = Bit("PawnConditions", "IsZombie"), ai = Bit("PawnConditions", "IsAI");

    // single values
    test->TestTrue("testing number condition with equal value", Holds("CC(Health>=10)", QGameplayContextValue::MakeNumber(10.0f, health)));
    test->TestTrue("testing number condition with greater value", Holds("CC(Health>=10)", QGameplayContextValue::MakeNumber(11.0f, health)));
    test->TestFalse("testing number condition with smaller value", Holds("CC(Health>=10)", QGameplayContextValue::MakeNumber(9.0f, health)));
    // The number alone would satisfy the condition; only the specifier Distance rules it out.
    test->TestFalse("testing number condition with wrong specifier", Holds("CC(Health>=10)", QGameplayContextValue::MakeNumber(10.0f, FName("Distance"))));
    // The condition asks for the Owner's health, and a value without that specifier does not count
    // as a match.
    test->TestFalse("testing number condition with additional specifier missing", Holds("CC(Health&Owner>=10)", QGameplayContextValue::MakeNumber(10.0f, health)));
    test->TestTrue("testing number condition with fitting additional specifier", Holds("CC(Health&Owner>=10)", QGameplayContextValue::MakeNumber(10.0f, health, FName("Owner"))));
    // A name under the right specifier is still no number, so the type mismatch makes the
    // condition fail.
    test->TestFalse("testing number condition with not fitting valuetype", Holds("CC(Health>=10)", QGameplayContextValue::MakeName(FName("Ten"), health)));
    test->TestTrue("testing name condition with equal value", Holds("CC(EnemyType==Zombie)", QGameplayContextValue::MakeName(FName("Zombie"), enemyType)));
    test->TestFalse("testing name condition with different value", Holds("CC(EnemyType==Zombie)", QGameplayContextValue::MakeName(FName("Human"), enemyType)));
    test->TestTrue("testing name condition unequal with different value", Holds("CC(EnemyType!=Zombie)", QGameplayContextValue::MakeName(FName("Human"), enemyType)));
    test->TestFalse("testing name condition with wrong specifier", Holds("CC(EnemyType==Zombie)", QGameplayContextValue::MakeName(FName("Zombie"), FName("WeaponID"))));
    test->TestFalse("testing name condition with not fitting valuetype", Holds("CC(EnemyType==Zombie)", QGameplayContextValue::MakeNumber(1.0f, enemyType)));
    // The mask needs only its own bit: the additional IsAI does not disturb the match.
    test->TestTrue("testing bitfield condition with fitting bit", Holds("CC(PawnConditions&Attacker&IsZombie)",
                                                                       QGameplayContextValue::MakeBitField(zombie | ai, pawnConditions, attacker)));
    test->TestFalse("testing bitfield condition with missing bit", Holds("CC(PawnConditions&Attacker&IsZombie)",
                                                                        QGameplayContextValue::MakeBitField(ai, pawnConditions, attacker)));
    // The bit is set, but for the Target, while the condition asks about the Attacker.
    test->TestFalse("testing bitfield condition with wrong specifier", Holds("CC(PawnConditions&Attacker&IsZombie)",
                                                                            QGameplayContextValue::MakeBitField(zombie, pawnConditions, FName("Target"))));
    test->TestFalse("testing bitfield condition with not fitting valuetype", Holds("CC(PawnConditions&Attacker&IsZombie)",
                                                                                  QGameplayContextValue::MakeNumber(1.0f, pawnConditions, attacker)));

    // arrays of values: met by any one that fits
    const TArray<QGameplayContextValue> mixed = {
        QGameplayContextValue::MakeName(FName("Human"), enemyType), QGameplayContextValue::MakeNumber(25.0f, health),
        QGameplayContextValue::MakeBitField(zombie, pawnConditions, attacker)};
    // The array's Health is 25, so this check and the next one separate "<=25" from "<25" at the
    // limit.
    test->TestTrue("testing number condition with array containing fitting value", HoldsForArray("CC(Health<=25)", mixed));
    test->TestFalse("testing number condition with array containing not fitting value", HoldsForArray("CC(Health<25)", mixed));
    test->TestTrue("testing name condition with array containing fitting value", HoldsForArray("CC(EnemyType==Human)", mixed));
    test->TestFalse("testing name condition with array containing not fitting value", HoldsForArray("CC(EnemyType==Zombie)", mixed));
    test->TestTrue("testing bitfield condition with array containing fitting value", HoldsForArray("CC(PawnConditions&Attacker&IsZombie)", mixed));
    // The array does hold a bit field for the Attacker, but only with IsZombie set.
    test->TestFalse("testing bitfield condition with array containing not fitting value", HoldsForArray("CC(PawnConditions&Attacker&IsAI)", mixed));
    // Both values carry the specifier EnemyType, so only their types can make the condition fail.
    const TArray<QGameplayContextValue> wrongTypes = {QGameplayContextValue::MakeNumber(1.0f, enemyType), QGameplayContextValue::MakeBitField(1, enemyType)};
    test->TestFalse("testing name condition with array containing not fitting valuetypes", HoldsForArray("CC(EnemyType==Human)", wrongTypes));
    // With no value at all a condition is not met.
    test->TestFalse("testing number condition with empty array", HoldsForArray("CC(Health<=25)", TArray<QGameplayContextValue>()));
    // 1 would satisfy "<=25", but the value has the specifier Attacker, which the condition does
    // not name. Together with the missing Owner above, this shows that specifiers must agree in
    // both directions.
    test->TestFalse("testing number condition with array containing wrong specifiers",
                    HoldsForArray("CC(Health<=25)", {QGameplayContextValue::MakeNumber(1.0f, health, attacker)}));
    return true;
}

// ---- context values ---------------------------------------------------------------------------

namespace
{
// Supplies the wording for the generated messages, so that a failing case in the loops can be told
// from the others.
const char* OperationLabel(EOp op)
{
    switch (op)
    {
    case EOp::Equal: return "equal";
    case EOp::NotEqual: return "not equal";
    case EOp::Greater: return "greater";
    case EOp::GreaterOrEqual: return "greater or equal";
    case EOp::Smaller: return "smaller";
    case EOp::SmallerOrEqual: return "smaller or equal";
    case EOp::BitwiseAnd: return "bitwise and";
    case EOp::None: break;
    }
    return "none";
}

// specifiers runs from 1 to 3: Health alone, then with Target, then with Target and MainHand as
// well. The number stays independent of the count, so a test can vary one without the other.
QGameplayContextValue NumberWithSpecifiers(float value, int32 specifiers)
{
    return QGameplayContextValue::MakeNumber(value, FName("Health"), specifiers > 1 ? FName("Target") : FName(), specifiers > 2 ? FName("MainHand") : FName());
}

// Picks the assertion by the expected answer, which lets table rows with true and false
// expectations share one call.
void Check(FAutomationTestBase* test, const FString& label, bool expected, bool actual)
{
    if (expected) test->TestTrue(label, actual);
    else test->TestFalse(label, actual);
}
}

bool RunContextValueSelfTest(FAutomationTestBase* test)
{
    // value 10 against operands 5, 10 and 20: what each operation answers
    struct FNumberCase
    {
        EOp op;
        // Named after the operand's size relative to the value: againstSmaller is the answer for
        // 10 against 5, againstGreater for 10 against 20.
        bool againstSmaller, againstEqual, againstGreater;
    };
    // The value stands on the left of the operation. Greater is thus true, false, false: 10 > 5
    // holds, 10 > 10 and 10 > 20 do not.
    static const FNumberCase NumberCases[] = {
        {EOp::Equal, false, true, false},          {EOp::NotEqual, true, false, true}, {EOp::Greater, true, false, false},
        {EOp::GreaterOrEqual, true, true, false}, {EOp::Smaller, false, false, true}, {EOp::SmallerOrEqual, false, true, true},
    };
    // Repeats the table for each specifier count, since the comparison must give the same answers
    // whenever both sides have the same specifiers.
    for (int32 specifiers = 1; specifiers <= 3; ++specifiers)
    {
        const QGameplayContextValue value = NumberWithSpecifiers(10.0f, specifiers);
        for (const FNumberCase& c : NumberCases)
        {
            const char* op = OperationLabel(c.op);
            Check(test, FString::Printf("using %d specifiers: testing context value number %s with smaller operand", specifiers, op), c.againstSmaller,
                  value.Compare(c.op, NumberWithSpecifiers(5.0f, specifiers)));
            Check(test, FString::Printf("using %d specifiers: testing context value number %s with equal operand", specifiers, op), c.againstEqual,
                  value.Compare(c.op, NumberWithSpecifiers(10.0f, specifiers)));
            Check(test, FString::Printf("using %d specifiers: testing context value number %s with greater operand", specifiers, op), c.againstGreater,
                  value.Compare(c.op, NumberWithSpecifiers(20.0f, specifiers)));
        }
        // Both sides hold 10, so Equal can fail only because the number of specifiers differs.
        // Each count is tried against the other two.
        for (int32 wrong = 1; wrong <= 3; ++wrong)
        {
            if (wrong == specifiers) continue;
            test->TestFalse(FString::Printf("using %d specifiers: testing context value number equal but wrong specifier count (%d)", specifiers, wrong),
                            value.Compare(EOp::Equal, NumberWithSpecifiers(10.0f, wrong)));
        }
    }

    const QGameplayContextValue zombie = QGameplayContextValue::MakeName(FName("Zombie"), FName("EnemyType"));
    test->TestTrue("testing context value name equal", zombie.Compare(EOp::Equal, QGameplayContextValue::MakeName(FName("Zombie"), FName("EnemyType"))));
    test->TestFalse("testing context value name equal with different name", zombie.Compare(EOp::Equal, QGameplayContextValue::MakeName(FName("Human"), FName("EnemyType"))));
    test->TestTrue("testing context value name not equal", zombie.Compare(EOp::NotEqual, QGameplayContextValue::MakeName(FName("Human"), FName("EnemyType"))));

    // 0x5 has bits 0 and 2 set. Equal needs the identical pattern, so 0x4 fails it, while
    // BitwiseAnd needs just one shared bit: 0x5 & 0x4 is 0x4 and passes, 0x5 & 0x2 is 0 and fails.
    const QGameplayContextValue bits = QGameplayContextValue::MakeBitField(0x5, FName("PawnConditions"));
    test->TestTrue("testing context value bitfield equal", bits.Compare(EOp::Equal, QGameplayContextValue::MakeBitField(0x5, FName("PawnConditions"))));
    test->TestFalse("testing context value bitfield equal with different bits", bits.Compare(EOp::Equal, QGameplayContextValue::MakeBitField(0x4, FName("PawnConditions"))));
    test->TestTrue("testing context value bitfield bitwise and", bits.Compare(EOp::BitwiseAnd, QGameplayContextValue::MakeBitField(0x4, FName("PawnConditions"))));
    test->TestFalse("testing context value bitfield bitwise and without common bits",
                    bits.Compare(EOp::BitwiseAnd, QGameplayContextValue::MakeBitField(0x2, FName("PawnConditions"))));
    // An empty mask shares no bit with anything, so it counts as not met, not as trivially met.
    test->TestFalse("testing context value bitfield bitwise and with empty mask", bits.Compare(EOp::BitwiseAnd, QGameplayContextValue::MakeBitField(0, FName("PawnConditions"))));

    // operations a type does not support fail, also between values of one type
    static const EOp OrderOps[] = {EOp::Greater, EOp::GreaterOrEqual, EOp::Smaller, EOp::SmallerOrEqual};
    for (EOp op : OrderOps)
    {
        // The operand equals the value, so GreaterOrEqual and SmallerOrEqual would hold if names
        // were ordered at all; false shows the operation itself is rejected.
        test->TestFalse(FString::Printf("testing unsupported %s for name value", OperationLabel(op)),
                        zombie.Compare(op, QGameplayContextValue::MakeName(FName("Zombie"), FName("EnemyType"))));
        test->TestFalse(FString::Printf("testing unsupported %s for name value with incompatible value type", OperationLabel(op)),
                        zombie.Compare(op, QGameplayContextValue::MakeNumber(1.0f, FName("EnemyType"))));
        test->TestFalse(FString::Printf("testing unsupported %s for bitfield value", OperationLabel(op)),
                        bits.Compare(op, QGameplayContextValue::MakeBitField(0x5, FName("PawnConditions"))));
    }
    // As integers 3 and 1 share a bit, so a number treated as a bit field would wrongly pass.
    test->TestFalse("testing unsupported bitwise and for number value", NumberWithSpecifiers(3.0f, 1).Compare(EOp::BitwiseAnd, NumberWithSpecifiers(1.0f, 1)));
    test->TestFalse("testing unsupported bitwise and for name value", zombie.Compare(EOp::BitwiseAnd, zombie));
    // Value and specifier are both the same on the two sides, leaving the type as the only
    // difference.
    test->TestFalse("testing unsupported equal for number value with incompatible value type",
                    NumberWithSpecifiers(1.0f, 1).Compare(EOp::Equal, QGameplayContextValue::MakeBitField(1, FName("Health"))));
    // Two equal numbers must not make an unset operation succeed.
    test->TestFalse("testing unsupported operation none", NumberWithSpecifiers(1.0f, 1).Compare(EOp::None, NumberWithSpecifiers(1.0f, 1)));
    return true;
}

// ---- gameplay attributes ----------------------------------------------------------------------

namespace
{
// The evaluated value and the same from the separated parts.
bool HasValue(UQGameplayAttributeComponent* component, const char* attribute, const QGameplayContextInformation* context, float expected)
{
    // A value no check expects, so a query that returned true without writing its output would be
    // noticed.
    float value = -12345.0f;
    float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
    if (!component->QueryAttributeForValue(FName(attribute), context, value) ||
        !component->QueryAttributeForModifierValues(FName(attribute), context, absolute, primary, secondary))
    {
        return false;
    }
    // The header's formula with a starting value of 0, worked out from the separate sums. It ties
    // both queries together: they must agree with each other as well as with the expected number.
    const float fromParts = absolute * (1.0f + primary / 100.0f) * (1.0f + secondary / 100.0f);
    return NearlyEqual(value, expected) && NearlyEqual(fromParts, expected);
}
}

bool RunGameplayAttributeSelfTest(FAutomationTestBase* test)
{
    // a component without actor or world counts as on the server
    UQGameplayAttributeComponent* component = NewObject<UQGameplayAttributeComponent>();
    const QGameplayContextInformation empty;
    // The neutral values differ, so the checks can tell a neutral value in use from an output that
    // is merely 0.
    component->AddAttribute(FName("TestAttribute_A"), 0.0f);
    component->AddAttribute(FName("TestAttributeB"), 1.0f);
    test->TestTrue("testing attribute without modifiers", HasValue(component, "TestAttribute_A", &empty, 0.0f));
    test->TestTrue("testing attribute without modifiers uses its neutral value", HasValue(component, "TestAttributeB", &empty, 1.0f));

    // The ids are kept because later steps address single modifiers by them; the shared key serves
    // the removal at the end of this part.
    const int32 add = component->AddAttributeModifier("AM(TestAttribute_A +10)", FName("SelfTest"));
    test->TestTrue("testing adding a simple add modifier", HasValue(component, "TestAttribute_A", &empty, 10.0f));
    const int32 percent = component->AddAttributeModifier("AM(TestAttribute_A +50%)", FName("SelfTest"));
    // 10 x (1 + 50 / 100) = 15.
    test->TestTrue("testing add modifier with a percentage modifier", HasValue(component, "TestAttribute_A", &empty, 15.0f));
    const int32 percent2 = component->AddAttributeModifier("AM(TestAttribute_A +100%%)", FName("SelfTest"));
    // The pools multiply each other: 10 x 1.5 x 2 = 30. In one common pool, 50 and 100 would add
    // up to +150% and give 25.
    test->TestTrue("testing two percentage modifiers in different pools", HasValue(component, "TestAttribute_A", &empty, 30.0f));
    const int32 percent2b = component->AddAttributeModifier("AM(TestAttribute_A -50%%)", FName("SelfTest"));
    // Inside the secondary pool the factors multiply: 2 x 0.5 = 1, so 15 remains. Summed
    // percentages would give +50% and 22.5.
    test->TestTrue("testing two modifiers in the secondary pool multiply", HasValue(component, "TestAttribute_A", &empty, 15.0f));

    // Without the +100%% factor, 10 x 1.5 x 0.5 = 7.5. In this check and the next three, the
    // change stands left of && so that it happens before the value is queried.
    test->TestTrue("testing deactivating a modifier", component->DeactivateModifierByUniqueID(percent2) && HasValue(component, "TestAttribute_A", &empty, 7.5f));
    test->TestTrue("testing activating a modifier", component->ActivateModifierByUniqueID(percent2) && HasValue(component, "TestAttribute_A", &empty, 15.0f));
    // With the -50%% modifier gone, the value is 10 x 1.5 x 2 = 30 again.
    test->TestTrue("testing removing a modifier", component->RemoveAttributeModifierByUniqueID(percent2b) && HasValue(component, "TestAttribute_A", &empty, 30.0f));
    // Two stacks count the modifier's value twice: 20 x 1.5 x 2 = 60.
    test->TestTrue("testing stacking a modifier", component->SetModifierStackCountByUniqueID(add, 2) && HasValue(component, "TestAttribute_A", &empty, 60.0f));
    test->TestTrue("testing modifiers of another attribute stay apart", HasValue(component, "TestAttributeB", &empty, 1.0f));
    {
        // the refusal is expected: keep its error line out of the running test's errors
        const ELogVerbosity::Type verbosity = LogQGameplayAttribute.GetVerbosity();
        LogQGameplayAttribute.SetVerbosity(ELogVerbosity::Fatal);
        // ParseBody accepts at most two percent signs.
        const int32 invalid = component->AddAttributeModifier("AM(TestAttribute_A +10%%%)", FName("SelfTest"));
        // Restored straight after the one call, so errors from the steps that follow are logged as
        // usual.
        LogQGameplayAttribute.SetVerbosity(verbosity);
        // The value must still be 60: a refused text leaves the modifiers already present
        // untouched.
        test->TestTrue("testing an invalid percentage modifier is refused",
                       invalid == INDEX_NONE && HasValue(component, "TestAttribute_A", &empty, 60.0f));
    }
    // Three, not four: the -50%% modifier was already removed by its id, and the refused text was
    // never added. With no modifier left, the attribute returns to its neutral value 0.
    test->TestTrue("testing removing modifiers by key", component->RemoveAttributeModifier(FName("SelfTest")) == 3 &&
                                                             !component->HasModifierByUniqueID(add) && !component->HasModifierByUniqueID(percent) &&
                                                             !component->HasModifierByUniqueID(percent2) &&
                                                             HasValue(component, "TestAttribute_A", &empty, 0.0f));

    // context-conditioned modifiers
    QGameplayContextInformation context;
    // Health is known for the Target only; a condition on the Attacker's health finds nothing to
    // match.
    context.AddNumberValue(40.0f, FName("HealthPercentage"), FName("Target"));
    context.AddNameValue(FName("Zombie"), FName("EnemyType"));
    context.AddBitFieldValue(Bit("PawnConditions", "IsZombie"), FName("PawnConditions"), FName("Attacker"));
    component->AddAttributeModifier("AM(TestAttributeB +4 | CC(HealthPercentage&Target<=50))", FName("SelfTest"));
    // The result is 4, not 5: the neutral value 1 stands in only while no absolute modifier
    // applies, and is not added to one that does.
    test->TestTrue("testing context conditioned modifiers with one context value", HasValue(component, "TestAttributeB", &context, 4.0f));
    // A null context meets no condition, so the +4 drops out and the neutral value comes back.
    test->TestTrue("testing context conditioned modifiers without context", HasValue(component, "TestAttributeB", nullptr, 1.0f));
    component->AddAttributeModifier("AM(TestAttributeB +100% | CC(HealthPercentage&Attacker<=50))", FName("SelfTest"));
    // If the specifier were ignored, the +100% would apply and give 8.
    test->TestTrue("testing context conditioned modifiers with one context value + one with wrong specifier", HasValue(component, "TestAttributeB", &context, 4.0f));
    component->AddAttributeModifier("AM(TestAttributeB +50% | CC(EnemyType==Zombie) CC(PawnConditions&Attacker&IsZombie))", FName("SelfTest"));
    // Both conditions hold, so 4 x 1.5 = 6.
    test->TestTrue("testing context conditioned modifiers with two conditions", HasValue(component, "TestAttributeB", &context, 6.0f));
    component->AddAttributeModifier("AM(TestAttributeB +50% | CC(EnemyType==Zombie) CC(PawnConditions&Attacker&IsAI))", FName("SelfTest"));
    // EnemyType fits but IsAI is not set, and a modifier needs all of its conditions. If one were
    // enough, the primary pool would reach +100% and the value 8.
    test->TestTrue("testing context conditioned modifiers with one condition not met", HasValue(component, "TestAttributeB", &context, 6.0f));
    // Removal by key also takes the modifiers whose conditions are not met in this context, since
    // it goes by the key alone.
    component->RemoveAttributeModifier(FName("SelfTest"));
    test->TestTrue("testing context conditioned modifiers removed", HasValue(component, "TestAttributeB", &context, 1.0f));
    return true;
}
