// The attribute component: registering attributes, the query formula under conditions that hold and
// that don't, several components answering together, modifier handling by id and key, the debug
// texts, the refusals off the server and the modifiers reaching clients.
#include "TestUtilities/NetTestFixture.h"

#include "GameFramework/QEnginePawn.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Net/NetTestHooks.h"

namespace
{
const FName Damage("Damage");

// These components have no owning pawn, and modifier calls on them are accepted. The net tests
// below show the same calls refused on a client's copy.
UQGameplayAttributeComponent* NewComponent() { return NewObject<UQGameplayAttributeComponent>(); }

// A context in which a zombie attacker at 40% health hits a target 300 units away.
QGameplayContextInformation ZombieAttackContext()
{
    QGameplayContextInformation context;
    // The second name is a tag that a condition has to give as well: HealthPercentage&Attacker<=50
    // holds for this value, while HealthPercentage<=50 without the tag does not.
    context.AddNumberValue(40.0f, FName("HealthPercentage"), FName("Attacker"));
    context.AddNameValue(FName("Zombie"), FName("EnemyType"));
    // With this mask the IsZombie condition holds for the Attacker tag and IsHuman does not.
    // Asking for the Target tag finds nothing.
    context.AddBitFieldValue(0x1 | 0x1000, FName("PawnConditions"), FName("Attacker"));
    // The distance sits exactly on the limit used in the cases, so Distance>=300 holds and
    // Distance>300 fails.
    context.AddNumberValue(300.0f, FName("Distance"));
    return context;
}

TEST(QGameplayAttributeComponentTest, AddAttributeKeepsTheFirstRegistration)
{
    UQGameplayAttributeComponent* component = NewComponent();
    const FQGameplayAttribute* first = component->AddAttribute(Damage, 2.0f);
    ASSERT_NE(first, nullptr);
    // The second call returns the existing entry and ignores its own neutral value, so 2 stays and
    // 7 is dropped.
    EXPECT_EQ(component->AddAttribute(Damage, 7.0f)->m_neutralValue, 2.0f);
    EXPECT_EQ(component->GetAttributes().Num(), 1);
    FLogCapture log;
    EXPECT_EQ(component->AddAttribute(NAME_None, 1.0f), nullptr);
    EXPECT_TRUE(log.Contains("UQGameplayAttributeComponent::AddAttribute: no attribute name", "LogQGameplayAttribute", ELogVerbosity::Warning));
}

TEST(QGameplayAttributeComponentTest, QueriesFoldTheModifiersThatApplyInTheContext)
{
    struct FCase
    {
        const char* label;
        float neutral;
        TArray<const char*> modifiers;
        float absolute, primary, secondary;  // expected parts
        // The result is (100 + absolute) * (1 + primary/100) * (1 + secondary/100), where a
        // neutral value standing in for the absolute part is not added. With neutral value 3 and
        // no modifier applying, 100 stays 100 and does not become 103.
        float adjustedFrom100;               // AdjustValueByAttributeQuery from 100
        bool adjusted;                       // its answer: some modifier applied
    };
    // Primary percentages are summed, so 10% and 15% give 25. Secondary ones are multiplied as
    // factors: 1.1 * 1.2 * 0.5 = 0.66, reported as -34. A scale joins the secondary pool as a
    // factor too, so *2 with +50%% gives 2 * 1.5 = 3, reported as 200. With all pools, (100 + 20)
    // * 1.5 * 1.21 = 217.8. A modifier of +0 still counts as applying: it replaces the neutral
    // value 1 with 0 and makes the answer true.
    const FCase cases[] = {
        {"no modifier: the neutral value stands for the absolute part, an adjusted value stays", 1.0f, {}, 1.0f, 0.0f, 0.0f, 100.0f, false},
        {"a modifier of zero applies", 1.0f, {"AM(Damage +0)"}, 0.0f, 0.0f, 0.0f, 100.0f, true},
        {"absolute modifiers replace the neutral value", 1.0f, {"AM(Damage +10)", "AM(Damage -4)"}, 6.0f, 0.0f, 0.0f, 106.0f, true},
        {"primary percentages add", 0.0f, {"AM(Damage +10%)", "AM(Damage +15%)"}, 0.0f, 25.0f, 0.0f, 125.0f, true},
        {"secondary percentages multiply", 0.0f, {"AM(Damage +10%%)", "AM(Damage +20%%)", "AM(Damage -50%%)"}, 0.0f, 0.0f, -34.0f, 66.0f, true},
        {"all pools together", 0.0f, {"AM(Damage +20)", "AM(Damage +50%)", "AM(Damage +10%%)", "AM(Damage +10%%)"}, 20.0f, 50.0f, 21.0f, 217.8f, true},
        {"a scale multiplies the secondary pool", 0.0f, {"AM(Damage *2)", "AM(Damage +50%%)"}, 0.0f, 0.0f, 200.0f, 300.0f, true},
        {"conditions that hold", 0.0f,
         {"AM(Damage +10 | CC(EnemyType==Zombie))", "AM(Damage +50% | CC(PawnConditions&Attacker&IsZombie) CC(HealthPercentage&Attacker<=50))",
          "AM(Damage +100%% | CC(Distance>=300))"},
         10.0f, 50.0f, 100.0f, 330.0f, true},
        {"conditions that don't", 3.0f,
         {"AM(Damage +10 | CC(EnemyType==Human))", "AM(Damage +50% | CC(PawnConditions&Attacker&IsHuman))",
          "AM(Damage +50% | CC(PawnConditions&Target&IsZombie))", "AM(Damage +100%% | CC(Distance>300))",
          "AM(Damage +100%% | CC(HealthPercentage<=50))"},
         3.0f, 0.0f, 0.0f, 100.0f, false},
        {"one condition of two failing", 0.0f, {"AM(Damage +50% | CC(EnemyType==Zombie) CC(Distance<100))", "AM(Damage +5)"}, 5.0f, 0.0f, 0.0f, 105.0f, true},
        {"modifiers of other attributes", 0.0f, {"AM(Other +10)", "AM(Other +10%)", "AM(Damage +1)"}, 1.0f, 0.0f, 0.0f, 101.0f, true},
        {"only other attributes' modifiers", 2.0f, {"AM(Other +10)", "AM(Other +10%)"}, 2.0f, 0.0f, 0.0f, 100.0f, false},
    };
    const QGameplayContextInformation context = ZombieAttackContext();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        UQGameplayAttributeComponent* component = NewComponent();
        component->AddAttribute(Damage, c.neutral);
        component->AddAttribute(FName("Other"), 0.0f);
        // A text that fails to parse yields INDEX_NONE. Stopping here keeps a typo in the table
        // from looking like a wrong query result.
        for (const char* text : c.modifiers) ASSERT_NE(component->AddAttributeModifier(text, FName("Test")), INDEX_NONE) << text;

        // No case expects -1, so an output that the query never wrote shows up.
        float absolute = -1.0f, primary = -1.0f, secondary = -1.0f;
        ASSERT_TRUE(component->QueryAttributeForModifierValues(Damage, &context, absolute, primary, secondary));
        EXPECT_NEAR(absolute, c.absolute, 1e-3f);
        EXPECT_NEAR(primary, c.primary, 1e-3f);
        EXPECT_NEAR(secondary, c.secondary, 1e-3f);

        float value = 100.0f;
        EXPECT_EQ(component->AdjustValueByAttributeQuery(Damage, &context, value), c.adjusted);
        EXPECT_NEAR(value, c.adjustedFrom100, 1e-2f);
        float queried = -1.0f;
        EXPECT_TRUE(component->QueryAttributeForValue(Damage, &context, queried));
        // This query starts from 0 and does include the neutral value, unlike the adjustment
        // above. The case with all pools gives 20 * 1.5 * 1.21 = 36.3, and the one whose
        // conditions all fail gives its neutral value 3.
        EXPECT_NEAR(queried, (0.0f + c.absolute) * (1.0f + c.primary / 100.0f) * (1.0f + c.secondary / 100.0f), 1e-2f);
    }
}

