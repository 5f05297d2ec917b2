// The telemetry value codec: the byte format both ways, the refusals of encoder and decoder, the
// records' ownership rules and the memory functions; and that the server exports it.
#include "GDSValue.h"
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
using FBytes = std::vector<uint8_t>;

// The 0xAB fill comes before init so that a field init leaves unset shows up as garbage instead of
// a lucky zero. Flag bits that init does not clear survive from the fill, so the tests mask single
// flags and don't compare the whole word.
GDS_value Fresh()
{
    GDS_value value;
    std::memset(&value, 0xAB, sizeof(value));
    GDS_value_init(&value);
    return value;
}

FBytes Encode(const std::vector<GDS_value>& values)
{
    const int count = GDS_value_encoded_byte_count(values.data(), static_cast<int>(values.size()));
    EXPECT_GE(count, 0);
    // EXPECT does not leave the function, so a count of -1 still reaches this line. Without the
    // clamp it would turn into a huge vector size. A refused or empty list therefore comes back as
    // no bytes.
    FBytes out(count > 0 ? count : 0);
    if (count > 0)
    {
        EXPECT_EQ(GDS_value_encode_values(values.data(), static_cast<int>(values.size()), out.data()), 0);
    }
    return out;
}

// one value decoded from bytes that must hold exactly it
GDS_value DecodeOne(const FBytes& bytes)
{
    GDS_value out = Fresh();
    const uint8_t* cursor = bytes.data();
    EXPECT_EQ(GDS_value_decode_value(&cursor, static_cast<int>(bytes.size()), &out), 0);
    // The cursor must land exactly on the end, so a decoder that read too little, or bytes with a
    // surplus tail, fails here even though the call returned 0.
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    // For text and data the record points into the caller's bytes, so those have to outlive the
    // returned value.
    return out;
}

struct FByteCase
{
    const char* name;
    GDS_value value;
    FBytes bytes;
};

GDS_value Int32(int32_t i) { GDS_value v = Fresh(); GDS_value_set_int32(&v, i); return v; }
GDS_value Int64(int64_t i) { GDS_value v = Fresh(); GDS_value_set_int64(&v, i); return v; }
GDS_value Float32(float f) { GDS_value v = Fresh(); GDS_value_set_float32(&v, f); return v; }
GDS_value Float64(double f) { GDS_value v = Fresh(); GDS_value_set_float64(&v, f); return v; }
// True goes in as 7 to show that the setter takes any non-zero int. The decoder sees only the
// header 0x63 and cannot know the 7, so the later payload comparison holds only if the setter
// normalises it.
GDS_value Bool(bool b) { GDS_value v = Fresh(); GDS_value_set_bool(&v, b ? 7 : 0); return v; }
GDS_value Crc16(uint16_t c) { GDS_value v = Fresh(); GDS_value_set_crc16(&v, c); return v; }
GDS_value Crc32(uint32_t c) { GDS_value v = Fresh(); GDS_value_set_crc32(&v, c); return v; }
// Length -1 asks the setter to measure the string. The view may die with this call because the
// record keeps the text pointer, not the view; the text itself must stay alive.
GDS_value Text(const char* text) { GDS_value v = Fresh(); GDS_view view = {text, -1}; GDS_value_set_text(&v, &view); return v; }
// The setter's result is dropped here, so a refused length shows only in the type of the returned
// record.
GDS_value Data(const void* data, int32_t length) { GDS_value v = Fresh(); GDS_view view = {data, length}; GDS_value_set_data(&v, &view); return v; }

