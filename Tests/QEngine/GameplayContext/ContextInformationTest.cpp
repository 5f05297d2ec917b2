// The gameplay context: adding, setting by key, masked bit writes, copies of the first values, the
// text form, and the bit-field name tables the values are named through.
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"

#include "CoreUObject/UObjectGlobals.h"
#include "CoreUObject/Object.h"

#include "TestUtilities/NetTestFixture.h"

namespace
{
// In the calls below, Health and PawnConditions name values, Target and Attacker are roles, and
// MainHand is the sub-key. Name, role and sub-key together make up the key of a value.
const FName Health("Health"), PawnConditions("PawnConditions"), Target("Target"), Attacker("Attacker"), MainHand("MainHand");

// The context is an ordered list that may hold the same key more than once. Add appends without
// looking, while Set overwrites the first value whose whole key matches and appends only when
// there is none.
TEST(QGameplayContextInformationTest, AddAppendsAndSetReplacesTheValueOfTheSameKey)
{
    QGameplayContextInformation context;
    context.AddNumberValue(50.0f, Health, Target);
    context.AddNumberValue(70.0f, Health, Target);  // add keeps both
    context.AddNumberValue(20.0f, Health);          // another key: no role
    ASSERT_EQ(context.Num(), 3);

    // Of the two Health&Target values only the one at index 0 turns into 10. The 70 behind it
    // stays, and so does the bare Health at index 2, whose key has no role.
    context.SetNumberValue(10.0f, Health, Target);  // the first of the key
    EXPECT_FLOAT_EQ(context.m_contextValues[0].GetNumberValue(), 10.0f);
    EXPECT_FLOAT_EQ(context.m_contextValues[1].GetNumberValue(), 70.0f);
    EXPECT_FLOAT_EQ(context.m_contextValues[2].GetNumberValue(), 20.0f);

    // The object argument stands between the role and the sub-key, so it has to be passed as null
    // to reach MainHand.
    context.SetNameValue(FName("Axe"), FName("WeaponID"), Attacker, nullptr, MainHand);  // new key: appended
    ASSERT_EQ(context.Num(), 4);
    const QGameplayContextValue* weapon = context.FindValue(FName("WeaponID"), Attacker, MainHand);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetNameValue(), FName("Axe"));
    EXPECT_EQ(context.FindValue(FName("WeaponID"), Attacker), nullptr) << "the sub-key is part of the key";

    // a set may change the type under a key
    context.SetBitFieldValue(0x3, Health);
    // Index 2 is the bare Health number from above: its type changed in place, without a second
    // value for the key.
    EXPECT_EQ(context.m_contextValues[2].GetValueType(), EQGameplayContextValueType::BitField);
    EXPECT_EQ(context.m_contextValues[2].GetBitFieldValue(), 0x3u);
}

// A masked write gives (old & ~mask) | (value & mask): bits under the mask are taken from the
// value, whether set or clear, and the others are kept.
TEST(QGameplayContextInformationTest, MaskedBitWritesChangeOnlyTheMaskedBitsOfAnExistingField)
{
    QGameplayContextInformation context;
    context.AddBitFieldValue(0x1001, PawnConditions, Attacker);
    // 0x1001 has no bit under the mask 0x6000, so the write only adds 0x2000 and gives 0x3001.
    EXPECT_TRUE(context.SetBitFieldValueMasked(0x2000, 0x6000, PawnConditions, Attacker));
    EXPECT_EQ(context.FindValue(PawnConditions, Attacker)->GetBitFieldValue(), 0x3001u);
    // The mask covers 0x2000 but the value lacks it, so that bit is cleared while 0x4000 is set:
    // 0x3001 becomes 0x5001.
    EXPECT_TRUE(context.SetBitFieldValueMasked(0x4000, 0x6000, PawnConditions, Attacker));
    EXPECT_EQ(context.FindValue(PawnConditions, Attacker)->GetBitFieldValue(), 0x5001u);
    // With an empty mask nothing changes, however many bits the value has. The call still returns
    // true, so the result tells that the field was found and not that it changed.
    EXPECT_TRUE(context.SetBitFieldValueMasked(0xFFFFFFFF, 0, PawnConditions, Attacker));
    EXPECT_EQ(context.FindValue(PawnConditions, Attacker)->GetBitFieldValue(), 0x5001u);

    // no such field, or a field of another type: nothing written, nothing added
    EXPECT_FALSE(context.SetBitFieldValueMasked(0x2000, 0x6000, PawnConditions, Target));
    context.AddNumberValue(1.0f, FName("Flags"));
    EXPECT_FALSE(context.SetBitFieldValueMasked(0x1, 0x1, FName("Flags")));
    // The two values are the Attacker field and Flags: unlike the plain set, a refused masked
    // write does not append.
    EXPECT_EQ(context.Num(), 2);
}

