// The trait records on the wire: a presence mask, then only the fields that differ from zero, so an idle
// record costs its mask alone; what the receiver makes of absent, tiny and foreign values.
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Actor.h"
#include "Net/NetSerialization.h"
#include "Trait/QTrait.h"
#include "Pawn/QTraitReplicationData.h"
#include "TestUtilities/NetObjectTable.h"

#include <gtest/gtest.h>

namespace
{
// Writes a record, reads it back into a second one and returns that one, so a caller compares
// sender and receiver. It works for both record types because both have m_byteParam1, the field
// preset below. outBits reports the exact size written and may be left null.
template <typename TRecord>
TRecord RecordRoundTrip(TRecord record, int64* outBits = nullptr)
{
    FNetBitWriter writer(nullptr, 0, true);
    bool ok = false;
    record.NetSerialize(writer, nullptr, ok);
    EXPECT_TRUE(ok);
    if (outBits) *outBits = writer.GetNumBits();
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    TRecord loaded;
    // garbage in the receiver's record must not survive an absent field
    loaded.m_byteParam1 = 99;
    loaded.NetSerialize(reader, nullptr, ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(reader.IsError());
    // A bit stream has no gaps between values, so a load that reads one bit too few or too many
    // would shift whatever follows the record. Equal positions prove that both directions agree on
    // the layout.
    EXPECT_EQ(reader.GetPosBits(), writer.GetNumBits());
    return loaded;
}
}

TEST(QTraitRecordsTest, AnIdleRecordCostsItsMaskAlone)
{
    int64 bits = 0;
    RecordRoundTrip(FQS_TraitExecutionData(), &bits);
    // The exact count matters: a field that counts as present while zero would add its bits to the
    // 16 of the mask.
    EXPECT_EQ(bits, 16);
    RecordRoundTrip(FQS_TraitRuntimeData(), &bits);
    EXPECT_EQ(bits, 8);

    // values below the presence thresholds count as zero
    FQS_TraitExecutionData tiny;
    // Nonzero on purpose: the size expected below holds just if 0.00005 is still under the
    // vector's presence threshold.
    tiny.m_vecParam1 = FVector(0.00005f, -0.00005f, 0.0f);
    // A full turn either way is no rotation, so 360 and -360 must leave the rotator absent, and
    // the receiver ends with 0 rather than 360.
    tiny.m_rotParam1 = FRotator(0.0f, 360.0f, -360.0f);
    tiny.m_floatParam1 = 0.000000001f;
    const FQS_TraitExecutionData loaded = RecordRoundTrip(tiny, &bits);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(loaded.m_vecParam1, FVector::ZeroVector);
    EXPECT_EQ(loaded.m_rotParam1, FRotator::ZeroRotator);
    EXPECT_EQ(loaded.m_floatParam1, 0.0f);
    // The receiver started with 99 here, so 0 shows that loading resets an absent field instead of
    // skipping it.
    EXPECT_EQ(loaded.m_byteParam1, 0);
    EXPECT_EQ(loaded.m_actorParam1, nullptr);
}

TEST(QTraitRecordsTest, EveryExecutionFieldTravelsAndVectorsKeepOneDecimal)
{
    FQS_TraitExecutionData record;
    // Vectors travel in tenths: 100.04 becomes 1000.4, rounds to 1000 and arrives as 100.0; -3.26
    // becomes -32.6, rounds to -33 and arrives as -3.3; 0.04 becomes 0.4 and arrives as 0.
    record.m_vecParam1 = FVector(100.04f, -3.26f, 0.04f);
    record.m_vecParam2 = FVector(0.0f, 0.0f, 2.0f);
    // These angles are exact in binary floats, so they can be compared without a tolerance. A
    // 16-bit angle would lose 10.125 (1843.2 steps of 360/65536), and a range of 0 to 360 would
    // turn -170.5 into 189.5.
    record.m_rotParam1 = FRotator(10.125f, -170.5f, 3.0625f);
    record.m_floatParam1 = 0.75f;
    record.m_intParam1 = -12345;
    record.m_byteParam1 = 7;
    record.m_byteParam2 = 255;
    record.m_nameParam1 = FName("Lunge");
    record.m_boolParam2 = true;
    record.m_startResult = QTSR_StartBackground;
    const FQS_TraitExecutionData loaded = RecordRoundTrip(record);
    // A tenth such as 3.3 has no exact float, hence the small tolerance on the rounded components.
    EXPECT_NEAR(loaded.m_vecParam1.X, 100.0f, 0.001f);
    EXPECT_NEAR(loaded.m_vecParam1.Y, -3.3f, 0.001f);
    EXPECT_EQ(loaded.m_vecParam1.Z, 0.0f);  // sent with the others, rounded away
    EXPECT_EQ(loaded.m_vecParam2, FVector(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(loaded.m_rotParam1, record.m_rotParam1);  // full floats, not normalised
    EXPECT_EQ(loaded.m_floatParam1, 0.75f);
    EXPECT_EQ(loaded.m_intParam1, -12345);
    EXPECT_EQ(loaded.m_byteParam1, 7);
    EXPECT_EQ(loaded.m_byteParam2, 255);
    EXPECT_EQ(loaded.m_nameParam1, FName("Lunge"));
    // One flag is set and its neighbours are not, so a flag read from the wrong bit shows up here
    // or in the next two checks.
    EXPECT_FALSE(loaded.m_boolParam1);
    EXPECT_TRUE(loaded.m_boolParam2);
    EXPECT_FALSE(loaded.m_createdOnClient);
    EXPECT_EQ(loaded.m_startResult, QTSR_StartBackground);
}

TEST(QTraitRecordsTest, TheClientFlagAloneIsSentWithTheFlagsByte)
{
    int64 bits = 0;
    FQS_TraitExecutionData execution;
    execution.m_createdOnClient = true;
    EXPECT_TRUE(RecordRoundTrip(execution, &bits).m_createdOnClient);
    // One set flag brings in the whole flags byte: 16 bits of mask and 8 of flags make 24. The
    // runtime record below has the shorter mask and comes to 16.
    EXPECT_EQ(bits, 16 + 8);

    FQS_TraitRuntimeData runtime;
    runtime.m_createdOnClient = true;
    const FQS_TraitRuntimeData loaded = RecordRoundTrip(runtime, &bits);
    EXPECT_TRUE(loaded.m_createdOnClient);
    EXPECT_FALSE(loaded.m_boolParam1);
    EXPECT_EQ(bits, 8 + 8);
}

TEST(QTraitRecordsTest, EveryRuntimeFieldTravels)
{
    FQS_TraitRuntimeData record;
    record.m_byteParam1 = 3;
    record.m_byteParam2 = 200;
    record.m_boolParam1 = true;
    // The components are whole tenths already, so the rounding of vectors does not change them
    // beyond float precision.
    record.m_vecParam1 = FVector(-50.0f, 0.0f, 12.3f);
    record.m_rotParam1 = FRotator(0.0f, 90.0f, 0.0f);
    record.m_nameParam1 = FName("Phase2");
    record.m_replicationTimeStamp = 12.5f;
    const FQS_TraitRuntimeData loaded = RecordRoundTrip(record);
    EXPECT_EQ(loaded.m_byteParam1, 3);
    EXPECT_EQ(loaded.m_byteParam2, 200);
    EXPECT_TRUE(loaded.m_boolParam1);
    EXPECT_NEAR(loaded.m_vecParam1.X, -50.0f, 0.001f);
    EXPECT_NEAR(loaded.m_vecParam1.Z, 12.3f, 0.001f);
    EXPECT_EQ(loaded.m_rotParam1, FRotator(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(loaded.m_nameParam1, FName("Phase2"));
    EXPECT_EQ(loaded.m_replicationTimeStamp, 12.5f);
    EXPECT_FALSE(loaded.m_createdOnClient);
}

TEST(QTraitRecordsTest, AReferenceToAnObjectThatIsNoActorArrivesAsNull)
{
    AActor* actor = NewObject<AActor>();
    UObject* plain = NewObject<UObject>();
    FTestNetObjectTable table;
    table.objects[1] = actor;
    table.objects[2] = plain;
    // RecordRoundTrip takes no table; this scope is what lets the serializers turn references into
    // table entries and back while the test runs.
    FScopedNetObjectSerializer scope(&table);

    FQS_TraitExecutionData execution;
    execution.m_actorParam1 = actor;
    execution.m_objectParam1 = plain;
    // Kept and loaded into again below: it then still holds the actor, so the null expected there
    // also proves that a dropped reference clears the old pointer.
    FQS_TraitExecutionData loaded = RecordRoundTrip(execution);
    EXPECT_EQ(loaded.m_actorParam1, actor);
    EXPECT_EQ(loaded.m_objectParam1, plain);

    // a stream whose actor slot names a plain object on the receiver's side: dropped
    FNetBitWriter writer(nullptr, 0, true);
    bool ok = false;
    execution.NetSerialize(writer, nullptr, ok);
    // The swap has to come after the write. The stream already names entry 1, which now leads to a
    // plain object, as if the receiver knew another object under that reference.
    table.objects[1] = plain;
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    loaded.NetSerialize(reader, nullptr, ok);
    EXPECT_EQ(loaded.m_actorParam1, nullptr);
    // The second reference still arrives, so dropping the first one consumed its bits and left the
    // reader in the right place.
    EXPECT_EQ(loaded.m_objectParam1, plain);

    FQS_TraitRuntimeData runtime;
    runtime.m_actorParam1 = actor;
    // Entry 1 must be the actor again, or the runtime record would lose its reference as well.
    table.objects[1] = actor;
    EXPECT_EQ(RecordRoundTrip(runtime).m_actorParam1, actor);
}

TEST(QTraitRecordsTest, ATruncatedRecordIsAnErrorNotAValue)
{
    FQS_TraitExecutionData record;
    // A nonzero integer sets its bit in the mask, so the reader expects a value that the cut
    // stream can not deliver in full.
    record.m_intParam1 = 5;
    record.m_nameParam1 = FName("Cut");
    FNetBitWriter writer(nullptr, 0, true);
    bool ok = false;
    record.NetSerialize(writer, nullptr, ok);
    FNetBitReader reader(nullptr, writer.GetData(), 16 + 8);  // the mask and a part of the integer
    FQS_TraitExecutionData loaded;
    loaded.NetSerialize(reader, nullptr, ok);
    // ok was last set by the write, so it takes a failing load to turn it false.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reader.IsError());
}

TEST(QTraitRecordsTest, CatchUpRecordsCarryBothRecordsInTheirOwnFormAndTheName)
{
    FQS_ReturnUpdatedInitialTraitReplicationDataHelper answer;
    FQS_TraitInitialReplicationData entry;
    entry.m_executionData.m_startResult = QTSR_StartForeground;
    entry.m_executionData.m_vecParam1 = FVector(1.0f, 2.0f, 3.0f);
    entry.m_runtimeData.m_byteParam2 = 4;
    entry.m_traitName = FName("QTrait_Sample");
    answer.m_updatedData.Add(entry);
    // A default entry behind a filled one: if the first were read with the wrong length, the
    // second would not come out with an empty name.
    answer.m_updatedData.Add(FQS_TraitInitialReplicationData());

    FNetBitWriter writer(nullptr, 0, true);
    UE::Net::SerializeNetValue(writer, answer);
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    FQS_ReturnUpdatedInitialTraitReplicationDataHelper loaded;
    UE::Net::SerializeNetValue(reader, loaded);
    EXPECT_FALSE(reader.IsError());
    ASSERT_EQ(loaded.m_updatedData.Num(), 2);
    EXPECT_EQ(loaded.m_updatedData[0].m_executionData.m_startResult, QTSR_StartForeground);
    EXPECT_EQ(loaded.m_updatedData[0].m_executionData.m_vecParam1, FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(loaded.m_updatedData[0].m_runtimeData.m_byteParam2, 4);
    EXPECT_EQ(loaded.m_updatedData[0].m_traitName, FName("QTrait_Sample"));
    EXPECT_TRUE(loaded.m_updatedData[1].m_traitName.IsNone());

    // an empty answer empties the receiver's list
    FNetBitWriter emptyWriter(nullptr, 0, true);
    FQS_ReturnUpdatedInitialTraitReplicationDataHelper empty;
    UE::Net::SerializeNetValue(emptyWriter, empty);
    FNetBitReader emptyReader(nullptr, emptyWriter.GetData(), emptyWriter.GetNumBits());
    // loaded still holds the two entries from above, so a count of zero must replace the list and
    // not just add nothing to it.
    UE::Net::SerializeNetValue(emptyReader, loaded);
    EXPECT_EQ(loaded.m_updatedData.Num(), 0);
}

TEST(QTraitRecordsTest, ScriptsBuildAndBreakRecordsFieldByField)
{
    AActor* actor = NewObject<AActor>();
    UObject* object = NewObject<UObject>();
    // The arguments go by position, so neighbouring numbers differ; two swapped parameters of the
    // same type would show in the checks after the break.
    FQS_TraitExecutionData built = UQTrait::BuildTraitExecutionData(FVector(1, 2, 3), FVector(4, 5, 6), FRotator(7, 8, 9), 0.5f, 11, 12, actor,
                                                                     object, FName("Built"), true, false, 13);
    // The builder has no parameter for the start result or the client flag, and a built record
    // must not claim either.
    EXPECT_EQ(built.m_startResult, QTSR_Invalid);
    EXPECT_FALSE(built.m_createdOnClient);
    FVector v1, v2;
    FRotator r;
    float f = 0;
    int32 i = 0;
    uint8 b1 = 0, b2 = 0;
    AActor* a = nullptr;
    UObject* o = nullptr;
    FName n;
    // Each starts as the opposite of what is expected, so the checks fail if the break does not
    // write them.
    bool bool1 = false, bool2 = true;
    UQTrait::BreakTraitExecutionData(built, v1, v2, r, f, i, b1, a, o, n, bool1, bool2, b2);
    EXPECT_EQ(v1, FVector(1, 2, 3));
    EXPECT_EQ(v2, FVector(4, 5, 6));
    EXPECT_EQ(r, FRotator(7, 8, 9));
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(i, 11);
    EXPECT_EQ(b1, 12);
    EXPECT_EQ(b2, 13);
    EXPECT_EQ(a, actor);
    EXPECT_EQ(o, object);
    EXPECT_EQ(n, FName("Built"));
    EXPECT_TRUE(bool1);
    EXPECT_FALSE(bool2);

    FQS_TraitRuntimeData runtime = UQTrait::BuildTraitRuntimeData(FVector(1, 0, 0), 2, FRotator(0, 3, 0), actor, true, FName("Run"), 4);
    EXPECT_EQ(runtime.m_replicationTimeStamp, 0.0f);
    runtime.m_createdOnClient = true;
    bool fromClient = false;
    // The order differs from the builder's: here the first byte comes before the vector. b1, v1,
    // r, n and b2 still hold the execution record's values, which differ from those expected now.
    UQTrait::BreakTraitRuntimeData(runtime, b1, v1, r, a, bool1, n, b2, fromClient);
    EXPECT_EQ(b1, 2);
    EXPECT_EQ(v1, FVector(1, 0, 0));
    EXPECT_EQ(r, FRotator(0, 3, 0));
    EXPECT_EQ(a, actor);
    EXPECT_TRUE(bool1);
    EXPECT_EQ(n, FName("Run"));
    EXPECT_EQ(b2, 4);
    EXPECT_TRUE(fromClient);
}
