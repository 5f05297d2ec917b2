/*
 * Checks archives that pack values bit by bit, mostly by writing a stream, reading it back and
 * comparing both the values and the exact bit count. Many streams begin with a few loose bits so
 * that what follows straddles bytes. Block copies are compared with a plain copy made one bit at a
 * time. Other tests pin down failure: an error stays set until a reset or a popped mark clears it,
 * a refused write leaves no bits, and a failed read yields zeros. Net archives add object
 * references, routed through an installed serializer.
 */
#include "Core/CoreMinimal.h"
#include "Core/Serialization/BitCopy.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/BitWriter.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Core/Serialization/NetObjectSerializer.h"
#include "Core/Strings/NameTypes.h"
#include "TestUtilities/NetObjectTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// The reader gets the bit count, not the byte count, so AtEnd in a test means that the last
// written bit was consumed, with no padding left over.
FBitReader ReaderOf(const FBitWriter& writer) { return FBitReader(writer.GetData(), writer.GetNumBits()); }
}

TEST(BitArchiveTest, SerializeIntUsesExactlyTheBitsOfItsMaximum)
{
    // max <= 1 has only the value 0, which takes no bits at all.
    struct FCase { uint32 max; int32 bits; };
    // The width is that of the largest legal value, max - 1. For max 8 that is 7, which takes 3
    // bits; for max 9 it is 8, which takes 4; 0x80000001 is the first to need 32.
    const FCase cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {20, 5}, {1024, 10}, {1025, 11},
        {0x80000000u, 31}, {0x80000001u, 32}, {MAX_uint32, 32},
    };
    for (const FCase& c : cases)
    {
        // The lowest, a middle and the highest legal value. The test on max keeps 0 - 1 from
        // wrapping round to 0xffffffff.
        const uint32 values[] = {0, c.max / 2, c.max > 0 ? c.max - 1 : 0};
        for (uint32 value : values)
        {
            FBitWriter writer(64);
            writer.WriteBit(1);  // start off the byte boundary
            uint32 written = value;
            writer.SerializeInt(written, c.max);
            EXPECT_EQ(writer.GetNumBits(), 1 + c.bits) << "max " << c.max;
            EXPECT_FALSE(writer.IsError());

            FBitReader reader = ReaderOf(writer);
            EXPECT_EQ(reader.ReadBit(), 1);
            // Starts as junk, so a maximum of 0 or 1, which reads no bits, must still store a
            // zero.
            uint32 read = 0xabcdef;
            reader.SerializeInt(read, c.max);
            EXPECT_EQ(read, c.max <= 1 ? 0u : value) << "max " << c.max << " value " << value;
            EXPECT_TRUE(reader.AtEnd());
            EXPECT_FALSE(reader.IsError());
        }
    }
}

TEST(BitArchiveTest, OutOfRangeValuesClampOnWriteAndWrapWithWriteIntWrapped)
{
    FBitWriter writer(64);
    uint32 tooBig = 13;
    // 13 is above the top value 7 and is written as 7.
    writer.SerializeInt(tooBig, 8);
    writer.WriteIntWrapped(13, 8);
    writer.WriteIntWrapped(9, 9);
    EXPECT_EQ(writer.GetNumBits(), 3 + 3 + 4);
    FBitReader reader = ReaderOf(writer);
    EXPECT_EQ(reader.ReadInt(8), 7u);
    EXPECT_EQ(reader.ReadInt(8), 5u);
    EXPECT_EQ(reader.ReadInt(9), 0u);
}

TEST(BitArchiveTest, ReadValueAboveTheMaximumIsClampedNotTrusted)
{
    // Four bits can hold up to 15 although max 9 allows 8 at most. The reader lowers the value
    // without failing, so a caller may index nine entries with the result.
    const uint8 allOnes = 0x0f;  // 15 in the 4 bits of max 9
    FBitReader reader(&allOnes, 4);
    EXPECT_EQ(reader.ReadInt(9), 8u);
    EXPECT_FALSE(reader.IsError());
}

