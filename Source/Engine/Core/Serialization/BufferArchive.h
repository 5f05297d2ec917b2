// FBufferArchive: a memory writer that is its own byte array, for the common "serialise a record
// into bytes" case where no array exists yet. It is a TArray<uint8>, so the result is passed on,
// copied or compressed as one without a separate buffer.
#pragma once

#include "Core/Serialization/MemoryWriter.h"

// TArray comes first among the bases so that it is built before the writer takes a reference to it.
class FBufferArchive : public TArray<uint8>, public FMemoryWriter
{
public:
    explicit FBufferArchive(bool persistent = false)
        : TArray<uint8>(), FMemoryWriter(static_cast<TArray<uint8>&>(*this), persistent)
    {
    }

    // The writer refers to this very object's bytes; a copy would write into the original.
    FBufferArchive(const FBufferArchive&) = delete;
    FBufferArchive& operator=(const FBufferArchive&) = delete;

    FString GetArchiveName() const override { return FString("FBufferArchive"); }
};
