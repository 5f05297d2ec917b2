/*
 * Checks the binary archives: FMemoryWriter and FBufferArchive turn values into bytes, and
 * FMemoryReader turns them back, with the same operator<< serving both directions. Some tests go
 * round trip, others pin the exact bytes, the position after seeks and the archive flags. The rest
 * feed the reader short or false data, where a failed read sets an error that stays and leaves the
 * value zero or empty. Those tests therefore look at the value as well as at IsError.
 */
#include "Core/CoreMinimal.h"
#include "Core/Serialization/BufferArchive.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/NameTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Neither enumerator is 0, so a value that was merely zeroed matches none of them.
enum class ETestColour : uint8 { Red = 1, Green = 7 };

// Every kind of value the archives know, saved and loaded by one function as game records are.
struct FEveryType
{
    int8 i8 = 0;
    uint8 u8 = 0;
    int16 i16 = 0;
    uint16 u16 = 0;
    int32 i32 = 0;
    uint32 u32 = 0;
    int64 i64 = 0;
    uint64 u64 = 0;
    float f = 0.0f;
    double d = 0.0;
    bool b = false;
    ETestColour colour = ETestColour::Red;
    FString emptyText;
    FString text;
    FString longText;
    FName name;
    TArray<int32> numbers;
    TArray<uint8> bytes;
    TArray<bool> flags;
    TArray<FString> words;
    TMap<FString, int32> scores;
    TSet<int32> ids;

    void Serialize(FArchive& ar)
    {
        // The archive decides the direction: a writer reads these fields and a reader fills them,
        // so this one order is the layout for both. A round trip cannot notice a reordering here,
        // because both sides change together.
        ar << i8 << u8 << i16 << u16 << i32 << u32 << i64 << u64 << f << d << b << colour;
        ar << emptyText << text << longText << name << numbers << bytes << flags << words << scores << ids;
    }

    static FEveryType MakeSample()
    {
        FEveryType v;
        v.i8 = -100;
        v.u8 = 250;
        v.i16 = -30000;
        v.u16 = 65000;
        // Limits and values with the top bit set reveal a lost sign or a narrowed width.
        v.i32 = MIN_int32;
        v.u32 = 0xdeadbeefu;
        v.i64 = MIN_int64 + 7;
        v.u64 = MAX_uint64 - 3;
        v.f = -1.5e-3f;
        // The smallest positive double would become 0 on any detour through float.
        v.d = std::numeric_limits<double>::denorm_min();
        v.b = true;
        v.colour = ETestColour::Green;
        // Holds characters outside ASCII, while emptyText is left untouched to cover length zero.
        v.text = "Grüße, Welt";
        v.longText = FString(100000, 'x') + "end";
        // The 12 is kept as a number beside the name text, hence the separate GetNumber comparison
        // in ExpectEquals.
        v.name = FName("Door_12");
        v.numbers = {1, -2, MAX_int32};
        v.bytes = {0, 255, 7};
        v.flags = {true, false, true};
        v.words = {"", "one", "two words"};
        v.scores.Add("alice", 3);
        v.scores.Add("bob", -1);
        v.ids = {42, 7, 1000};
        return v;
    }

