// FQSaveGameAssetProxyArchive: the first pass over a profile's payload. It reads the save game like
// the real reader (names as strings) but resolves no object reference: it lists the paths they name
// and notes whether any of them is not in memory yet, so the caller can have those loaded before the
// pass that sets the references. Loading only.
#pragma once

#include "Core/Serialization/MemoryReader.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/TaggedPropertyStreams.h"

class FQSaveGameAssetProxyArchive final : public FMemoryReader, public IObjectPathResolver
{
public:
    explicit FQSaveGameAssetProxyArchive(const TArray<uint8>& bytes);
    using FArchive::operator<<;
    FArchive& operator<<(UObject*& object) override;
    // Lists the path (once) and leaves the reference as it was.
    void ResolveObjectPath(const FString& path, UObject*& inOutObject) override;
    FString GetArchiveName() const override { return FString("FQSaveGameAssetProxyArchive"); }

    const TArray<FStringAssetReference>& GetAssetReferences() const { return m_assetReferences; }
    // Some listed object is not in memory, or is still loading.
    bool NeedsLoad() const { return m_needsLoad; }
    // The stream held an object reference (a path, empty or not): only then can a second read
    // that resolves them give anything this one did not.
    bool SawObjectPath() const { return m_sawObjectPath; }

private:
    TArray<FStringAssetReference> m_assetReferences;
    bool m_needsLoad = false;
    bool m_sawObjectPath = false;
};
