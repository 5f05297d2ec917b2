// The profile blob's archive form (byte layout, checksum, what a reader refuses) and its compression.
#include "Core/Compression/Compression.h"
#include "Core/Hash/XxHash.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Net/NetTypes.h"
#include "Net/QGenericBlob.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
FQGenericBlob MakeBlob(const TArray<uint8>& payload)
{
    FQGenericBlob blob;
    blob.m_blob = payload;
    blob.UncompressedSize = static_cast<uint32>(payload.Num());
    return blob;
}

TArray<uint8> Write(FQGenericBlob blob)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    writer << blob;
    return bytes;
}

// Reads a fresh blob from bytes; outConsumed: how far the reader got.
FQGenericBlob Read(const TArray<uint8>& bytes, bool* outError = nullptr, int64* outConsumed = nullptr)
{
    FMemoryReader reader(bytes);
    FQGenericBlob blob;
    reader << blob;
    if (outError) *outError = reader.IsError();
    if (outConsumed) *outConsumed = reader.Tell();
    return blob;
}

uint32 WordAt(const TArray<uint8>& bytes, int32 offset)
{
    uint32 value = 0;
    std::memcpy(&value, bytes.GetData() + offset, sizeof(value));
    return value;
}

void PutWord(TArray<uint8>& bytes, int32 offset, uint32 value)
{
    std::memcpy(bytes.GetData() + offset, &value, sizeof(value));
}

TArray<uint8> Compressible(int32 size)
{
    TArray<uint8> bytes;
    for (int32 i = 0; i < size; ++i) bytes.Add(static_cast<uint8>("profile "[i % 8]));
    return bytes;
}
}

TEST(QGenericBlobTest, AFreshBlobHasTheMagicTagsAndNothingElse)
{
    const FQGenericBlob blob;
    EXPECT_EQ(blob.PreTag, 0x0DA0B055u);
    EXPECT_EQ(blob.PostTag, 0xB334B00Bu);
    EXPECT_EQ(blob.CompressionFlags, 0u);
    EXPECT_EQ(blob.UncompressedSize, 0u);
    EXPECT_EQ(blob.BlobHash, 0u);
    EXPECT_EQ(blob.m_blob.Num(), 0);
    EXPECT_TRUE(blob.IsValid());
}

TEST(QGenericBlobTest, WritesTwentyFourBytesAroundThePayloadLittleEndian)
{
    const TArray<uint8> payload = {0x10, 0x20, 0x30, 0x40, 0x50};
    FQGenericBlob blob = MakeBlob(payload);
    blob.CompressionFlags = 33;
    blob.UncompressedSize = 77;
    const TArray<uint8> bytes = Write(blob);
    ASSERT_EQ(bytes.Num(), 24 + payload.Num());
    const TArray<uint8> startTag(bytes.GetData(), 4);
    const TArray<uint8> endTag(bytes.GetData() + 20 + payload.Num(), 4);
    EXPECT_EQ(startTag, TArray<uint8>({0x55, 0xB0, 0xA0, 0x0D}));
    EXPECT_EQ(endTag, TArray<uint8>({0x0B, 0xB0, 0x34, 0xB3}));
    EXPECT_EQ(WordAt(bytes, 4), 33u);
    EXPECT_EQ(WordAt(bytes, 8), 77u);
    EXPECT_EQ(WordAt(bytes, 12), 5u);
    EXPECT_EQ(TArray<uint8>(bytes.GetData() + 16, payload.Num()), payload);
    // the writer puts the payload's XXH32 (seed 0) in, whatever the hash held before
    EXPECT_EQ(WordAt(bytes, 16 + payload.Num()), FXxHash::Hash32(payload.GetData(), payload.Num(), 0));

    bool bError = true;
    int64 consumed = 0;
    const FQGenericBlob back = Read(bytes, &bError, &consumed);
    EXPECT_FALSE(bError);
    EXPECT_EQ(consumed, bytes.Num());
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.CompressionFlags, 33u);
    EXPECT_EQ(back.UncompressedSize, 77u);
    EXPECT_EQ(back.m_blob, payload);
    EXPECT_EQ(back.BlobHash, FXxHash::Hash32(payload));
}

TEST(QGenericBlobTest, AnyFlippedPayloadByteClearsBothTags)
{
    const TArray<uint8> payload = {1, 2, 3, 4, 5, 6, 7, 8};
    const TArray<uint8> bytes = Write(MakeBlob(payload));
    for (int32 i = 0; i < payload.Num(); ++i)
    {
        TArray<uint8> damaged = bytes;
        damaged[16 + i] ^= 0x01;
        bool bError = true;
        const FQGenericBlob back = Read(damaged, &bError);
        EXPECT_FALSE(bError) << i;
        EXPECT_EQ(back.PreTag, 0u) << i;
        EXPECT_EQ(back.PostTag, 0u) << i;
        // the rest is kept as read
        EXPECT_EQ(back.m_blob.Num(), payload.Num()) << i;
        EXPECT_EQ(back.UncompressedSize, static_cast<uint32>(payload.Num())) << i;
    }
}

TEST(QGenericBlobTest, AForeignStartTagIsConsumedForFourBytesOnly)
{
    const uint32 foreign[] = {0u, 0x0DA0B054u, PROFILE_MAGIC_END, 0xFFFFFFFFu};
    for (const uint32 tag : foreign)
    {
        TArray<uint8> bytes = Write(MakeBlob({9, 9, 9}));
        PutWord(bytes, 0, tag);
        bool bError = true;
        int64 consumed = 0;
        const FQGenericBlob back = Read(bytes, &bError, &consumed);
        EXPECT_FALSE(bError) << tag;
        EXPECT_EQ(consumed, 4) << tag;
        EXPECT_EQ(back.PreTag, 0u) << tag;
        EXPECT_EQ(back.PostTag, 0u) << tag;
        EXPECT_EQ(back.m_blob.Num(), 0) << tag;
    }
}

