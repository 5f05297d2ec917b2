// The compact movement record and its wire form: yaw bytes, the parts a mask selects, whole-unit
// vectors, and what a hostile stream can not do.
#include "AI/Replication/QAIReplicationData.h"
#include "AI/Replication/QRepMovementArray.h"
#include "Animation/AnimMontage.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Each constant is the single mask bit of one part of the record, so a set of parts is built with
// | and handed to the item as its pending mask.
constexpr uint8 LocationBit = QReplicatedMovementBit(QE_ReplicatedMovementType::Location);
constexpr uint8 VelocityBit = QReplicatedMovementBit(QE_ReplicatedMovementType::Velocity);
constexpr uint8 RotationBit = QReplicatedMovementBit(QE_ReplicatedMovementType::Rotation);
constexpr uint8 PositionBit = QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionPosition);
constexpr uint8 MontageBit = QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionMontage);

// Writes item and reads it into target; returns the number of bits on the wire.
int64 SendItem(FQAIReplicationData& item, FQAIReplicationData& target)
{
    // Writing alters item: its pending mask is zero afterwards. A second call with the same item
    // therefore takes the nothing-pending path and sends the whole record, not the same parts
    // again.
    FNetBitWriter writer;
    bool bSuccess = false;
    EXPECT_TRUE(item.NetSerialize(writer, nullptr, bSuccess));
    // The reader gets the exact bit count, not a rounded-up byte count, so a read that asks for
    // more than was written shows up in the IsError check.
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    EXPECT_TRUE(target.NetSerialize(reader, nullptr, bSuccess));
    EXPECT_FALSE(reader.IsError());
    return writer.GetNumBits();
}

// Every value survives the wire unchanged, so tests can compare for equality: the vectors hold
// whole units, yaw is already a byte (64 is 90 degrees) and 0.75 is exact in a float. The montage
// is left at none. Each call returns a fresh record, which lets tests use it as the expected value
// after changing their own copy.
FQReplicatedMovementData MakeRecord()
{
    FQReplicatedMovementData record;
    record.m_location = FVector(120.0f, -40.0f, 35.0f);
    record.m_velocity = FVector(300.0f, 0.0f, -10.0f);
    record.m_yaw = 64;
    record.m_rootMotionPosition = 0.75f;
    return record;
}
}

