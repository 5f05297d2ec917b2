#include <xxhash.h>

#include "Core/Hash/XxHash.h"

#include "Core/Containers/Array.h"

uint32 FXxHash::Hash32(const void* data, SIZE_T size, uint32 seed)
{
    // xxHash reads nothing for zero bytes, but a null pointer with a size is our caller's bug.
    if (!data)
    {
        size = 0;
    }
    return static_cast<uint32>(XXH32(data, size, seed));
}

uint32 FXxHash::Hash32(const TArray<uint8>& data, uint32 seed)
{
    return Hash32(data.GetData(), static_cast<SIZE_T>(data.Num()), seed);
}

uint64 FXxHash::Hash64(const void* data, SIZE_T size, uint64 seed)
{
    if (!data)
    {
        size = 0;
    }
    return static_cast<uint64>(XXH64(data, size, seed));
}

uint64 FXxHash::Hash64(const TArray<uint8>& data, uint64 seed)
{
    return Hash64(data.GetData(), static_cast<SIZE_T>(data.Num()), seed);
}