// whether a decoded value is the one encoded (floats by their bits, bytes by content)
void ExpectSameValue(const GDS_value& decoded, const GDS_value& expected)
{
    // The payload members are only comparable once the types agree, hence ASSERT. It leaves this
    // helper but not the calling test, which goes on to its next case.
    ASSERT_EQ(GDS_value_get_type(&decoded), GDS_value_get_type(&expected));
    switch (GDS_value_get_type(&expected))
    {
    case GDS_TYPE_BOOL: EXPECT_EQ(decoded.payload.b, expected.payload.b); break;
    case GDS_TYPE_INT32: EXPECT_EQ(decoded.payload.i32, expected.payload.i32); break;
    case GDS_TYPE_INT64: EXPECT_EQ(decoded.payload.i64, expected.payload.i64); break;
    case GDS_TYPE_FLOAT32:
    {
        uint32_t a, b;
        // -0.0f == 0.0f holds, so both zeros are folded to +0.0 before the bits are compared. A
        // NaN fails that test and keeps its own bits, which a plain float comparison could never
        // match.
        const float zeroed = expected.payload.f32 == 0.0f ? 0.0f : expected.payload.f32;  // -0.0 comes back +0.0
        std::memcpy(&a, &decoded.payload.f32, 4);
        std::memcpy(&b, &zeroed, 4);
        EXPECT_EQ(a, b);
        break;
    }
    case GDS_TYPE_FLOAT64: EXPECT_EQ(std::memcmp(&decoded.payload.f64, &expected.payload.f64, 8), 0); break;
    case GDS_TYPE_CRC16: EXPECT_EQ(decoded.payload.c16, expected.payload.c16); break;
    case GDS_TYPE_CRC32: EXPECT_EQ(decoded.payload.c32, expected.payload.c32); break;
    default:
        ASSERT_EQ(decoded.length, expected.length);
        // An empty value may carry a null pointer, as Data(nullptr, 0) does, and memcmp must not
        // be given one.
        if (expected.length > 0)
        {
            EXPECT_EQ(std::memcmp(decoded.payload.ptr, expected.payload.ptr, expected.length), 0);
        }
        EXPECT_EQ(decoded.flags & GDS_FLAG_OWNED, 0u) << "decoded bytes are borrowed";
    }
}
}  // namespace