TEST(QGameplayAttributeComponentTest, UnknownAttributeLeavesTheOutputsAsTheCallerSetThem)
{
    UQGameplayAttributeComponent* component = NewComponent();
    component->AddAttributeModifier("AM(Damage +10)", FName("Test"));  // a modifier alone registers nothing
    // The start values all differ, so an output that was reset or swapped with another would be
    // noticed.
    float absolute = 7.0f, primary = 8.0f, secondary = 9.0f, value = 42.0f;
    // False here means that the attribute is not registered. A registered attribute without
    // modifiers answers true with its neutral value.
    EXPECT_FALSE(component->QueryAttributeForModifierValues(Damage, nullptr, absolute, primary, secondary));
    EXPECT_FALSE(component->AdjustValueByAttributeQuery(Damage, nullptr, value));
    EXPECT_FALSE(component->QueryAttributeForValue(Damage, nullptr, value));
    EXPECT_EQ(absolute, 7.0f);
    EXPECT_EQ(primary, 8.0f);
    EXPECT_EQ(secondary, 9.0f);
    EXPECT_EQ(value, 42.0f);
}

TEST(QGameplayAttributeComponentTest, ConditionedModifiersNeedAContext)
{
    UQGameplayAttributeComponent* component = NewComponent();
    component->AddAttribute(Damage, 0.0f);
    component->AddAttributeModifier("AM(Damage +10 | CC(EnemyType==Zombie))", FName("Test"));
    component->AddAttributeModifier("AM(Damage +50%)", FName("Test"));
    float value = 0.0f;
    ASSERT_TRUE(component->QueryAttributeForValue(Damage, nullptr, value));
    // Without a context the conditioned +10 does not apply, so the +50% works on the neutral value
    // 0. Had the condition been skipped, the result would be 15.
    EXPECT_FLOAT_EQ(value, 0.0f);
    const QGameplayContextInformation empty;
    value = 10.0f;
    ASSERT_TRUE(component->AdjustValueByAttributeQuery(Damage, &empty, value));
    // An empty context has no EnemyType, so the condition fails here as well and only the
    // percentage applies: 10 * 1.5 = 15, where the +10 would have made it 30.
    EXPECT_FLOAT_EQ(value, 15.0f);
}

