// Memory archives whose object references are their path strings, so what they write names content
// and never depends on what happened to be loaded (save games, profiles). The reader loads what a
// path names, and looks a content path up only when it is well formed: the bytes may come from a
// file or a peer.
#pragma once

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/TaggedPropertyStreams.h"

class FObjectPathWriter final : public FMemoryWriter
{
public:
    explicit FObjectPathWriter(TArray<uint8>& bytes) : FMemoryWriter(bytes, true) {}
    using FArchive::operator<<;
    FArchive& operator<<(UObject*& object) override;
    FString GetArchiveName() const override { return FString("FObjectPathWriter"); }
};

class FObjectPathReader final : public FMemoryReader, public IObjectPathResolver
{
public:
    explicit FObjectPathReader(const TArray<uint8>& bytes) : FMemoryReader(bytes, true) {}
    using FArchive::operator<<;
    FArchive& operator<<(UObject*& object) override;
    // The object the path names, loaded when it is not in memory; null for an empty or malformed path.
    void ResolveObjectPath(const FString& path, UObject*& inOutObject) override;
    FString GetArchiveName() const override { return FString("FObjectPathReader"); }
};
