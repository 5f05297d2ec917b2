#include "Net/QGenericBlob.h"

#include "Core/Compression/Compression.h"
#include "Core/Hash/XxHash.h"
#include "Core/Serialization/Archive.h"
#include "Net/NetTypes.h"

IMPLEMENT_STRUCT(FQGenericBlob, "/Script/Engine")

namespace
{
// zlib, biased for speed: what every stored and sent profile uses.
constexpr uint32 ProfileCompressionFlags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;
static_assert(ProfileCompressionFlags == 33, "stored blobs say 33");
// The compression buffer is sized once, at this share of the input.
constexpr float CompressionBufferScale = 1.1f;

void ClearTags(FQGenericBlob& blob)
{
    blob.PreTag = 0;
    blob.PostTag = 0;
}

void LoadBlob(FArchive& ar, FQGenericBlob& blob)
{
    ar << blob.PreTag;
    if (ar.IsError() || blob.PreTag != PROFILE_MAGIC_START)
    {
        ClearTags(blob);
        return;
    }
    int32 payloadLength = 0;
    ar << blob.CompressionFlags << blob.UncompressedSize << payloadLength;
    // a length no writer makes, or more than a profile can be: the rest of the record can not be trusted
    const bool bSizesInBounds = payloadLength >= 0 && payloadLength <= UE::Net::MaxProfileBlobBytes &&
                                blob.UncompressedSize <= static_cast<uint32>(UE::Net::MaxProfileBlobBytes);
    if (ar.IsError() || !bSizesInBounds || !ar.CheckLoadedCount(payloadLength, 1))
    {
        if (!ar.IsError())
        {
            UE_LOG(LogNet, Warning, "Refusing a profile blob of %d bytes (%u uncompressed) from %s", payloadLength, blob.UncompressedSize,
                   *ar.GetArchiveName());
        }
        ar.SetError();
        blob.m_blob.Empty();
        ClearTags(blob);
        return;
    }
    blob.m_blob.SetNum(payloadLength);
    if (payloadLength > 0) ar.Serialize(blob.m_blob.GetData(), payloadLength);
    ar << blob.BlobHash << blob.PostTag;
    if (ar.IsError() || FXxHash::Hash32(blob.m_blob) != blob.BlobHash) ClearTags(blob);
}

void SaveBlob(FArchive& ar, FQGenericBlob& blob)
{
    // an empty payload keeps the hash it has: the format says so, and readers then refuse it
    if (blob.m_blob.Num() > 0) blob.BlobHash = FXxHash::Hash32(blob.m_blob);
    ar << blob.PreTag;
    // a blob a reader refused goes out as its start tag alone, which the next reader refuses again
    if (blob.PreTag != PROFILE_MAGIC_START) return;
    int32 payloadLength = blob.m_blob.Num();
    ar << blob.CompressionFlags << blob.UncompressedSize << payloadLength;
    if (payloadLength > 0) ar.Serialize(blob.m_blob.GetData(), payloadLength);
    ar << blob.BlobHash << blob.PostTag;
}
}

void FQGenericBlob::DeclareReflection(FClassBuilder& c)
{
    c.Property("PreTag", &FQGenericBlob::PreTag);
    c.Property("CompressionFlags", &FQGenericBlob::CompressionFlags);
    c.Property("UncompressedSize", &FQGenericBlob::UncompressedSize);
    c.Property("m_blob", &FQGenericBlob::m_blob);
    c.Property("BlobHash", &FQGenericBlob::BlobHash);
    c.Property("PostTag", &FQGenericBlob::PostTag);
}

void FQGenericBlob::Compress()
{
    if (CompressionFlags != 0) return;
    TArray<uint8> uncompressed = std::move(m_blob);
    m_blob.Empty();
    const int32 uncompressedLength = uncompressed.Num();
    // a stream takes the blob's place only when it fits this much; the work buffer holds any stream,
    // so a tiny payload whose stream is longer is no compression failure to log, only kept as it is
    const int32 limit = static_cast<int32>(static_cast<float>(uncompressedLength) * CompressionBufferScale);
    int32 compressedLength = FCompression::CompressMemoryBound(ProfileCompressionFlags, uncompressedLength);
    m_blob.SetNumZeroed(compressedLength);
    const bool bCompressed = limit > 0 && compressedLength > 0 &&
                             FCompression::CompressMemory(ProfileCompressionFlags, m_blob.GetData(), compressedLength, uncompressed.GetData(),
                                                          uncompressedLength) &&
                             compressedLength <= limit;
    if (!bCompressed)
    {
        // a tiny payload whose zlib stream does not fit: it stays as it is rather than claim a stream it lacks
        m_blob = std::move(uncompressed);
        CompressionFlags = 0;
        UncompressedSize = static_cast<uint32>(uncompressedLength);
        return;
    }
    m_blob.SetNum(compressedLength);
    CompressionFlags = ProfileCompressionFlags;
    UncompressedSize = static_cast<uint32>(uncompressedLength);
}

FArchive& operator<<(FArchive& ar, FQGenericBlob& blob)
{
    if (ar.IsLoading()) LoadBlob(ar, blob);
    else SaveBlob(ar, blob);
    return ar;
}