TEST(QGameplayAttributeComponentTest, ModifiersByIdAndKey)
{
    UQGameplayAttributeComponent* component = NewComponent();
    component->AddAttribute(Damage, 0.0f);
    const int32 a = component->AddAttributeModifier("AM(Damage +10)", FName("FeatA"));
    const int32 b = component->AddAttributeModifier("AM(Damage +20)", FName("FeatB"));
    const int32 c = component->AddAttributeModifier("AM(Damage +30)", FName("FeatA"));
    // An integer as second argument picks the overload that stores a debug display flag. This
    // modifier therefore has no name key, which the removal with NAME_None further down depends
    // on.
    const int32 flagged = component->AddAttributeModifier("AM(Damage +40)", 1);
    // The amount is missing after the plus sign, so the text is refused and nothing is added. The
    // sum of 100 below confirms that.
    EXPECT_EQ(component->AddAttributeModifier("AM(Damage +)", FName("FeatA")), INDEX_NONE);
    EXPECT_EQ(TArray<int32>({a, b, c}).Num(), 3);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(component->FindModifierByUniqueID(flagged)->m_debugDisplayFlag, 1);
    EXPECT_EQ(component->FindModifierByUniqueID(c)->m_nameReferenceKey, FName("FeatA"));

    // With a neutral value of 0 and no percentages, this is simply the sum of the active
    // modifiers, each times its stack count.
    auto value = [&] {
        float v = 0.0f;
        component->QueryAttributeForValue(Damage, nullptr, v);
        return v;
    };
    // 10 + 20 + 30 + 40.
    EXPECT_FLOAT_EQ(value(), 100.0f);
    EXPECT_TRUE(component->DeactivateModifierByUniqueID(b));
    EXPECT_FLOAT_EQ(value(), 80.0f);
    EXPECT_TRUE(component->HasModifierByUniqueID(b)) << "deactivated, not removed";
    EXPECT_TRUE(component->ActivateModifierByUniqueID(b));
    EXPECT_TRUE(component->SetModifierStackCountByUniqueID(b, 3));
    // Reactivated with three stacks, b gives 20 * 3 = 60 on top of the other 80.
    EXPECT_FLOAT_EQ(value(), 140.0f);
    // Zero stacks is a valid count: the modifier stays in the component but contributes nothing.
    EXPECT_TRUE(component->SetModifierStackCountByUniqueID(b, 0));
    EXPECT_FLOAT_EQ(value(), 80.0f);

    FLogCapture log;
    // Counts that are negative or too large are refused with a warning, not clamped, so the
    // earlier count of 0 is still there afterwards.
    EXPECT_FALSE(component->SetModifierStackCountByUniqueID(b, -1));
    EXPECT_FALSE(component->SetModifierStackCountByUniqueID(b, 1000000));
    EXPECT_EQ(log.Count("stack count", "LogQGameplayAttribute", ELogVerbosity::Warning), 2);
    EXPECT_EQ(component->FindModifierByUniqueID(b)->m_stackCount, 0);

    // One key can cover several modifiers. Both a and c go in this call, and the answer is how
    // many were removed.
    EXPECT_EQ(component->RemoveAttributeModifier(FName("FeatA")), 2);
    EXPECT_FALSE(component->HasModifierByUniqueID(a));
    EXPECT_FALSE(component->HasModifierByUniqueID(c));
    EXPECT_EQ(component->RemoveAttributeModifier(FName("FeatA")), 0);
    EXPECT_EQ(component->RemoveAttributeModifier(NAME_None), 0) << "no key removes nothing, not every unkeyed modifier";
    EXPECT_TRUE(component->HasModifierByUniqueID(flagged));
    EXPECT_TRUE(component->RemoveAttributeModifierByUniqueID(flagged));
    EXPECT_FALSE(component->RemoveAttributeModifierByUniqueID(flagged));
    // INDEX_NONE is what a failed add returns, so passing it on has to be harmless, like any other
    // id that was not handed out.
    for (int32 unknown : {int32(INDEX_NONE), 0, 12345})
    {
        EXPECT_FALSE(component->ActivateModifierByUniqueID(unknown));
        EXPECT_FALSE(component->DeactivateModifierByUniqueID(unknown));
        EXPECT_FALSE(component->SetModifierStackCountByUniqueID(unknown, 1));
        EXPECT_FALSE(component->HasModifierByUniqueID(unknown));
    }
    // ids are not reused after removal
    const int32 d = component->AddAttributeModifier("AM(Damage +1)", FName("FeatA"));
    // A caller may still hold the id of a removed modifier, and that id must not come to mean a
    // newer one.
    EXPECT_TRUE(d != a && d != c && d != flagged);
}