TEST(QGenericBlobTest, LengthsNoWriterMakesFailTheRead)
{
    struct FCase
    {
        const char* name;
        int32 payloadLength;
        uint32 uncompressedSize;
    };
    const FCase cases[] = {
        {"negative length", -1, 3},
        {"most negative length", MIN_int32, 3},
        {"length above the bound", UE::Net::MaxProfileBlobBytes + 1, 3},
        {"length past the stream", 1000, 3},
        {"uncompressed size above the bound", 3, static_cast<uint32>(UE::Net::MaxProfileBlobBytes) + 1},
        {"uncompressed size of 4 GiB", 3, 0xFFFFFFFFu},
    };
    for (const FCase& c : cases)
    {
        TArray<uint8> bytes = Write(MakeBlob({1, 2, 3}));
        PutWord(bytes, 8, c.uncompressedSize);
        PutWord(bytes, 12, static_cast<uint32>(c.payloadLength));
        bool bError = false;
        const FQGenericBlob back = Read(bytes, &bError);
        EXPECT_TRUE(bError) << c.name;
        EXPECT_EQ(back.PreTag, 0u) << c.name;
        EXPECT_EQ(back.PostTag, 0u) << c.name;
        EXPECT_EQ(back.m_blob.Num(), 0) << c.name;
    }
}

TEST(QGenericBlobTest, ATruncatedRecordNeverReadsValid)
{
    const TArray<uint8> bytes = Write(MakeBlob({1, 2, 3, 4}));
    for (int32 length = 0; length < bytes.Num(); ++length)
    {
        const TArray<uint8> truncated(bytes.GetData(), length);
        const FQGenericBlob back = Read(truncated);
        EXPECT_FALSE(back.IsValid()) << length;
    }
}

TEST(QGenericBlobTest, AWrongEndTagWithARightChecksumIsLeftAsRead)
{
    TArray<uint8> bytes = Write(MakeBlob({5, 6}));
    PutWord(bytes, 22, 0x12345678u);
    const FQGenericBlob back = Read(bytes);
    EXPECT_EQ(back.PreTag, PROFILE_MAGIC_START);
    EXPECT_EQ(back.PostTag, 0x12345678u);
    EXPECT_FALSE(back.IsValid());
}

TEST(QGenericBlobTest, AnEmptyPayloadKeepsItsHashAndLosesItsTagsOnReading)
{
    // XXH32 of no bytes is 0x02CC5D05, not the 0 a fresh blob holds
    const TArray<uint8> bytes = Write(FQGenericBlob());
    ASSERT_EQ(bytes.Num(), 24);
    EXPECT_EQ(WordAt(bytes, 16), 0u);
    EXPECT_EQ(FXxHash::Hash32(nullptr, 0, 0), 0x02CC5D05u);
    const FQGenericBlob back = Read(bytes);
    EXPECT_EQ(back.PreTag, 0u);
    EXPECT_EQ(back.PostTag, 0u);
}

TEST(QGenericBlobTest, ARefusedBlobWritesOnlyItsStartTag)
{
    FQGenericBlob refused = MakeBlob({1, 2, 3});
    refused.PreTag = 0;
    refused.PostTag = 0;
    const TArray<uint8> bytes = Write(refused);
    EXPECT_EQ(bytes.Num(), 4);
    EXPECT_FALSE(Read(bytes).IsValid());
}

TEST(QGenericBlobTest, CompressHoldsAZlibStreamOfThePayload)
{
    const TArray<uint8> payload = Compressible(4000);
    FQGenericBlob blob = MakeBlob(payload);
    blob.Compress();
    EXPECT_EQ(blob.CompressionFlags, 33u);
    EXPECT_EQ(blob.UncompressedSize, 4000u);
    EXPECT_LT(blob.m_blob.Num(), payload.Num());
    TArray<uint8> restored;
    ASSERT_TRUE(FCompression::UncompressMemory(blob.CompressionFlags, restored, 4000, blob.m_blob));
    EXPECT_EQ(restored, payload);

    // once compressed, nothing changes
    const FQGenericBlob before = blob;
    blob.Compress();
    EXPECT_EQ(blob.CompressionFlags, before.CompressionFlags);
    EXPECT_EQ(blob.UncompressedSize, before.UncompressedSize);
    EXPECT_EQ(blob.m_blob, before.m_blob);

    // and it travels whole
    const FQGenericBlob back = Read(Write(blob));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.m_blob, blob.m_blob);
}

TEST(QGenericBlobTest, ATinyPayloadThatDoesNotCompressStaysAsItIs)
{
    // the last: 21 distinct bytes, as small profile records are, whose stream outgrows them
    const TArray<uint8> payloads[] = {{}, {7}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {9, 41, 3, 77, 120, 5, 64, 250, 17, 88, 2, 199, 33, 140, 71, 6, 230, 12, 95, 180, 44}};
    for (const TArray<uint8>& payload : payloads)
    {
        FLogCapture log;
        FQGenericBlob blob = MakeBlob(payload);
        blob.Compress();
        EXPECT_EQ(blob.CompressionFlags, 0u) << payload.Num();
        EXPECT_EQ(blob.UncompressedSize, static_cast<uint32>(payload.Num())) << payload.Num();
        EXPECT_EQ(blob.m_blob, payload) << payload.Num();
        // keeping it as it is is the normal course, not a failure of the compressor
        EXPECT_EQ(log.Count("", "LogCompression"), 0) << payload.Num();
    }
}