    // Called on the loaded value with the saved one as argument. The checks of emptyText, scores
    // and ids use constants from MakeSample, so this works for that sample only.
    void ExpectEquals(const FEveryType& o) const
    {
        EXPECT_EQ(i8, o.i8);
        EXPECT_EQ(u8, o.u8);
        EXPECT_EQ(i16, o.i16);
        EXPECT_EQ(u16, o.u16);
        EXPECT_EQ(i32, o.i32);
        EXPECT_EQ(u32, o.u32);
        EXPECT_EQ(i64, o.i64);
        EXPECT_EQ(u64, o.u64);
        // Exact comparison suits floating point here, because the values are stored and reloaded
        // without arithmetic.
        EXPECT_EQ(f, o.f);
        EXPECT_EQ(d, o.d);
        EXPECT_EQ(b, o.b);
        EXPECT_EQ(colour, o.colour);
        EXPECT_TRUE(emptyText.IsEmpty());
        EXPECT_TRUE(text.Equals(o.text, ESearchCase::CaseSensitive));
        EXPECT_EQ(longText.Len(), o.longText.Len());
        EXPECT_TRUE(longText.Equals(o.longText, ESearchCase::CaseSensitive));
        EXPECT_EQ(name, o.name);
        EXPECT_EQ(name.GetNumber(), o.name.GetNumber());
        EXPECT_EQ(numbers, o.numbers);
        EXPECT_EQ(bytes, o.bytes);
        EXPECT_EQ(flags, o.flags);
        EXPECT_EQ(words, o.words);
        // A failed ASSERT leaves only this function, not the calling test; it also keeps keys[0]
        // from being read on an empty map.
        ASSERT_EQ(scores.Num(), o.scores.Num());
        EXPECT_EQ(scores.FindRef("alice"), 3);
        EXPECT_EQ(scores.FindRef("bob"), -1);
        TArray<FString> keys;
        scores.GetKeys(keys);
        EXPECT_STREQ(*keys[0], "alice");  // insertion order survives
        EXPECT_EQ(ids.Num(), o.ids.Num());
        EXPECT_TRUE(ids.Contains(42) && ids.Contains(7) && ids.Contains(1000));
    }
};

TArray<uint8> Bytes(std::initializer_list<uint8> bytes) { return TArray<uint8>(bytes); }
}

TEST(MemoryArchiveTest, EveryTypeRoundTrips)
{
    FEveryType saved = FEveryType::MakeSample();
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    saved.Serialize(writer);
    ASSERT_FALSE(writer.IsError());
    EXPECT_EQ(writer.Tell(), bytes.Num());

    FEveryType loaded;
    FMemoryReader reader(bytes);
    loaded.Serialize(reader);
    EXPECT_FALSE(reader.IsError());
    // Loading must use up exactly what saving wrote; a field read with the wrong width would leave
    // bytes over or run short.
    EXPECT_TRUE(reader.AtEnd());
    loaded.ExpectEquals(saved);
}

TEST(MemoryArchiveTest, WireLayoutIsLittleEndianWithEngineStringsAndBools)
{
    struct FCase
    {
        const char* what;
        void (*write)(FArchive&);
        TArray<uint8> expected;
    };
    // Packed 300 puts the low seven bits first: 0x2c with 0x80 added as the sign that more follows
    // gives 0xac, then 300 >> 7 = 2. The string "ab" has the count 3 because its terminator is
    // included, whereas an empty string is a bare 0 without terminator.
    const FCase cases[] = {
        {"int32", [](FArchive& ar) { int32 v = 0x01020304; ar << v; }, Bytes({4, 3, 2, 1})},
        {"uint16", [](FArchive& ar) { uint16 v = 0xabcd; ar << v; }, Bytes({0xcd, 0xab})},
        {"bool as 32-bit word", [](FArchive& ar) { bool v = true; ar << v; }, Bytes({1, 0, 0, 0})},
        {"float", [](FArchive& ar) { float v = 1.0f; ar << v; }, Bytes({0, 0, 0x80, 0x3f})},
        {"string with terminator", [](FArchive& ar) { FString v("ab"); ar << v; }, Bytes({3, 0, 0, 0, 'a', 'b', 0})},
        {"empty string as 0", [](FArchive& ar) { FString v; ar << v; }, Bytes({0, 0, 0, 0})},
        {"array count then items", [](FArchive& ar) { TArray<int16> v{1, -1}; ar << v; }, Bytes({2, 0, 0, 0, 1, 0, 0xff, 0xff})},
        {"packed 300", [](FArchive& ar) { uint32 v = 300; ar.SerializeIntPacked(v); }, Bytes({0xac, 0x02})},
    };
    for (const FCase& c : cases)
    {
        FBufferArchive ar;
        c.write(ar);
        // The cast selects the byte array base, so two plain arrays are compared.
        EXPECT_EQ(static_cast<TArray<uint8>&>(ar), c.expected) << c.what;
    }
}

