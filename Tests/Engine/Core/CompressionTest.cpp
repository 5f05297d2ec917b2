/*
 * Exercises FCompression through raw-pointer and array calls, using data generated in memory and
 * zlib itself as the reference. Data goes from MakeData through CompressMemory and back through
 * UncompressMemory, and is then compared with the source. The failure tests feed in damaged
 * streams or wrong sizes and check the return value, the bytes around the output and, in one test,
 * the logged line. The tests share no state, so they can run in any order.
 */
#include <zlib.h>

#include "Core/Compression/Compression.h"
#include "Core/CoreMinimal.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The three kinds differ in how well they shrink: Zeros collapses to almost nothing, Text repeats
// a short phrase, and Noise leaves deflate nearly nothing to remove.
enum class EContent
{
    Zeros,
    Text,
    Noise,
};

// Output depends on content and size alone, because the generator restarts from the same state on
// each call. Two calls with equal arguments therefore give equal bytes, and a failure can be
// reproduced.
TArray<uint8> MakeData(EContent content, int32 size)
{
    TArray<uint8> data;
    data.SetNum(size);
    uint32 state = 12345;
    const char* phrase = "the zombies are at the gate; ";
    const int32 phraseLength = static_cast<int32>(std::strlen(phrase));
    for (int32 i = 0; i < size; ++i)
    {
        switch (content)
        {
        case EContent::Zeros: data[i] = 0; break;
        // The phrase is 29 characters long, so index 29 wraps to 0 and starts again at 't'.
        case EContent::Text: data[i] = static_cast<uint8>(phrase[i % phraseLength]); break;
        case EContent::Noise:
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The top byte
            // is used because the low bits of such a sequence repeat with short periods. The first
            // step from 12345 leaves 87628868, whose top byte is 5.
            state = state * 1664525u + 1013904223u;
            data[i] = static_cast<uint8>(state >> 24);
            break;
        }
    }
    return data;
}

// Uses EXPECT rather than ASSERT because a fatal gtest assertion can't be used in a function that
// returns a value. After a failure the test carries on with whatever out holds.
TArray<uint8> Compressed(uint32 flags, const TArray<uint8>& data)
{
    TArray<uint8> out;
    EXPECT_TRUE(FCompression::CompressMemory(flags, out, data));
    return out;
}
}

// Compares against literal numbers, so renumbering a flag fails here even if compression and
// decompression still agree with each other. The combined value 33 is 1 | 0x20, the literal that
// later tests pass directly.
TEST(CompressionTest, FlagValuesAreTheStoredOnes)
{
    EXPECT_EQ(COMPRESS_None, 0u);
    EXPECT_EQ(COMPRESS_ZLIB, 1u);
    EXPECT_EQ(COMPRESS_BiasMemory, 0x10u);
    EXPECT_EQ(COMPRESS_BiasSpeed, 0x20u);
    EXPECT_EQ(COMPRESS_ZLIB | COMPRESS_BiasSpeed, 33u);
}

