// FQGenericBlob: a character profile as one self-contained record (start tag, compression method,
// uncompressed length, payload, XXH32 of the payload, end tag). It travels in the join request, in
// the profile server call and to save-game storage. A reader that finds a foreign start tag or a
// payload that does not match its checksum clears both tags; callers test IsValid(). A payload length
// that is negative or above UE::Net::MaxProfileBlobBytes (as is such an uncompressed size) clears them
// too and puts the archive in error, since what follows it can not be found.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/CoreUObject.h"

class FArchive;

#define PROFILE_MAGIC_START 0x0DA0B055u
#define PROFILE_MAGIC_END 0xB334B00Bu

struct FQGenericBlob
{
    DECLARE_STRUCT(FQGenericBlob)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 PreTag = PROFILE_MAGIC_START;
    uint32 CompressionFlags = 0;
    uint32 UncompressedSize = 0;
    TArray<uint8> m_blob;
    uint32 BlobHash = 0;
    uint32 PostTag = PROFILE_MAGIC_END;

    bool IsValid() const { return PreTag == PROFILE_MAGIC_START && PostTag == PROFILE_MAGIC_END; }
    // zlib with the speed bias (flags 33), in place; nothing when already compressed. A payload whose
    // stream does not fit in 110 % of it (a tiny one) stays uncompressed, with flags 0.
    void Compress();

    friend FArchive& operator<<(FArchive& ar, FQGenericBlob& blob);
};

// What the engine's join request asks of the game's singleton object (GEngine->GameSingleton): the
// current character profile. The gameplay-data module's singleton answers it.
class IProfileBlobSource
{
public:
    virtual ~IProfileBlobSource() = default;
    // Fills outBlob (a fresh blob) with the current profile, waiting for it to load when asked;
    // false when there is none.
    virtual bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) = 0;
};
