// The profile blob as the join request brings it, on hostile bytes, read as the server reads it:
// the record from the Join's bit stream (tags, sizes, checksum), then, for a record that read back
// whole, a fresh character profile read from it (the inflate, the header, the tagged properties).
// A checksum stops almost every change a fuzzer makes to a payload, so the first byte says how much
// of the record the input is:
//   0  the whole record, as it arrives
//   1  the payload, stored plain in a valid record
//   2  the payload, compressed as a client compresses it, in a valid record
//   3  a claimed uncompressed size (4 bytes) and a zlib stream, in a valid record
#include "FuzzTargets.h"

#include "Core/Compression/Compression.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "CoreUObject/CoreUObject.h"
#include "Net/QGenericBlob.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <cstring>
#include <memory>

namespace DavFuzz
{
namespace
{
enum class EBlobInput : uint8
{
    Record,
    PlainPayload,
    CompressedPayload,
    ZlibStream,
    Count,
};

constexpr int32 RunsPerCollection = 256;

// The record as the client's Join writes it into its bit stream.
TArray<uint8> WriteRecord(FQGenericBlob& blob)
{
    FNetBitWriter writer(nullptr, 0, true);
    writer << blob;
    return TArray<uint8>(writer.GetData(), static_cast<int32>(writer.GetNumBytes()));
}

// What the game mode does with the Join's blob (AQGameInfo::SetPlayerProfile): a blob the reader
// refused is a failed read; any other one is read into a fresh profile.
void ReadJoinRecord(const uint8* bytes, int64 numBytes)
{
    FBitReader bunch(bytes, numBytes * 8);
    FQGenericBlob blob;
    bunch << blob;
    if (bunch.IsError() || !blob.IsValid()) return;
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    // a blob naming classes not in memory completes later, or never once the profile is gone
    auto called = std::make_shared<bool>(false);
    profile->SerializeFromBlob(blob, [called](bool bSuccess, UQSaveGame* saveGame) {
        *called = true;
        const UQCharacterProfileSaveGame* read = Cast<UQCharacterProfileSaveGame>(saveGame);
        volatile int32 sink = bSuccess && read ? read->m_saveData.m_characterName.Len() : 0;
        (void)sink;
    });
    checkf(*called || profile->GetNumDeferredReads() > 0, "the profile read did not report its outcome");
    profile->MarkPendingKill();
}
}

int FuzzProfileBlob(const uint8_t* data, size_t size)
{
    InitFuzzProcess();
    if (size == 0) return 0;
    const EBlobInput input = static_cast<EBlobInput>(data[0] % static_cast<uint8>(EBlobInput::Count));
    const uint8* rest = data + 1;
    const int32 restBytes = static_cast<int32>(size - 1);
    switch (input)
    {
    case EBlobInput::Record:
        ReadJoinRecord(rest, restBytes);
        break;
    case EBlobInput::PlainPayload:
    case EBlobInput::CompressedPayload:
    {
        FQGenericBlob blob;
        blob.m_blob = TArray<uint8>(rest, restBytes);
        blob.UncompressedSize = static_cast<uint32>(restBytes);
        if (input == EBlobInput::CompressedPayload) blob.Compress();
        const TArray<uint8> record = WriteRecord(blob);
        ReadJoinRecord(record.GetData(), record.Num());
        break;
    }
    case EBlobInput::ZlibStream:
    default:
    {
        if (restBytes < 4) break;
        FQGenericBlob blob;
        std::memcpy(&blob.UncompressedSize, rest, 4);
        blob.CompressionFlags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;
        blob.m_blob = TArray<uint8>(rest + 4, restBytes - 4);
        const TArray<uint8> record = WriteRecord(blob);
        ReadJoinRecord(record.GetData(), record.Num());
        break;
    }
    }
    static int32 runs = 0;
    if (++runs % RunsPerCollection == 0) CollectGarbage();
    return 0;
}
}