TEST(CompressionTest, RoundTripsEveryFlagSizeAndContent)
{
    const uint32 flagsList[] = {COMPRESS_None, COMPRESS_ZLIB, COMPRESS_ZLIB | COMPRESS_BiasSpeed,
                                COMPRESS_ZLIB | COMPRESS_BiasMemory};
    // Covers empty and one-byte input, a size just past the 65535 bytes that a single stored
    // deflate block can hold, and a full 1048576 bytes.
    const int32 sizes[] = {0, 1, 100, 65536 + 7, 1 << 20};
    const EContent contents[] = {EContent::Zeros, EContent::Text, EContent::Noise};
    for (uint32 flags : flagsList)
    {
        for (int32 size : sizes)
        {
            for (EContent content : contents)
            {
                SCOPED_TRACE(testing::Message() << "flags " << flags << " size " << size << " content " << int(content));
                const TArray<uint8> data = MakeData(content, size);
                const int32 bound = FCompression::CompressMemoryBound(flags, size);
                // Must hold before the buffer is sized from bound: CompressMemoryBound reports
                // failure as -1, which is below even size 0 and so stops here.
                ASSERT_GE(bound, size);

                TArray<uint8> buffer;
                buffer.SetNum(bound);
                // Goes in as the buffer's capacity and comes back as the number of bytes produced.
                int32 written = bound;
                ASSERT_TRUE(FCompression::CompressMemory(flags, buffer.GetData(), written, data.GetData(), size));
                ASSERT_LE(written, bound);
                if (flags == COMPRESS_None)
                {
                    EXPECT_EQ(written, size);
                }
                else if (content == EContent::Zeros && size > 1000)
                {
                    // For 65543 zeros the limit is 655 bytes. The smaller sizes are skipped
                    // because the zlib header and checksum alone exceed size / 100 there.
                    EXPECT_LT(written, size / 100);
                }

                TArray<uint8> restored;
                restored.SetNum(size);
                // Passes written rather than bound as the input length, so the unused tail of the
                // buffer is not taken for part of the stream.
                ASSERT_TRUE(FCompression::UncompressMemory(flags, restored.GetData(), size, buffer.GetData(), written));
                EXPECT_TRUE(restored == data);
            }
        }
    }
}

TEST(CompressionTest, ZlibOutputIsAStandardZlibStream)
{
    // Other programs read these payloads with plain zlib: check the header and inflate with zlib itself.
    const TArray<uint8> data = MakeData(EContent::Text, 5000);
    for (uint32 flags : {uint32(COMPRESS_ZLIB), uint32(COMPRESS_ZLIB | COMPRESS_BiasSpeed), uint32(COMPRESS_ZLIB | COMPRESS_BiasMemory)})
    {
        const TArray<uint8> packed = Compressed(flags, data);
        ASSERT_GE(packed.Num(), 2);
        // The low four bits, 8, name the deflate method and the high four bits, 7, a 32 KB window.
        EXPECT_EQ(packed[0], 0x78);
        // Read as one big-endian number, the two header bytes must be a multiple of 31. For
        // example, 0x7801 is 30721, or 31 * 991.
        EXPECT_EQ(((packed[0] << 8) | packed[1]) % 31, 0);

        TArray<uint8> restored;
        restored.SetNum(data.Num());
        // In and out for zlib: room available on entry, bytes written on return.
        uLongf length = static_cast<uLongf>(restored.Num());
        ASSERT_EQ(uncompress(restored.GetData(), &length, packed.GetData(), static_cast<uLong>(packed.Num())), Z_OK);
        EXPECT_EQ(length, static_cast<uLongf>(data.Num()));
        EXPECT_TRUE(restored == data);
    }
    // The zlib level sits in the header's FLEVEL bits: 0 fastest, 3 maximum.
    EXPECT_EQ(Compressed(COMPRESS_ZLIB | COMPRESS_BiasSpeed, data)[1] >> 6, 0);
    EXPECT_EQ(Compressed(COMPRESS_ZLIB | COMPRESS_BiasMemory, data)[1] >> 6, 3);
    // Level bits 2 without a dictionary bit give a second byte of 0x9C once the check bits are
    // filled in, and 0x9C >> 6 is 2.
    EXPECT_EQ(Compressed(COMPRESS_ZLIB, data)[1] >> 6, 2);
}

TEST(CompressionTest, CompressRefusesTooSmallBufferWithoutWritingPastIt)
{
    // Noise of 1000 bytes can't be squeezed into 500, so the zlib path runs out of room just as
    // the plain copy does.
    const TArray<uint8> data = MakeData(EContent::Noise, 1000);
    for (uint32 flags : {uint32(COMPRESS_None), uint32(COMPRESS_ZLIB | COMPRESS_BiasSpeed)})
    {
        TArray<uint8> buffer;
        buffer.Init(0xAB, 600);
        int32 capacity = 500;  // the last 100 bytes are a guard
        EXPECT_FALSE(FCompression::CompressMemory(flags, buffer.GetData(), capacity, data.GetData(), data.Num()));
        // A refused call leaves the caller's capacity as it was instead of storing a partial
        // count.
        EXPECT_EQ(capacity, 500);
        for (int32 i = 500; i < 600; ++i) ASSERT_EQ(buffer[i], 0xAB) << "flags " << flags << " byte " << i;
    }
}