TEST(QGameplayAttributeComponentTest, ExtremeStacksDoNotSpreadInfinity)
{
    UQGameplayAttributeComponent* component = NewComponent();
    component->AddAttribute(Damage, 1.0f);
    for (int32 i = 0; i < 5; ++i)
    {
        // Five factors of 1e9 already multiply to 1e45, past the largest float of about 3.4e38,
        // and the stacks push the product further.
        const int32 id = component->AddAttributeModifier("AM(Damage *1000000000)", FName("Test"));
        component->SetModifierStackCountByUniqueID(id, 10000);
    }
    FLogCapture log;
    float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
    // On overflow the query still answers true but falls back to the state without modifiers: the
    // neutral value 1 and two zero percentages. An infinity let through here would spread into
    // every value computed from it.
    ASSERT_TRUE(component->QueryAttributeForModifierValues(Damage, nullptr, absolute, primary, secondary));
    EXPECT_EQ(absolute, 1.0f);
    EXPECT_EQ(primary, 0.0f);
    EXPECT_EQ(secondary, 0.0f);
    EXPECT_TRUE(log.Contains("overflows; modifiers ignored", "LogQGameplayAttribute", ELogVerbosity::Error));
}

TEST(QGameplayAttributeComponentTest, EachOfManyAttributesIsFoundWithItsOwnRegistration)
{
    UQGameplayAttributeComponent* component = NewComponent();
    constexpr int32 Count = 100;  // past several growths of the name table
    for (int32 i = 0; i < Count; ++i)
    {
        // The neutral value equals the index, so a lookup that lands on the wrong entry is exposed
        // by its value.
        component->AddAttribute(FName(*FString::Printf("Attr%d", i)), float(i));
    }
    ASSERT_EQ(component->GetAttributes().Num(), Count);
    for (int32 i = 0; i < Count; ++i)
    {
        const FName name(*FString::Printf("Attr%d", i));
        const FQGameplayAttribute* attribute = component->FindAttribute(name);
        // Addresses are compared only after the last registration, since an array may move its
        // elements as it grows.
        ASSERT_EQ(attribute, &component->GetAttributes()[i]) << i;
        // The -1 passed here must not replace the stored value; the query below still expects the
        // index.
        EXPECT_EQ(component->AddAttribute(name, -1.0f), attribute) << "registered once";
        float absolute = -1.0f, primary = -1.0f, secondary = -1.0f;
        ASSERT_TRUE(component->QueryAttributeForModifierValues(name, nullptr, absolute, primary, secondary));
        EXPECT_EQ(absolute, float(i));
    }
    // These are near misses: one past the last index, one before the first, and a name that
    // differs from Attr0 by an underscore as well as by case.
    for (const char* unknown : {"Attr100", "Attr-1", "attr_0", "Damage"})
    {
        EXPECT_EQ(component->FindAttribute(FName(unknown)), nullptr) << unknown;
    }
    // A component with nothing registered has to cope with a lookup too.
    EXPECT_EQ(NewComponent()->FindAttribute(Damage), nullptr) << "nothing registered";
}

