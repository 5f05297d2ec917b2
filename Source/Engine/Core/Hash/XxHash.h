// FXxHash: xxHash, the fast non-cryptographic hash used as a checksum of stored and transferred
// records (the profile blob's hash is XXH32 with seed 0). libxxhash computes it.
#pragma once

#include "Core/CoreTypes.h"

template <typename T> class TArray;

struct FXxHash
{
    static uint32 Hash32(const void* data, SIZE_T size, uint32 seed = 0);
    static uint32 Hash32(const TArray<uint8>& data, uint32 seed = 0);
    static uint64 Hash64(const void* data, SIZE_T size, uint64 seed = 0);
    static uint64 Hash64(const TArray<uint8>& data, uint64 seed = 0);
};