TEST(GDSValueTest, EveryByteExampleEncodesAndDecodesBothWays)
{
    // A NaN with extra payload bits, so that a codec that replaced it with a standard NaN would be
    // caught: the bytes must come back as 45 23 C1 7F.
    const float nan = std::bit_cast<float>(0x7FC12345u);
    // Small integers live in the header: int32 0 is 0x41, -1 is 0x40 and 6 is 0x47. From 7 up and
    // -2 down, 0x48 to 0x4B announce one to four little-endian two's complement bytes, using the
    // fewest that keep the sign: 300 is 0x012C, so 49 2C 01, while -129 is 0xFF7F, so 49 7F FF.
    // Int64 follows the same pattern from 0x50: 2^32 needs five bytes and gets 0x5C.
    const FByteCase cases[] = {
        {"true", Bool(true), {0x63}},
        {"false", Bool(false), {0x62}},
        {"int32 -1", Int32(-1), {0x40}},
        {"int32 0", Int32(0), {0x41}},
        {"int32 6", Int32(6), {0x47}},
        {"int32 7", Int32(7), {0x48, 0x07}},
        {"int32 -2", Int32(-2), {0x48, 0xFE}},
        {"int32 -128", Int32(-128), {0x48, 0x80}},
        {"int32 -129", Int32(-129), {0x49, 0x7F, 0xFF}},
        {"int32 300", Int32(300), {0x49, 0x2C, 0x01}},
        {"int32 8,388,607", Int32(8388607), {0x4A, 0xFF, 0xFF, 0x7F}},
        {"int32 2,147,483,647", Int32(2147483647), {0x4B, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"int32 smallest", Int32(std::numeric_limits<int32_t>::min()), {0x4B, 0x00, 0x00, 0x00, 0x80}},
        {"int64 0", Int64(0), {0x51}},
        {"int64 -200", Int64(-200), {0x59, 0x38, 0xFF}},
        {"int64 2^32", Int64(int64_t(1) << 32), {0x5C, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"int64 smallest", Int64(std::numeric_limits<int64_t>::min()), {0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {"float32 1.0", Float32(1.0f), {0x65, 0x00, 0x00, 0x80, 0x3F}},
        {"float32 0.0", Float32(0.0f), {0x64}},
        {"float32 -0.0", Float32(-0.0f), {0x64}},
        {"float32 NaN", Float32(nan), {0x65, 0x45, 0x23, 0xC1, 0x7F}},
        {"float64 0.0", Float64(0.0), {0x66}},
        {"float64 1.0", Float64(1.0), {0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"crc16 0", Crc16(0), {0x70}},
        {"crc16 0xBEEF", Crc16(0xBEEF), {0x71, 0xEF, 0xBE}},
        {"crc32 0", Crc32(0), {0x72}},
        {"crc32 0x89D00DE8", Crc32(0x89D00DE8u), {0x73, 0xE8, 0x0D, 0xD0, 0x89}},
        {"text abc", Text("abc"), {0x69, 0x03, 0x61, 0x62, 0x63}},
        {"empty text", Text(""), {0x68}},
        {"empty data", Data(nullptr, 0), {0x6C}},
        {"data 01 02", Data("\x01\x02", 2), {0x6D, 0x02, 0x01, 0x02}},
    };
    for (const FByteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GDS_value_encoded_byte_count(&c.value, 1), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Encode({c.value}), c.bytes);
        ExpectSameValue(DecodeOne(c.bytes), c.value);
    }
}

TEST(GDSValueTest, TheLongestDataTakesThreeLengthBytesAndOneMoreIsRefused)
{
    std::vector<uint8_t> payload(GDS_MAX_BYTES, 0x5A);
    const GDS_value longest = Data(payload.data(), GDS_MAX_BYTES);
    // Shows that the setter accepted the maximum; had it refused, the record would still be
    // without a type and the checks below would mean nothing.
    ASSERT_EQ(GDS_value_get_type(&longest), GDS_TYPE_DATA);
    EXPECT_EQ(GDS_value_encoded_byte_count(&longest, 1), 1 + 3 + GDS_MAX_BYTES);
    const FBytes bytes = Encode({longest});
    ASSERT_EQ(bytes.size(), size_t(1 + 3 + GDS_MAX_BYTES));
    // 0x6C is empty data, and the headers after it add one to three length bytes, so 0x6F is
    // followed by three. FF FF FF is the largest length they can express, which is why the limit
    // sits there.
    EXPECT_EQ((FBytes{bytes[0], bytes[1], bytes[2], bytes[3]}), (FBytes{0x6F, 0xFF, 0xFF, 0xFF}));
    ExpectSameValue(DecodeOne(bytes), longest);

    // one byte more: the setter refuses and keeps the type; written in directly, it encodes nowhere
    GDS_value tooLong = Int32(5);
    GDS_view view = {payload.data(), GDS_MAX_BYTES + 1};
    EXPECT_EQ(GDS_value_set_data(&tooLong, &view), -1);
    EXPECT_EQ(GDS_value_get_type(&tooLong), GDS_TYPE_INT32);
    GDS_view negative = {payload.data(), -5};
    EXPECT_EQ(GDS_value_set_data(&tooLong, &negative), -1);
    // A struct copy shares the payload pointer, and writing the length by hand gets round the
    // setter's check. Measuring and encoding therefore have to check the length themselves.
    GDS_value forced = longest;
    forced.length = GDS_MAX_BYTES + 1;
    // Eight bytes are enough only because the encoder must refuse before it copies any payload.
    uint8_t sink[8];
    EXPECT_EQ(GDS_value_encoded_byte_count(&forced, 1), -1);
    EXPECT_EQ(GDS_value_encode_values(&forced, 1, sink), -1);
}

TEST(GDSValueTest, AThirdRecordWithoutTypeStopsTheEncoderAfterTheFirstTwo)
{
    std::vector<GDS_value> values = {Int32(7), Bool(true), Fresh(), Int32(1)};
    EXPECT_EQ(GDS_value_encoded_byte_count(values.data(), 4), -1);
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_EQ(GDS_value_encode_values(values.data(), 4, out), -1);
    // Measuring is all or nothing, but encoding writes as it goes: 48 07 for the 7, 63 for true,
    // then it stops at the record without a type. The 0xEE left in the fourth byte shows that
    // nothing was written for it, so after -1 the buffer holds a partial result.
    EXPECT_EQ((FBytes(out, out + 4)), (FBytes{0x48, 0x07, 0x63, 0xEE}));

    GDS_value tag10 = Int32(1);
    // The type can be set to a tag the codec does not know, so the refusal has to come when the
    // record is measured.
    GDS_value_set_type(&tag10, 10);
    EXPECT_EQ(GDS_value_encoded_byte_count(&tag10, 1), -1);
    // A null array measures as 0 whatever count is given, as does an empty list. The encoder
    // answers -1 for an empty list, so a caller must not pass a measured 0 on and expect success.
    EXPECT_EQ(GDS_value_encoded_byte_count(nullptr, 3), 0);
    EXPECT_EQ(GDS_value_encoded_byte_count(values.data(), 0), 0);
    EXPECT_EQ(GDS_value_encode_values(values.data(), 0, out), -1);
    EXPECT_EQ(GDS_value_encode_values(values.data(), 1, nullptr), -1);
}

TEST(GDSValueTest, DecodingRefusesBadHeadersAndValuesThatRunPastTheEnd)
{
    struct FCase
    {
        const char* name;
        FBytes bytes;
        // Held apart from the vector's size so that a case can offer a good byte and still claim
        // that nothing remains, as the last one does.
        int remaining;
    };
    const FCase cases[] = {
        {"int32 300 cut short", {0x49, 0x2C}, 2},
        {"text of 5 with 2 bytes", {0x69, 0x05, 0x61, 0x62}, 4},
        {"text length cut", {0x6A, 0x05}, 2},
        {"float cut", {0x65, 0x00, 0x00}, 3},
        {"int64 cut", {0x5F, 0x00}, 2},
        {"crc32 cut", {0x73, 0x01, 0x02}, 3},
        {"header 0x00", {0x00}, 1},
        {"header 0x3F", {0x3F}, 1},
        {"header 0x60", {0x60}, 1},
        {"header 0x61", {0x61}, 1},
        {"header 0x74", {0x74}, 1},
        {"header 0xFF", {0xFF}, 1},
        {"nothing remaining", {0x41}, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as a valid int32, so finding no type afterwards proves that the failed decode
        // reset the record.
        GDS_value out = Int32(99);
        const uint8_t* cursor = c.bytes.data();
        EXPECT_EQ(GDS_value_decode_value(&cursor, c.remaining, &out), -1);
        EXPECT_EQ(cursor, c.bytes.data()) << "the cursor stays";
        EXPECT_EQ(GDS_value_get_type(&out), GDS_TYPE_NONE) << "a failed decode is recognisable";
    }
    // 0x4C-0x4F read as 0x48-0x4B
    const FBytes wide = {0x4D, 0x2C, 0x01};
    ExpectSameValue(DecodeOne(wide), Int32(300));
}

TEST(GDSValueTest, DecodingManyStopsAtTheMaximumAndLeavesLaterRecordsAlone)
{
    const FBytes bytes = {0x41, 0x41, 0x41};
    // The third record is a marker: its crc32 type must survive a call limited to two.
    GDS_value out[3] = {Fresh(), Fresh(), Crc32(5)};
    const uint8_t* cursor = bytes.data();
    // The 3 counts the remaining bytes and the 2 the records. The result is 0 although one byte is
    // left unread, so success does not mean the input is used up; only the cursor tells.
    EXPECT_EQ(GDS_value_decode_values(&cursor, 3, out, 2), 0);
    EXPECT_EQ(cursor, bytes.data() + 2);
    EXPECT_EQ(out[0].payload.i32, 0);
    EXPECT_EQ(GDS_value_get_type(&out[1]), GDS_TYPE_INT32);
    EXPECT_EQ(GDS_value_get_type(&out[2]), GDS_TYPE_CRC32);

    cursor = bytes.data();
    EXPECT_EQ(GDS_value_decode_values(&cursor, 3, out, 0), 0);
    EXPECT_EQ(cursor, bytes.data());

    // a bad value in the middle: -1, the cursor after the last good one
    const FBytes broken = {0x63, 0x60, 0x41};
    cursor = broken.data();
    EXPECT_EQ(GDS_value_decode_values(&cursor, 3, out, 3), -1);
    // 0x63 was taken and 0x60 refused, so the cursor stands on the offending byte and 0x41 is
    // never reached.
    EXPECT_EQ(cursor, broken.data() + 1);
}

TEST(GDSValueTest, DecodeI32TakesTheInt32FormsWithItsOwnResults)
{
    struct FCase
    {
        const char* name;
        FBytes bytes;
        int length;
        // 0 is success and -2 an int32 whose bytes are cut short. -1 covers a header of another
        // type, a length of 0 and null pointers.
        int result;
        int32_t value;
    };
    const FCase cases[] = {
        {"small", {0x47}, 1, 0, 6},
        {"two bytes", {0x49, 0x7F, 0xFF}, 3, 0, -129},
        {"largest", {0x4B, 0xFF, 0xFF, 0xFF, 0x7F}, 5, 0, 2147483647},
        {"0x4C reads as 0x48", {0x4C, 0xFE}, 2, 0, -2},
        {"0x4F reads as 0x4B", {0x4F, 0x01, 0x00, 0x00, 0x00}, 5, 0, 1},
        {"0x4F cut", {0x4F, 0x01, 0x00}, 3, -2, 0},
        {"cut", {0x49, 0x2C}, 2, -2, 0},
        {"an int64 header", {0x51}, 1, -1, 0},
        {"a text header", {0x69, 0x01, 0x61}, 3, -1, 0},
        {"no length", {0x41}, 0, -1, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t out = 12345;
        EXPECT_EQ(GDS_value_decode_i32(c.bytes.data(), c.length, &out), c.result);
        // On either failure the output must keep its old 12345, unlike the record decoder, which
        // resets its output.
        EXPECT_EQ(out, c.result == 0 ? c.value : 12345);
    }
    int32_t out = 0;
    EXPECT_EQ(GDS_value_decode_i32(nullptr, 4, &out), -1);
    const uint8_t one = 0x41;
    EXPECT_EQ(GDS_value_decode_i32(&one, 1, nullptr), -1);
}

TEST(GDSValueTest, TextMeasuresItselfAndWritesTheLengthBack)
{
    const char* text = "measured";
    GDS_view view = {text, -1};
    GDS_value value = Fresh();
    EXPECT_EQ(GDS_value_set_text(&value, &view), 0);
    // The measured length is written back into the caller's view as well as the record, so a view
    // reused after the text changes would carry the old length.
    EXPECT_EQ(view.length, 8);
    EXPECT_EQ(value.length, 8);
    GDS_view back = {nullptr, 99};
    EXPECT_EQ(GDS_value_get_text(&value, &back), 0);
    EXPECT_EQ(back.data, text);
    // Asking for the wrong type clears the view, pointer and length both. The numeric getters
    // differ: they leave their output as it was.
    EXPECT_EQ(GDS_value_get_data(&value, &back), -1);
    EXPECT_EQ(back.data, nullptr);
    EXPECT_EQ(back.length, 0);

    // Null text with length -1 is accepted as empty text and not measured through the null
    // pointer.
    GDS_view none = {nullptr, -1};
    EXPECT_EQ(GDS_value_set_text(&value, &none), 0);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(value.payload.ptr, nullptr);
}

TEST(GDSValueTest, GettersAnswerOnlyForTheirTypeAndFlagsSurviveSetters)
{
    GDS_value value = Int32(42);
    value.flags |= 0x10000u;  // a bit no operation names
    GDS_value_set_isnull(&value);
    EXPECT_EQ(GDS_value_get_isnull(&value), 1);
    int64_t wide = 7;
    EXPECT_EQ(GDS_value_get_int64(&value, &wide), -1);
    EXPECT_EQ(wide, 7);
    int32_t narrow = 0;
    EXPECT_EQ(GDS_value_get_int32(&value, &narrow), 0);
    EXPECT_EQ(narrow, 42);
    GDS_value_set_crc32(&value, 9);
    EXPECT_EQ(value.flags & 0x10000u, 0x10000u);
    EXPECT_EQ(GDS_value_get_isnull(&value), 1) << "no setter clears the null bit";
    // Init clears the null bit but keeps flag bits it does not know, so it is no substitute for
    // zeroing a record.
    GDS_value_init(&value);
    EXPECT_EQ(GDS_value_get_isnull(&value), 0);
    EXPECT_EQ(value.flags & 0x10000u, 0x10000u);
}

namespace
{
// Blocks handed out and not yet released. It is shared by the tests and not reset between them, so
// each one compares against the count it started with.
int GCountedLive = 0;
void* CountedAllocate(size_t size)
{
    ++GCountedLive;
    return std::malloc(size);
}
void CountedRelease(void* block)
{
    if (block) --GCountedLive;
    std::free(block);
}

// The allocator is global state, so it is put back even when an ASSERT ends a test early. Blocks
// from the test's allocator have to be released before that.
class GDSValueAllocatorTest : public testing::Test
{
protected:
    void TearDown() override { GDS_reset_allocator(); }
};
}  // namespace

TEST_F(GDSValueAllocatorTest, ACopyOwnsItsTextAndOnlyTheOwnerReleasesIt)
{
    GDS_set_allocator(&CountedAllocate, &CountedRelease, nullptr, nullptr);
    const int before = GCountedLive;
    const GDS_value source = Text("borrowed");
    GDS_value copy = Fresh();
    ASSERT_EQ(GDS_value_copy(&copy, &source), 0);
    EXPECT_NE(copy.payload.ptr, source.payload.ptr);
    EXPECT_NE(copy.flags & GDS_FLAG_OWNED, 0u);
    EXPECT_EQ(std::string(static_cast<const char*>(copy.payload.ptr), copy.length), "borrowed");
    EXPECT_EQ(GCountedLive, before + 1);

    // Done needs a record it can change, and the source is const. The struct copy borrows the same
    // text, and without the owned flag done must leave the count alone.
    GDS_value sourceCopy = source;
    GDS_value_done(&sourceCopy);  // borrowed: nothing released
    EXPECT_EQ(GCountedLive, before + 1);
    GDS_value_done(&copy);
    EXPECT_EQ(GCountedLive, before);
    EXPECT_EQ(GDS_value_get_type(&copy), GDS_TYPE_NONE);

    // setref hands a buffer of the same allocator over to the record
    GDS_alloc_fn allocate = nullptr;
    // The buffer has to come from the allocator the codec reports, not from CountedAllocate
    // directly: with no block size function given, the codec keeps the size in front of each
    // block, and release relies on it. Slots that aren't wanted may be null.
    GDS_get_allocator(&allocate, nullptr, nullptr, nullptr);
    void* buffer = allocate(4);
    std::memcpy(buffer, "mine", 4);
    GDS_value taken = Data(buffer, 4);
    // Data() leaves the record borrowing; this sets the owned flag, so the next done releases the
    // buffer and the test must not free it too.
    GDS_value_setref(&taken);
    EXPECT_NE(taken.flags & GDS_FLAG_OWNED, 0u);
    GDS_value_done(&taken);
    EXPECT_EQ(GCountedLive, before);
}

namespace
{
void* FailingAllocate(size_t) { return nullptr; }
}

TEST_F(GDSValueAllocatorTest, ACopyWhoseAllocationFailsIsResetAndFails)
{
    GDS_set_allocator(&FailingAllocate, &CountedRelease, nullptr, nullptr);
    const GDS_value source = Text("x");
    // Begins as an int32 so that a failed copy which left the old value in place would be noticed.
    GDS_value copy = Int32(3);
    EXPECT_EQ(GDS_value_copy(&copy, &source), -1);
    EXPECT_EQ(GDS_value_get_type(&copy), GDS_TYPE_NONE);
    EXPECT_EQ(copy.payload.ptr, nullptr);
}

TEST_F(GDSValueAllocatorTest, ABuiltReallocateKeepsShrinksAndGrowsAsItSays)
{
    // without reallocate and block size the blocks carry their size in front of them
    GDS_set_allocator(&CountedAllocate, &CountedRelease, nullptr, nullptr);
    GDS_alloc_fn allocate;
    GDS_release_fn release;
    GDS_realloc_fn reallocate;
    GDS_size_fn blockSize;
    GDS_get_allocator(&allocate, &release, &reallocate, &blockSize);
    ASSERT_NE(reallocate, nullptr);
    ASSERT_NE(blockSize, nullptr);
    const int before = GCountedLive;
    uint8_t* block = static_cast<uint8_t*>(allocate(100));
    ASSERT_NE(block, nullptr);
    // The size reported is the one asked for, without the space used to store it.
    EXPECT_EQ(blockSize(block), 100u);
    for (int i = 0; i < 100; ++i) block[i] = static_cast<uint8_t>(i);

    EXPECT_EQ(reallocate(block, 100), block) << "same size";
    EXPECT_EQ(reallocate(block, 50), block) << "half or more stays";
    // 20 is less than half of the block, so the contents move to a new one and the old pointer is
    // dead from here on. Shrinking to 50 stayed in place.
    uint8_t* smaller = static_cast<uint8_t*>(reallocate(block, 20));
    ASSERT_NE(smaller, block);
    EXPECT_EQ(blockSize(smaller), 20u);
    EXPECT_EQ(smaller[19], 19);
    uint8_t* larger = static_cast<uint8_t*>(reallocate(smaller, 400));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(blockSize(larger), 400u);
    EXPECT_EQ(larger[10], 10);
    // Two moves have happened and one block is live, so each move released the block it left.
    EXPECT_EQ(GCountedLive, before + 1);
    EXPECT_EQ(reallocate(larger, 0), nullptr) << "size 0 releases";
    EXPECT_EQ(GCountedLive, before);
    void* fresh = reallocate(nullptr, 8);
    EXPECT_NE(fresh, nullptr);
    release(fresh);
    EXPECT_EQ(GCountedLive, before);
}

// The client library resolves the codec against the program that loads it: the server and every
// program with the module export exactly these names.
TEST(GDSValueTest, TheCodecIsExportedFromTheProgramsThatLoadTheLibrary)
{
    const char* names[] = {"GDS_value_init", "GDS_value_done", "GDS_value_copy", "GDS_value_setref", "GDS_value_set_text",
                           "GDS_value_get_type", "GDS_value_encoded_byte_count", "GDS_value_encode_values", "GDS_value_decode_value",
                           "GDS_value_decode_values", "GDS_value_decode_i32"};
    // dlsym finds only names in dynamic symbol tables. A codec merely linked into the test program
    // would not be found, which is just how a loaded library would miss it.
    for (const char* name : names) EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "GDS_set_allocator"), nullptr) << "the memory functions stay the server's";

    // the server executable's dynamic symbol table, read by binutils
    const std::filesystem::path server = ServerProgramBesideTest();
    ASSERT_TRUE(std::filesystem::exists(server)) << server;
    // Imports are left out by --defined-only, so the names counted are ones the server itself
    // provides. The quotes keep a path with spaces in one piece.
    const std::string command = "nm -D --defined-only '" + server.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string symbols;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof(buffer), pipe)) symbols.append(buffer, read);
    // Checks the exit status of nm once its output is read to the end, so a missing or failing
    // tool is not mistaken for a server that exports nothing.
    ASSERT_EQ(pclose(pipe), 0);
    int exported = 0;
    // The leading space ties the match to the start of a symbol name, so each name counts once and
    // GDS_set_allocator would not count at all.
    for (size_t at = symbols.find(" GDS_value_"); at != std::string::npos; at = symbols.find(" GDS_value_", at + 1)) ++exported;
    // An exact count: adding or removing an exported GDS_value_ function means changing this
    // number too.
    EXPECT_EQ(exported, 31);
    // T marks a global symbol in the code section, and the newline keeps a longer name with the
    // same beginning from matching.
    EXPECT_NE(symbols.find(" T GDS_value_encode_values\n"), std::string::npos);
}