TEST(QGameplayContextInformationTest, CopyHoldsTheFirstValuesOnly)
{
    QGameplayContextInformation base;
    base.AddNumberValue(1.0f, FName("A"));
    base.AddNumberValue(2.0f, FName("B"));
    base.AddNumberValue(3.0f, FName("C"));
    struct FCase
    {
        int32 firstCount;
        int32 expected;
    };
    // The count is limited at both ends: 10 gives the 3 values there are, and -1 gives none.
    for (const FCase& c : {FCase{0, 0}, FCase{2, 2}, FCase{3, 3}, FCase{10, 3}, FCase{-1, 0}})
    {
        SCOPED_TRACE(c.firstCount);
        const QGameplayContextInformation copy(base, c.firstCount);
        // This has to be an ASSERT, because the loop below indexes base by the size of the copy
        // and would run past its end if the copy were longer.
        ASSERT_EQ(copy.Num(), c.expected);
        for (int32 i = 0; i < copy.Num(); ++i) EXPECT_EQ(copy.m_contextValues[i], base.m_contextValues[i]);
    }
    // the copy is independent
    QGameplayContextInformation copy(base, 2);
    // Writing to the copy must leave the 1.0 in base alone, so the values may not be shared
    // between the two.
    copy.SetNumberValue(9.0f, FName("A"));
    EXPECT_FLOAT_EQ(base.FindValue(FName("A"))->GetNumberValue(), 1.0f);
}

// The four values cover each type and each form of the key. They are written in the order they
// were added, each line with the prefix in front and a line break at its end.
TEST(QGameplayContextInformationTest, ToStringWritesOneLinePerValueWithThePrefix)
{
    UObject* weapon = NewObject<UObject>(nullptr, UObject::StaticClass(), FName("Axe_1"));
    QGameplayContextInformation context;
    context.AddNumberValue(50.0f, Health, Target);
    // The role is empty but a sub-key follows, so the text writes None in its place:
    // WeaponID&None&MainHand. Trailing empty parts are left out, as in Health&Target. The name of
    // the object ends the line in brackets.
    context.AddNameValue(FName("Axe"), FName("WeaponID"), NAME_None, weapon, MainHand);
    context.AddBitFieldValue(0x1001, PawnConditions, Attacker);
    // This bit has no name in the table, so its hex value stands where the name would be, after
    // the full eight-digit field.
    context.AddBitFieldValue(0x400, PawnConditions);
    EXPECT_EQ(context.ToString("  "), FString("  Health&Target = 50.0 (Number)\n"
                                              "  WeaponID&None&MainHand = Axe (Name) [Axe_1]\n"
                                              "  PawnConditions&Attacker = 0x00001001 IsZombie|IsAI (BitField)\n"
                                              "  PawnConditions = 0x00000400 0x400 (BitField)\n"));
    // A null context gives an empty text without even the prefix, the same as a context without
    // values.
    EXPECT_EQ(QGameplayContextInformation::ToString(nullptr, "  "), FString());
    EXPECT_EQ(QGameplayContextInformation().ToString(), FString());
}

TEST(QGameplayContextBitFieldNamesTest, TablesByNameWithTheirBitsAndAliases)
{
    struct FCase
    {
        const char* table;
        const char* bit;
        uint32 value;
    };
    // The last three rows are about lookup: a name from another table and the name None both give
    // 0, which is no bit, and "isai" finds IsAI because FName comparison ignores case.
    const FCase cases[] = {
        {"PawnConditions", "IsZombie", 0x1},     {"PawnConditions", "IsStumbling", 4},  {"PawnConditions", "IsKnockedDown", 8},
        {"PawnConditions", "IsAI", 4096},        {"PawnConditions", "IsAlly", 0x2000},  {"PawnConditions", "IsAiming", 0x80000},
        {"HitZones", "Head", 8},                 {"HitZones", "RightLeg", 1024},        {"WeaponFlags", "IsRanged", 1},
        {"WeaponConditions", "IsTwoHanded", 256}, {"AttackType", "FuryAttack", 8},      {"AttackTypes", "DoubleAttack", 16},
        {"HitEffect", "KilledEnemy", 0x1},       {"HitConditions", "KilledEnemy", 0x1}, {"CommunicationType", "Communication4", 16},
        {"PawnConditions", "Head", 0},           {"HitZones", "None", 0},               {"PawnConditions", "isai", 4096},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*FString::Printf("%s %s", c.table, c.bit));
        const QGameplayContextBitFieldNames* table = QGameplayContextBitFieldNames::Get(FName(c.table));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetBit(FName(c.bit)), c.value);
    }
    // The pointers are compared, so the two names must lead to the very same table and not to two
    // with equal contents.
    EXPECT_EQ(QGameplayContextBitFieldNames::Get(FName("HitConditions")), QGameplayContextBitFieldNames::Get(FName("HitEffect")));
    EXPECT_EQ(QGameplayContextBitFieldNames::Get(FName("Health")), nullptr);
    EXPECT_EQ(QGameplayContextBitFieldNames::Get(NAME_None), nullptr);
    const QGameplayContextBitFieldNames* pawn = QGameplayContextBitFieldNames::Get(PawnConditions);
    EXPECT_EQ(pawn->GetName(0x400), FName()) << "the table skips this bit";
    // 0x1403 is 0x1 + 0x2 + 0x400 + 0x1000. The names come out from the lowest bit up, and the
    // unnamed 0x400 keeps its place as hex, so no set bit is lost from the text.
    EXPECT_EQ(pawn->BitsToString(0x1403), FString("IsZombie|IsHuman|0x400|IsAI"));
}