TEST(QGameplayAttributeComponentTest, QueriesFollowTheModifiersAsTheyComeGoAndChangeAttribute)
{
    const FName Speed("Speed");
    UQGameplayAttributeComponent* component = NewComponent();
    // The order is deliberate: Speed is not registered yet, so the modifier has to be picked up
    // later, when AddAttribute runs.
    component->AddAttributeModifier("AM(Speed +5)", FName("Early"));
    component->AddAttribute(Damage, 1.0f);
    component->AddAttribute(Speed, 2.0f);
    // each step, then Damage and Speed as queried and the modifiers each attribute counts
    auto expect = [&](const char* step, float damage, float speed, int32 damageModifiers, int32 speedModifiers) {
        SCOPED_TRACE(step);
        float damageValue = 0.0f, speedValue = 0.0f;
        ASSERT_TRUE(component->QueryAttributeForValue(Damage, nullptr, damageValue));
        ASSERT_TRUE(component->QueryAttributeForValue(Speed, nullptr, speedValue));
        EXPECT_FLOAT_EQ(damageValue, damage);
        EXPECT_FLOAT_EQ(speedValue, speed);
        EXPECT_EQ(component->GetModifierCount(Damage), damageModifiers);
        EXPECT_EQ(component->GetModifierCount(Speed), speedModifiers);
    };
    // This reports whether any modifier applied to Damage, which the queried value alone can't
    // tell when it equals the neutral value.
    auto damageAdjusts = [&] {
        float adjusted = 100.0f;
        return component->AdjustValueByAttributeQuery(Damage, nullptr, adjusted);
    };
    // Speed gives 5 and not its neutral 2, because an absolute modifier replaces the neutral
    // value.
    expect("a modifier added before its attribute counts once the attribute is registered", 1.0f, 5.0f, 0, 1);
    EXPECT_FALSE(damageAdjusts());

    const int32 a = component->AddAttributeModifier("AM(Damage +10)", FName("A"));
    const int32 b = component->AddAttributeModifier("AM(Damage +20)", FName("B"));
    component->AddAttributeModifier("AM(Speed +1)", FName("A"));
    expect("added", 30.0f, 6.0f, 2, 2);
    component->DeactivateModifierByUniqueID(b);
    expect("a deactivated modifier still counts but does not apply", 10.0f, 6.0f, 2, 2);
    // The key A was used for one Damage and one Speed modifier, so a removal by key reaches across
    // attributes.
    EXPECT_EQ(component->RemoveAttributeModifier(FName("A")), 2);
    // Only the inactive b is left on Damage. It is still counted but does not apply, so the value
    // returns to the neutral 1.
    expect("removed by key", 1.0f, 5.0f, 1, 1);
    EXPECT_TRUE(component->RemoveAttributeModifierByUniqueID(b));
    expect("removed by id", 1.0f, 5.0f, 0, 1);
    EXPECT_FALSE(damageAdjusts());
    EXPECT_FALSE(component->HasModifierByUniqueID(a));
    const int32 again = component->AddAttributeModifier("AM(Damage +3)", FName("A"));
    expect("added again", 3.0f, 5.0f, 1, 1);
    EXPECT_TRUE(damageAdjusts()) << "a count that stayed at 0 would skip the new modifier";

    // the client's side: a changed construction text replaces the modifier, also its attribute
    FQS_GameplayAttributeModifierRepItem item;
    // The replication callbacks are called directly here, with an id that none of the calls above
    // returned, so the item can't be mistaken for a local modifier.
    item.m_uniqueID = 500;
    item.m_constructionString = "AM(Damage +7)";
    component->OnModifierReplicatedAdd(item);
    // The replicated +7 joins the local +3.
    expect("replicated in", 10.0f, 5.0f, 2, 1);
    item.m_constructionString = "AM(Speed +4)";
    component->OnModifierReplicatedChange(item);
    // The change has to take the modifier off Damage's count and add it to Speed's, or one of them
    // would go on using a stale entry: Damage falls back to 3 and Speed becomes 5 + 4 = 9.
    expect("replicated change to another attribute", 3.0f, 9.0f, 1, 2);
    component->OnModifierReplicatedAdd(item);
    // An add for an id already present must not create a second modifier, which would make Speed
    // 13 with a count of 3.
    expect("the same text again replaces, not adds", 3.0f, 9.0f, 1, 2);
    item.m_constructionString = "AM(Unknown +4)";
    component->OnModifierReplicatedChange(item);
    expect("replicated change to an unregistered attribute", 3.0f, 5.0f, 1, 1);
    EXPECT_EQ(component->GetModifierCount(FName("Unknown")), 0) << "not registered: not counted";
    // The modifier was kept while its attribute was unregistered, so another change for the same
    // id can bring it back: 3 + 1 = 4.
    item.m_constructionString = "AM(Damage +1)";
    component->OnModifierReplicatedChange(item);
    expect("and back to a registered one", 4.0f, 5.0f, 2, 1);
    component->OnModifierReplicatedRemove(item);
    expect("replicated out", 3.0f, 5.0f, 1, 1);
    EXPECT_TRUE(component->RemoveAttributeModifierByUniqueID(again));
    // Damage is back at its neutral value, while the modifier that was added first still holds
    // Speed at 5.
    expect("all gone", 1.0f, 5.0f, 0, 1);
}

