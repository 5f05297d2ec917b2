#include "Net/QGenericBlob.h"

#include "Core/Serialization/Archive.h"

IMPLEMENT_STRUCT(FQGenericBlob, "/Script/Engine")

void FQGenericBlob::DeclareReflection(FClassBuilder& c)
{
    c.Property("PreTag", &FQGenericBlob::PreTag);
    c.Property("CompressionFlags", &FQGenericBlob::CompressionFlags);
    c.Property("UncompressedSize", &FQGenericBlob::UncompressedSize);
    c.Property("m_blob", &FQGenericBlob::m_blob);
    c.Property("BlobHash", &FQGenericBlob::BlobHash);
    c.Property("PostTag", &FQGenericBlob::PostTag);
}

// The archive form and compression come with the join request's handling.
void FQGenericBlob::Compress() {}

FArchive& operator<<(FArchive& ar, FQGenericBlob& blob)
{
    return ar;
}