TEST(BitArchiveTest, BitsFillEachByteFromTheLeastSignificantBit)
{
    FBitWriter writer(32);
    writer.WriteBit(1);
    writer.WriteBit(0);
    writer.WriteBit(1);
    uint32 six = 6;
    writer.SerializeInt(six, 8);  // bits 3..5: 0, 1, 1
    uint8 fourBits = 0x0b;
    writer.SerializeBits(&fourBits, 4);  // bits 6..9: 1, 1, 0, 1
    EXPECT_EQ(writer.GetNumBits(), 10);
    EXPECT_EQ(writer.GetNumBytes(), 2);
    // Bits 0 to 7 are 1,0,1 then 0,1,1 then the first two bits of 0x0b, 1,1. The remaining two, 0
    // and 1, open the next byte and make it 0x02.
    EXPECT_EQ(writer.GetData()[0], 0xf5);  // 1111 0101
    EXPECT_EQ(writer.GetData()[1], 0x02);
    // Moves on to the next byte boundary, from bit 10 to bit 16.
    writer.WriteAlign();
    EXPECT_EQ(writer.GetNumBits(), 16);
}

TEST(BitArchiveTest, UnalignedBitBlocksRoundTripAtEveryOffset)
{
    // A fixed seed gives the same bytes on each run, so a failing offset and length can be
    // reproduced.
    std::mt19937 random(1234);
    uint8 source[12];
    for (uint8& b : source) b = static_cast<uint8>(random());
    for (int32 offset = 0; offset < 8; ++offset)
    {
        // Stops at 90 because the source holds 96 bits.
        for (int32 length = 1; length <= 90; ++length)
        {
            FBitWriter writer(256);
            for (int32 i = 0; i < offset; ++i) writer.WriteBit(static_cast<uint8>(i & 1));
            writer.SerializeBits(source, length);
            writer.WriteBit(1);  // a marker right after the block
            ASSERT_EQ(writer.GetNumBits(), offset + length + 1);

            FBitReader reader = ReaderOf(writer);
            for (int32 i = 0; i < offset; ++i) ASSERT_EQ(reader.ReadBit(), i & 1);
            uint8 read[12];
            // Filled with ones so that bits the read should clear, and bytes it should not touch,
            // both show up.
            std::memset(read, 0xff, sizeof(read));
            reader.SerializeBits(read, length);
            for (int32 bit = 0; bit < length; ++bit)
            {
                ASSERT_EQ((read[bit >> 3] >> (bit & 7)) & 1, (source[bit >> 3] >> (bit & 7)) & 1)
                    << "offset " << offset << " length " << length << " bit " << bit;
            }
            // the rest of the last byte touched is cleared, bytes past it are left alone
            const int32 lastByte = (length - 1) >> 3;
            if (length & 7)
            {
                // For length 13 the last byte is index 1 and holds 5 bits of the block, so its
                // upper 3 must be zero.
                ASSERT_EQ(read[lastByte] >> (length & 7), 0);
            }
            // Lengths 89 and 90 end in byte 11, the last of the array, and have no byte after them
            // to look at.
            if (lastByte + 1 < 12)
            {
                ASSERT_EQ(read[lastByte + 1], 0xff);
            }
            ASSERT_EQ(reader.ReadBit(), 1);
            ASSERT_TRUE(reader.AtEnd());
        }
    }
}