TEST(QGameplayAttributeComponentTest, AttributesDebugStringListsActiveModifiersByKind)
{
    UQGameplayAttributeComponent* component = NewComponent();
    EXPECT_EQ(component->GetAttributesDebugString(), FString());
    component->AddAttribute(FName("PawnDamageBonus"), 0.0f);
    component->AddAttribute(FName("Quiet"), 0.0f);
    component->AddAttribute(FName("WeaponDamageBonus"), 0.0f);
    EXPECT_EQ(component->GetAttributesDebugString(), FString()) << "no attribute has a modifier";

    // The text has no space before the plus sign, and the parser accepts that too.
    component->AddAttributeModifier("AM(PawnDamageBonus+13270)", FName("Cheat_Modifier_Hero"));
    component->AddAttributeModifier("AM(PawnDamageBonus -10%)", FName("Test"));
    const int32 hidden = component->AddAttributeModifier("AM(PawnDamageBonus +3)", FName("Test"));
    component->DeactivateModifierByUniqueID(hidden);
    // No context is given to the listing, so conditions are not evaluated there: this 5%% is shown
    // even though it might not apply in a query.
    component->AddAttributeModifier("AM(WeaponDamageBonus +5%% | CC(Health>1))", FName("Test"));
    component->AddAttributeModifier("AM(Unregistered +5)", FName("Test"));
    // Each kind has its own total and unit, and kinds without an active modifier are left out.
    // Quiet has no modifiers and Unregistered is not an attribute, so neither gets a line; the
    // deactivated +3 is missing from the 13270.
    EXPECT_EQ(component->GetAttributesDebugString(),
              FString(" \n  PawnDamageBonus: 13270.0 (abs) -10.0 (%) \n  WeaponDamageBonus: 5.0 (%%)\n"));

    // an attribute whose modifiers are all inactive still shows its name
    UQGameplayAttributeComponent* inactive = NewComponent();
    inactive->AddAttribute(Damage, 0.0f);
    inactive->DeactivateModifierByUniqueID(inactive->AddAttributeModifier("AM(Damage *2)", FName("Test")));
    EXPECT_EQ(inactive->GetAttributesDebugString(), FString(" \n  Damage:\n"));
}

TEST(QGameplayAttributeComponentTest, AttributeValuesDebugStringEvaluatesEveryAttributeForTheContext)
{
    UQGameplayAttributeComponent* component = NewComponent();
    EXPECT_EQ(component->GetAttributeValuesDebugString(nullptr), FString());
    component->AddAttribute(FName("PawnMovementSpeedModifier"), 1.0f);
    component->AddAttribute(Damage, 0.0f);
    component->AddAttributeModifier("AM(Damage +10 | CC(EnemyType==Zombie))", FName("Test"));
    const QGameplayContextInformation context = ZombieAttackContext();
    // Attributes come in the order of registration with two decimals, and those without modifiers
    // show their neutral value.
    EXPECT_EQ(component->GetAttributeValuesDebugString(&context), FString("PawnMovementSpeedModifier = 1.00\nDamage = 10.00\n"));
    // Without a context the condition can't hold, so Damage shows its neutral 0.
    EXPECT_EQ(component->GetAttributeValuesDebugString(nullptr), FString("PawnMovementSpeedModifier = 1.00\nDamage = 0.00\n"));
}

class QGameplayAttributeComponentListTest : public ::testing::Test
{
protected:
    // The reset also turns the query log switch off, so a test that stops early can't leave it on
    // for the next one.
    void TearDown() override { UE::Net::ResetForTests(); }
};

TEST_F(QGameplayAttributeComponentListTest, SumsThePartsOfTheComponentsThatAnswer)
{
    UQGameplayAttributeComponent* pawn = NewComponent();
    UQGameplayAttributeComponent* weapon = NewComponent();
    UQGameplayAttributeComponent* unrelated = NewComponent();
    pawn->AddAttribute(Damage, 0.0f);
    weapon->AddAttribute(Damage, 0.0f);
    pawn->AddAttributeModifier("AM(Damage +10)", FName("Test"));
    pawn->AddAttributeModifier("AM(Damage +20%)", FName("Test"));
    weapon->AddAttributeModifier("AM(Damage +5)", FName("Test"));
    weapon->AddAttributeModifier("AM(Damage +30%)", FName("Test"));
    weapon->AddAttributeModifier("AM(Damage +50%%)", FName("Test"));
    unrelated->AddAttribute(FName("Other"), 5.0f);

    float value = 100.0f;
    // Null entries and components that lack the attribute are passed over, and one component that
    // answers is enough for true.
    EXPECT_TRUE(FQGameplayAttributeComponentList::QueryAttributeForValue({pawn, nullptr, unrelated, weapon}, Damage, nullptr, value));
    // Parts are pooled across components before they are applied. The primary 20% and 30% add up
    // to a factor of 1.5, where applying each component in turn would give 1.2 * 1.3 = 1.56. The
    // result is 1.5 * 115 * 1.5 = 258.75.
    EXPECT_NEAR(value, (1.0f + 0.5f) * (100.0f + 15.0f) * (1.0f + 0.5f), 1e-3f);

    // the neutral values of components without absolute modifiers add up too
    UQGameplayAttributeComponent* neutral = NewComponent();
    neutral->AddAttribute(Damage, 2.0f);
    value = 100.0f;
    EXPECT_TRUE(FQGameplayAttributeComponentList::QueryAttributeForValue({pawn, neutral}, Damage, nullptr, value));
    // The absolute part is pawn's 10 plus the neutral 2, so 1.2 * 112 = 134.4. This differs from
    // AdjustValueByAttributeQuery on a single component, where the neutral value is not added to
    // the caller's value.
    EXPECT_NEAR(value, 1.2f * 112.0f, 1e-3f);

    value = 100.0f;
    // When no component answers, the caller's value stays as it was.
    EXPECT_FALSE(FQGameplayAttributeComponentList::QueryAttributeForValue({unrelated, nullptr}, Damage, nullptr, value));
    EXPECT_FALSE(FQGameplayAttributeComponentList::QueryAttributeForValue({}, Damage, nullptr, value));
    EXPECT_EQ(value, 100.0f);
}