TEST(MemoryArchiveTest, PackedIntsRoundTripWithMinimalLength)
{
    struct FCase { uint32 value; int32 bytes; };
    // Each byte carries seven bits: 127 fits in one, 16383 = 2^14 - 1 is the last value for two,
    // and the 32 bits of MAX_uint32 need five.
    const FCase cases[] = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {MAX_uint32, 5}};
    for (const FCase& c : cases)
    {
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        uint32 value = c.value;
        writer.SerializeIntPacked(value);
        EXPECT_EQ(bytes.Num(), c.bytes) << c.value;
        FMemoryReader reader(bytes);
        // Starts at a value found in no case, so a read that does nothing is noticed.
        uint32 loaded = 12345;
        reader.SerializeIntPacked(loaded);
        EXPECT_EQ(loaded, c.value);
        EXPECT_FALSE(reader.IsError());
    }
}

TEST(MemoryArchiveTest, WriterOverwritesAtItsPositionAndGrowsAtTheEnd)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    int32 length = 0;
    writer << length;  // placeholder, patched below
    uint8 payload[3] = {9, 8, 7};
    writer.Serialize(payload, 3);
    writer.Seek(0);
    length = 3;
    writer << length;
    EXPECT_EQ(bytes, Bytes({3, 0, 0, 0, 9, 8, 7}));
    // The position is behind the patched int32, not at the end of the array; another write without
    // a Seek would overwrite the payload.
    EXPECT_EQ(writer.Tell(), 4);

    // setOffset appends to what is there
    FMemoryWriter appender(bytes, false, true);
    uint8 extra = 6;
    appender << extra;
    EXPECT_EQ(bytes.Num(), 8);
    EXPECT_EQ(bytes.Last(), 6);

    // a position past the end is refused
    appender.Seek(100);
    EXPECT_TRUE(appender.IsError());
    // The refused Seek leaves the position where it was, behind the eighth byte.
    EXPECT_EQ(appender.Tell(), 8);
}

TEST(MemoryArchiveTest, FlagsOfTheArchives)
{
    TArray<uint8> bytes;
    // The second argument makes the archive persistent; the reader below omits it and is not.
    FMemoryWriter writer(bytes, true);
    EXPECT_TRUE(writer.IsSaving());
    EXPECT_FALSE(writer.IsLoading());
    EXPECT_TRUE(writer.IsPersistent());
    FMemoryReader reader(bytes);
    EXPECT_TRUE(reader.IsLoading());
    EXPECT_FALSE(reader.IsPersistent());
    FBufferArchive buffer;
    EXPECT_TRUE(buffer.IsSaving());
}

TEST(MemoryArchiveTest, ReadingPastTheEndZeroFillsAndSticks)
{
    const TArray<uint8> bytes = Bytes({1, 2, 3});
    FMemoryReader reader(bytes);
    uint16 first = 0;
    reader << first;
    EXPECT_EQ(first, 0x0201);

    int32 tooLong = -1;
    reader << tooLong;  // 4 bytes wanted, 1 there
    EXPECT_TRUE(reader.IsError());
    EXPECT_EQ(tooLong, 0);
    // The failed read consumed nothing, although one byte was left.
    EXPECT_EQ(reader.Tell(), 2);

    // the flag stays: even what would fit now reads as zero
    uint8 last = 0xff;
    // The remaining byte is 3 and would fit, so a result of 0 can only come from the earlier
    // error.
    reader << last;
    EXPECT_EQ(last, 0);

    FMemoryReader seeker(bytes);
    // With three bytes, 3 is the end position and 4 is the first one beyond it.
    seeker.Seek(4);
    EXPECT_TRUE(seeker.IsError());
}