// The bit-block copy under both archives, against a copy made bit by bit: any source and target
// offset, short and long blocks, the target's other bits (and every byte past the block) untouched.
TEST(BitArchiveTest, BitBlockCopiesMatchACopyMadeBitByBit)
{
    std::mt19937 random(99);
    // 40 bytes are 320 bits, enough for the furthest read at offset 15 plus length 300. The
    // target's 48 bytes leave room past the block to check.
    uint8 source[40];
    for (uint8& b : source) b = static_cast<uint8>(random());
    for (int32 srcOffset = 0; srcOffset < 16; ++srcOffset)
    {
        for (int32 destOffset = 0; destOffset < 16; ++destOffset)
        {
            // The lengths crowd around multiples of 8 and around 64, where whole-byte and
            // whole-word copying begins or ends. Length 0 must change nothing.
            for (int32 length : {0, 1, 7, 8, 9, 31, 55, 56, 57, 63, 64, 65, 112, 113, 200, 300})
            {
                uint8 target[48];
                // Random rather than zero, since over zeros a copy that ors without clearing first
                // would still look right.
                for (uint8& b : target) b = static_cast<uint8>(random());
                uint8 expected[48];
                std::memcpy(expected, target, sizeof(target));
                for (int32 bit = 0; bit < length; ++bit)
                {
                    const int32 from = srcOffset + bit, to = destOffset + bit;
                    const uint8 value = (source[from >> 3] >> (from & 7)) & 1;
                    // Clears the one target bit, then ors in the source bit, so the neighbours in
                    // that byte survive.
                    expected[to >> 3] = static_cast<uint8>((expected[to >> 3] & ~(1 << (to & 7))) | (value << (to & 7)));
                }
                SerializationPrivate::appBitsCpy(target, destOffset, source, srcOffset, length);
                ASSERT_EQ(std::memcmp(target, expected, sizeof(target)), 0)
                    << "source offset " << srcOffset << " target offset " << destOffset << " length " << length;
            }
        }
    }
}

// The writer appends a block by or-ing it into bytes it keeps zero past its end: blocks of every
// length after every offset (a source with stray bits past the block) give the bits a bit-by-bit
// append gives, and leave every byte after the last bit zero, so the next write lands on zeros.
TEST(BitArchiveTest, WriterBlocksMatchABitByBitAppendAndKeepTheRestZero)
{
    std::mt19937 random(7);
    uint8 source[48];
    for (uint8& b : source) b = static_cast<uint8>(random());
    for (int32 offset = 0; offset < 16; ++offset)
    {
        for (int32 length : {1, 5, 8, 13, 16, 32, 63, 64, 65, 71, 72, 127, 128, 129, 200, 333})
        {
            // Whole-byte lengths go through Serialize as well, which has to give the same stream
            // as SerializeBits even off a byte boundary.
            for (const bool bBytes : {false, true})
            {
                if (bBytes && (length & 7)) continue;
                // No capacity to begin with, so growth happens along the way and newly added bytes
                // must be zero too.
                FBitWriter writer(0, true);
                FBitWriter expected(0, true);
                for (int32 i = 0; i < offset; ++i)
                {
                    // Alternates 1, 0, 1, 0, so the bits ahead of the block are mixed and damage
                    // to either kind shows.
                    const uint8 bit = static_cast<uint8>((i * 5 + 1) & 1);
                    writer.WriteBit(bit);
                    expected.WriteBit(bit);
                }
                if (bBytes) writer.Serialize(source, length / 8);
                else writer.SerializeBits(source, length);
                for (int32 bit = 0; bit < length; ++bit) expected.WriteBit((source[bit >> 3] >> (bit & 7)) & 1);
                ASSERT_FALSE(writer.IsError());
                ASSERT_EQ(writer.GetNumBits(), expected.GetNumBits());
                ASSERT_EQ(std::memcmp(writer.GetData(), expected.GetData(), static_cast<size_t>(writer.GetNumBytes())), 0)
                    << "offset " << offset << " length " << length;
                const TArray<uint8>& buffer = *writer.GetBuffer();
                // With offset 3 and length 8 the stream ends at bit 11, so byte 1 shifted right by
                // 3 must be 0. The loop after it covers the spare bytes up to the end of the
                // allocation.
                if (writer.GetNumBits() & 7) ASSERT_EQ(buffer[static_cast<int32>(writer.GetNumBits() >> 3)] >> (writer.GetNumBits() & 7), 0);
                for (int32 i = static_cast<int32>(writer.GetNumBytes()); i < buffer.Num(); ++i) ASSERT_EQ(buffer[i], 0) << "byte " << i;
            }
        }
    }
}