TEST_F(QGameplayAttributeComponentListTest, QueryLogFollowsItsSwitch)
{
    UQGameplayAttributeComponent* pawn = NewComponent();
    pawn->AddAttribute(Damage, 0.0f);
    pawn->AddAttributeModifier("AM(Damage +10)", FName("Test"));
    // The category is opened up first, so that the line missing below is due to the switch and not
    // to a filtered verbosity.
    LogQGameplayAttribute.SetVerbosity(ELogVerbosity::Verbose);
    FLogCapture log;
    float value = 1.0f;
    FQGameplayAttributeComponentList::QueryAttributeForValue({pawn, nullptr}, Damage, nullptr, value);
    EXPECT_FALSE(FQGameplayAttributeComponentList::IsQueryLogEnabled());
    EXPECT_EQ(log.Count("--- Queried attribute"), 0);

    FQGameplayAttributeComponentList::SetQueryLogEnabled(true);
    // The first query wrote its result into value, so it is set back to get 1 + 10 = 11 again.
    value = 1.0f;
    FQGameplayAttributeComponentList::QueryAttributeForValue({pawn, nullptr}, Damage, nullptr, value);
    // The count of 2 includes the null entry; only the number that responded leaves it out.
    EXPECT_EQ(log.Texts("LogQGameplayAttribute", ELogVerbosity::Verbose),
              TArray<FString>({"--- Queried attribute Damage from 2 components; 1 responded; final value 11.00"}));
    // The verbosity belongs to a global log category and would otherwise carry over into later
    // tests.
    LogQGameplayAttribute.ResetVerbosity();

    UE::Net::ResetForTests();
    EXPECT_FALSE(FQGameplayAttributeComponentList::IsQueryLogEnabled()) << "tests start with the switch off";
}

// ---- server and clients ---------------------------------------------------------------------

class QGameplayAttributeNetTest : public FNetTestFixture
{
protected:
    // Registers Damage on the server's pawn and again on the client's copy, because a component
    // answers queries only for attributes registered on itself. The tick in between lets the pawn
    // reach client 0 before its copy is looked up.
    AQEnginePawn* SpawnPawn()
    {
        AQEnginePawn* pawn = SpawnReplicated<AQEnginePawn>();
        pawn->m_gameplayAttribComponent->AddAttribute(Damage, 0.0f);
        Tick();
        AQEnginePawn* clientPawn = FindClientCopy(0, pawn);
        // ASSERT_NE can't be used in a function that returns a value, hence the EXPECT and the
        // separate null check.
        EXPECT_NE(clientPawn, nullptr);
        if (clientPawn) clientPawn->m_gameplayAttribComponent->AddAttribute(Damage, 0.0f);
        return pawn;
    }
    // The value starts at 100 and no context is passed, so conditioned modifiers never contribute
    // to it.
    static float Value(AQEnginePawn* pawn)
    {
        float value = 100.0f;
        pawn->m_gameplayAttribComponent->AdjustValueByAttributeQuery(Damage, nullptr, value);
        return value;
    }
};