TEST(MemoryArchiveTest, LimitSizeBoundsTheReadableBytes)
{
    const TArray<uint8> bytes = Bytes({1, 2, 3, 4, 5, 6});
    FMemoryReader reader(bytes);
    // Hides the last two bytes: size and end are reported as if the array had four.
    reader.SetLimitSize(4);
    EXPECT_EQ(reader.TotalSize(), 4);
    int32 value = 0;
    reader << value;
    EXPECT_EQ(value, 0x04030201);
    EXPECT_TRUE(reader.AtEnd());
    uint8 beyond = 0xff;
    reader << beyond;
    EXPECT_TRUE(reader.IsError());
    EXPECT_EQ(beyond, 0);
}

TEST(MemoryArchiveTest, HostileLengthPrefixesFailCleanly)
{
    // A length the stream cannot hold must be refused before anything is allocated for it.
    struct FCase
    {
        const char* what;
        int32 prefix;
        void (*read)(FArchive&);
    };
    // Only four bytes follow each prefix, so 5 one-byte items miss by one. For 0x7fffffff int32
    // items the byte count exceeds the int32 range. Targets that start out filled, such as "keep?"
    // and {1}, show that a failed read also clears the old content.
    const FCase cases[] = {
        {"FString", 0x7fffffff, [](FArchive& ar) { FString v("keep?"); ar << v; EXPECT_TRUE(v.IsEmpty()); }},
        {"FString negative", -5, [](FArchive& ar) { FString v; ar << v; EXPECT_TRUE(v.IsEmpty()); }},
        {"TArray<int32>", 0x7fffffff, [](FArchive& ar) { TArray<int32> v{1}; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TArray<uint8> just over", 5, [](FArchive& ar) { TArray<uint8> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TArray<FString>", 0x7fffffff, [](FArchive& ar) { TArray<FString> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TArray negative", -1, [](FArchive& ar) { TArray<FString> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TMap", 0x7fffffff, [](FArchive& ar) { TMap<int32, FString> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
        {"TSet", 0x7fffffff, [](FArchive& ar) { TSet<int64> v; ar << v; EXPECT_EQ(v.Num(), 0); }},
    };
    for (const FCase& c : cases)
    {
        FBufferArchive stream;
        // Copied because operator<< needs a modifiable variable even when saving, and c is const.
        int32 prefix = c.prefix;
        stream << prefix;
        uint8 filler[4] = {1, 2, 3, 4};
        stream.Serialize(filler, 4);
        FMemoryReader reader(stream);
        c.read(reader);
        EXPECT_TRUE(reader.IsError()) << c.what;
    }
}

TEST(MemoryArchiveTest, TruncatedStringBodyFails)
{
    // The prefix promises ten bytes but three follow; the partial text is not handed out.
    const TArray<uint8> bytes = Bytes({10, 0, 0, 0, 'a', 'b', 'c'});
    FMemoryReader reader(bytes);
    FString text;
    reader << text;
    EXPECT_TRUE(reader.IsError());
    EXPECT_TRUE(text.IsEmpty());
}

TEST(MemoryArchiveTest, BufferArchiveIsItsOwnByteArray)
{
    FBufferArchive buffer;
    FString text("hello");
    int32 number = 77;
    buffer << text << number;
    // Four bytes of count, six for "hello" with its terminator, and four for the number make 14.
    EXPECT_EQ(buffer.Num(), 4 + 6 + 4);
    const TArray<uint8> copy = buffer;  // the result passes on as a plain array
    FMemoryReader reader(copy);
    FString loadedText;
    int32 loadedNumber = 0;
    reader << loadedText << loadedNumber;
    EXPECT_STREQ(*loadedText, "hello");
    EXPECT_EQ(loadedNumber, 77);
}