TEST(CompressionTest, UncompressRejectsBadInput)
{
    const int32 size = 10000;
    const TArray<uint8> data = MakeData(EContent::Text, size);
    const uint32 flags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;
    const TArray<uint8> packed = Compressed(flags, data);

    TArray<uint8> corrupt = packed;
    // Starts at byte 2 to keep the zlib header valid, so the failure has to come from the data
    // behind it.
    for (int32 i = 2; i < corrupt.Num(); i += 7) corrupt[i] ^= 0x5A;
    TArray<uint8> truncated = packed;
    truncated.SetNum(packed.Num() / 2);
    TArray<uint8> badHeader = packed;
    badHeader[0] = 0x00;
    const TArray<uint8> garbage = MakeData(EContent::Noise, 200);

    struct FCase
    {
        const char* Name;
        uint32 Flags;
        const TArray<uint8>* Input;
        int32 ExpectedSize;
    };
    // The inputs are held by pointer, so the arrays above must outlive this table. The two cases
    // that are off by one byte use an intact stream: only the claimed size is wrong. With
    // COMPRESS_None the input length must equal the expected size, hence packed.Num() + 1.
    const FCase cases[] = {
        {"corrupt", flags, &corrupt, size},
        {"truncated", flags, &truncated, size},
        {"bad header", flags, &badHeader, size},
        {"garbage", flags, &garbage, size},
        {"expected too large", flags, &packed, size + 1},
        {"expected too small", flags, &packed, size - 1},
        {"expected zero", flags, &packed, 0},
        {"unknown method", 0x0E, &packed, size},
        {"stored size mismatch", COMPRESS_None, &packed, packed.Num() + 1},
    };
    for (const FCase& c : cases)
    {
        // A guard region after the expected size must stay untouched.
        TArray<uint8> out;
        // With an expected size of 0 the whole 64-byte array is guard.
        out.Init(0xCD, c.ExpectedSize + 64);
        EXPECT_FALSE(FCompression::UncompressMemory(c.Flags, out.GetData(), c.ExpectedSize, c.Input->GetData(), c.Input->Num()))
            << c.Name;
        for (int32 i = c.ExpectedSize; i < out.Num(); ++i) ASSERT_EQ(out[i], 0xCD) << c.Name << " byte " << i;
    }
    EXPECT_FALSE(FCompression::UncompressMemory(flags, nullptr, -1, packed.GetData(), packed.Num()));
    // Zero bytes expected from zero bytes of input still fails, because even an empty zlib stream
    // has a header and a checksum.
    EXPECT_FALSE(FCompression::UncompressMemory(flags, nullptr, 0, nullptr, 0));
}