// A fixed-size writer takes a block that fills it to the last bit and refuses one bit more; a
// scalar that ends at its last byte is written there and nowhere past it.
TEST(BitArchiveTest, WriterBlockFillsAFixedBufferExactly)
{
    for (int32 offset = 0; offset < 16; ++offset)
    {
        for (const int32 bytes : {1, 2, 4, 8})
        {
            const uint64 value = 0x8123456789abcdefull;
            // Room for exactly the lead bits and the scalar: offset 3 with 2 bytes is 19 bits,
            // held in 3 bytes.
            FBitWriter writer(offset + bytes * 8);
            for (int32 i = 0; i < offset; ++i) writer.WriteBit(1);
            uint64 scalar = value;
            // Takes the first bytes of the 64-bit value in memory, which on a little-endian
            // machine are its low bytes. That is why the result is compared under a mask: 0xcdef
            // for 2 bytes.
            writer.Serialize(&scalar, bytes);
            ASSERT_FALSE(writer.IsError()) << offset << " " << bytes;
            ASSERT_EQ(writer.GetBuffer()->Num(), (offset + bytes * 8 + 7) / 8);
            FBitReader reader = ReaderOf(writer);
            for (int32 i = 0; i < offset; ++i) ASSERT_EQ(reader.ReadBit(), 1);
            uint64 read = 0;
            reader.Serialize(&read, bytes);
            // Shifting a 64-bit value by 64 is undefined in C++, so the 8-byte case gets its mask
            // directly.
            const uint64 mask = bytes == 8 ? ~0ull : ((1ull << (bytes * 8)) - 1);
            ASSERT_EQ(read, value & mask) << offset << " " << bytes;
            // The scalar used up the last bit, so even a single further bit has to fail.
            writer.WriteBit(1);
            ASSERT_TRUE(writer.IsError());
        }
    }

    uint8 source[9] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    FBitWriter writer(72);
    // 1 + 71 bits end exactly at bit 72, the last bit of the ninth byte.
    writer.WriteBit(1);
    writer.SerializeBits(source, 71);
    EXPECT_FALSE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 72);
    for (int32 i = 0; i < 9; ++i) EXPECT_EQ(writer.GetData()[i], 0xff);
    writer.SerializeBits(source, 1);
    EXPECT_TRUE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 72);
}

TEST(BitArchiveTest, ContainersAndStringsRoundTripOffTheByteBoundary)
{
    FString empty;
    FString text("replicated text");
    FString longText = FString(5000, 'q');
    FName name("Zombie_3");
    int32 number = -77;
    float fraction = 0.25f;
    bool flag = true;
    TArray<uint16> values{1, 2, 65535};
    TArray<FString> words{"a", "", "bc"};
    TMap<int32, FString> map;
    map.Add(5, "five");
    map.Add(-1, "minus one");
    uint32 packed = 1000000;

    FBitWriter writer(0, true);
    // Three lead bits keep the values after them from simply starting on a byte.
    writer.WriteBit(1);
    writer.WriteBit(0);
    writer.WriteBit(1);
    writer << empty << text << longText << name << number << fraction << flag << values << words << map;
    writer.SerializeIntPacked(packed);
    ASSERT_FALSE(writer.IsError());

    FBitReader reader = ReaderOf(writer);
    EXPECT_EQ(reader.ReadBit(), 1);
    EXPECT_EQ(reader.ReadBit(), 0);
    EXPECT_EQ(reader.ReadBit(), 1);
    // Not empty at the start, so loading the empty string has to clear what was there.
    FString loadedEmpty("x"), loadedText, loadedLong;
    FName loadedName;
    int32 loadedNumber = 0;
    float loadedFraction = 0;
    bool loadedFlag = false;
    TArray<uint16> loadedValues;
    TArray<FString> loadedWords;
    TMap<int32, FString> loadedMap;
    uint32 loadedPacked = 0;
    // Values are read back in the order they were written. One read that took too many or too few
    // bits would shift all that follow, and AtEnd below would catch a mismatch in the total.
    reader << loadedEmpty << loadedText << loadedLong << loadedName << loadedNumber << loadedFraction << loadedFlag
           << loadedValues << loadedWords << loadedMap;
    reader.SerializeIntPacked(loadedPacked);
    EXPECT_FALSE(reader.IsError());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(loadedEmpty.IsEmpty());
    EXPECT_STREQ(*loadedText, "replicated text");
    EXPECT_EQ(loadedLong.Len(), 5000);
    EXPECT_EQ(loadedName, name);
    EXPECT_EQ(loadedNumber, -77);
    EXPECT_EQ(loadedFraction, 0.25f);
    EXPECT_TRUE(loadedFlag);
    EXPECT_EQ(loadedValues, values);
    EXPECT_EQ(loadedWords, words);
    // Looked up by key, so the test does not depend on the order in which the map stores its
    // pairs.
    EXPECT_EQ(loadedMap.FindRef(5), "five");
    EXPECT_EQ(loadedMap.FindRef(-1), "minus one");
    EXPECT_EQ(loadedPacked, 1000000u);
}