TEST_F(QGameplayAttributeNetTest, ModifierCallsOnAClientAreRefusedWithTheirLogLines)
{
    StartServer(1);
    AQEnginePawn* pawn = SpawnPawn();
    const int32 id = pawn->m_gameplayAttribComponent->AddAttributeModifier("AM(Damage +10)", FName("Feat"));
    // The client needs the modifier before the refusals are tried. With an id it knows, a false
    // answer comes from being off the server and not from an unknown id.
    Tick();
    AQEnginePawn* clientPawn = FindClientCopy(0, pawn);
    ASSERT_NE(clientPawn, nullptr);
    UQGameplayAttributeComponent* client = clientPawn->m_gameplayAttribComponent;
    const FString pawnName = clientPawn->GetName();

    // Lines from the setup are dropped so that the checks see only what the client's calls log.
    m_log.Clear();
    EXPECT_EQ(client->AddAttributeModifier("AM(Damage +10)", FName("Feat")), INDEX_NONE);
    EXPECT_EQ(client->AddAttributeModifier("AM(Damage +10)", 1), INDEX_NONE);
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQGameplayAttributeComponent::AddAttributeModifier: not called on server for c-string AM(Damage +10) on pawn %s",
                                               *pawnName),
                               "LogQGameplayAttribute"));
    EXPECT_FALSE(client->DeactivateModifierByUniqueID(id));
    EXPECT_FALSE(client->ActivateModifierByUniqueID(id));
    EXPECT_FALSE(client->SetModifierStackCountByUniqueID(id, 2));
    EXPECT_FALSE(client->RemoveAttributeModifierByUniqueID(id));
    EXPECT_EQ(client->RemoveAttributeModifier(FName("Feat")), 0);
    for (const char* function : {"DeactivateModifierByUniqueID", "ActivateModifierByUniqueID", "SetModifierStackCountByUniqueID",
                                 "RemoveAttributeModifierByUniqueID", "RemoveAttributeModifier"})
    {
        EXPECT_TRUE(m_log.Contains(FString::Printf("UQGameplayAttributeComponent::%s: not called on server", function), "LogQGameplayAttribute",
                                   ELogVerbosity::Warning))
            << function;
    }
    EXPECT_TRUE(client->HasModifierByUniqueID(id)) << "the client's copy of the server's modifier stays";
    // 100 + 10: none of the refused calls added, stacked, disabled or removed anything.
    EXPECT_FLOAT_EQ(Value(clientPawn), 110.0f);
}

TEST_F(QGameplayAttributeNetTest, ModifiersReachClientsWithTheirStateAndRemoval)
{
    StartServer(1);
    AQEnginePawn* pawn = SpawnPawn();
    UQGameplayAttributeComponent* server = pawn->m_gameplayAttribComponent;
    const int32 add = server->AddAttributeModifier("AM(Damage +10 | CC(EnemyType==Zombie))", FName("Feat"));
    const int32 percent = server->AddAttributeModifier("AM(Damage +50%)", FName("Feat"));
    const int32 other = server->AddAttributeModifier("AM(Damage +20)", FName("Item"));
    // The three adds are sent before a single tick, so the client has to receive several new
    // modifiers together.
    Tick();
    AQEnginePawn* clientPawn = FindClientCopy(0, pawn);
    UQGameplayAttributeComponent* client = clientPawn->m_gameplayAttribComponent;
    ASSERT_EQ(client->GetModifiers().Num(), 3);
    for (int32 id : {add, percent, other}) EXPECT_TRUE(client->HasModifierByUniqueID(id));
    const QGameplayContextInformation context = ZombieAttackContext();
    float serverValue = 1.0f, clientValue = 1.0f;
    // Both sides evaluate the same context on their own, which shows that the condition reached
    // the client along with the amount.
    server->AdjustValueByAttributeQuery(Damage, &context, serverValue);
    client->AdjustValueByAttributeQuery(Damage, &context, clientValue);
    EXPECT_FLOAT_EQ(clientValue, serverValue);
    // Starting from 1, the result is (1 + 10 + 20) * 1.5 = 46.5.
    EXPECT_FLOAT_EQ(clientValue, 31.0f * 1.5f);

    server->DeactivateModifierByUniqueID(percent);
    server->SetModifierStackCountByUniqueID(other, 2);
    Tick();
    EXPECT_FALSE(client->FindModifierByUniqueID(percent)->m_isActive);
    EXPECT_EQ(client->FindModifierByUniqueID(other)->m_stackCount, 2);
    // The percentage is off, the +20 has two stacks, and the conditioned +10 does not apply
    // without a context: 100 + 20 * 2 = 140.
    EXPECT_FLOAT_EQ(Value(clientPawn), 140.0f);

    server->RemoveAttributeModifier(FName("Feat"));
    Tick();
    EXPECT_FALSE(client->HasModifierByUniqueID(add));
    EXPECT_FALSE(client->HasModifierByUniqueID(percent));
    // The value is the same as before the removal, because neither removed modifier was
    // contributing to it. The removal itself is shown by the two id checks above.
    EXPECT_FLOAT_EQ(Value(clientPawn), 140.0f);
    // Comparing the texts covers what is left on both sides, including the stacked amount.
    EXPECT_EQ(client->GetAttributesDebugString(), server->GetAttributesDebugString());
}
}