// Every outcome of an inflate, good bytes or bad, as zlib's own uncompress() has it: the same result,
// the same bytes written and the same line logged, also when streams of every kind take turns on
// one thread.
TEST(CompressionTest, UncompressGivesWhatZlibsUncompressGives)
{
    const TArray<uint8> text = MakeData(EContent::Text, 10000);
    const TArray<uint8> noise = MakeData(EContent::Noise, 3000);
    const uint32 flags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;
    const TArray<uint8> packedText = Compressed(flags, text);
    // Noise doesn't shrink, so deflate falls back to stored blocks and inflate takes a different
    // path than for the text.
    const TArray<uint8> packedNoise = Compressed(COMPRESS_ZLIB, noise);
    // Takes the bytes by value, so each case damages its own copy and packedText and packedNoise
    // stay intact for the others.
    const auto changed = [](TArray<uint8> bytes, const std::function<void(TArray<uint8>&)>& change) {
        change(bytes);
        return bytes;
    };
    // a stream that needs a preset dictionary
    TArray<uint8> withDictionary;
    {
        z_stream stream{};
        ASSERT_EQ(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
        const char dictionary[] = "the zombies are at the gate";
        // Has to come after deflateInit and before the first deflate call. The sizeof - 1 leaves
        // out the terminating zero. The header then announces a dictionary, which uncompress() has
        // no way to supply.
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary), sizeof(dictionary) - 1);
        // Asked for after the dictionary is set, so that the bound includes the dictionary id in
        // the header. A single deflate call with Z_FINISH can then complete.
        withDictionary.SetNum(static_cast<int32>(deflateBound(&stream, static_cast<uLong>(text.Num()))));
        stream.next_in = const_cast<Bytef*>(text.GetData());
        stream.avail_in = static_cast<uInt>(text.Num());
        stream.next_out = withDictionary.GetData();
        stream.avail_out = static_cast<uInt>(withDictionary.Num());
        ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        withDictionary.SetNum(static_cast<int32>(stream.total_out));
        deflateEnd(&stream);
    }
    // Owns its input, unlike a pointer to a named array, because changed() and MakeData return
    // temporaries.
    struct FCase
    {
        const char* Name;
        TArray<uint8> Input;
        int32 Size;
    };
    const std::vector<FCase> cases = {
        {"whole", packedText, text.Num()},
        {"stored blocks", packedNoise, noise.Num()},
        {"corrupt", changed(packedText, [](TArray<uint8>& b) { for (int32 i = 2; i < b.Num(); i += 7) b[i] ^= 0x5A; }), text.Num()},
        {"cut in half", changed(packedText, [](TArray<uint8>& b) { b.SetNum(b.Num() / 2); }), text.Num()},
        {"cut inside the checksum", changed(packedText, [](TArray<uint8>& b) { b.SetNum(b.Num() - 2); }), text.Num()},
        {"cut before the checksum", changed(packedText, [](TArray<uint8>& b) { b.SetNum(b.Num() - 4); }), text.Num()},
        {"stored blocks cut short", changed(packedNoise, [](TArray<uint8>& b) { b.SetNum(b.Num() - 100); }), noise.Num()},
        {"wrong checksum", changed(packedText, [](TArray<uint8>& b) { b[b.Num() - 1] ^= 0x01; }), text.Num()},
        {"bytes after the stream", changed(packedText, [](TArray<uint8>& b) { b.Append({1, 2, 3, 4}); }), text.Num()},
        {"bad header", changed(packedText, [](TArray<uint8>& b) { b[0] = 0x00; }), text.Num()},
        {"a preset dictionary", withDictionary, text.Num()},
        {"garbage", MakeData(EContent::Noise, 200), text.Num()},
        {"one byte too many expected", packedText, text.Num() + 1},
        {"one byte too few expected", packedText, text.Num() - 1},
        {"one byte expected", packedText, 1},
        {"nothing expected", packedText, 0},
    };
    // The second round walks the list backwards, so k = 0 picks the last case. Each stream then
    // follows a different neighbour, which would expose inflate state left over from the call
    // before.
    for (int32 round = 0; round < 2; ++round)
    {
        for (SIZE_T k = 0; k < cases.size(); ++k)
        {
            const FCase& c = cases[round == 0 ? k : cases.size() - 1 - k];
            TArray<uint8> expected;
            // One byte more than requested. Comparing the whole arrays later covers partial output
            // as well as this guard byte.
            expected.Init(0xCD, c.Size + 1);
            uLongf expectedWritten = static_cast<uLongf>(c.Size);
            // The expected outcome is taken from zlib at run time instead of being written into
            // the case table.
            const int code = uncompress(c.Size > 0 ? expected.GetData() : nullptr, &expectedWritten, c.Input.GetData(), static_cast<uLong>(c.Input.Num()));
            TArray<uint8> out;
            out.Init(0xCD, c.Size + 1);
            // Created anew for each case, so lines holds only what this one call logged.
            FLogCapture log;
            const bool bRead = FCompression::UncompressMemory(flags, c.Size > 0 ? out.GetData() : nullptr, c.Size, c.Input.GetData(), c.Input.Num());
            const std::string where = std::string(c.Name) + (round ? " (second round)" : "");
            EXPECT_EQ(bRead, code == Z_OK && expectedWritten == static_cast<uLongf>(c.Size)) << where;
            EXPECT_TRUE(out == expected) << where;
            const TArray<FString> lines = log.Texts("LogCompression");
            if (code != Z_OK)
            {
                const char* reason = code == Z_BUF_ERROR ? "buffer error (output too small or input truncated)" : "data error (input corrupt)";
                ASSERT_EQ(lines.Num(), 1) << where;
                EXPECT_EQ(lines[0], FString::Printf("FCompression::UncompressMemory: zlib failed on %d bytes into %d: %s", c.Input.Num(), c.Size, reason))
                    << where << " (zlib said " << code << ")";
            }
            else if (expectedWritten != static_cast<uLongf>(c.Size))
            {
                // Reached when zlib succeeds but yields fewer bytes than asked for: 10000 bytes of
                // text with 10001 expected is a failure to UncompressMemory although zlib returns
                // Z_OK.
                ASSERT_EQ(lines.Num(), 1) << where;
                EXPECT_EQ(lines[0], FString::Printf("FCompression::UncompressMemory: stream holds %lu bytes, expected %d",
                                                    static_cast<unsigned long>(expectedWritten), c.Size))
                    << where;
            }
            else
            {
                EXPECT_EQ(lines.Num(), 0) << where;
            }
        }
    }
}