TEST(BitArchiveTest, WriterOverflowSetsErrorAndWritesNothingMore)
{
    FBitWriter writer(10);
    uint8 byte = 0xff;
    writer.SerializeBits(&byte, 8);
    writer.SerializeBits(&byte, 3);  // does not fit: nothing of it is written
    EXPECT_TRUE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 8);
    writer.WriteBit(1);  // would fit, but the writer stays failed
    EXPECT_EQ(writer.GetNumBits(), 8);
    EXPECT_EQ(writer.GetNumBytes(), 1);
    // A 10-bit writer owns two bytes, so index 1 can be read although just one byte counts as
    // written.
    EXPECT_EQ(writer.GetData()[1], 0);  // the refused bits left no trace in the buffer

    // Reset clears the contents as well as the error and the position, because later blocks are
    // or-ed in and need zeros beneath them.
    writer.Reset();
    EXPECT_FALSE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 0);
    EXPECT_EQ(writer.GetData()[0], 0);
    // 8 + 1 + 1 bits reach the limit of 10 exactly, which is not an overflow.
    writer.SerializeBits(&byte, 10 - 2);
    writer.WriteBit(1);
    writer.WriteBit(1);
    EXPECT_FALSE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 10);
}

TEST(BitArchiveTest, ResizableWriterGrows)
{
    FBitWriter writer(8, true);
    for (int32 i = 0; i < 1000; ++i)
    {
        uint32 value = static_cast<uint32>(i);
        // Max 1024 takes 10 bits, so a thousand values make 10000 bits from a writer that began
        // with room for 8. Reading them back shows that growing kept the earlier bits.
        writer.SerializeInt(value, 1024);
    }
    EXPECT_FALSE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 10000);
    EXPECT_GE(writer.GetMaxBits(), 10000);
    FBitReader reader = ReaderOf(writer);
    for (int32 i = 0; i < 1000; ++i) ASSERT_EQ(reader.ReadInt(1024), static_cast<uint32>(i));
}

TEST(BitArchiveTest, ReadingPastTheEndGivesZerosAndError)
{
    const uint8 data[2] = {0xff, 0xff};
    // Only 5 of the 16 bits in memory belong to the stream; the bit count sets the end, not the
    // array.
    FBitReader reader(data, 5);
    EXPECT_EQ(reader.GetBitsLeft(), 5);
    EXPECT_EQ(reader.ReadInt(64), 0u);  // 6 bits wanted
    EXPECT_TRUE(reader.IsError());
    // The failed read consumed nothing. AtEnd still turns true with 5 bits unread, so a loop that
    // runs until AtEnd stops after an error.
    EXPECT_EQ(reader.GetPosBits(), 0);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadBit(), 0);  // even a bit that is there, once failed
    uint32 block = 0xffffffff;
    reader.SerializeBits(&block, 20);
    // 20 bits touch three bytes, and those come back as zero. The mask leaves out the fourth byte,
    // which the read does not cover.
    EXPECT_EQ(block & 0xffffff, 0u);
    int32 number = 5;
    reader << number;
    EXPECT_EQ(number, 0);
}