// Each name has a number counted up from FirstNumber, which the first two checks fix at 1000.
// Inserting or moving a name shifts the numbers of those behind it.
TEST(QGameplayNamesTest, NamesHaveFixedNumbersWithinTheirRange)
{
    EXPECT_EQ(QGameplayNames::FromNumber(QGameplayNames::FirstNumber), QGameplayNames::PawnDamageBonus);
    EXPECT_EQ(QGameplayNames::ToNumber(QGameplayNames::PawnDamageBonus), 1000);
    EXPECT_EQ(QGameplayNames::PawnDamageResistance, FName("PawnDamageResistance"));
    // The 55 names take the numbers 1000 to 1054, so this one, the last of them, fails if a name
    // is inserted or removed before it.
    EXPECT_EQ(QGameplayNames::ToNumber(QGameplayNames::DurableWeaponRepairTime), 1054) << "the pawn's 55 attributes come first, in order";
    // The highest number in use follows from the count: 55 names alone would end at 1000 + 55 - 1
    // = 1054. Adding names beyond LastNumber fails the next check.
    const int32 last = QGameplayNames::FirstNumber + QGameplayNames::Count() - 1;
    EXPECT_LE(last, QGameplayNames::LastNumber);
    EXPECT_EQ(QGameplayNames::ToNumber(QGameplayNames::FromNumber(last)), last);
    // One past the last name gives the empty name, as does 999, one below the first. In the other
    // direction an unknown name gives INDEX_NONE.
    EXPECT_EQ(QGameplayNames::FromNumber(last + 1), FName());
    EXPECT_EQ(QGameplayNames::FromNumber(999), FName());
    EXPECT_EQ(QGameplayNames::ToNumber(FName("NoSuchGameplayName")), INDEX_NONE);
    EXPECT_EQ(QGameplayNames::ToNumber(NAME_None), INDEX_NONE);
    // These constants must also be in the numbered list: a name can exist as an FName and still
    // have no number.
    for (FName name : {QGameplayNames::Health, QGameplayNames::HealthPercentage, QGameplayNames::Target, QGameplayNames::OffHand,
                       QGameplayNames::SalvageEfficiencyModifier, QGameplayNames::LootRarityLuckModifier})
    {
        EXPECT_NE(QGameplayNames::ToNumber(name), INDEX_NONE) << *name.ToString();
    }
}
}

// Walks the tables entry by entry, so a new entry in one of them is checked without touching this
// test, while a new table has to be added to the list.
TEST(QGameplayContextBitFieldNamesTest, EveryEntryIsOneBitAndRoundTrips)
{
    const char* tables[] = {"HitEffect", "PawnConditions", "HitZones", "WeaponFlags", "AttackTypes", "CommunicationType"};
    for (const char* tableName : tables)
    {
        SCOPED_TRACE(tableName);
        const QGameplayContextBitFieldNames* table = QGameplayContextBitFieldNames::Get(FName(tableName));
        ASSERT_NE(table, nullptr);
        // Starts again at zero for each table, as bits need to be unique only within one: 8 is
        // Head in HitZones and IsKnockedDown in PawnConditions.
        uint32 seen = 0;
        for (const TPair<FName, uint32>& entry : table->GetEntries())
        {
            SCOPED_TRACE(*entry.Key.ToString());
            EXPECT_NE(entry.Value, 0u);
            // Subtracting 1 flips the lowest set bit and those below it, so the result is 0 for a
            // single bit: 0x2000 & 0x1FFF is 0, but 3 & 2 is 2. Zero would pass as well, hence the
            // check before it.
            EXPECT_EQ(entry.Value & (entry.Value - 1), 0u) << "one bit per name";
            EXPECT_EQ(seen & entry.Value, 0u) << "one name per bit";
            seen |= entry.Value;
            // Name to bit, bit to name and bit to text must all agree, or a bit-field condition
            // written out as text would not read back as the same one.
            EXPECT_EQ(table->GetBit(entry.Key), entry.Value);
            EXPECT_EQ(table->GetName(entry.Value), entry.Key);
            EXPECT_EQ(table->BitsToString(entry.Value), entry.Key.ToString());
        }
    }
}