// The bias only steers how hard the compressor works. A reader needs the right method but not the
// bias used for writing.
TEST(CompressionTest, UncompressIgnoresBiasBits)
{
    const TArray<uint8> data = MakeData(EContent::Text, 3000);
    const TArray<uint8> packed = Compressed(COMPRESS_ZLIB | COMPRESS_BiasMemory, data);
    TArray<uint8> restored;
    EXPECT_TRUE(FCompression::UncompressMemory(COMPRESS_ZLIB | COMPRESS_BiasSpeed, restored, data.Num(), packed));
    EXPECT_TRUE(restored == data);
    EXPECT_TRUE(FCompression::UncompressMemory(COMPRESS_ZLIB, restored, data.Num(), packed));
    EXPECT_TRUE(restored == data);
}

// The array overloads size the output themselves, and a failed call leaves it empty rather than
// holding old or partial bytes.
TEST(CompressionTest, ArrayFormsResizeAndEmptyOnFailure)
{
    const TArray<uint8> data = MakeData(EContent::Zeros, 4096);
    TArray<uint8> packed;
    ASSERT_TRUE(FCompression::CompressMemory(33, packed, data));
    EXPECT_GT(packed.Num(), 0);
    EXPECT_LT(packed.Num(), 100);

    TArray<uint8> restored;
    ASSERT_TRUE(FCompression::UncompressMemory(33, restored, data.Num(), packed));
    EXPECT_TRUE(restored == data);

    EXPECT_FALSE(FCompression::UncompressMemory(33, restored, data.Num() + 5, packed));
    EXPECT_TRUE(restored.IsEmpty());
    EXPECT_FALSE(FCompression::UncompressMemory(33, restored, -3, packed));

    // A claimed size no zlib stream of this length could hold is refused before allocating it.
    EXPECT_FALSE(FCompression::UncompressMemory(33, restored, MAX_int32, packed));
    EXPECT_TRUE(restored.IsEmpty());

    // Comes last because the failure empties packed, which the calls above still read.
    EXPECT_FALSE(FCompression::CompressMemory(0x0F, packed, data));
    EXPECT_TRUE(packed.IsEmpty());
}

// A plain copy needs exactly the input size, while zlib needs compressBound's allowance for data
// that grows. A negative size or an unknown method yields -1, so callers must check before
// allocating.
TEST(CompressionTest, BoundCoversWorstCase)
{
    EXPECT_EQ(FCompression::CompressMemoryBound(COMPRESS_None, 1000), 1000);
    EXPECT_EQ(FCompression::CompressMemoryBound(33, 1000), static_cast<int32>(compressBound(1000)));
    EXPECT_EQ(FCompression::CompressMemoryBound(33, -1), -1);
    EXPECT_EQ(FCompression::CompressMemoryBound(0x03, 10), -1);
}