TEST(BitArchiveTest, HostileLengthPrefixesFailCleanly)
{
    // Pairs a type's name with a captureless lambda, which converts to the plain function pointer.
    // Each lambda loads one container and checks that it stayed empty.
    struct FCase
    {
        const char* what;
        void (*read)(FArchive&);
    };
    const FCase cases[] = {
        {"FString", [](FArchive& ar) { FString v; ar << v; EXPECT_TRUE(v.IsEmpty()); }},
        {"TArray<int32>", [](FArchive& ar) { TArray<int32> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TArray<FString>", [](FArchive& ar) { TArray<FString> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TMap", [](FArchive& ar) { TMap<FString, int32> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
    };
    for (const FCase& c : cases)
    {
        FBitWriter writer(256);
        writer.WriteBit(0);
        // Claims more than two billion elements with 64 bits behind it. The load must fail and
        // leave the container empty instead of making room for that count.
        int32 prefix = 0x7fffffff;
        writer << prefix;
        uint8 filler[8] = {};
        writer.Serialize(filler, 8);

        FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
        EXPECT_EQ(reader.ReadBit(), 0);
        c.read(reader);
        EXPECT_TRUE(reader.IsError()) << c.what;
    }
}

TEST(BitArchiveTest, SubReaderTakesBitsFromAPacket)
{
    FBitWriter writer(64);
    writer.WriteIntWrapped(5, 8);
    uint32 inner = 0x2a5;
    writer.SerializeInt(inner, 1 << 10);
    writer.WriteBit(1);

    FBitReader packet = ReaderOf(writer);
    EXPECT_EQ(packet.ReadInt(8), 5u);
    FBitReader sub;
    // Copies 10 bits out and moves the packet past them, so the packet's next read is the marker
    // bit: 3 + 10 + 1 bits in total.
    sub.SetData(packet, 10);
    EXPECT_EQ(sub.GetNumBits(), 10);
    EXPECT_EQ(sub.ReadInt(1 << 10), 0x2a5u);
    EXPECT_EQ(packet.ReadBit(), 1);
    EXPECT_TRUE(packet.AtEnd());

    FBitReader tooMuch;
    // Asking for more than is left fails both readers, so the error is seen whichever one the
    // caller checks.
    tooMuch.SetData(packet, 1);  // the packet is used up
    EXPECT_TRUE(tooMuch.IsError());
    EXPECT_TRUE(packet.IsError());
}

// A reader set again reads only the new bits: from its own buffer (the bytes overlap), from other
// data after a longer packet, and with no data at all.
TEST(BitArchiveTest, ReaderSetAgainReadsOnlyTheNewBits)
{
    const uint8 first[4] = {0xff, 0xff, 0xff, 0xff};
    FBitReader reader(first, 32);
    // The source lies inside the reader's own buffer, so the new bits have to be taken from it
    // before that buffer is overwritten or resized. Twelve one bits read back as 0xfff.
    reader.SetData(reader.GetData() + 1, 12);  // from inside itself
    EXPECT_EQ(reader.GetNumBits(), 12);
    EXPECT_EQ(reader.ReadInt(1 << 12), 0xfffu);
    EXPECT_TRUE(reader.AtEnd());

    const uint8 second[1] = {0x05};
    reader.SetData(second, 3);
    EXPECT_FALSE(reader.IsError());
    EXPECT_EQ(reader.ReadInt(1 << 3), 5u);
    EXPECT_EQ(reader.GetData()[0], 0x05);  // no bit of the longer packet before it is left

    // A null source with a count of 9 must not be read through; the value comes out as 0.
    reader.SetData(nullptr, 9);
    EXPECT_EQ(reader.ReadInt(1 << 9), 0u);
}

TEST(BitArchiveTest, WriterMarkTakesBackAPartialRecord)
{
    FBitWriter writer(16);
    writer.WriteBit(1);
    // Remembers the position after the first bit, the point to which Pop returns.
    const FBitWriterMark mark(writer);
    uint32 value = 0x3f;
    writer.SerializeInt(value, 64);
    uint8 byte = 0xff;
    writer.SerializeBits(&byte, 8);
    // 1 + 6 + 8 bits stand at 15, and 8 more go past the limit of 16.
    writer.SerializeBits(&byte, 8);  // overflows
    EXPECT_TRUE(writer.IsError());

    // Pop lifts the error and zeroes the bits after the mark. Were they left set, the next write
    // would be or-ed onto them.
    mark.Pop(writer);
    EXPECT_FALSE(writer.IsError());
    EXPECT_EQ(writer.GetNumBits(), 1);
    EXPECT_EQ(writer.GetData()[0], 0x01);
    EXPECT_EQ(writer.GetData()[1], 0x00);
    writer.WriteBit(1);  // the cleared bits take new ones
    EXPECT_EQ(writer.GetData()[0], 0x03);
}

TEST(BitArchiveTest, NetArchivesRouteObjectReferencesThroughTheSerializer)
{
    // Two ints supply distinct addresses to cast from. No UObject lives there, so the pointers may
    // be compared but not dereferenced.
    int dummyObjects[2];
    UObject* first = reinterpret_cast<UObject*>(&dummyObjects[0]);
    UObject* second = reinterpret_cast<UObject*>(&dummyObjects[1]);
    UPackageMap* map = reinterpret_cast<UPackageMap*>(&dummyObjects[1]);

    FTestNetObjectTable table;
    table.objects[1] = first;
    table.objects[2] = second;
    {
        // The table handles object references for this block; the archives reach it without being
        // given it directly.
        FScopedNetObjectSerializer scope(&table);
        FNetBitWriter writer(map, 64);
        EXPECT_TRUE(writer.IsNetArchive());
        EXPECT_TRUE(writer.IsSaving());
        EXPECT_EQ(writer.GetPackageMap(), map);
        UObject* ref = second;
        writer << ref;
        UObject* none = nullptr;
        writer << none;
        // Two references, one of them null, take four bits together: what travels is a short code
        // chosen by the table, not a pointer.
        EXPECT_EQ(writer.GetNumBits(), 4);
        EXPECT_EQ(table.lastMap, map);

        FNetBitReader reader(map, writer.GetData(), writer.GetNumBits());
        EXPECT_TRUE(reader.IsNetArchive());
        UObject* loaded = nullptr;
        // Starts out non-null, so a null reference has to be stored and not just skipped.
        UObject* loadedNone = first;
        reader << loaded << loadedNone;
        EXPECT_EQ(loaded, second);
        EXPECT_EQ(loadedNone, nullptr);
    }

    // without a serializer, references carry nothing and load as null
    FScopedNetObjectSerializer none(nullptr);
    // Zero bits are written, so the reader below starts at its end. Loading null from it is not an
    // error, since nothing is read past that end.
    FNetBitWriter writer(nullptr, 64);
    UObject* ref = first;
    writer << ref;
    EXPECT_EQ(writer.GetNumBits(), 0);
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    UObject* loaded = first;
    reader << loaded;
    EXPECT_EQ(loaded, nullptr);
    EXPECT_FALSE(reader.IsError());

    // names still travel on net archives
    FName name("Pickup_4");
    // Begins with room for 0 bits, so the name fits only because this writer grows.
    FNetBitWriter nameWriter(nullptr, 0);
    nameWriter << name;
    FNetBitReader nameReader(nullptr, nameWriter.GetData(), nameWriter.GetNumBits());
    FName loadedName;
    nameReader << loadedName;
    EXPECT_EQ(loadedName, name);
}

TEST(BitArchiveTest, PlainBitArchivesAreNotNetArchives)
{
    FBitWriter writer(8);
    // A reader without data counts as being at its end from the start.
    FBitReader reader;
    EXPECT_FALSE(writer.IsNetArchive());
    EXPECT_FALSE(reader.IsNetArchive());
    EXPECT_TRUE(writer.IsPersistent());
    EXPECT_TRUE(reader.IsLoading());
    EXPECT_TRUE(reader.AtEnd());
}