TEST(QReplicatedMovementDataTest, YawCompressesToTheNearestOf256StepsModulo256)
{
    struct FCase
    {
        float yaw;
        uint8 expected;
    };
    const FCase cases[] = {
        {0.0f, 0},      {359.0f, 255},  // 255.29 rounds down
        {359.9f, 0},    // 255.93 rounds to 256, which wraps
        {-90.0f, 192},  // -64 modulo 256
        {180.0f, 128},  {1.40625f, 1},  {720.0f + 90.0f, 64}, {-720.0f - 1.40625f, 255},
    };
    // The step is yaw * 256 / 360, rounded, then taken modulo 256. For example 810 degrees gives
    // 576, and 576 - 2 * 256 = 64; -721.40625 gives -513, and -513 + 3 * 256 = 255.
    for (const FCase& c : cases) EXPECT_EQ(FQReplicatedMovementData::CompressYaw(c.yaw), c.expected) << "yaw " << c.yaw;
    // NaN and infinity have no nearest step, so they map to 0 instead of reaching a
    // float-to-integer conversion, which would be undefined for them.
    EXPECT_EQ(FQReplicatedMovementData::CompressYaw(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FQReplicatedMovementData::CompressYaw(std::numeric_limits<float>::infinity()), 0);
    // Decompression is step * 360 / 256, so the highest byte stays below a full turn: 255 *
    // 1.40625 = 358.59375.
    EXPECT_FLOAT_EQ(FQReplicatedMovementData::DecompressYaw(255), 358.59375f);
    EXPECT_FLOAT_EQ(FQReplicatedMovementData::DecompressYaw(64), 90.0f);
}

TEST(QReplicatedMovementDataTest, AConstructedRecordIsUnsetWhateverItsRootMotionPosition)
{
    FQReplicatedMovementData record;
    EXPECT_TRUE(record.IsUnset());
    EXPECT_EQ(FVector(record.m_location), FVector(0.0f, 0.0f, 10000.0f));
    // The root motion position takes no part in IsUnset, so changing it alone leaves the record
    // unset, while a yaw one step away from its default is enough to make it set.
    record.m_rootMotionPosition = 3.0f;
    EXPECT_TRUE(record.IsUnset());
    record.m_yaw = 1;
    EXPECT_FALSE(record.IsUnset());
}

TEST(QReplicatedMovementDataTest, OnlyThePartsTheMaskNamesTravelAndTheRestKeepTheirValues)
{
    struct FCase
    {
        uint8 mask;
        bool location, velocity, yaw, position;
    };
    const FCase cases[] = {
        {LocationBit, true, false, false, false},
        {VelocityBit | RotationBit, false, true, true, false},
        {PositionBit, false, false, false, true},
        {LocationBit | VelocityBit | RotationBit | PositionBit, true, true, true, true},
    };
    for (const FCase& c : cases)
    {
        FQAIReplicationData item(MakeRecord(), 3, c.mask);
        FQAIReplicationData received;  // unset, all bits
        SendItem(item, received);
        const FQReplicatedMovementData sent = MakeRecord();
        const FQReplicatedMovementData unset;
        const FQReplicatedMovementData& got = received.m_movementData;
        // A part in the mask must match the sender, any other part the receiver's default. With
        // velocity and rotation named, (300, 0, -10) and yaw 64 arrive while the location stays at
        // (0, 0, 10000). The mask is cast to int because a uint8 would be printed as a character.
        EXPECT_EQ(FVector(got.m_location), FVector(c.location ? sent.m_location : unset.m_location)) << int(c.mask);
        EXPECT_EQ(FVector(got.m_velocity), FVector(c.velocity ? sent.m_velocity : unset.m_velocity)) << int(c.mask);
        EXPECT_EQ(got.m_yaw, c.yaw ? sent.m_yaw : unset.m_yaw) << int(c.mask);
        EXPECT_EQ(got.m_rootMotionPosition, c.position ? sent.m_rootMotionPosition : unset.m_rootMotionPosition) << int(c.mask);
        // once on the wire the mask is spent on both sides
        EXPECT_EQ(item.m_flagSerialized, 0);
        // The receiver started with all bits set, so a zero here shows that reading clears the
        // mask too.
        EXPECT_EQ(received.m_flagSerialized, 0);
    }
}

TEST(QReplicatedMovementDataTest, AnEmptyMaskReadIsFiveBitsAndChangesNothing)
{
    FNetBitWriter writer;
    uint8 mask = 0;
    // The mask is written by hand because an item with nothing pending would send its whole
    // record, so it can't produce an empty mask.
    writer.SerializeBits(&mask, QReplicatedMovementMaskBits);
    FQAIReplicationData received(MakeRecord(), 3, 0);
    // 7 differs both from the default yaw and from the 64 in MakeRecord, so a read that reset or
    // rewrote the field would be noticed.
    received.m_movementData.m_yaw = 7;
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    bool bSuccess = false;
    EXPECT_TRUE(received.NetSerialize(reader, nullptr, bSuccess));
    EXPECT_EQ(reader.GetPosBits(), QReplicatedMovementMaskBits);
    EXPECT_EQ(received.m_movementData.m_yaw, 7);
    EXPECT_EQ(FVector(received.m_movementData.m_location), FVector(MakeRecord().m_location));
}

TEST(QReplicatedMovementDataTest, AnItemWrittenAgainWithNothingPendingCarriesItsWholeRecord)
{
    FQAIReplicationData item(MakeRecord(), 3, RotationBit);
    FQAIReplicationData first;
    SendItem(item, first);
    ASSERT_EQ(item.m_flagSerialized, 0);
    // a receiver that holds nothing of the item yet gets every part, not five empty bits
    FQAIReplicationData again;
    // The first send spent the rotation bit, so this one starts from a zero mask. A size above the
    // mask's own bits shows that parts follow it.
    EXPECT_GT(SendItem(item, again), QReplicatedMovementMaskBits);
    EXPECT_EQ(FVector(again.m_movementData.m_location), FVector(MakeRecord().m_location));
    EXPECT_EQ(FVector(again.m_movementData.m_velocity), FVector(MakeRecord().m_velocity));
    EXPECT_EQ(again.m_movementData.m_yaw, MakeRecord().m_yaw);
    EXPECT_EQ(again.m_movementData.m_rootMotionPosition, MakeRecord().m_rootMotionPosition);
    EXPECT_FALSE(again.m_movementData.IsUnset());
}

TEST(QReplicatedMovementDataTest, AWholeListSentAgainBringsEveryRecordAndADeltaOnlyWhatChanged)
{
    FLogCapture log;  // the receiving arrays have no world to hand records to
    FQRepMovementArray server;
    for (int32 i = 0; i < 4; ++i) server.AddItem(FQAIReplicationData());
    FQReplicatedMovementData record = MakeRecord();
    server.SetItem(2, FQAIReplicationData(record, 2, LocationBit | RotationBit));

    // A null old state asks for the whole list; otherwise only changes since that state are
    // written. outState receives the state to pass as old next time. The result is false when
    // there is nothing to send.
    auto write = [&server](const FFastArrayDeltaState* old, FFastArrayDeltaState& outState, FNetBitWriter& writer) {
        FNetDeltaSerializeInfo parms;
        parms.Writer = &writer;
        parms.OldState = old;
        parms.NewState = &outState;
        return server.NetDeltaSerialize(parms);
    };
    // The client array is kept between calls, so a delta is applied on top of what earlier reads
    // left in it.
    auto read = [](FQRepMovementArray& client, const FNetBitWriter& writer) {
        FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
        FNetDeltaSerializeInfo parms;
        parms.Reader = &reader;
        EXPECT_TRUE(client.NetDeltaSerialize(parms));
        EXPECT_FALSE(reader.IsError());
    };

    FQRepMovementArray firstClient;
    FFastArrayDeltaState sent;
    FNetBitWriter whole;
    ASSERT_TRUE(write(nullptr, sent, whole));
    read(firstClient, whole);
    ASSERT_EQ(firstClient.Num(), 4);
    EXPECT_EQ(FVector(firstClient.GetItem(2).m_movementData.m_location), FVector(record.m_location));
    EXPECT_TRUE(firstClient.GetItem(0).m_movementData.IsUnset());

    // the same list whole again (a new channel): nothing is pending on the server, every record comes
    FQRepMovementArray secondClient;
    FFastArrayDeltaState sentAgain;
    FNetBitWriter wholeAgain;
    // The first whole write already spent the mask of item 2. Location and yaw can reach the
    // second client only because an item with no pending bits is written in full.
    ASSERT_TRUE(write(nullptr, sentAgain, wholeAgain));
    read(secondClient, wholeAgain);
    ASSERT_EQ(secondClient.Num(), 4);
    EXPECT_EQ(FVector(secondClient.GetItem(2).m_movementData.m_location), FVector(record.m_location));
    EXPECT_EQ(secondClient.GetItem(2).m_movementData.m_yaw, record.m_yaw);
    EXPECT_TRUE(secondClient.GetItem(0).m_movementData.IsUnset());

    // nothing changed: no delta at all
    FFastArrayDeltaState unchanged;
    FNetBitWriter none;
    EXPECT_FALSE(write(&sent, unchanged, none));

    // a yaw change: the delta carries the yaw alone and the client keeps the rest
    record.m_yaw = 200;
    record.m_location = FVector(5.0f, 5.0f, 5.0f);  // not named: stays off the wire
    server.SetItem(2, FQAIReplicationData(record, 2, RotationBit));
    FFastArrayDeltaState afterYaw;
    FNetBitWriter delta;
    // The base is the state from the write that firstClient read, so the delta builds on what that
    // client really holds.
    ASSERT_TRUE(write(&sent, afterYaw, delta));
    read(firstClient, delta);
    EXPECT_EQ(firstClient.GetItem(2).m_movementData.m_yaw, 200);
    // The client still has (120, -40, 35) from the first write, although the record given to
    // SetItem now says (5, 5, 5).
    EXPECT_EQ(FVector(firstClient.GetItem(2).m_movementData.m_location), FVector(MakeRecord().m_location));
    EXPECT_LT(delta.GetNumBits(), whole.GetNumBits());
}

TEST(QReplicatedMovementDataTest, ANeverSentItemCarriesEveryPartAndArrivesUnset)
{
    FQAIReplicationData item;
    EXPECT_EQ(item.m_flagSerialized, 0xFF);
    // The slot count itself serves as the index of an item without a slot, since valid slot ids
    // end one below it.
    EXPECT_EQ(item.m_arrayIndex, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // The receiver starts with a filled record, so it can only end up unset if the default values
    // really travel and overwrite it.
    FQAIReplicationData received(MakeRecord(), 3, 0);
    SendItem(item, received);
    EXPECT_TRUE(received.m_movementData.IsUnset());
}

TEST(QReplicatedMovementDataTest, AnEndedMontageTravelsAsNoneAndClearsTheClientsMontage)
{
    UAnimMontage* montage = NewObject<UAnimMontage>(GetTransientPackage());
    FQAIReplicationData received(MakeRecord(), 3, 0);
    received.m_movementData.m_rootMotionAnimMontage = montage;
    // the montage ended on the server: its part names none
    FQAIReplicationData item(MakeRecord(), 3, MontageBit);
    // The montage bit is set while the pointer is null. The part must still be written, as leaving
    // it out would let the receiver keep its old montage.
    ASSERT_EQ(item.m_movementData.m_rootMotionAnimMontage, nullptr);
    SendItem(item, received);
    EXPECT_EQ(received.m_movementData.m_rootMotionAnimMontage, nullptr);
    // the other parts stay as they were
    EXPECT_EQ(received.m_movementData.m_rootMotionPosition, MakeRecord().m_rootMotionPosition);
}

TEST(QReplicatedMovementDataTest, VectorsTravelAsWholeUnitsRoundingHalvesUp)
{
    FQAIReplicationData item;
    item.m_movementData.m_location = FVector(1.4f, -2.6f, 0.5f);
    item.m_movementData.m_velocity = FVector(-0.5f, 1048575.0f, -1048576.0f);
    item.m_flagSerialized = LocationBit | VelocityBit;
    FQAIReplicationData received;
    SendItem(item, received);
    // Rounding is floor(x + 0.5): -2.6 becomes floor(-2.1) = -3, and 0.5 becomes 1. The velocity's
    // -0.5 becomes 0, not -1, because halves go up and not away from zero.
    EXPECT_EQ(FVector(received.m_movementData.m_location), FVector(1.0f, -3.0f, 1.0f));
    // 1048575 and -1048576 are the ends of a signed 21-bit range, and both must pass without being
    // clamped or wrapped.
    EXPECT_EQ(FVector(received.m_movementData.m_velocity), FVector(0.0f, 1048575.0f, -1048576.0f));
}

TEST(QReplicatedMovementDataTest, NonFiniteValuesNeverReachAClient)
{
    FLogCapture log;
    FQAIReplicationData item;
    item.m_movementData.m_location = FVector(std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f);
    item.m_flagSerialized = LocationBit;
    FQAIReplicationData received;
    SendItem(item, received);
    // One bad component discards the whole vector: the finite 1 and 2 are zeroed along with the
    // NaN.
    EXPECT_EQ(FVector(received.m_movementData.m_location), FVector::ZeroVector);

    // a peer writing a montage position that is no number: the client reads 0
    FNetBitWriter writer;
    uint8 mask = PositionBit;
    writer.SerializeBits(&mask, QReplicatedMovementMaskBits);
    float position = std::numeric_limits<float>::infinity();
    // The position follows the mask as a plain float, so a peer can put any bit pattern there and
    // the reading side has to check it.
    writer << position;
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    FQAIReplicationData hostile;
    // Starting from true means that the false expected below can only have been set by
    // NetSerialize.
    bool bSuccess = true;
    hostile.NetSerialize(reader, nullptr, bSuccess);
    EXPECT_FALSE(bSuccess);
    EXPECT_EQ(hostile.m_movementData.m_rootMotionPosition, 0.0f);
}

TEST(QReplicatedMovementDataTest, TheArrayCopiesFieldsIntoItsItemsAndRefusesIdsItDoesNotHave)
{
    FLogCapture log;
    FQRepMovementArray array;
    for (int32 i = 0; i < 3; ++i) array.AddItem(FQAIReplicationData());
    const int32 keyBefore = array.ArrayReplicationKey;
    // The first argument picks the slot. The pending mask is taken over with the record, and the
    // array's key changes so that the next delta picks the item up.
    array.SetItem(1, FQAIReplicationData(MakeRecord(), 1, LocationBit));
    EXPECT_EQ(array.GetItem(1).m_flagSerialized, LocationBit);
    EXPECT_EQ(array.GetItem(1).m_movementData, MakeRecord());
    EXPECT_NE(array.GetItem(1).ReplicationID, INDEX_NONE);  // marked dirty: it has an identity now
    EXPECT_NE(array.ArrayReplicationKey, keyBefore);

    // ids beyond the array or 255: refused without touching anything
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    array.SetItem(7, FQAIReplicationData(MakeRecord(), 7, LocationBit));
    array.SetItem(Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT, FQAIReplicationData(MakeRecord(), 7, LocationBit));
    // Each refused id raises exactly one ensure: 7 is past the three items, and the slot count is
    // never a valid id.
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 2);
    EXPECT_EQ(array.Num(), 3);

    // at most one item per slot id
    for (int32 i = array.Num(); i < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT; ++i) array.AddItem(FQAIReplicationData());
    // The array is full at this point, so the extra item is dropped and the count stays at the
    // limit.
    array.AddItem(FQAIReplicationData());
    EXPECT_EQ(array.Num(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
}
